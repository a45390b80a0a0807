// Where a dialog opens: centred horizontally on the main window and at a
// third of the sum of its top and bottom, then pulled back onto the desktop
// when it would stick out. Rectangles are screen rectangles; the right and
// bottom edges are x + width and y + height.
#pragma once

#include <QPoint>
#include <QRect>

namespace trellion {

QPoint defaultDialogPosition(const QRect& dialog, const QRect& mainWindow);

// The top-left corner that keeps a window of `size` placed at `at` inside
// `desktop`: shifted right (down) when it starts before the desktop, else
// left (up) by exactly its overshoot.
QPoint placeOnDesktop(QPoint at, QSize size, const QRect& desktop);

// The record of where the last dialog of a family was left, for this run of
// the program only.
struct RememberedPosition {
    QPoint point;
    bool valid = false;
};

// Stores `*point` in the record, or reads it back; false while the record
// holds nothing.
bool exchangeRememberedPosition(RememberedPosition& record, bool store, QPoint* point);

}  // namespace trellion
