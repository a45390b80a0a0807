// What the sketch's keyboard commands ask of the command layer: Escape's
// cascade, the Delete command and the page keys.
#pragma once

namespace trellion {

void installKeyboardCommandServices();

}  // namespace trellion
