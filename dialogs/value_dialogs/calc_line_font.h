// The font of the calculator's expression line: the dialog font's face at
// 14 points. The editor measures its tokens with it.
#pragma once

#include <QFont>

namespace trellion {

QFont calcLineFont();
// The calculator editor's platform services: beep, double-click time,
// background colour and token sizes on the line's font.
void installCalcEditorServices();

}  // namespace trellion
