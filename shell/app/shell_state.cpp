#include "shell/app/shell_state.h"

namespace trellion {

namespace {
ShellState state;
}  // namespace

ShellState& shellState() {
    return state;
}

void resetShellState() {
    state = ShellState{};
}

}  // namespace trellion
