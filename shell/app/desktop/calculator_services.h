// What the calculator's editor asks of the desktop: the beep of a refused
// character, the double-click time, the dialog's colour and the measure of
// a token on the expression line's font.
#pragma once

namespace trellion {

void installCalculatorServices();
void removeCalculatorServices();

}  // namespace trellion
