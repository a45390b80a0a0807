/*
 * Computes points where a sampled path meets an exact path or another plot of the same function. A
 * pair is first put in order, then its crossings are collected into a cached, sorted candidate
 * buffer by crossing the second path's straight pieces with the first path, or by the installed
 * hook for two plots. Queries and new points choose the candidate nearest to a position. A point's
 * compute takes the candidate at its stored index and refines it on the exact evaluators. The pair
 * order must stay the same between calls, because the cache key and the sort both depend on it.
 */
#include "model/crossings/sampled_path_intersection.h"

#include <utility>

#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/crossings/candidate_buffer.h"
#include "model/crossings/intersection_cache.h"
#include "model/crossings/path_pair_solver.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/paths/straight_line.h"

namespace trellion {

namespace {

// Both hooks may be null, so each use tests for that first.
SampledCurveHooks curveHooks;

bool isExactPath(const GObj* object) {
    return genusIsA(object->genus, genus::Circle) || genusIsA(object->genus, genus::SimpleArc) ||
           genusIsA(object->genus, genus::Straight);
}

GObj* firstParentOf(GObj* object) {
    return listCount(object->parents, nullptr) > 0 ? listPointer<GObj>(object->parents, 0)
                                                   : nullptr;
}

// Two plots of one function in one form, y = f(x) or x = f(y).
bool arePlotsOfOneFunction(GObj* first, GObj* second) {
    if (first->constraint != constraint::FunctionPlot ||
        second->constraint != constraint::FunctionPlot || curveHooks.plotForm == nullptr) {
        return false;
    }
    // The form must be 0 or 1 as well as equal, so two plots of unknown form (−1 and −1) do not
    // match.
    const std::int32_t form = curveHooks.plotForm(first);
    return firstParentOf(first) != nullptr && firstParentOf(first) == firstParentOf(second) &&
           form == curveHooks.plotForm(second) && form >= 0 && form <= 1;
}

const PathEvaluator* evaluatorOf(GObj* path) {
    const PathMethods* methods = pathMethodsOf(path);
    return methods != nullptr && methods->pathEvaluator != nullptr ? methods->pathEvaluator(path)
                                                                   : nullptr;
}

// A path that cannot report its shape counts as open.
bool isOpenPath(GObj* path) {
    const PathMethods* methods = pathMethodsOf(path);
    return methods == nullptr || methods->pathShape == nullptr ||
           methods->pathShape(path) != kClosedPath;
}

// The pieces of the second path, each crossed with the first path.
struct PieceCrossing {
    PathPairSolver* solver;
    int piece;
};

// Receives one crossing from the first path's evaluator. The parameter along the piece belongs to
// the second path and the other one to the first, so they pass on in the order
// addIntersectionCandidate expects.
void takeCrossing(void* user, DPoint point, double pieceParameter, double pathParameter,
                  int pathPiece) {
    auto* crossing = static_cast<PieceCrossing*>(user);
    addIntersectionCandidate(*crossing->solver, pathPiece, point, pieceParameter, pathParameter,
                             crossing->piece);
}

void crossPiece(void* user, DPoint start, double, DPoint end, double, int piece) {
    auto* crossing = static_cast<PieceCrossing*>(user);
    StraightLine line;
    setLineFromPoints(line, start, end);
    // Has to be set before intersectSegment runs, since takeCrossing reads it to tell which piece
    // of the second path was hit.
    crossing->piece = piece;
    const SolverPath& first = crossing->solver->first;
    first.evaluator->intersectSegment(first.path, line, takeCrossing, crossing);
}

void fillCandidates(void* data, GObj* const* key, int count) {
    auto* buffer = static_cast<CandidateBuffer*>(data);
    // The cache hands back the same buffer on a refill, so the old candidates must be dropped
    // before new ones are appended.
    buffer->count = 0;
    if (count != 2) {
        return;
    }
    PathPairSolver solver;
    solver.first = SolverPath{key[0], evaluatorOf(key[0])};
    solver.second = SolverPath{key[1], evaluatorOf(key[1])};
    solver.candidates = buffer;
    const PathEvaluator* first = solver.first.evaluator;
    const PathEvaluator* second = solver.second.evaluator;
    // Only the first path is asked to cross pieces, so only one that can.
    if (first != nullptr && first->intersectSegment != nullptr && second != nullptr &&
        second->sampleSegments != nullptr) {
        PieceCrossing crossing{&solver, 0};
        second->sampleSegments(key[1], crossPiece, &crossing);
    } else if (arePlotsOfOneFunction(key[0], key[1]) &&
               curveHooks.crossSampledCurves != nullptr) {
        curveHooks.crossSampledCurves(solver, key[0], key[1]);
    }
    // Stored indices count in this order: by the first path's parameter when that path is open, by
    // the second's when it is closed. Another order would move existing points to other crossings.
    sortCandidates(*buffer, isOpenPath(key[0]));
}

void* allocateCandidates() {
    return allocWithReserve(sizeof(CandidateBuffer), kAllocZero);
}

const IntersectionCacheOps kCandidateCacheOps{
    .allocateData = allocateCandidates,
    .freeData = freeWithReserve,
    .computeData = fillCandidates,
};

// The cache owns the buffer, so callers must not free it. The key is ordered: (a, b) and (b, a)
// would get separate entries, with their candidates' parameters exchanged.
CandidateBuffer* cachedCandidates(GObj* first, GObj* second) {
    GObj* const key[2] = {first, second};
    return static_cast<CandidateBuffer*>(getIntersectionCache(key, 2, kCandidateCacheOps));
}

bool listsAsParent(GObj* child, GObj* parent) {
    return listFindPointer(child->parents, parent) >= 0;
}

// A point without construction data uses index 0. The low 32 bits are read as signed, so
// 0xFFFFFFFF becomes −1, which clampCandidateIndex later turns into the first candidate.
std::int32_t storedCandidateIndex(const GObj* point) {
    if (listCount(point->constructionData, nullptr) < 1) {
        return 0;
    }
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(listItem(point->constructionData, 0)));
}

// Starts Newton's method from the sampled parameters and writes the location from the first path.
// On failure the location may have been written already, so the caller must look at the result
// first.
bool refineCandidate(GObj* first, GObj* second, const IntersectionCandidate& candidate,
                     DPoint& location) {
    PathPairSolver solver;
    solver.first = SolverPath{first, evaluatorOf(first), ReleaseMode::None};
    const PathEvaluator* secondEvaluator = evaluatorOf(second);
    ReleaseMode secondMode = ReleaseMode::None;
    if (secondEvaluator != nullptr && secondEvaluator->release != nullptr) {
        // A second path that has the first as its parent is released after every evaluation; one
        // that does not is released once, after the refinement.
        secondMode = listsAsParent(second, first) ? ReleaseMode::EveryEvaluation
                                                  : ReleaseMode::Once;
    }
    solver.second = SolverPath{second, secondEvaluator, secondMode};
    // Any acquire has to come before the first evaluation.
    for (const SolverPath* path : {&solver.first, &solver.second}) {
        if (path->release != ReleaseMode::None && path->evaluator->acquire != nullptr) {
            path->evaluator->acquire(path->path);
        }
    }
    double t = candidate.firstParameter;
    double u = candidate.secondParameter;
    bool defined = refineIntersection(solver, t, u);
    if (defined) {
        DPoint derivative;
        DPoint onSecond;
        // The refinement changes both parameters after its last evaluation, so both paths are
        // evaluated again: the final step may have left one of them.
        defined = evaluateSolverPath(solver.first, t, location, derivative) &&
                  evaluateSolverPath(solver.second, u, onSecond, derivative);
    }
    for (const SolverPath* path : {&solver.first, &solver.second}) {
        // Paths in the EveryEvaluation mode were already released inside evaluateSolverPath.
        if (path->release == ReleaseMode::Once) {
            path->evaluator->release(path->path);
        }
    }
    return defined;
}

}  // namespace

