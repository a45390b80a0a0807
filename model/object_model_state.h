// Start-up and shut-down of the object model's module-wide state.
#pragma once

namespace trellion {

// No current or front sketch, the built-in preferences, the kinds' own
// entries, the services of the modules above and the drawing port removed,
// and the settings of creation and drawing back to their start.
void resetObjectModelState();

}  // namespace trellion
