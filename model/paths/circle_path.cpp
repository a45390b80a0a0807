/*
 * Maps angles to points on a circle and back, with angles growing counter-clockwise although
 * screen y grows downward, hence the minus before each sine term. A stored position is the unit
 * vector (cosine in parameter, sine in sine), so a point can be replaced after the circle moves or
 * resizes without trigonometry. Fractions are angles divided by a full turn.
 */
#include "model/paths/circle_path.h"

#include <cmath>

#include "model/geometry/numbers.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {
namespace {

constexpr int kCircleDraws = 26;

// atan2 answers within (-π, π]; adding a turn to negatives moves them to the upper half of the
// range. The vector (0, -1) gives -π/2 and so 3π/2.
double angleOfUnitVector(double cosine, double sine) {
    double angle = std::atan2(sine, cosine);
    if (angle < 0) {
        angle += kCircleFullAngle;
    }
    return angle;
}

}  // namespace

DPoint circlePointAt(const CircleGeometry& circle, double angle) {
    return DPoint{circle.centre.x + circle.radius * std::cos(angle),
                  circle.centre.y - circle.radius * std::sin(angle)};
}

void circleEvaluate(const CircleGeometry& circle, double angle, DPoint& point, DPoint& derivative) {
    point = circlePointAt(circle, angle);
    // The derivative is by angle. At angle 0 it is (0, -radius), pointing up the screen, which is
    // the counter-clockwise sense.
    derivative = DPoint{-circle.radius * std::sin(angle), -circle.radius * std::cos(angle)};
}

DPoint circlePlacePoint(const CircleGeometry& circle, const PathPosition& position) {
    return DPoint{circle.centre.x + circle.radius * position.parameter,
                  circle.centre.y - circle.radius * position.sine};
}

PathPoint circleRandomPoint(const CircleGeometry& circle, bool defined, const Rect16& box,
                            const RandomRequest& request) {
    PathPoint result;
    drawUntilVisible(request, randomDrawLimit(request, defined, box, kCircleDraws), [&] {
        result.parameter = kTwoPi * nextRandomUnit();
        result.point = circlePointAt(circle, result.parameter);
        return result.point;
    });
    result.position = circleParameterToPosition(result.parameter);
    return result;
}

PathPoint circleProject(const CircleGeometry& circle, DPoint point) {
    PathPoint result;
    double cosine = 0;
    double screenSine = 0;
    // A helper point one unit to the right makes the x axis the reference line, so the projection
    // yields the cosine and sine of the direction from the centre.
    const DPoint alongX{circle.centre.x + 1, circle.centre.y};
    if (projectPointOnLine(circle.centre, point, &cosine, nullptr, alongX, nullptr, &screenSine,
                           nullptr) == 0) {
        // A point without a direction from the centre falls back to the rightmost point, keeping
        // the result a valid unit vector.
        cosine = 1;
        screenSine = 0;
    }
    // Screen y grows downward; the path's sine is counter-clockwise.
    const double sine = -screenSine;
    result.point =
        DPoint{circle.centre.x + circle.radius * cosine, circle.centre.y - circle.radius * sine};
    result.parameter = angleOfUnitVector(cosine, sine);
    result.position = PathPosition{cosine, sine, 0};
    return result;
}

int sampleCircle(const CircleGeometry& circle, int n, PathSampleCallback callback, void* user) {
    // Keeps the step from dividing by zero; the callback is not called at all.
    if (n <= 0) {
        return 0;
    }
    // Sine and cosine are computed once, and (u, v) is then turned by one step per sample. For n =
    // 4 it goes (1, 0), (0, 1), (-1, 0), (0, -1). The angle passed on is i * step, so it gathers
    // no rounding from the turning.
    const double step = kCircleFullAngle / n;
    const double c = std::cos(step);
    const double s = std::sin(step);
    double u = 1;
    double v = 0;
    int answer = 0;
    for (int i = 0; i < n; ++i) {
        answer = callback(
            user, i * step,
            DPoint{circle.centre.x + circle.radius * u, circle.centre.y - circle.radius * v}, 1);
        // Held apart because the new v still needs the old u.
        const double nextU = u * c - v * s;
        v = u * s + v * c;
        u = nextU;
    }
    return answer;
}

double circleLengthBetween(const CircleGeometry& circle, ParameterRange range) {
    return (range.high - range.low) * circle.radius;
}

PathPosition circleParameterToPosition(double angle) {
    return PathPosition{std::cos(angle), std::sin(angle), 0};
}

OrderedSpan circleOrderedSpan(const CircleGeometry& circle, double t0, double t1) {
    OrderedSpan span;
    span.forward = t0 < t1;
    // The angles must lie within one turn of each other, or the length would come out negative.
    // From 0.5 to 6 the difference 5.5 exceeds π, so the span is about 0.783 long and runs
    // backward. Exactly π keeps the given direction.
    double difference = std::fabs(t1 - t0);
    if (difference > kPi) {
        difference = kTwoPi - difference;
        span.forward = !span.forward;
    }
    span.length = difference * circle.radius;
    span.range = {0, kCircleFullAngle};
    return span;
}

double circlePositionToFraction(const PathPosition& position) {
    return angleOfUnitVector(position.parameter, position.sine) / kCircleFullAngle;
}

double circlePointToFraction(const CircleGeometry& circle, DPoint point, DPoint& nearest) {
    const PathPoint projected = circleProject(circle, point);
    nearest = projected.point;
    return projected.parameter / kTwoPi;
}

int circlePointAtFraction(const CircleGeometry& circle, double fraction, DPoint& point) {
    // A fraction of -0.25 wraps to 0.75 and lands at 3π/2, the lowest point on the screen.
    point = circlePointAt(circle, wrapUnitInterval(fraction) * kTwoPi);
    return kFractionOnPath;
}

}  // namespace trellion
