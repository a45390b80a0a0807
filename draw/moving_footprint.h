// Where a moving object can have changed pixels between two drag ticks.
//
// An object's box bounds what it draws, but a long segment, a large circle or
// a triangle with a far vertex has a box that covers most of the view while
// it changes only the pixels near its outline: a fill of one colour looks the
// same inside it wherever the outline lies. Moved by at most D pixels, every
// point of an outline stays within D of where it was, so a pixel whose side
// of the outline changed lies within D of the outline before; marking the
// tiles within reach (pen, halo and anti-aliasing) plus D of both outlines,
// cut to the boxes, marks every pixel the object changed. Kinds drawn other
// than by an outline, and outlines that jumped farther than a tile, mark
// their whole boxes.
#pragma once

#include <QPoint>
#include <vector>

#include "core/rect16.h"
#include "draw/tile_grid.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

struct MovingFootprint {
    // The object's box with its label, and the label's own box; empty when
    // the object is not shown.
    Rect16 box{};
    Rect16 label{};
    // How far beyond its outline the object draws: pen, selection halo and
    // anti-aliasing.
    double penReach = 0;
    // The outline as straight edges and whole circles in sketch pixels,
    // meaningful when `outlined` (arcs are given as their circles: the box
    // cuts them).
    bool outlined = false;
    std::vector<DPoint> edgePoints;  // pairs: from, to
    std::vector<DPoint> circleCentres;
    std::vector<double> circleRadii;
};

MovingFootprint movingFootprint(const GObj* obj);

// Marks into `tiles` the tiles in which an object whose footprint was
// `before` (null when unknown) and is `now` may have changed pixels. `margin`
// is the box margin of the view's redraws; `origin` maps sketch pixels to
// the image (device = sketch - origin).
void markChangedTiles(const MovingFootprint* before, const MovingFootprint& now, QPoint origin,
                      int margin, TileGrid& tiles);

}  // namespace trellion
