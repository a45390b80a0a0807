// The font of the calculator's expression line: the dialog font's face at
// 14 points. The editor measures its tokens with it.
#pragma once

#include <QFont>

#include "compute/calculator/calc_editor.h"

namespace trellion {

QFont calcLineFont();
// The calculator editor's platform services: beep, double-click time,
// background colour and token sizes on the line's font.
void installCalcEditorServices();

// While the calculator is open the editor measures on the line's font (the
// program's own services measure expressions drawn elsewhere); the services
// in place before come back when the scope ends.
class CalcLineServicesScope {
  public:
    CalcLineServicesScope();
    ~CalcLineServicesScope();
    CalcLineServicesScope(const CalcLineServicesScope&) = delete;
    CalcLineServicesScope& operator=(const CalcLineServicesScope&) = delete;

  private:
    CalcEditorServices previous_;
};

}  // namespace trellion