void installSampledCurveHooks(const SampledCurveHooks& hooks) {
    curveHooks = hooks;
}

const SampledCurveHooks& sampledCurveHooks() {
    return curveHooks;
}
TRELLION_HOOK_TABLE(SampledCurveHooks, sampledCurveHooks())

void resetSampledCurveHooks() {
    curveHooks = SampledCurveHooks{};
}

bool isSampledPath(const GObj* object) {
    return genusIsA(object->genus, genus::FunctionPlot) ||
           genusIsA(object->genus, genus::PointLocus);
}

// The second path must be sampled, the first sampled or exact: (plot, circle) becomes (circle,
// plot). Two sampled paths pass only as plots of one function. A refused pair may come back
// swapped.
bool orderPathIntersectionParents(GObj*& first, GObj*& second) {
    if (!((isSampledPath(first) || isExactPath(first)) && isSampledPath(second))) {
        std::swap(first, second);
    }
    if (!(isSampledPath(first) || isExactPath(first)) || !isSampledPath(second)) {
        return false;
    }
    return !isSampledPath(first) || arePlotsOfOneFunction(first, second);
}

int orderedPathIntersectionCount(GObj*& first, GObj*& second) {
    if (!orderPathIntersectionParents(first, second)) {
        return -1;
    }
    const CandidateBuffer* buffer = cachedCandidates(first, second);
    // Zero means a valid pair that has no crossings, unlike −1.
    return buffer == nullptr ? -1 : buffer->count;
}

