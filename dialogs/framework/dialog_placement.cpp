/*
 * Computes where a dialog opens, pulls it back onto the desktop and remembers its last place.
 */
#include "dialogs/framework/dialog_placement.h"

namespace trellion {

// A dialog 400 wide and 300 high over a main window at (100, 60), 800 by 600, opens at (300, 140).
QPoint defaultDialogPosition(const QRect& dialog, const QRect& mainWindow) {
    const int mainRight = mainWindow.x() + mainWindow.width();
    const int mainBottom = mainWindow.y() + mainWindow.height();
    // Integer division truncates toward zero, as the placement rule wants.
    return {(mainWindow.x() + mainRight - dialog.width()) / 2,
            (mainWindow.y() + mainBottom - dialog.height()) / 3};
}

namespace {

int pulledInside(int start, int length, int low, int high) {
    if (start < low) return low;
    // A start of 900 with length 300 and high 1000 overshoots by 200 and becomes 700.
    if (start + length > high) return start - (start + length - high);
    return start;
}

}  // namespace

QPoint placeOnDesktop(QPoint at, QSize size, const QRect& desktop) {
    return {pulledInside(at.x(), size.width(), desktop.x(), desktop.x() + desktop.width()),
            pulledInside(at.y(), size.height(), desktop.y(), desktop.y() + desktop.height())};
}

// Reading writes *point even when the answer is false, so callers must check the result before
// using it.
bool exchangeRememberedPosition(RememberedPosition& record, bool store, QPoint* point) {
    if (store) {
        record = {*point, true};
        return true;
    }
    *point = record.point;
    return record.valid;
}

}  // namespace trellion
