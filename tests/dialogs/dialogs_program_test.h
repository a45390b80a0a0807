// The program's window with every dialog installed as the program's start-up
// installs them, and taken away again when the program ends.
#pragma once

#include "dialogs/dialogs_startup.h"
#include "shell/vqd_app.h"
#include "shell_test_support.h"

namespace trellion::testing {

class DialogsProgramTest : public ProgramTest {
  protected:
    void beforeStart(CVQDApp& program) override { installDialogs(program); }
    void afterExit() override { removeDialogs(); }
};

}  // namespace trellion::testing
