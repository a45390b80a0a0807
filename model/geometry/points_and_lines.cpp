/*
 * Geometry on lines, polygons and drag directions, done in doubles, with results rounded to 16-bit
 * sketch coordinates where a screen position is wanted. The functions keep no state and can be
 * called in any order. Degenerate input is answered by a return code in the line routines and by
 * leaving the point alone in the snapping.
 */
#include "model/geometry/points_and_lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trellion {
namespace {

bool nearZero(double v) {
    return std::fabs(v) <= kDegenerateTolerance;
}

}  // namespace

// Clamped before it is floored, so the floor is an integer conversion: the
// hot path of every box refresh and sample record. NaN (an inconsistent
// slope) goes to the low end, as clampToSketchCoordinate sends it.
std::int16_t roundToSketchCoordinate(double v) {
    const double x = v + 0.5;
    if (!(x > -kSketchCoordinateLimit)) {
        return static_cast<std::int16_t>(-kSketchCoordinateLimit);
    }
    if (x >= kSketchCoordinateLimit) {
        return static_cast<std::int16_t>(kSketchCoordinateLimit);
    }
    // The cast truncates toward zero, so a negative fraction needs one less: v = −2.7 gives x =
    // −2.2, truncated to −2 and returned as −3.
    const int truncated = static_cast<int>(x);
    return static_cast<std::int16_t>(truncated > x ? truncated - 1 : truncated);
}

int projectPointOnLine(DPoint l0, DPoint q, double* cosine, double* parameter, DPoint l1,
                       double* angle, double* sine, int* side) {
    const double ux = l1.x - l0.x;
    const double uy = l1.y - l0.y;
    const double wx = q.x - l0.x;
    const double wy = q.y - l0.y;
    const double uu = ux * ux + uy * uy;
    // The tolerance applies to the squared length, so a line up to about 0.02 long counts as a
    // point. This also keeps the division for the parameter away from 0.
    if (nearZero(uu)) {
        return 0;
    }
    const double dot = ux * wx + uy * wy;
    const double cross = ux * wy - uy * wx;
    if (side != nullptr) {
        *side = nearZero(cross) ? 0 : (cross > 0 ? 1 : -1);
    }
    if (parameter != nullptr) {
        *parameter = dot / uu;
    }
    if (cosine != nullptr || sine != nullptr) {
        const double uuww = uu * (wx * wx + wy * wy);
        // By now side and parameter have been stored if asked for, so a result of 0 does not mean
        // that every output is untouched.
        if (nearZero(uuww)) {
            return 0;
        }
        const double length = std::sqrt(uuww);
        if (cosine != nullptr) {
            *cosine = dot / length;
        }
        if (sine != nullptr) {
            *sine = cross / length;
        }
    }
    if (angle != nullptr) {
        // A nearly parallel q gets exactly 0 or π; atan2 with a tiny negative cross product would
        // give almost −π instead.
        if (nearZero(cross)) {
            if (nearZero(dot)) {
                return 0;
            }
            *angle = dot < 0 ? std::numbers::pi : 0.0;
        } else if (nearZero(dot)) {
            *angle = cross > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        } else {
            *angle = std::atan2(cross, dot);
        }
    }
    return 1;
}

double projectPointOnDirection(DPoint p, DPoint* foot, DPoint origin, bool clampStart,
                               bool clampEnd, double dx, double dy) {
    // t counts multiples of (dx, dy), not pixels. The direction must not be zero, since its
    // squared length is the divisor.
    const double t = ((p.x - origin.x) * dx + (p.y - origin.y) * dy) / (dx * dx + dy * dy);
    if (clampStart && t < 0) {
        *foot = origin;
        return 0.0;
    }
    if (clampEnd && t > 1) {
        *foot = DPoint{origin.x + dx, origin.y + dy};
        return 1.0;
    }
    *foot = DPoint{origin.x + t * dx, origin.y + t * dy};
    return t;
}

int lineExitPoint(DPoint f, double slope, const Rect16& rect, DPoint t, Point16* exit) {
    if (t.x == f.x && t.y == f.y) {
        return 0;
    }
    double x = 0;
    double y = 0;
    if (t.y == f.y) {
        y = f.y;
        x = f.x > t.x ? rect.left : rect.right;
    } else if (t.x == f.x) {
        x = f.x;
        y = t.y < f.y ? rect.top : rect.bottom;
    } else {
        // Tries the side edge first, then the top or bottom if that point is too high or low. From
        // (0, 0) with slope 2 toward (1, 2) in a 100 by 100 rectangle, x = 100 gives y = 200, so
        // the exit becomes (50, 100).
        const double intercept = f.y - slope * f.x;
        x = t.x < f.x ? rect.left : rect.right;
        y = intercept + slope * x;
        if (y < rect.top || y > rect.bottom) {
            y = f.y > t.y ? rect.top : rect.bottom;
            x = (y - intercept) / slope;
        }
    }
    exit->x = roundToSketchCoordinate(x);
    exit->y = roundToSketchCoordinate(y);
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom ? 1 : 0;
}

bool pointInPolygon(Point16 point, const Point16* vertices, int count) {
    const double x = point.x;
    const double y = point.y;
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const double xi = vertices[i].x;
        const double yi = vertices[i].y;
        const double xj = vertices[j].x;
        const double yj = vertices[j].y;
        // Each edge includes its upper end and excludes its lower one, so a vertex at the height
        // of the point is not counted twice. A horizontal edge never spans, which keeps yj - yi
        // from being 0 in the division.
        const bool spans = (yi <= y && y < yj) || (yj <= y && y < yi);
        if (spans && (xj - xi) * (y - yi) / (yj - yi) > x - xi) {
            inside = !inside;
        }
    }
    return inside;
}

void snapDirection15(DPoint& point, DPoint anchor) {
    const double vx = point.x - anchor.x;
    const double vy = point.y - anchor.y;
    if (vx == 0 && vy == 0) {
        return;
    }
    // k is the nearest multiple of 15 degrees, from −12 to 12: an offset of (10, 3) is about 16.7
    // degrees, so k = 1. Offset (10, 1) gives k = 0 and only y is replaced, which lands exactly on
    // the anchor's height without trigonometric rounding.
    const int k = static_cast<int>(std::floor(std::atan2(vy, vx) / (std::numbers::pi / 12) + 0.5));
    if (k == 6 || k == -6) {
        point.x = anchor.x;
    } else if (k == 0 || k == 12 || k == -12) {
        point.y = anchor.y;
    } else {
        const double length = std::hypot(vx, vy);
        point = DPoint{anchor.x + length * std::cos(k * std::numbers::pi / 12),
                       anchor.y + length * std::sin(k * std::numbers::pi / 12)};
    }
}

}  // namespace trellion
