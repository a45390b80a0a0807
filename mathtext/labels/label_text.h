// The text of a label record: four units inline, longer text on the heap,
// and the standalone records that carry a label outside an object (their
// text always on the heap).
#pragma once

#include <cstdint>
#include <string_view>

#include "model/objects/object_label.h"

namespace trellion {

// How a label's text came about; a label is regenerated only upwards.
namespace label_origin {
inline constexpr std::int32_t NeverAssigned = -1;
inline constexpr std::int32_t FromSequence20 = 0;
inline constexpr std::int32_t Numbered = 1;
inline constexpr std::int32_t Derived = 2;
inline constexpr std::int32_t SequenceWanted = 3;
inline constexpr std::int32_t DerivedImage = 4;
inline constexpr std::int32_t Sequence = 6;
inline constexpr std::int32_t Typed = 7;
inline constexpr std::int32_t Relabelling = 8;  // while the dependents are relabelled
}  // namespace label_origin

// Grows with every change of any label's text (each store and clear), so
// that what is kept of the names knows when it is stale. Read inline: the
// names' bookkeeping asks for it several times for each name given.
namespace label_text_detail {
extern std::uint64_t changeCount;
}  // namespace label_text_detail
inline std::uint64_t labelTextChanges() {
    return label_text_detail::changeCount;
}

// Replaces the record's text: inline when it fits and `heapAlways` is off,
// else a new heap copy. 0, or 100 when memory runs out (the label is then
// empty). The tree is left alone.
int storeLabelText(ObjectLabel* label, std::u16string_view text, bool heapAlways);
// Frees heap text; the label becomes empty.
void clearLabelText(ObjectLabel* label);

// A standalone record: origin 6, not shown, no tree, no text, zero
// parameter and offsets.
void initLabelTextRecord(ObjectLabel* label);
// Frees text and tree and clears the shown flag.
void freeLabelTextRecord(ObjectLabel* label);

}  // namespace trellion