bool cachedPathIntersection(GObj* first, GObj* second, DPoint point, DPoint& crossing) {
    const CandidateBuffer* buffer = cachedCandidates(first, second);
    if (buffer == nullptr) {
        return false;
    }
    const int index = nearestCandidateIndex(*buffer, point);
    if (index < 0) {
        return false;
    }
    // This is the sampled position, not refined by Newton's method.
    crossing = DPoint{buffer->candidates[index].x, buffer->candidates[index].y};
    return true;
}

bool makeIntersectionIndexData(ListRef* data, GObj* first, GObj* second, DPoint point) {
    const CandidateBuffer* buffer = cachedCandidates(first, second);
    const int index = buffer == nullptr ? -1 : nearestCandidateIndex(*buffer, point);
    ListRef list = 0;
    // On failure the caller's list reference is left untouched.
    if (newListWithCount(1, &list, 1) == 0) {
        return false;
    }
    listItems(list, nullptr)[0] = static_cast<std::uint32_t>(index < 0 ? 0 : index);
    *data = list;
    return true;
}

void computeSampledPathIntersection(GObj* point, GObj* const* parents) {
    GObj* first = parents[0];
    GObj* second = parents[1];
    // Cleared first, so every early return below leaves the point undefined.
    point->defined = 0;
    // The box test comes before the cache lookup, so paths whose boxes are apart cost no crossing
    // computation.
    if (!rectsIntersect(first->screenBox, second->screenBox) ||
        (isSampledPath(first) && !arePlotsOfOneFunction(first, second))) {
        return;
    }
    const CandidateBuffer* buffer = cachedCandidates(first, second);
    const int index = buffer == nullptr ? -1 : clampCandidateIndex(*buffer,
                                                                   storedCandidateIndex(point));
    // Covers both a missing buffer and an empty one.
    if (index < 0) {
        return;
    }
    DPoint location;
    // The point's location is replaced only after a successful refinement; otherwise the old one
    // stays while the point is undefined.
    if (refineCandidate(first, second, buffer->candidates[index], location)) {
        pointData(point).location = location;
        point->defined = 1;
        refreshPointBox(point);
    }
}

void installSampledPathIntersections() {
    setConstraintCompute(constraint::InterApproxPathStitchedPath_C,
                         computeSampledPathIntersection);
    modelServices().freeIntersectionCache = freeIntersectionCache;
}

}  // namespace trellion
