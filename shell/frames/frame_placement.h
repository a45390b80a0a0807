// Where the main window opens: its saved place and size, or the whole
// screen, also when no window manager is there to carry a maximise out.
#pragma once

#include <QWidget>

namespace trellion {

// Whether a window manager places, frames and resizes the top-level windows
// of the window's screen. On X11 a running one announces itself on the root
// window; other window systems always do this themselves.
bool windowManagerRunning(QWidget& window);

// Shows the main window maximised or at its own size. With no window
// manager nobody maximises it, and the user could neither enlarge it nor
// bring back a part off the screen, so it takes the screen's available area
// itself, keeping the size it had as the one to come back to.
void showMainWindow(QWidget& window, bool maximized);

// The size a part of the main window that grows with it (`inner`) has once
// the window fills the screen when it is to be maximised: a window manager
// carries the maximise out some time after it was asked for.
QSize sizeOnceMaximized(const QWidget& window, QSize inner);

}  // namespace trellion
