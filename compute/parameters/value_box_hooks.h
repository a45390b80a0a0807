// The edit box of a parameter in its caption, as the in-place value edit and
// the tab order see it: where it lies in the sketch, its pressed look while
// its value is typed over, and the value display brought up to date.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct GObj;
struct MfsNode;

// The parameter's value box node; null when it shows none.
MfsNode* parameterValueBox(const GObj* obj);
// The box in sketch coordinates; false when there is none or the caption
// waits for layout.
bool parameterValueBoxRect(GObj* obj, Rect16* box);
// Presses (while typed over) or releases the box, laying the caption out.
void markParameterValueEditing(GObj* obj, bool editing);
// While typed over: the box at least `width` wide, the caption laid out.
void widenParameterValueEditing(GObj* obj, std::int32_t width);
// Writes the current value into the caption again and redraws it.
void refreshParameterValueDisplay(GObj* obj);

// Fills the in-place edit's value-box hooks.
void installValueBoxHooks();

}  // namespace trellion
