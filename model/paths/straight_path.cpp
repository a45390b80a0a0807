/*
 * Turns a straight path and a parameter into points, ranges, samples and lengths. The type decides
 * which ends bind: a segment stops at 0 and 1, a ray at 0 only, a line nowhere. Random placement
 * first settles a parameter, from the range functions unless the path is a segment, and then
 * computes the point from it, so the two agree. The functions borrow path.line and read it without
 * a null test, so it must be set before a call that reads it.
 */
#include "model/paths/straight_path.h"

#include <cmath>
#include <limits>

#include "model/geometry/points_and_lines.h"

namespace trellion {
namespace {

// Rounding room before the start: t = -1e-15 still counts as on a ray or segment.
constexpr double kEndSlack = 2e-15;
constexpr double kSegmentEndWithSlack = 1.000000000000002;

bool hasStart(StraightType type) {
    return type != kLineStraight;
}

// A preview straight this short would offer only a sliver of parameters.
constexpr double kShortPreview = 28;
constexpr int kRayExtraDraws = 3;
constexpr int kSegmentDraws = 15;

}  // namespace

PathShape straightPathShape(StraightType type) {
    switch (type) {
        case kSegmentStraight:
            return kTwoEndedPath;
        case kRayStraight:
            return kOneEndedPath;
        default:
            return kEndlessPath;
    }
}

// The point is written even when the answer is false, so a caller can still use the place beyond
// an end.
bool straightPointAtParameter(const StraightPath& path, double t, DPoint& point) {
    point = pointAlongLine(*path.line, t);
    if (hasStart(path.type) && t < -kEndSlack) {
        return false;
    }
    return path.type != kSegmentStraight || t <= kSegmentEndWithSlack;
}

bool straightEvaluate(const StraightPath& path, double t, DPoint& point, DPoint& derivative) {
    point = pointAlongLine(*path.line, t);
    derivative = DPoint{path.line->dx, path.line->dy};
    // No slack here: t = -1e-15 is refused, though straightPointAtParameter accepts it.
    if (hasStart(path.type) && t < 0) {
        return false;
    }
    return path.type != kSegmentStraight || t <= 1;
}

ParameterRange straightParameterRange(const StraightPath& path, const Rect16* visible) {
    if (path.type == kSegmentStraight) {
        return {0, 1};
    }
    const ParameterRange unclipped =
        path.type == kRayStraight ? ParameterRange{0, 2} : ParameterRange{-1, 2};
    ParameterRange clipped;
    // The order matters: the rectangle is dereferenced only after the null test, and an undefined
    // path's line is never clipped.
    if (visible == nullptr || !path.defined || !clipStraightToRect(*path.line, *visible, clipped)) {
        return unclipped;
    }
    // The clip can reach behind a ray's start. A clipped range of [-3, 0.5] becomes [0, 0.5]; one
    // of [-3, -1] would become [0, -1], which means no part of the ray is in view, so the
    // unclipped [0, 2] is used.
    if (path.type == kRayStraight) {
        if (clipped.low < 0) {
            clipped.low = 0;
        }
        if (clipped.low > clipped.high) {
            return unclipped;
        }
    }
    return clipped;
}

ParameterRange straightKeepParameterInRange(const StraightPath& path, double* parameter,
                                            const Rect16* visible) {
    ParameterRange range = straightParameterRange(path, nullptr);
    if (path.type != kRayStraight) {
        return range;
    }
    // A ray's random range never starts below 0, so the replacement cannot land behind the start
    // again.
    if (parameter != nullptr && *parameter < 0) {
        *parameter = straightRandomPoint(path, RandomRequest{true, visible}).parameter;
    }
    if (range.low < 0) {
        range = straightParameterRange(path, visible);
    }
    return range;
}

PathPoint straightRandomPoint(const StraightPath& path, const RandomRequest& request) {
    PathPoint result;
    // An alias: each draw below writes straight into the result, including those made inside the
    // lambda.
    double& t = result.parameter;
    if (path.type == kSegmentStraight) {
        if (!request.requested || !path.defined) {
            t = nextRandomUnit();
        } else {
            const int limit = randomDrawLimit(request, path.defined, path.screenBox, kSegmentDraws);
            drawUntilVisible(request, limit, [&] {
                // Away from both ends and from the middle, where a new point
                // would be hard to tell from the ends and the midpoint.
                do {
                    // Maps the unit draw to 0.1 up to 0.9. A draw of 0.25 gives 0.3 and is kept;
                    // one of 0.5 gives 0.5 and is drawn again.
                    t = 0.1 + 0.8 * nextRandomUnit();
                } while (t > 0.4 && t < 0.6);
                return pointAlongLine(*path.line, t);
            });
        }
    } else {
        ParameterRange range = straightParameterRange(path, request.visible);
        // A short preview in a large window could be clipped to [-20, 30], which would put the
        // point many lengths away. The two steps below cut that to [-1, 2]; a range that starts
        // above 0, such as [3, 30], is left alone.
        if (request.requested && request.visible != nullptr && path.preview && path.defined &&
            std::fabs(path.line->dx) < kShortPreview && std::fabs(path.line->dy) < kShortPreview) {
            if (range.low < -1 && range.high > 1) {
                range.low = -1;
            }
            if (range.high > 2 && range.low <= 0) {
                range.high = 2;
            }
        }
        t = range.low + (range.high - range.low) * nextRandomUnit();
        // Redraws a parameter within 0.1 of either defining point. The count is bounded because
        // the whole range may lie that close, and then the last draw stands.
        for (int redraw = 0; request.requested && redraw < kRayExtraDraws &&
                             (std::fabs(t) < 0.1 || std::fabs(t - 1) < 0.1);
             ++redraw) {
            t = range.low + (range.high - range.low) * nextRandomUnit();
        }
    }
    result.point = pointAlongLine(*path.line, t);
    result.position.parameter = t;
    return result;
}

PathPoint straightProject(const StraightPath& path, DPoint point) {
    PathPoint result;
    // The two flags say which ends clamp: a ray only its start, a segment both, a line neither.
    result.parameter =
        projectPointOnDirection(point, &result.point, path.line->p1, hasStart(path.type),
                                path.type == kSegmentStraight, path.line->dx, path.line->dy);
    result.position.parameter = result.parameter;
    return result;
}

int sampleStraight(const StraightPath& path, int n, ParameterRange range,
                   PathSampleCallback callback, void* user) {
    int answer = 0;
    // Handled apart because the step below divides by n - 1.
    if (n == 1) {
        return callback(user, range.high, pointAlongLine(*path.line, range.high), 1);
    }
    const double step = (range.high - range.low) / (n - 1);
    for (int i = 0; i < n; ++i) {
        // The last sample takes range.high itself, so rounding in i * step cannot miss the end.
        // For [0, 1] and n = 5 the step is 0.25.
        const double t = i == n - 1 ? range.high : range.low + i * step;
        // An answer does not stop the loop; the last one is returned, or 0 when n is 0.
        answer = callback(user, t, pointAlongLine(*path.line, t), 1);
    }
    return answer;
}

double straightLength(const StraightLine& line) {
    return std::sqrt(line.dx * line.dx + line.dy * line.dy);
}

double straightLengthBetween(const StraightLine& line, ParameterRange range) {
    // The order of the bounds does not matter. With dx = 3, dy = 4 and the range [0.5, 2] the
    // length is 1.5 * 5 = 7.5.
    return std::fabs(range.high - range.low) * straightLength(line);
}

ParameterRange straightFractionRange(StraightType type) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    switch (type) {
        case kSegmentStraight:
            return {0, 1};
        case kRayStraight:
            return {0, kInfinity};
        default:
            return {-kInfinity, kInfinity};
    }
}

int straightPointAtFraction(const StraightPath& path, double fraction, DPoint& point) {
    // The segment test is written as a negation so that a NaN fraction is refused too.
    if (path.type == kSegmentStraight ? !(fraction >= 0 && fraction <= 1)
                                      : (path.type == kRayStraight && fraction < 0)) {
        return kFractionOutOfRange;
    }
    // On a straight the fraction is the parameter itself, so it is passed on unchanged.
    return straightPointAtParameter(path, fraction, point) ? kFractionOnPath : kFractionOffPath;
}

}  // namespace trellion
