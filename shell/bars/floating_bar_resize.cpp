/*
 * Turns a press near a bar's border into edge bits, then each pointer move into the bar's next
 * rectangle. One BarStretch must serve the whole drag, since stretchBar adds to its request and
 * last pointer.
 */
#include "shell/bars/floating_bar_resize.h"

#include <algorithm>

namespace trellion {

unsigned barEdgesAt(QSize size, QPoint at, int grip) {
    if (at.x() < 0 || at.y() < 0 || at.x() >= size.width() || at.y() >= size.height()) return 0;
    unsigned edges = 0;
    // Each side is tested alone: a corner gives two bits, and a bar narrower than twice the grip
    // can give left and right together.
    if (at.x() < grip) edges |= kBarLeft;
    if (at.x() >= size.width() - grip) edges |= kBarRight;
    if (at.y() < grip) edges |= kBarTop;
    if (at.y() >= size.height() - grip) edges |= kBarBottom;
    return edges;
}

BarStretch startBarStretch(unsigned edges, const QRect& geometry, QPoint pointer) {
    return BarStretch{edges, geometry, geometry, pointer};
}

QRect stretchBar(BarStretch& stretch, QPoint pointer, QSize minimum, const QMargins& frame,
                 const QRect& desktop) {
    const int dx = pointer.x() - stretch.last.x();
    const int dy = pointer.y() - stretch.last.y();
    // The request is never clamped, so after a drag past the minimum the pointer must come back as
    // far before the bar grows again.
    QRect& r = stretch.requested;
    if (stretch.edges & kBarLeft) r.setLeft(r.left() + dx);
    if (stretch.edges & kBarTop) r.setTop(r.top() + dy);
    if (stretch.edges & kBarRight) r.setRight(r.right() + dx);
    if (stretch.edges & kBarBottom) r.setBottom(r.bottom() + dy);
    const QSize size(std::max({r.width(), 0, minimum.width()}), std::max({r.height(), 0, minimum.height()}));

    // Each moving side from its opposite one, kept only while the frame
    // still meets the desktop.
    QRect& a = stretch.actual;
    const auto reachable = [&](const QRect& bar) { return bar.marginsAdded(frame).intersects(desktop); };
    if (stretch.edges & (kBarLeft | kBarRight)) {
        QRect next = a;
        if (stretch.edges & kBarLeft) {
            // QRect::right() is left + width - 1: with right 299 and width 150, left becomes 150.
            next.setLeft(a.right() + 1 - size.width());
        } else {
            next.setRight(a.left() + size.width() - 1);
        }
        // A refused move stays in the request, and the height is still tried separately.
        if (reachable(next)) a = next;
    }
    if (stretch.edges & (kBarTop | kBarBottom)) {
        QRect next = a;
        if (stretch.edges & kBarTop) {
            next.setTop(a.bottom() + 1 - size.height());
        } else {
            next.setBottom(a.top() + size.height() - 1);
        }
        if (reachable(next)) a = next;
    }
    stretch.last = pointer;
    return a;
}

}  // namespace trellion
