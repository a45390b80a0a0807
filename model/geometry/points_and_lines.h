// Points and lines in sketch coordinates: projections onto lines, where a line
// leaves the window, the polygon test of picking, and the 15-degree steps of
// dragging with the Shift key.
#pragma once

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

// Below this, lengths, dot and cross products count as zero (projections,
// transformations, the drag's rotation and scale).
inline constexpr double kDegenerateTolerance = 0.0004;

inline bool pointsEqual(DPoint p, DPoint q) {
    return p.x == q.x && p.y == q.y;
}

// floor(v + 0.5), clamped to ±30000 (NaN gives −30000): how every screen
// position is derived from sketch coordinates.
std::int16_t roundToSketchCoordinate(double v);
inline Point16 roundToSketchPoint(DPoint p) {
    return Point16{roundToSketchCoordinate(p.x), roundToSketchCoordinate(p.y)};
}

// For the line from l0 to l1 and the point q, with u = l1 − l0, w = q − l0.
// Every output may be null. 0 when |u|² is within the tolerance of 0, or when
// the cosine or sine is asked for and |u|²·|w|² is; also when the angle is
// asked for and both u·w and u × w are (the angle is then not stored).
// side: the sign of u × w (0 within the tolerance); parameter: (u·w) / |u|²,
// the foot of the perpendicular being l0 + parameter·u; cosine and sine of the
// angle from u to w; angle: that angle in (−π, π].
int projectPointOnLine(DPoint l0, DPoint q, double* cosine, double* parameter, DPoint l1,
                       double* angle, double* sine, int* side);

// t of the projection of p on origin + t·(dx, dy), with the foot. With
// clampStart a t below 0 gives the origin and 0; with clampEnd a t above 1
// gives origin + (dx, dy) and 1.
double projectPointOnDirection(DPoint p, DPoint* foot, DPoint origin, bool clampStart,
                               bool clampEnd, double dx, double dy);

// Where the line from f toward t (with the given slope) leaves the rectangle,
// rounded and clamped to the sketch's coordinate limits. 0 when f and t
// coincide (nothing stored), else whether the exit point lies in the
// rectangle.
int lineExitPoint(DPoint f, double slope, const Rect16& rect, DPoint t, Point16* exit);

// Crossing-number test over the closed polygon (the last vertex joins the first).
bool pointInPolygon(Point16 point, const Point16* vertices, int count);

// Turns point to the nearest multiple of 15 degrees around anchor, keeping
// its distance (exactly horizontal or vertical at the multiples of 90).
void snapDirection15(DPoint& point, DPoint anchor);

}  // namespace trellion
