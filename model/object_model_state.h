// Start-up and shut-down of the object model's module-wide state.
#pragma once

namespace trellion {

// No current or front sketch, the built-in preferences, the kinds' own
// entries and the services of the modules above removed.
void resetObjectModelState();

}  // namespace trellion
