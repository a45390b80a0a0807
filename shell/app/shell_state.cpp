/*
 * Keeps the single ShellState record, which a reset overwrites in place so that references to it
 * stay valid.
 */
#include "shell/app/shell_state.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
ShellState state;
}  // namespace

ShellState& shellState() {
    return state;
}
TRELLION_HOOK_TABLE(ShellState, shellState())
TRELLION_HOOK_TABLE(DocumentUrlRoutes, shellState().documentUrl)

void resetShellState() {
    state = ShellState{};
}

}  // namespace trellion
