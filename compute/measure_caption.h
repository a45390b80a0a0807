// The displayed text of calculations and parameters: the name, the equals
// sign, the value and its units, with the value rewritten in place after each
// compute by the number formatting of the text layer.
#pragma once

#include <string>

namespace trellion {

struct GObj;

// The display slots of a value object's caption.
inline constexpr int kCaptionNameSlot = 0;
inline constexpr int kCaptionUnitSlot = 1;
inline constexpr int kCaptionValueGroupSlot = 2;
inline constexpr int kCaptionValueSlot = 4;
inline constexpr int kCaptionSlotCount = 8;

// Builds the caption tree again: "<H<%N><%1xC>>" with the name part, then
// " = ", the value and the units (when the value has units). False when it
// could not (the old tree stays).
bool buildMeasureCaption(GObj* obj);
// After a compute: builds the caption when it has none or the units changed,
// then writes the value (as a fraction of π where that applies) or
// "undefined" into it, hiding the units of an undefined value.
void refreshMeasureCaption(GObj* obj);

// The plain text of a calculation: each token's text, a reference by the
// label of the object it names (in parentheses when the label needs them).
std::u16string calculationToPlainText(const GObj* obj);

}  // namespace trellion
