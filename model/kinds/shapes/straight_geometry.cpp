/*
 * Derives a straight's drawn ends and boxes from its two defining points, tests presses and
 * marquees against the result, and builds the point pairs of perpendiculars, parallels and
 * bisectors. The constructions and the record reader yield only P1 and P2, so
 * refreshStraightGeometry has to run afterwards before the slope, drawn ends or boxes can be used.
 * Hit tests pair a box check with nearLine, which by itself knows no ends.
 */
#include "model/kinds/shapes/straight_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/position_record.h"

namespace trellion {
namespace {

// Well inside the 16-bit range of ±32767, so clipped ends fit a Point16.
constexpr Rect16 kLineClip{-20000, -20000, 20000, 20000};

// Arm points this far (√9000 ≈ 94.87) from the vertex.
constexpr double kBisectorArm2 = 9000;
constexpr double kStraightAngleSlack = 0.01;

Rect16 boxOf(Point16 a, Point16 b) {
    return Rect16{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

bool refreshStraightGeometry(StraightGeometry& straight, StraightType type, Rect16& screenBox,
                             Rect16& extentBox) {
    StraightLine& line = straight.line;
    // Coinciding points give no direction, so this comes before the slope is set. The drawn ends
    // and both boxes keep their earlier values, and callers must go by the false result.
    if (pointsEqual(line.p1, line.p2)) {
        line.dx = 0;
        line.dy = 0;
        return false;
    }
    setLineFromPoints(line, line.p1, line.p2);
    Point16* ends = straight.drawnEnds;
    switch (type) {
        case kSegmentStraight:
            ends[0] = roundToSketchPoint(line.p1);
            ends[1] = roundToSketchPoint(line.p2);
            break;
        case kRayStraight:
            ends[0] = roundToSketchPoint(line.p1);
            lineExitPoint(line.p1, line.slope, kLineClip, line.p2, &ends[1]);
            break;
        default:
            // The two calls swap the defining points, so ends[0] lies beyond P1 and ends[1] beyond
            // P2.
            lineExitPoint(line.p2, line.slope, kLineClip, line.p1, &ends[0]);
            lineExitPoint(line.p1, line.slope, kLineClip, line.p2, &ends[1]);
            break;
    }
    screenBox = boxOf(ends[0], ends[1]);
    extentBox = boxOf(roundToSketchPoint(line.p1), roundToSketchPoint(line.p2));
    return true;
}

bool nearLine(DPoint p1, DPoint p2, DPoint q, double b) {
    const double ux = p2.x - p1.x;
    const double uy = p2.y - p1.y;
    const double cross = ux * (q.y - p1.y) - uy * (q.x - p1.x);
    // Comparing squares avoids a root and a division. For a line from (0,0) to (10,0) and q at
    // (4,3), cross is 30 and 900 < 100 * b * b holds only for b above 3. When p1 equals p2 both
    // sides are 0 and the answer is false.
    return cross * cross < (ux * ux + uy * uy) * b * b;
}

bool segmentNearPoint(Point16 p, Point16 q, Point16 press, double tolerance) {
    // Rounded up so that the box is never narrower than the tolerance: 2.5 widens it by 3.
    const int widen = static_cast<int>(std::ceil(tolerance));
    if (press.x < std::min(p.x, q.x) - widen || press.x > std::max(p.x, q.x) + widen ||
        press.y < std::min(p.y, q.y) - widen || press.y > std::max(p.y, q.y) + widen) {
        return false;
    }
    return nearLine(DPoint{double(p.x), double(p.y)}, DPoint{double(q.x), double(q.y)},
                    DPoint{double(press.x), double(press.y)}, tolerance);
}

bool straightHit(const StraightGeometry& straight, const Rect16& screenBox, Point16 press,
                 double penWidth, double tolerance) {
    const int halfPen = static_cast<int>(penWidth) / 2;
    const int widen = static_cast<int>(tolerance + halfPen);
    // The screen box covers the drawn ends, so it is what stops a ray from being hit behind P1.
    if (press.x < screenBox.left - widen || press.x > screenBox.right + widen ||
        press.y < screenBox.top - widen || press.y > screenBox.bottom + widen) {
        return false;
    }
    // Half the pen is rounded up here but down for the box: pen 3 and tolerance 2 give a band of 4
    // and a widening of 3.
    const int band = static_cast<int>(tolerance + (static_cast<int>(std::ceil(penWidth)) + 1) / 2);
    return nearLine(straight.line.p1, straight.line.p2, DPoint{double(press.x), double(press.y)},
                    band);
}

bool straightMeetsRect(const StraightGeometry& straight, const Rect16& rect) {
    return segmentMeetsRect(rect, straight.drawnEnds[0], straight.drawnEnds[1]);
}

void perpendicularThrough(DPoint q, const StraightLine& s, DPoint& p1, DPoint& p2) {
    // Turns S's direction by a quarter and centres it on q: with q at (0,0), dx 10 and dy 0 the
    // points are (0,-5) and (0,5). An S with zero dx and dy yields two equal points, which the
    // refresh rejects.
    p1 = DPoint{q.x + s.dy / 2, q.y - s.dx / 2};
    p2 = DPoint{q.x - s.dy / 2, q.y + s.dx / 2};
}

void parallelThrough(DPoint q, const StraightLine& s, DPoint& p1, DPoint& p2) {
    p1 = DPoint{q.x - s.dx / 2, q.y - s.dy / 2};
    p2 = DPoint{q.x + s.dx / 2, q.y + s.dy / 2};
}

bool angleBisector(DPoint a, DPoint vertex, DPoint c, DPoint& p1, DPoint& p2) {
    // An arm of no length would divide by zero in the scaling below.
    if (pointsEqual(vertex, a) || pointsEqual(vertex, c)) {
        return false;
    }
    const double ax = a.x - vertex.x;
    const double ay = a.y - vertex.y;
    const double cx = c.x - vertex.x;
    const double cy = c.y - vertex.y;
    // Both arms are scaled to one length, so the midpoint of their tips lies on the bisector
    // whatever the distances of a and c. From a vertex at (0,0), arms to (10,0) and (0,20) get
    // tips at about (94.87,0) and (0,94.87), and the middle is (47.43,47.43).
    const double ka = std::sqrt(kBisectorArm2 / (ax * ax + ay * ay));
    const double kc = std::sqrt(kBisectorArm2 / (cx * cx + cy * cy));
    const DPoint middle{vertex.x + (ka * ax + kc * cx) / 2, vertex.y + (ka * ay + kc * cy) / 2};
    // Opposite arms cancel out and put the middle on the vertex, which leaves no direction to
    // draw.
    if (std::fabs(middle.x - vertex.x) <= kStraightAngleSlack &&
        std::fabs(middle.y - vertex.y) <= kStraightAngleSlack) {
        return false;
    }
    p1 = vertex;
    p2 = middle;
    return true;
}

void writeStraightPositionRecord(const StraightLine& line, std::uint8_t* out) {
    storePoint(out, line.p1);
    storePoint(out + 16, line.p2);
}

int readStraightPositionRecord(StraightLine& line, const std::uint8_t* record, std::size_t length) {
    const int code = positionRecordLengthCode(length, kStraightPositionRecordSize);
    // A damaged length leaves the line untouched, since loading would read 32 bytes that may not
    // be there.
    if (code != kResultDocumentDamaged) {
        line.p1 = loadPoint(record);
        line.p2 = loadPoint(record + 16);
    }
    return code;
}

}  // namespace trellion
