/*
 * Answers path questions about a sampled curve: placing, projecting, random choice, even sampling,
 * length, fractions and crossings. A position p is wrapped on closed curves, mapped to a domain
 * value and evaluated by samplePointAt, which moves the curve's driver. One-off operations
 * therefore run inside withDriverKept, which puts the driver back. The path-pair solver works
 * differently: it acquires a curve, evaluates it repeatedly and then releases it, with the saved
 * states kept in `acquired`. installLocusPaths must run before the path protocol can reach these
 * functions.
 */
#include "compute/sampling/paths/locus_path.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "compute/sampling/paths/curve_lengths.h"
#include "compute/sampling/paths/curve_path_geometry.h"
#include "compute/measurements/measurement.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/sampler_data.h"
#include "model/constraints/constraint.h"
#include "model/crossings/path_pair_solver.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/paths/random_generator.h"

namespace trellion {

namespace {

constexpr int kLocusDraws = 31;
constexpr double kRandomScale = 32767.0;
// Rounded coordinates are held to ±30000 before they meet a 16-bit rectangle: 45000.4 becomes
// 30000.
constexpr double kScreenLimit = 30000.0;

// Evaluations of a sampled object raise the sampling depth, so value
// objects in the chain skip their displays.
struct SamplingDepthScope {
    // The destructor lowers the depth on early returns too. Copying is deleted because a copied
    // scope would lower the depth without having raised it.
    SamplingDepthScope() { ++samplingDepth(); }
    ~SamplingDepthScope() { --samplingDepth(); }
    SamplingDepthScope(const SamplingDepthScope&) = delete;
    SamplingDepthScope& operator=(const SamplingDepthScope&) = delete;
};

// Plots are evaluated without a driver object, so for them the saving, restoring and acquiring
// below are skipped.
bool isPlot(const GObj* curve) {
    return curve->constraint == constraint::FunctionPlot ||
           curve->constraint == constraint::ParametricCartesianCurvePlot ||
           curve->constraint == constraint::ParametricPolarCurvePlot;
}

bool evaluateAt(void* context, double t, DPoint& point) {
    return samplePointAt(static_cast<GObj*>(context), t, point);
}

// Calls through this evaluator move the driver, so the users of it here run inside withDriverKept.
CurveEvaluator evaluatorFor(GObj* curve) {
    return CurveEvaluator{evaluateAt, curve};
}

// Runs `work` with the sampling depth raised and, for curves with a driver,
// the driver put back afterwards.
template <typename Work>
auto withDriverKept(GObj* curve, Work&& work) {
    // Declared first and so destroyed last: the chain recomputed by restoreDriverState still runs
    // at the raised depth.
    SamplingDepthScope depth;
    const bool hasDriver = !isPlot(curve);
    DriverState saved;
    if (hasDriver) {
        saved = saveDriverState(curve);
    }
    // The result is held in a local while the driver goes back, so `work` has to return a value;
    // the batch in locusSamplePath returns a dummy 0 for this.
    auto result = work();
    if (hasDriver) {
        restoreDriverState(curve, saved);
    }
    return result;
}

// The point at p, without putting the driver back.
bool pointAtPosition(GObj* curve, double p, DPoint& point) {
    const SamplerData& data = samplerData(curve);
    // Without a usable domain p has no domain value. Otherwise, with a domain from 2 to 6, p =
    // 0.25 evaluates the curve at 3.
    if (!hasSampleDomain(data.settings)) {
        return false;
    }
    return samplePointAt(curve, curveDomainValue(data, curvePosition(data, p)), point);
}

bool locusPointAtParameter(GObj* curve, double p, DPoint& point) {
    return withDriverKept(curve, [&] { return pointAtPosition(curve, p, point); });
}

void locusPlacePoint(GObj* curve, GObj* point) {
    DPoint location;
    const bool defined =
        locusPointAtParameter(curve, pointPathPosition(point, kLocusPath).parameter, location);
    // Where the curve has no point the old location stays and only the flag is cleared.
    point->defined = defined ? 1 : 0;
    if (defined) {
        pointData(point).location = location;
    }
}

DPoint roundedAndClamped(DPoint point) {
    const auto clamp = [](double v) {
        return std::fmax(-kScreenLimit, std::fmin(kScreenLimit, std::round(v)));
    };
    return DPoint{clamp(point.x), clamp(point.y)};
}

// The edges count as inside.
bool insideRect(DPoint point, const Rect16& rect) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
           point.y <= rect.bottom;
}

// Draws positions until one lands on the curve inside the visible rectangle, at most 31 times; if
// none does, the last draw stands. Without that test one draw is enough. On an undefined curve a
// parameter is still drawn but no point is evaluated.
PathPoint locusRandomPoint(GObj* curve, const RandomRequest& request) {
    PathPoint result;
    const bool defined = curve->defined != 0;
    // Repeated draws pay off only where the visible rectangle meets the curve's box; elsewhere
    // they would spend evaluations with no chance of a hit.
    const bool tested = defined && request.requested && request.visible != nullptr &&
                        rectsIntersect(*request.visible, curve->screenBox);
    const int draws = tested ? kLocusDraws : 1;
    for (int drawn = 1; drawn <= draws; ++drawn) {
        result.parameter = nextRandom() / kRandomScale;
        if (!defined) {
            break;
        }
        DPoint point;
        const bool onCurve = locusPointAtParameter(curve, result.parameter, point);
        result.point = point;
        if (!tested || (onCurve && insideRect(roundedAndClamped(point), *request.visible))) {
            break;
        }
    }
    result.position = PathPosition{result.parameter, 0, 0};
    return result;
}

PathPoint locusProjectPoint(GObj* curve, DPoint point) {
    const NearestOnCurve nearest = withDriverKept(curve, [&] {
        return nearestPointOnCurve(samplerData(curve), evaluatorFor(curve), point);
    });
    PathPoint result;
    // When no nearest point is found the given point comes back unchanged.
    result.point = nearest.found ? nearest.point : point;
    result.parameter = nearest.parameter;
    result.position = PathPosition{nearest.parameter, 0, 0};
    return result;
}

ParameterRange locusParameterRange(GObj*, const Rect16*) {
    return ParameterRange{0, 1};
}

// Points over the range of positions, evaluated in batches of at most 64
// with the driver put back after each batch, then handed on.
int locusSamplePath(GObj* curve, int n, ParameterRange range, PathSampleCallback callback,
                    void* user) {
    struct Sample {
        double p;
        DPoint point;
        bool defined;
    };
    constexpr int kBatch = 64;
    // A closed curve gets n divisions so that its last point does not repeat the first. Over 0 to
    // 1 with n = 4 that gives 0, 0.25, 0.5, 0.75, while an open curve gives 0, 1/3, 2/3, 1. One
    // point on an open curve leaves no divisions and falls at range.low.
    const double divisions = isClosedCurve(samplerData(curve)) ? n : n - 1;
    int answer = 0;
    // Each point is one evaluation of the curve's chain; a stopped run
    // delivers no more.
    for (int start = 0; start < n; start += kBatch) {
        const int count = std::min(kBatch, n - start);
        if (!countSampleEvaluations(count)) {
            break;
        }
        Sample batch[kBatch];
        withDriverKept(curve, [&] {
            for (int k = 0; k < count; ++k) {
                const int index = start + k;
                Sample& sample = batch[k];
                sample.p = divisions > 0 ? range.low + (range.high - range.low) *
                                                           (index / divisions)
                                         : range.low;
                sample.defined = pointAtPosition(curve, sample.p, sample.point);
            }
            return 0;
        });
        // The callback may recompute objects itself, as the one for sampling a locus along this
        // path does, so it is called after the driver stands at its own place again. Its return
        // value does not end the walk; the last one becomes the answer.
        for (int k = 0; k < count; ++k) {
            answer = callback(user, batch[k].p, batch[k].point, batch[k].defined ? 1 : 0);
        }
    }
    return answer;
}

double locusLengthBetween(GObj* curve, ParameterRange range) {
    return withDriverKept(curve, [&] {
        return curveLengthsInRange(samplerData(curve), evaluatorFor(curve), range.low, range.high)
            .inside;
    });
}

OrderedSpan locusOrderedSpan(GObj* curve, double p0, double p1) {
    return withDriverKept(
        curve, [&] { return curveOrderedSpan(samplerData(curve), evaluatorFor(curve), p0, p1); });
}

PathShape locusPathShape(GObj* curve) {
    return isClosedCurve(samplerData(curve)) ? kClosedPath : kTwoEndedPath;
}

// For plots and parametric loci a fraction is a domain value; for loci
// driven along a path it is the position itself.
bool fractionIsDomainValue(const GObj* curve) {
    return isPlot(curve) || curve->constraint == constraint::ParametricLocus;
}

// On a plot with domain −10 to 10, position 0.75 gives the fraction 5; on a locus driven along a
// path it gives 0.75.
double locusPositionToFraction(GObj* curve, const PathPosition& position) {
    return fractionIsDomainValue(curve) ? curveDomainValue(samplerData(curve), position.parameter)
                                        : position.parameter;
}

double locusPointToFraction(GObj* curve, DPoint point, DPoint& nearest) {
    const PathPoint projected = locusProjectPoint(curve, point);
    nearest = projected.point;
    return locusPositionToFraction(curve, projected.position);
}

int locusPointAtFraction(GObj* curve, const double* fraction, DPoint& point,
                         ParameterRange* range) {
    const SamplerData& data = samplerData(curve);
    // A null fraction asks for the bounds of the domain, so `range` must then be given; nothing is
    // evaluated.
    if (fraction == nullptr) {
        *range = ParameterRange{data.settings.domainMin, data.settings.domainMax};
        return kFractionOnPath;
    }
    double p = *fraction;
    if (fractionIsDomainValue(curve)) {
        // No position comes back for a domain value that cannot be normalized, and the answer is
        // off the path rather than out of range.
        const std::optional<double> normalized = normalizeDomainValue(curve, p);
        if (!normalized) {
            return kFractionOffPath;
        }
        p = *normalized;
    }
    // On a closed curve 1.25 wraps to 0.25 and is accepted; on an open one it stays and is refused
    // below.
    p = curvePosition(data, p);
    // Written as a negation so that NaN is refused as well.
    if (!(p >= 0 && p <= 1)) {
        return kFractionOutOfRange;
    }
    return locusPointAtParameter(curve, p, point) ? kFractionOnPath : kFractionOffPath;
}

// The evaluator of the path-pair solver: acquire keeps the driver's state,
// release puts it back (as often as it is asked); evaluate moves the driver.
struct AcquiredDrivers {
    std::vector<std::pair<GObj*, DriverState>> held;
};
// Shared by the solver callbacks. Entries stay after a release, which is what lets a release be
// repeated; resetLocusPaths empties the list.
AcquiredDrivers acquired;

// The pointer leads into the vector and holds only until the next curve is added.
DriverState* acquiredDriverOf(const GObj* curve) {
    for (auto& [curveHeld, state] : acquired.held) {
        if (curveHeld == curve) {
            return &state;
        }
    }
    return nullptr;
}

void locusAcquire(GObj* curve) {
    if (isPlot(curve)) {
        return;
    }
    // Acquiring a held curve again replaces its saved state, so there is one entry per curve and a
    // release returns to the latest acquire.
    if (DriverState* held = acquiredDriverOf(curve)) {
        *held = saveDriverState(curve);
    } else {
        acquired.held.emplace_back(curve, saveDriverState(curve));
    }
}

void locusRelease(GObj* curve) {
    // Curves without an entry, plots among them, are passed over.
    if (const DriverState* held = acquiredDriverOf(curve)) {
        restoreDriverState(curve, *held);
    }
}

// Gives the point and a one-sided difference quotient as derivative. The driver is left where the
// last evaluation put it, so for curves with a driver the call belongs between acquire and
// release.
bool locusEvaluate(GObj* curve, double p, DPoint& point, DPoint& derivative) {
    SamplingDepthScope depth;
    const SamplerData& data = samplerData(curve);
    p = curvePosition(data, p);
    if (!pointAtPosition(curve, p, point)) {
        return false;
    }
    // The step depends on the size of the coordinates as well as on p.
    double h = derivativeStep(p, std::fmax(std::fabs(point.x), std::fabs(point.y)));
    DPoint stepped;
    if (!pointAtPosition(curve, p + h, stepped)) {
        // Undefined just ahead, for example at the end of a piece, so the step goes backwards. The
        // sign of h keeps the quotient right: from x = 2 to 1.98 with h = −0.01 gives 2, as a
        // forward step would on a straight part.
        h = -h;
        if (!pointAtPosition(curve, p + h, stepped)) {
            return false;
        }
    }
    derivative = DPoint{(stepped.x - point.x) / h, (stepped.y - point.y) / h};
    return true;
}

// Works from the stored samples, so neither this nor the mapping below moves the driver.
void locusSampleSegments(GObj* curve, PathPieceCallback callback, void* user) {
    curvePieces(samplerData(curve), callback, user);
}

double locusMapParameter(GObj* curve, int piece, double fraction) {
    return curvePieceParameter(samplerData(curve), piece, fraction);
}

const PathEvaluator kLocusEvaluator{
    .acquire = locusAcquire,
    .release = locusRelease,
    .evaluate = locusEvaluate,
    .sampleSegments = locusSampleSegments,
    .mapParameter = locusMapParameter,
};

const PathEvaluator* locusEvaluator(GObj*) {
    return &kLocusEvaluator;
}

std::int32_t plotFormOf(GObj* plot) {
    // The −1 answers for objects that keep no samples, whose data must not be read.
    return isSampler(plot) ? samplerData(plot).settings.plotForm : -1;
}

void crossPlots(PathPairSolver& solver, GObj* first, GObj* second) {
    crossSampledCurves(solver, samplerData(first), samplerData(second));
}

}  // namespace

void resetLocusPaths() {
    // Drops the saved states without restoring them, so a later release finds nothing to put back.
    acquired = AcquiredDrivers{};
}

void installLocusPaths() {
    PathMethods& methods = pathMethodsForSetup(kLocusPath);
    methods.pointAtParameter = locusPointAtParameter;
    methods.placePointOnPath = locusPlacePoint;
    methods.randomPointOnPath = locusRandomPoint;
    methods.projectOntoPath = locusProjectPoint;
    methods.parameterRange = locusParameterRange;
    methods.samplePath = locusSamplePath;
    methods.pathShape = locusPathShape;
    methods.lengthBetween = locusLengthBetween;
    methods.orderedSpan = locusOrderedSpan;
    methods.positionToFraction = locusPositionToFraction;
    methods.pointToFraction = locusPointToFraction;
    methods.pointAtFraction = locusPointAtFraction;
    methods.pathEvaluator = locusEvaluator;
    installSampledCurveHooks(SampledCurveHooks{plotFormOf, crossPlots});
}

}  // namespace trellion
