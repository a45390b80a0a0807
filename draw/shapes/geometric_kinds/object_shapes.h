// The shapes of the geometric object kinds, drawn from plain geometry in the
// object's style: each normal draw and each selection halo opens its own
// object drawing scope. The kinds' draw entries hand their data over.
#pragma once

#include <cstdint>

#include "draw/port/draw_port.h"
#include "draw/port/segment_clip.h"
#include "model/objects/gobj.h"

namespace trellion {

// A straight as its defining points; `slope` (dy/dx) is read only when the
// two x differ. Segment, ray or line comes from the object's genus.
struct StraightShape {
    PointD first;
    PointD second;
    double slope = 0;
};

struct CircleShape {
    PointD centre;
    double radius = 0;
};

// Angles in radians, the arc running from start to end (clockwise on screen).
// An arc through collinear points is no proper arc: it stands for the
// segment between `ends`.
struct ArcShape {
    PointD centre;
    double radius = 0;
    double start = 0;
    double end = 0;
    bool proper = true;
    PointD ends[2];
};

enum PathMarkerForm : std::int32_t {
    kCrossbarMarker = 0,
    kOpenArrowMarker = 1,
    kHollowArrowMarker = 2,
    kSolidArrowMarker = 3
};

// `direction` runs along the path at the anchor; its length sizes the marks.
struct PathMarkerShape {
    std::int32_t count = 1;
    std::int32_t form = kCrossbarMarker;
    PointD anchor;
    PointD direction;
    Point16 outline[4];
};

// Where the ray from `from` through `towards` leaves the rectangle; false
// (and `out` untouched when the points coincide) when that point is outside.
bool rayExitPoint(PointD from, PointD towards, double slope, const DeviceRect& rect, PointD* out);
// The two ends a straight is drawn between, against the port's page rectangle.
void straightEndpoints(const GObj* obj, const DrawPort* port, const StraightShape& straight,
                       PointD* far, PointD* near);

void drawPointShape(DrawPort* port, const GObj* obj, PointD location);
void drawPointHaloShape(DrawPort* port, const GObj* obj, PointD location);

void drawStraightShape(DrawPort* port, const GObj* obj, const StraightShape& straight);
void drawStraightHaloShape(DrawPort* port, const GObj* obj, const StraightShape& straight);

void drawCircleShape(DrawPort* port, const GObj* obj, const CircleShape& circle);
void drawCircleHaloShape(DrawPort* port, const GObj* obj, const CircleShape& circle);
void drawCircleInteriorShape(DrawPort* port, const GObj* obj, const CircleShape& circle);
void drawCircleInteriorHaloShape(DrawPort* port, const GObj* obj, const CircleShape& circle);

void drawPolygonShape(DrawPort* port, const GObj* obj, const PointD* vertices, int count);
void drawPolygonHaloShape(DrawPort* port, const GObj* obj, const PointD* vertices, int count);

void drawArcShape(DrawPort* port, const GObj* obj, const ArcShape& arc);
void drawArcHaloShape(DrawPort* port, const GObj* obj, const ArcShape& arc);
// A sector when the genus is exactly ArcSector, otherwise the arc closed by
// its chord.
void drawArcInteriorShape(DrawPort* port, const GObj* obj, const ArcShape& arc);
void drawArcInteriorHaloShape(DrawPort* port, const GObj* obj, const ArcShape& arc);

// Hollow arrows are filled with the port's background colour.
void drawPathMarkerShape(DrawPort* port, const GObj* obj, const PathMarkerShape& marker);
void drawPathMarkerHaloShape(DrawPort* port, const GObj* obj, const PathMarkerShape& marker,
                             ColorRef tickMarkHighlight);

}  // namespace trellion
