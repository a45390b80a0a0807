// A press that closes an open menu or pop-up must not also select in the
// sketch, even when the platform hands the same press on to the window under
// it. An application-wide filter remembers such presses by their time stamp.
#pragma once

class QMouseEvent;

namespace trellion {

// Installs the filter once on the running application.
void watchMenuDismissPresses();
// Whether the press is one that closed a menu.
bool isMenuDismissPress(const QMouseEvent* event);

}  // namespace trellion
