/*
 * Works out new control rectangles when a window changes size, then applies them.
 * repositionDialogControls collects the current geometry of the controls its table names,
 * repositionRects shifts or stretches those rectangles by their flags, and the results go back to
 * the widgets. Vertical stretching can be shared between two groups, whose parts groupShares
 * settles beforehand. The caller's LayoutSize carries the state between calls: each change is
 * measured from the size stored there.
 */
#include "dialogs/framework/control_repositioning.h"

#include <QWidget>
#include <algorithm>

#include "dialogs/framework/dialog_template.h"

namespace trellion {

namespace {

using namespace layout_flag;

// +1 when growing to an even size, -1 when shrinking to an odd one: halves
// then round the same way whichever way the window moves.
int halvingCorrection(int delta, int size) {
    if (delta > 0 && size % 2 == 0) return 1;
    if (delta < 0 && size % 2 != 0) return -1;
    return 0;
}

struct Shares {
    int first;
    int second;
};

Shares groupShares(std::span<const LayoutEntry> table, std::span<std::optional<QRect>> rects, int dy) {
    // The mode is the group whose first control came last.
    int mode = 0;
    bool seen1 = false;
    bool seen2 = false;
    int s1 = 0;
    int s2 = 0;
    // Keeps a share from shrinking a control below its minimum: at height 80 with minimum 60, a
    // change of -30 would leave 50, so the share becomes -20.
    const auto raised = [](int share, const LayoutEntry& entry, const QRect& rect) {
        if (entry.minimumHeight != 0 && rect.height() + share < entry.minimumHeight)
            return std::max(share, entry.minimumHeight - rect.height());
        return share;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const LayoutEntry& entry = table[i];
        if (!(entry.flags & StretchDown) || !rects[i]) continue;
        if (entry.flags & FirstGroup) {
            if (!seen1) {
                seen1 = true;
                mode = 1;
                s1 = dy;
            }
            s1 = raised(s1, entry, *rects[i]);
        } else if (entry.flags & SecondGroup) {
            if (!seen2) {
                seen2 = true;
                mode = 2;
                s2 = dy;
            }
            s2 = raised(s2, entry, *rects[i]);
        }
    }
    // Without a stretching group control both shares are the whole change. Otherwise they add up
    // to dy: with dy -30 and a settled share of -20, the other group takes -10.
    if (mode == 0) return {dy, dy};
    if (mode == 1) return {s1, dy - s1};
    return {dy - s2, s2};
}

}  // namespace

void repositionRects(LayoutSize& size, std::span<const LayoutEntry> table,
                     std::span<std::optional<QRect>> rects, int newWidth, int newHeight) {
    const int dx = newWidth - size.width;
    const int dy = newHeight - size.height;
    const int cx = halvingCorrection(dx, newWidth);
    const int cy = halvingCorrection(dy, newHeight);
    // Uses the old heights, so it must run before the loop below rewrites the rectangles.
    const Shares shares = groupShares(table, rects, dy);
    size = {newWidth, newHeight};
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!rects[i]) continue;
        const std::uint16_t flags = table[i].flags;
        int left = rects[i]->x();
        int top = rects[i]->y();
        // Right and bottom are x plus width and y plus height, not QRect::right() and bottom(),
        // which are one less.
        int right = left + rects[i]->width();
        int bottom = top + rects[i]->height();
        if (flags & StretchRight) {
            right += dx;
        } else if (flags & MoveRight) {
            left += dx;
            right += dx;
        } else if (flags & MoveHalfRight) {
            left += dx / 2 + cx;
            right += dx / 2 + cx;
        }
        if (flags & StretchDown) {
            if (flags & FirstGroup) {
                bottom += shares.first;
            } else {
                // Moving the top by the first share and the bottom by dy makes the height change
                // by the second share.
                if (flags & SecondGroup) top += shares.first;
                bottom += dy;
            }
        } else if (flags & MoveDown) {
            if (flags & SecondGroup) {
                top += shares.first;
                bottom += shares.first + shares.second;
            } else {
                top += dy;
                bottom += dy;
            }
        } else if (flags & MoveHalfDown) {
            top += dy / 2 + cy;
            bottom += dy / 2 + cy;
        } else if (flags & FirstGroup) {
            // Without StretchDown the control still follows the first share, but its minimum
            // height had no say in it.
            bottom += shares.first;
        }
        rects[i] = QRect(left, top, right - left, bottom - top);
    }
}

void repositionDialogControls(LayoutSize& size, QWidget* window, const LayoutEntry* table,
                              int newWidth, int newHeight) {
    if (table == nullptr) return;
    std::size_t count = 0;
    while (table[count].id != 0) ++count;
    const std::span<const LayoutEntry> entries(table, count);
    std::vector<QWidget*> controls(count);
    std::vector<std::optional<QRect>> rects(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A missing control stays without a rectangle, so it neither moves nor affects the group
        // shares.
        controls[i] = dialogControl(window, entries[i].id);
        if (controls[i] != nullptr) rects[i] = controls[i]->geometry();
    }
    repositionRects(size, entries, rects, newWidth, newHeight);
    for (std::size_t i = 0; i < count; ++i) {
        if (controls[i] == nullptr) continue;
        controls[i]->setGeometry(*rects[i]);
        controls[i]->update();
    }
}

}  // namespace trellion
