// Resizing a floating bar from any edge or corner: the sides the press
// grabbed follow the pointer, the bar never shrinks below its minimum, and a
// side moves only while the bar's frame still meets the desktop, so that a
// resize can never leave the bar where it cannot be reached.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace trellion {

enum BarEdge : unsigned {
    kBarLeft = 1,
    kBarTop = 2,
    kBarRight = 4,
    kBarBottom = 8,
};

// The edges (a combination of BarEdge) within `grip` pixels of a point in a
// bar of this size; 0 inside.
unsigned barEdgesAt(QSize size, QPoint at, int grip);

struct BarStretch {
    unsigned edges = 0;
    // Where the pointer asks the bar to be: may be smaller than the minimum
    // or inside out.
    QRect requested;
    // Where the bar is.
    QRect actual;
    QPoint last;
};

// Begins a resize of the bar at `geometry` grabbed by `edges` at `pointer`
// (screen coordinates).
BarStretch startBarStretch(unsigned edges, const QRect& geometry, QPoint pointer);

// Follows the pointer: the grabbed sides of the request move by its
// movement; the bar takes the requested size, but at least `minimum`, from
// its opposite sides; a side keeps its place when the bar's frame (the bar
// grown by `frame`) would then lie wholly off the desktop. The bar's new
// geometry.
QRect stretchBar(BarStretch& stretch, QPoint pointer, QSize minimum, const QMargins& frame,
                 const QRect& desktop);

}  // namespace trellion
