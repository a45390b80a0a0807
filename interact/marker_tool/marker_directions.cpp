/*
 * Collects the angles at which straights and polygon sides leave a point object, and finds the two
 * that enclose a given angle. directionsAtPoint walks the current sketch's object list, drops what
 * is hidden, undefined or out of reach by its box, and passes the rest by type to
 * straightDirectionsAt or polygonDirectionsAt, which append to one vector. neighbourDirections
 * works on such a vector alone and needs no sketch.
 */
#include "interact/marker_tool/marker_directions.h"

#include <cmath>

#include "core/math_constants.h"
#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Squared distances: on the object, and near a polygon's vertex.
constexpr double kOnObject = 0.01;
constexpr double kNearVertex = 10;
// Rays and segments offer no direction from within this of an end.
constexpr double kEndClearance = 4;

double distance(DPoint a, DPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double squaredDistance(DPoint a, DPoint b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Stays within atan2's range, since a positive angle turns back by pi and the others turn forward:
// pi/2 gives -pi/2, and 0 gives pi.
double oppositeOf(double angle) {
    return angle > 0 ? angle - kPi : angle + kPi;
}

bool isShownDefined(const GObj* obj) {
    return obj->defined != 0 && obj->hidden == kShown;
}

// Adds both sides that meet at the closest vertex, but only when the point sits on that vertex, so
// a point in the middle of a side adds nothing.
void polygonDirectionsAt(GObj* polygon, DPoint at, std::vector<DirectionRecord>& out) {
    const PolygonGeometry& geometry = polygonData(polygon);
    if (geometry.vertices == nullptr || geometry.count < 2) {
        return;
    }
    int nearest = -1;
    double best = kNearVertex;
    for (int i = 0; i < geometry.count; ++i) {
        const double d = squaredDistance(geometry.vertices[i], at);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (nearest < 0 || best >= kOnObject) {
        return;
    }
    const DPoint v = geometry.vertices[nearest];
    const DPoint next = geometry.vertices[(nearest + 1) % geometry.count];
    const DPoint previous = geometry.vertices[(nearest + geometry.count - 1) % geometry.count];
    // Counting from 1 lets the sign tell the sides apart even at the first vertex, as an index of
    // 0 has no negative. At index 0 of a triangle, k is 1: +1 leads to index 1, and -1 wraps round
    // to index 2.
    const int k = nearest + 1;
    out.push_back({std::atan2(next.y - v.y, next.x - v.x), polygon, k});
    out.push_back({std::atan2(previous.y - v.y, previous.x - v.x), polygon, -k});
}

}  // namespace

double straightParameterOf(GObj* straight, DPoint at) {
    const StraightLine& line = straightData(straight).line;
    // The dot product over the squared length gives the parameter: with p1 (0, 0), direction (10,
    // 0) and the point (4, 3) it is 40 / 100 = 0.4. A zero length answers 0 instead of dividing by
    // it.
    const double length2 = line.dx * line.dx + line.dy * line.dy;
    return length2 > 0 ? ((at.x - line.p1.x) * line.dx + (at.y - line.p1.y) * line.dy) / length2
                       : 0;
}

// Clamps the parameter to the extent before measuring, so a point just past an end still counts.
// On a segment from (0, 0) along (10, 0), the point (10.05, 0) clamps from 1.005 to 1 and is
// 0.0025 away squared, which passes; (10.2, 0) gives 0.04 and fails. The parameter is written even
// when the distance fails, but not for a zero-length straight.
bool liesOnStraight(GObj* straight, DPoint at, double* parameter) {
    const StraightLine& line = straightData(straight).line;
    if (!(line.dx * line.dx + line.dy * line.dy > 0)) {
        return false;
    }
    double t = straightParameterOf(straight, at);
    const StraightType type = straightTypeOf(straight);
    if (type != kLineStraight && t < 0) {
        t = 0;
    }
    if (type == kSegmentStraight && t > 1) {
        t = 1;
    }
    if (parameter != nullptr) {
        *parameter = t;
    }
    return squaredDistance(pointAlongLine(line, t), at) < kOnObject;
}

void straightDirectionsAt(GObj* straight, DPoint at, std::vector<DirectionRecord>& out) {
    if (!liesOnStraight(straight, at, nullptr)) {
        return;
    }
    const StraightLine& line = straightData(straight).line;
    const double forward = std::atan2(line.dy, line.dx);
    const StraightType type = straightTypeOf(straight);
    const bool clearOfFirst = distance(at, line.p1) > kEndClearance;
    const bool clearOfSecond = distance(at, line.p2) > kEndClearance;
    // Only a segment stops at its second end, and only a line runs on past its first. At 3 units
    // from p1 on a segment of length 10, just the forward direction is added; on a segment of
    // length 3, neither is.
    if (type != kSegmentStraight || clearOfSecond) {
        out.push_back({forward, straight, kStraightForward});
    }
    if (type == kLineStraight || clearOfFirst) {
        out.push_back({oppositeOf(forward), straight, kStraightBackward});
    }
}

std::vector<DirectionRecord> directionsAtPoint(GObj* point) {
    std::vector<DirectionRecord> out;
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr || point == nullptr || point->kind != kind::Point) {
        return out;
    }
    const DPoint at = pointData(point).location;
    const Point16 rounded = roundToSketchPoint(at);
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        // The box test with the rounded point is a cheap filter; the helpers then measure with the
        // unrounded location.
        if (!isShownDefined(obj) || !pointInRect16(obj->screenBox, rounded)) {
            continue;
        }
        if (genusIsA(obj->genus, genus::Straight)) {
            straightDirectionsAt(obj, at, out);
        } else if (obj->kind == kind::Polygon) {
            polygonDirectionsAt(obj, at, out);
        }
    }
    return out;
}

// With angle 0.5 and directions 1.0 and 3.0, the 3.0 moves down a turn to about -3.28 and becomes
// the one below, while 1.0 stays as the one above. The outputs are written only on success.
bool neighbourDirections(const std::vector<DirectionRecord>& directions, double angle,
                         DirectionRecord* below, DirectionRecord* above) {
    const DirectionRecord* low = nullptr;
    const DirectionRecord* high = nullptr;
    double lowAngle = 0;
    double highAngle = 0;
    for (const DirectionRecord& d : directions) {
        // Whole turns bring the direction into [angle - 2pi, angle), and
        // one more into [angle, angle + 2pi).
        double under = d.angle - kTwoPi * std::ceil((d.angle - angle) / kTwoPi);
        // A direction equal to the angle counts as the one above at its own value; as a candidate
        // below it must sit a full turn away.
        if (under >= angle) {
            under -= kTwoPi;
        }
        const double over = under + kTwoPi;
        if (low == nullptr || under > lowAngle) {
            low = &d;
            lowAngle = under;
        }
        if (high == nullptr || over < highAngle) {
            high = &d;
            highAngle = over;
        }
    }
    // A lone direction, or several at one angle, wins both searches with the same record because
    // ties keep the first, and that leaves no span.
    if (low == nullptr || high == nullptr || low == high) {
        return false;
    }
    *below = {lowAngle, low->owner, low->code};
    *above = {highAngle, high->owner, high->code};
    return true;
}

}  // namespace trellion
