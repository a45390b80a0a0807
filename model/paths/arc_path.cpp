/*
 * Maps a parameter to a point on an arc or on the closed outline of an arc interior, and maps
 * points and angles back to parameters. The geometry is worked out in b, which runs from the start
 * point's side, while callers hold t, which runs the other way when direction is -1;
 * alongDirection converts between them. From f1 to f2 the path follows the circle, and an interior
 * has straight edges below f1 and above f2. arcPointAt is the forward map that placing, sampling
 * and random drawing share; arcProject and arcParameterOfAngle are the inverses.
 */
#include "model/paths/arc_path.h"

#include <cmath>

#include "model/geometry/numbers.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {
namespace {

constexpr double kArcSlack = 1e-10;
constexpr int kArcDraws = 26;

// The reversal 1 - t is its own inverse, so the same call turns t into b and b back into t.
double alongDirection(const ArcGeometry& arc, double t) {
    return arc.direction == -1 ? 1 - t : t;
}

// An angle turned by whole turns into [floor, floor + 2π).
double angleFrom(double floor, double angle) {
    // fmod keeps the sign of its first argument, so a negative remainder needs one more turn. For
    // floor 5 and angle 1 the remainder is -4, which becomes about 2.283, and the result is about
    // 7.283.
    double offset = std::fmod(angle - floor, kTwoPi);
    if (offset < 0) {
        offset += kTwoPi;
    }
    return floor + offset;
}

// The end angle brought to at least the start angle.
double unwrappedEnd(const ArcGeometry& arc) {
    return arc.endAngle < arc.startAngle ? angleFrom(arc.startAngle, arc.endAngle) : arc.endAngle;
}

// The anchor of an interior's straight edges.
DPoint edgeAnchor(const ArcGeometry& arc, ArcForm form) {
    // A sector's edges meet at the centre. Otherwise the anchor is the middle of the chord, so the
    // two edges together make up the whole chord and the outline still closes.
    if (form == ArcForm::Sector) {
        return arcCentre(arc);
    }
    return DPoint{(arc.startPoint.x + arc.endPoint.x) / 2, (arc.startPoint.y + arc.endPoint.y) / 2};
}

double squaredDistance(DPoint a, DPoint b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

bool arcPointAt(const ArcGeometry& arc, ArcForm form, double b, DPoint& point, DPoint* derivative) {
    // A straight arc is interpolated between its two ends, before any use of the centre, the
    // radius or the f1 and f2 limits.
    if (isStraightArc(arc)) {
        const DPoint p1 = straightArcStart(arc);
        const DPoint p2 = straightArcEnd(arc);
        point = DPoint{p1.x + b * (p2.x - p1.x), p1.y + b * (p2.y - p1.y)};
        if (derivative != nullptr) {
            *derivative = DPoint{p2.x - p1.x, p2.y - p1.y};
        }
        return b >= 0 && b <= 1;
    }
    const double f1 = arc.f1;
    const double f2 = arc.f2;
    // The slack lets a b that rounding has pushed just outside the limits still count as on the
    // curve; the branches below then give it the stored end point exactly, with no trigonometry.
    if (b >= f1 - kArcSlack && b <= f2 + kArcSlack) {
        if (b <= f1) {
            point = arc.startPoint;
        } else if (b >= f2) {
            point = arc.endPoint;
        } else {
            const double angle = arc.startAngle + arc.sweep * (b - f1) / (f2 - f1);
            point = DPoint{arc.centreX + arc.radius * std::cos(angle),
                           arc.centreY + arc.radius * std::sin(angle)};
        }
        if (derivative != nullptr) {
            // This is the derivative by t, not by b: the angle changes by sweep / (f2 - f1) per
            // unit of b, and direction supplies the sign of b's change with t. Turning the radius
            // vector by a right angle gives the tangent.
            const double l = arc.sweep * arc.direction / (f2 - f1);
            *derivative = DPoint{-l * (point.y - arc.centreY), l * (point.x - arc.centreX)};
        }
        return true;
    }
    // Off an open arc the point is still set, to the end on that side, and the derivative is zero.
    if (form == ArcForm::Arc) {
        point = b < f1 ? arc.startPoint : arc.endPoint;
        if (derivative != nullptr) {
            *derivative = DPoint{};
        }
        return false;
    }
    const DPoint anchor = edgeAnchor(arc, form);
    const bool startEdge = b < f1;
    const DPoint s = startEdge ? arc.startPoint : arc.endPoint;
    // g runs from 0 at the anchor to 1 at the arc's end. Both edges take a share f1 of the
    // parameter: with f1 = 0.2, b = 0.05 gives g = 0.25 on the start edge, and b = 0.95 gives the
    // same on the end edge.
    const double g = startEdge ? b / f1 : (1 - b) / f1;
    point = DPoint{anchor.x + g * (s.x - anchor.x), anchor.y + g * (s.y - anchor.y)};
    if (derivative != nullptr) {
        const double k = (startEdge ? 1 : -1) * arc.direction / f1;
        *derivative = DPoint{k * (s.x - anchor.x), k * (s.y - anchor.y)};
    }
    return true;
}

PathShape arcPathShape(ArcForm form) {
    return form == ArcForm::Arc ? kTwoEndedPath : kClosedPath;
}

bool arcPointAtParameter(const ArcGeometry& arc, ArcForm form, double t, DPoint& point) {
    // The answer of arcPointAt is dropped because its slack would accept values just outside; the
    // strict test on t decides instead. The point is written in both cases.
    arcPointAt(arc, form, alongDirection(arc, t), point, nullptr);
    return t >= 0 && t <= 1;
}

bool arcEvaluate(const ArcGeometry& arc, ArcForm form, double t, DPoint& point,
                 DPoint& derivative) {
    if (form == ArcForm::Arc) {
        // Written as a negated range test so that a NaN is refused too.
        if (!(t >= 0 && t <= 1)) {
            return false;
        }
    } else {
        t = wrapUnitInterval(t);
    }
    return arcPointAt(arc, form, alongDirection(arc, t), point, &derivative);
}

bool arcPlacePoint(const ArcGeometry& arc, ArcForm form, const PathPosition& position,
                   DPoint& point) {
    const double t = position.parameter;
    if (!(t >= 0 && t <= 1)) {
        return false;
    }
    arcPointAt(arc, form, alongDirection(arc, t), point, nullptr);
    return true;
}

PathPoint arcRandomPoint(const ArcGeometry& arc, ArcForm form, bool defined, const Rect16& box,
                         const RandomRequest& request) {
    PathPoint result;
    // The lambda hands each point back for the visibility test and leaves the latest draw in
    // result, so the last attempt stands when the draw limit runs out.
    drawUntilVisible(request, randomDrawLimit(request, defined, box, kArcDraws), [&] {
        result.parameter = nextRandomUnit();
        arcPointAtParameter(arc, form, result.parameter, result.point);
        return result.point;
    });
    result.position.parameter = result.parameter;
    return result;
}

PathPoint arcProject(const ArcGeometry& arc, ArcForm form, DPoint point) {
    PathPoint result;
    if (isStraightArc(arc)) {
        const DPoint p1 = straightArcStart(arc);
        const DPoint p2 = straightArcEnd(arc);
        result.parameter =
            projectPointOnDirection(point, &result.point, p1, true, true, p2.x - p1.x, p2.y - p1.y);
        result.position.parameter = result.parameter;
        return result;
    }
    const double start = arc.startAngle;
    const double end = unwrappedEnd(arc);
    double g = std::atan2(point.y - arc.centreY, point.x - arc.centreX);
    // atan2 answers within (-π, π], so an angle below the start is turned up to make it comparable
    // with start and end.
    if (g < start) {
        g = angleFrom(start, g);
    }
    double b = 0;
    if (g <= end) {
        result.point =
            DPoint{arc.centreX + arc.radius * std::cos(g), arc.centreY + arc.radius * std::sin(g)};
        b = arc.f1 + (g - start) / (end - start) * (arc.f2 - arc.f1);
    } else if (start - (g - kTwoPi) > g - end) {
        result.point = arc.endPoint;
        b = arc.f2;
    } else {
        result.point = arc.startPoint;
        b = arc.f1;
    }
    if (form != ArcForm::Arc) {
        const DPoint anchor = edgeAnchor(arc, form);
        // The curve's candidate stands unless an edge's foot is strictly nearer. Feet are held to
        // the edge's two ends, and m and v run from the anchor, so they scale by f1 from b = 0 and
        // from b = 1 respectively.
        double best = squaredDistance(result.point, point);
        DPoint foot;
        const double m =
            projectPointOnDirection(point, &foot, anchor, true, true, arc.startPoint.x - anchor.x,
                                    arc.startPoint.y - anchor.y);
        if (squaredDistance(foot, point) < best) {
            best = squaredDistance(foot, point);
            result.point = foot;
            b = m * arc.f1;
        }
        const double v = projectPointOnDirection(
            point, &foot, anchor, true, true, arc.endPoint.x - anchor.x, arc.endPoint.y - anchor.y);
        if (squaredDistance(foot, point) < best) {
            result.point = foot;
            b = 1 - v * arc.f1;
        }
    }
    result.parameter = alongDirection(arc, b);
    result.position.parameter = result.parameter;
    return result;
}

int sampleArc(const ArcGeometry& arc, ArcForm form, int n, PathSampleCallback callback,
              void* user) {
    int answer = 0;
    const bool interior = form != ArcForm::Arc;
    for (int i = 0; i < n; ++i) {
        // An open arc's last sample keeps this value, so it is exactly 1 and n = 1 never divides
        // by zero. An interior stops short of 1, which is the anchor again.
        double t = 1;
        if (interior) {
            t = static_cast<double>(i) / n;
        } else if (i < n - 1) {
            t = static_cast<double>(i) / (n - 1);
        }
        DPoint point;
        arcPointAtParameter(arc, form, t, point);
        answer = callback(user, t, point, 1);
    }
    return answer;
}

double arcLengthBetween(const ArcGeometry& arc, ParameterRange range) {
    return (range.high - range.low) * arc.totalLength;
}

OrderedSpan arcOrderedSpan(const ArcGeometry& arc, ArcForm form, double t0, double t1) {
    OrderedSpan span;
    if (form == ArcForm::Arc) {
        span.forward = t0 < t1;
        span.range = span.forward ? ParameterRange{t0, t1} : ParameterRange{t1, t0};
        span.length = (span.range.high - span.range.low) * arc.totalLength;
        return span;
    }
    // An interior takes the shorter way round by folding the difference into (-0.5, 0.5]. From 0.9
    // to 0.1 the difference -0.8 becomes 0.2, so the span runs forward through the anchor. Both
    // parameters are expected within [0, 1].
    double difference = t1 - t0;
    if (difference <= -0.5) {
        difference += 1;
    } else if (difference > 0.5) {
        difference -= 1;
    }
    span.forward = difference >= 0;
    span.length = std::fabs(difference) * arc.totalLength;
    span.range = {0, 1};
    return span;
}

int arcPointAtFraction(const ArcGeometry& arc, ArcForm form, double fraction, DPoint& point) {
    if (form != ArcForm::Arc) {
        arcPointAtParameter(arc, form, wrapUnitInterval(fraction), point);
        return kFractionOnPath;
    }
    if (!(fraction >= 0 && fraction <= 1)) {
        return kFractionOutOfRange;
    }
    return arcPointAtParameter(arc, form, fraction, point) ? kFractionOnPath : kFractionOffPath;
}

double arcParameterOfAngle(double angle, const ArcGeometry& arc) {
    const double start = arc.startAngle;
    const double end = unwrappedEnd(arc);
    // Subtracting from a full turn changes the counter-clockwise angle to this file's clockwise
    // sense. With start 0, end π/2, f1 = 0 and f2 = 1, an angle of 7π/4 becomes π/4 and gives b =
    // 0.5.
    const double c = angleFrom(start, kTwoPi - angle);
    double b = 0;
    if (c <= end) {
        b = arc.f1 + (c - start) / (end - start) * (arc.f2 - arc.f1);
    } else {
        b = start - (c - kTwoPi) > c - end ? arc.f2 : arc.f1;
    }
    return alongDirection(arc, b);
}

}  // namespace trellion
