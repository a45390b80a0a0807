// Text runs and symbols: the leaves that hold characters.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/memory/memory_reserve.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// A text run under the parent (which may be null); null when memory runs out.
MfsNode* newMfsText(MfsNode* parent, const char16_t* text, std::int32_t length);
// The same from a view, unlinked.
inline MfsNode* newMfsText(std::u16string_view text) {
    return newMfsText(nullptr, text.data(), static_cast<std::int32_t>(text.size()));
}
// The filler of template slots: "?".
MfsNode* newMfsQuestionText(MfsNode* parent);
// 1 when the node already holds the text (it stays clean); otherwise the text
// is written into the node's buffer when it fits, or a new buffer of
// length + 17 units replaces the old one, and the node is marked dirty. 0 when
// memory runs out (the old text stays). Texts whose length
// comes from outside data pass kAllocNoReserve.
int setMfsText(MfsNode* node, const char16_t* text, std::int32_t length, AllocFlags flags = 0);
// Appends in place, growing the buffer to length + added + 17 units when it is
// short; marks the node dirty. 0 when memory runs out.
int appendMfsText(MfsNode* node, const char16_t* text, std::int32_t length);
// The buffer (null with length 0 when there is none).
const char16_t* getMfsText(const MfsNode* node, std::int32_t* length);

MfsNode* newMfsSymbol(MfsNode* parent, std::int32_t code);
void setMfsSymbolCode(MfsNode* node, std::int32_t code);
std::int32_t mfsSymbolCode(const MfsNode* node);

}  // namespace trellion
