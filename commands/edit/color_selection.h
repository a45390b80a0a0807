// Colouring the selection: the colour menu's items and its Other item.
// Colours make no undo record; the new ink of drawings, whose colour is in
// their pixels, is one undo step.
#pragma once

#include <cstdint>

#include "model/objects/color_ref.h"

namespace trellion {

// Gives every selected object that has a colour the colour (0x00BBGGRR);
// text shown by an object takes it too, and so do the pixels of a drawing an
// object stands for. Unless keepDefaults, it also becomes
// the default colour of each object's colour class.
void colorSelection(ColorRef color, bool keepDefaults);

// The colour menu's standard item `index` (0 to 15), with the Shift-held
// menu mode keeping the defaults.
void colorMenuItem(int index);

// Other… (handler 48): the colour picker, starting from the text edit's
// colour or the first selected object's; its choice goes to the text edit
// when one is open, else to the selection. Bit 0 keeps the defaults.
std::int32_t chooseOtherColor(std::int32_t argument);

}  // namespace trellion
