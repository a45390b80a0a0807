// Where a shown label sits: at an offset from an anchor on its object (the
// point itself, a place along a path, a place on an angle marker's
// bisector), kept within a band around the anchor, chosen for a fresh label
// in the widest free direction, and moved by dragging.
#pragma once

#include <span>

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

// The label box always touches the anchor grown by these.
inline constexpr int kLabelBandX = 8;
inline constexpr int kLabelBandY = 5;
inline constexpr double kProbeRadius = 2.0;

struct LabelOffset {
    double x = 0;
    double y = 0;
};

// The offset of a box of half width a and half height b centred on an
// ellipse around the anchor in the middle of the widest gap between the
// directions (atan2 in screen coordinates); (8, 5) for none. Near-ties go to
// the gap whose middle lies nearest below right.
LabelOffset widestGapOffset(std::span<const double> directions, double halfWidth,
                            double halfHeight);

// A point on an angle marker's bisector from V − 1.25·r·u (parameter 0) to
// V + 1.75·R·u (parameter 1), R = r for one arc and r + (n − 1)·s for more.
DPoint angleMarkerLabelAnchor(DPoint vertex, double bisector, double radius, int arcCount,
                              double spacing, double parameter);

// Recomputes the label position of a shown label of a shown, defined, drawn
// object; a fresh label is first placed in the widest gap.
void updateLabelPosition(GObj* obj);
void clampLabelOffset(GObj* obj);
// Chooses the offset of a fresh label; true when it changed.
bool placeLabelInGap(Point16 anchor, GObj* obj);
// Puts the label's top-left at the point as far as the band allows, the
// anchor moving along the object to the point's nearest place.
void dropLabelAt(GObj* obj, Point16 point);

// One label drag at a time.
void beginLabelDrag(GObj* obj, Point16 pointer);
void trackLabelDrag(Point16 pointer);
void endLabelDrag(Point16 pointer);
// The object whose label is being dragged, or null.
GObj* labelDragObject();

// The label box's top-left in sketch pixels, and its inverse.
Point16 labelPoint(const GObj* obj);
void setLabelPoint(GObj* obj, Point16 point);

}  // namespace trellion
