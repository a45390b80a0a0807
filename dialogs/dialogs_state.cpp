#include "dialogs/dialogs_state.h"

#include <QApplication>

#include "core/hooks/hook_tables.h"
#include "mathtext/mathtext_state.h"

namespace trellion {

namespace {
DialogsState state;
}  // namespace

DialogsState& dialogsState() {
    return state;
}
TRELLION_HOOK_TABLE(DialogsState, dialogsState())

void resetDialogsState() {
    state = DialogsState{};
}

QWidget* dialogMainWindow() {
    return state.mainWindow ? state.mainWindow() : nullptr;
}

// The editor's beep is the one the shell installs and tests count.
void dialogBeep() {
    if (mathTextState().beep != nullptr)
        mathTextState().beep();
    else
        QApplication::beep();
}

}  // namespace trellion
