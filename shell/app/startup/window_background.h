// A picture the window system draws in a window by itself as soon as the
// window shows, before the program has run a single event: a window shown
// while the program is busy (the start-up splash over a long open) is not
// left an empty or black panel until the program can paint it.
#pragma once

class QImage;
class QWidget;

namespace trellion {

// Makes the window's native window and gives it `picture` (in device pixels,
// premultiplied) as its background. False where the window system has no
// such background (another platform, a window of an unexpected depth).
bool setWindowSystemBackground(QWidget& window, const QImage& picture);

}  // namespace trellion
