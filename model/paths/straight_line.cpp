/*
 * Builds a straight's line form from two points and clips it to a rectangle by intersecting the
 * parameter intervals in which x and y lie inside.
 */
#include "model/paths/straight_line.h"

#include <algorithm>
#include <limits>

namespace trellion {
namespace {

// A negative dx or dy meets the far side first, so the two quotients can arrive in descending
// order.
ParameterRange ordered(double a, double b) {
    return a <= b ? ParameterRange{a, b} : ParameterRange{b, a};
}

}  // namespace

void setLineFromPoints(StraightLine& line, DPoint p1, DPoint p2) {
    line.p1 = p1;
    line.p2 = p2;
    line.dx = p2.x - p1.x;
    line.dy = p2.y - p1.y;
    line.slope = line.dx != 0 ? line.dy / line.dx : std::numeric_limits<double>::infinity();
}

bool clipStraightToRect(const StraightLine& line, const Rect16& rect, ParameterRange& out) {
    const double x1 = line.p1.x;
    const double y1 = line.p1.y;
    if (line.dx == 0) {
        // With both differences zero there is no direction, and the divisions below would be by
        // zero.
        if (line.dy == 0 || x1 <= rect.left || x1 > rect.right) {
            return false;
        }
        out = ordered((rect.top - y1) / line.dy, (rect.bottom - y1) / line.dy);
        return true;
    }
    if (line.dy == 0) {
        if (y1 <= rect.top || y1 > rect.bottom) {
            return false;
        }
        out = ordered((rect.left - x1) / line.dx, (rect.right - x1) / line.dx);
        return true;
    }
    const ParameterRange across = ordered((rect.left - x1) / line.dx, (rect.right - x1) / line.dx);
    const ParameterRange down = ordered((rect.top - y1) / line.dy, (rect.bottom - y1) / line.dy);
    // For P1 (0, 0), direction (10, 5) and a rectangle with x 10 to 30 and y 0 to 10, across is 1
    // to 3 and down 0 to 2, leaving 1 to 2.
    const ParameterRange both{std::max(across.low, down.low), std::min(across.high, down.high)};
    // Equal ends pass, so a line that only touches a corner yields an interval of a single
    // parameter.
    if (both.low > both.high) {
        return false;
    }
    out = both;
    return true;
}

}  // namespace trellion
