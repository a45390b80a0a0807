// The straight kind's data (segments, rays and lines), shared with axes: the
// line form, the drawn ends and the tests and constructions on them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/paths/straight_line.h"

namespace trellion {

struct StraightGeometry {
    StraightLine line;
    Point16 drawnEnds[2];  // a line's and a ray's far ends clipped to the window
};

// After P1 or P2 changed: dx, dy and the slope, the drawn ends by type
// (lines clipped both ways to ±20000, rays on the far side), the screen box
// over the drawn ends and the extent box over P1 and P2. False, with nothing
// else done, when P1 equals P2: the straight is undefined.
bool refreshStraightGeometry(StraightGeometry& straight, StraightType type, Rect16& screenBox,
                             Rect16& extentBox);

// Whether q lies within b of the infinite line through p1 and p2:
// |(p2 − p1) × (q − p1)|² < |p2 − p1|²·b².
bool nearLine(DPoint p1, DPoint p2, DPoint q, double b);
// Inside the segment's box widened by the tolerance, and near its line.
bool segmentNearPoint(Point16 p, Point16 q, Point16 press, double tolerance);

// The press must lie in the screen box widened by the pen's half width and
// the tolerance (the pick tolerance divided by the zoom), then near the line.
bool straightHit(const StraightGeometry& straight, const Rect16& screenBox, Point16 press,
                 double penWidth, double tolerance);
bool straightMeetsRect(const StraightGeometry& straight, const Rect16& rect);

// Constructions from a point Q and a straight S: a line through Q as long as
// S's defining segment, across it or along it.
void perpendicularThrough(DPoint q, const StraightLine& s, DPoint& p1, DPoint& p2);
void parallelThrough(DPoint q, const StraightLine& s, DPoint& p1, DPoint& p2);
// The bisector of the angle A V C from the vertex; false for a straight angle
// or an arm of no length.
bool angleBisector(DPoint a, DPoint vertex, DPoint c, DPoint& p1, DPoint& p2);

// P1 and P2 as four doubles.
inline constexpr std::size_t kStraightPositionRecordSize = 32;
void writeStraightPositionRecord(const StraightLine& line, std::uint8_t* out);
int readStraightPositionRecord(StraightLine& line, const std::uint8_t* record, std::size_t length);

}  // namespace trellion
