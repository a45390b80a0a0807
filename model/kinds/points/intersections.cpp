/*
 * Solves crossings of straights, circles, arcs and polygon edges in closed form. Lines are solved
 * for their positions along each other, and the polygon test runs that solver over the edges and
 * keeps the nearest hit. Circle-likes give two candidates, of which a side value picks one before
 * the extent tests are applied. A failed call leaves the caller's point untouched, which is what
 * lets the either-side functions simply try again with the side negated.
 */
#include "model/kinds/points/intersections.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/points_and_lines.h"
#include "model/paths/path_types.h"

namespace trellion {
namespace {

// Compared with the cross product of the two direction vectors, not with an angle, so the same
// angle passes more easily between longer segments.
constexpr double kParallel = 1e-8;
constexpr double kPastEnd = 1.0000000000000004;
constexpr double kBeforeStart = -5e-16;
// A squared distance: candidates within about 3.9e-11 of an end count as being on it, even when
// the position alone falls outside the slack.
constexpr double kEndSquared = 1.5e-21;
constexpr double kTangentBand = 0.0002;
constexpr double kExtentSlack = 0.00005;
constexpr double kPolygonStartSlack = 1e-14;
constexpr double kSamePoint = 1e-8;

double squaredDistance(DPoint a, DPoint b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Clamps a position to the straight's extent; false when it lies beyond it
// by more than the slack and the candidate is not at the end.
bool withinExtent(double& u, StraightType type, DPoint candidate, const StraightLine& line) {
    // Segments are limited at both ends, rays at the start, and lines not at all. An accepted
    // overshoot is pulled back to exactly 1 or 0 through the reference, so callers go on with a
    // position inside the extent.
    if (type == kSegmentStraight && u > 1) {
        if (u > kPastEnd && squaredDistance(candidate, line.p2) > kEndSquared) {
            return false;
        }
        u = 1;
    }
    if (type != kLineStraight && u < 0) {
        if (u < kBeforeStart && squaredDistance(candidate, line.p1) > kEndSquared) {
            return false;
        }
        u = 0;
    }
    return true;
}

bool inArcExtent(const CircleLike& circle, DPoint point) {
    return !circle.isArc || angleInArc(point, circle.centre, circle.startPseudo, circle.endPseudo);
}

}  // namespace

CircleLike circleLikeOf(const CircleGeometry& circle) {
    return CircleLike{circle.centre, circle.radius, false, 1, 0, 0};
}

CircleLike circleLikeOf(const ArcGeometry& arc, ArcForm form) {
    // The direction counts for the arc itself, while sectors and segments use 1, so turning an
    // interior's arc round does not swap its crossings.
    return CircleLike{arcCentre(arc),  arc.radius,   true, form == ArcForm::Arc ? arc.direction : 1,
                      arc.startPseudo, arc.endPseudo};
}

bool straightOrChord(const ArcGeometry& arc, ArcForm form, StraightLine& line) {
    if (form != ArcForm::Arc || !isStraightArc(arc)) {
        return false;
    }
    setLineFromPoints(line, straightArcStart(arc), straightArcEnd(arc));
    return true;
}

// The type of B comes before the type of A, the reverse of the line arguments. With A from (0,0)
// to (2,0) and B from (1,-1) to (1,1), h is -4 and both positions are 0.5, which gives the point
// (1,0).
bool intersectLines(const StraightLine& a, const StraightLine& b, StraightType typeOfB,
                    StraightType typeOfA, DPoint& point, LinePositions* positions) {
    const double xa1 = a.p1.x;
    const double ya1 = a.p1.y;
    const double xa2 = a.p2.x;
    const double ya2 = a.p2.y;
    const double xb1 = b.p1.x;
    const double yb1 = b.p1.y;
    const double xb2 = b.p2.x;
    const double yb2 = b.p2.y;
    const double h = b.dy * (xa1 - xa2) + a.dy * (xb2 - xb1);
    if (std::fabs(h) < kParallel) {
        return false;
    }
    double u = (xa1 * b.dy + xb1 * (ya1 - yb2) + xb2 * (yb1 - ya1)) / h;
    double v = -(xa1 * (yb1 - ya2) + xa2 * (ya1 - yb1) + a.dy * xb1) / h;
    const DPoint candidate = pointAlongLine(a, u);
    if (!withinExtent(u, typeOfA, candidate, a) || !withinExtent(v, typeOfB, candidate, b)) {
        return false;
    }
    // The point is worked out again because withinExtent may have clamped u; the candidate still
    // lies at the unclamped position.
    point = pointAlongLine(a, u);
    if (positions != nullptr) {
        *positions = LinePositions{u, v};
    }
    return true;
}

bool intersectLinePolygon(const StraightLine& ray, const PolygonGeometry& polygon,
                          const Rect16& screenBox, DPoint& point) {
    ParameterRange reach;
    // A cheap rejection before the edge loop: the ray's line misses the polygon's box, or the box
    // lies wholly behind P1. The box passed in must therefore be up to date.
    if (!clipStraightToRect(ray, screenBox, reach) || reach.high < 0) {
        return false;
    }
    // Positions are measured along the ray's larger component, which keeps the divisor away from
    // zero for a steep or a flat ray.
    const bool alongX = std::fabs(ray.dy) < std::fabs(ray.dx);
    bool found = false;
    double nearest = 0;
    const int n = polygon.count;
    for (int i = 0; i < n; ++i) {
        StraightLine edge;
        setLineFromPoints(edge, polygon.vertices[i], polygon.vertices[(i + 1) % n]);
        DPoint hit;
        // The edge goes in as A, so the hit lies on the polygon's outline, and the types follow in
        // the order ray, then segment.
        if (!intersectLines(edge, ray, kRayStraight, kSegmentStraight, hit, nullptr)) {
            continue;
        }
        const double position = alongX ? (hit.x - ray.p1.x) / ray.dx : (hit.y - ray.p1.y) / ray.dy;
        // A ray that starts on the outline would otherwise report its own start as the nearest
        // crossing.
        if (position <= kPolygonStartSlack) {
            continue;
        }
        if (!found || position < nearest) {
            found = true;
            nearest = position;
            point = hit;
        }
    }
    return found;
}

bool intersectStraightCircle(CirclePositions* positions, const StraightLine& line,
                             const CircleLike& circle, StraightType typeOfLine, int side,
                             DPoint& point) {
    const double r = circle.radius;
    const double outer = r + kTangentBand;
    const double inner = std::max(r - kTangentBand, 0.0);
    const double cx = circle.centre.x;
    const double cy = circle.centre.y;
    double roots[2];
    double start = 0;
    double delta = 0;
    // Maps a root on the solving axis to its point.
    double k = 0;
    double c = 0;
    bool solveX = false;
    if (line.dx != 0) {
        double a2 = 0;
        double b1 = 0;
        double c0 = 0;
        // Shallow lines are solved for x and steep ones for y, so k stays within ±1 and the
        // substitution does not blow up near the vertical.
        if (std::fabs(line.slope) <= 1) {
            solveX = true;
            k = line.slope;
            c = line.p1.y - k * line.p1.x;
            a2 = 1 + k * k;
            b1 = 2 * (k * (c - cy) - cx);
            c0 = cx * cx + (c - cy) * (c - cy);
            start = line.p1.x;
            delta = line.dx;
        } else {
            k = line.dx / line.dy;
            c = line.p1.x - k * line.p1.y;
            a2 = 1 + k * k;
            b1 = 2 * (k * (c - cx) - cy);
            c0 = (c - cx) * (c - cx) + cy * cy;
            start = line.p1.y;
            delta = line.dy;
        }
        auto discriminant = [&](double radius) {
            return b1 * b1 - 4 * a2 * (c0 - radius * radius);
        };
        if (discriminant(outer) < 0) {
            return false;
        }
        if (discriminant(inner) <= 0) {
            roots[0] = roots[1] = -b1 / (2 * a2);
        } else {
            const double root = std::sqrt(discriminant(r));
            roots[0] = (-b1 - root) / (2 * a2);
            roots[1] = (-b1 + root) / (2 * a2);
        }
    } else {
        // For a vertical line, u is the squared horizontal distance to the centre, compared with
        // the same tangent band as above.
        const double u = (cx - line.p1.x) * (cx - line.p1.x);
        if (outer * outer < u) {
            return false;
        }
        if (inner * inner < u) {
            roots[0] = roots[1] = cy;
        } else {
            const double root = std::sqrt(r * r - u);
            roots[0] = cy - root;
            roots[1] = cy + root;
        }
        k = 0;
        c = line.p1.x;
        start = line.p1.y;
        delta = line.dy;
    }
    // Reached with a line of zero length; 1 keeps the divisions below finite.
    if (delta == 0) {
        delta = 1;
    }
    double t0 = (roots[0] - start) / delta;
    double t1 = (roots[1] - start) / delta;
    int first = 0;
    // Roots ascend along the axis, but positions descend when the line runs backwards. From (10,0)
    // to (0,0), roots 2 and 8 become positions 0.8 and 0.2; after the swap, first = 1 still leads
    // from the smaller position to root 8.
    if (t1 < t0) {
        std::swap(t0, t1);
        first = 1;
    }
    const bool smaller = side * circle.sideDirection == 1;
    const double t = smaller ? t0 : t1;
    const double root = roots[smaller ? first : 1 - first];
    // Turns a slack in sketch units into one in positions along the line. Unlike in
    // intersectLines, an accepted t is not clamped and may lie slightly outside 0 to 1.
    const double slack = std::fabs(kExtentSlack / delta);
    if ((typeOfLine != kLineStraight && t < -slack) ||
        (typeOfLine == kSegmentStraight && t > 1 + slack)) {
        return false;
    }
    const DPoint hit = solveX ? DPoint{root, k * root + c} : DPoint{k * root + c, root};
    if (!inArcExtent(circle, hit)) {
        return false;
    }
    point = hit;
    if (positions != nullptr) {
        // The sketch's y grows downwards, so it is negated to make angles run anticlockwise on the
        // screen.
        double angle = std::atan2(-(hit.y - cy), hit.x - cx);
        if (angle < 0) {
            angle += kTwoPi;
        }
        *positions = CirclePositions{t, angle};
    }
    return true;
}

bool intersectCircles(const CircleLike& first, const CircleLike& second, int side, DPoint& point) {
    const double dx = second.centre.x - first.centre.x;
    const double dy = second.centre.y - first.centre.y;
    const double b = dx * dx + dy * dy;
    if (2 * b == 0) {
        return false;
    }
    const double r1 = first.radius;
    const double r2 = second.radius;
    // Negative when the circles lie apart or one is inside the other, and zero when they touch,
    // where both sides give the same point.
    const double e = -(((r1 + r2) * (r1 + r2) - b) * ((r1 - r2) * (r1 - r2) - b));
    if (e < 0) {
        return false;
    }
    const double k = b + r1 * r1 - r2 * r2;
    const double h = std::sqrt(e);
    if (std::isnan(h)) {
        return false;
    }
    const double s = side == 1 ? 1.0 : -1.0;
    // Centres (0,0) and (8,0) with radii 5 give b = 64, h = 48 and k = 64, so side 1 yields
    // (4,-3), the upper crossing on the screen.
    const DPoint hit{first.centre.x + (k * dx + s * h * dy) / (2 * b),
                     first.centre.y + (k * dy - s * h * dx) / (2 * b)};
    if (!inArcExtent(first, hit) || !inArcExtent(second, hit)) {
        return false;
    }
    point = hit;
    return true;
}

// On an arc, one crossing may fall outside the extent. Both sides then give the remaining one, so
// two points of opposite sides can coincide.
bool intersectStraightCircleEitherSide(const StraightLine& line, StraightType typeOfLine,
                                       const CircleLike& circle, int side, DPoint& point) {
    return intersectStraightCircle(nullptr, line, circle, typeOfLine, side, point) ||
           intersectStraightCircle(nullptr, line, circle, typeOfLine, -side, point);
}

bool intersectCirclesEitherSide(const CircleLike& first, const CircleLike& second, int side,
                                DPoint& point) {
    return intersectCircles(first, second, side, point) ||
           intersectCircles(first, second, -side, point);
}

bool sameIntersectionPoint(DPoint computed, DPoint existing) {
    return squaredDistance(computed, existing) <= kSamePoint;
}

bool sharedEndpoint(const StraightLine& a, StraightType typeOfA, const StraightLine& b,
                    StraightType typeOfB, DPoint& shared, DPoint& otherOfB, DPoint& otherOfA) {
    // A line has no ends and so shares none. For a ray, P2 is not tried as an end but can still be
    // returned as the other point.
    const int endsOfA = typeOfA == kSegmentStraight ? 2 : (typeOfA == kRayStraight ? 1 : 0);
    const int endsOfB = typeOfB == kSegmentStraight ? 2 : (typeOfB == kRayStraight ? 1 : 0);
    const DPoint pointsOfA[2] = {a.p1, a.p2};
    const DPoint pointsOfB[2] = {b.p1, b.p2};
    for (int i = 0; i < endsOfA; ++i) {
        for (int j = 0; j < endsOfB; ++j) {
            if (pointsEqual(pointsOfA[i], pointsOfB[j])) {
                shared = pointsOfA[i];
                otherOfA = pointsOfA[1 - i];
                otherOfB = pointsOfB[1 - j];
                return true;
            }
        }
    }
    return false;
}

}  // namespace trellion
