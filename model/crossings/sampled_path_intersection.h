// Points on the crossing of a sampled path (a locus or a function plot) with
// another path. The crossings of a pair are computed once per change of
// either path into the intersection cache, sorted along one of them; a
// point keeps the index of its crossing and refines it by Newton's method.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;
struct PathPairSolver;

// What the sampled curves' module tells the crossings of sampled paths, at
// start-up: a function plot's form (−1 when unknown), and the crossings of
// two sampled curves, handed to the solver. Empty until then.
struct SampledCurveHooks {
    std::int32_t (*plotForm)(GObj* plot) = nullptr;
    void (*crossSampledCurves)(PathPairSolver& solver, GObj* first, GObj* second) = nullptr;
};
void installSampledCurveHooks(const SampledCurveHooks& hooks);
const SampledCurveHooks& sampledCurveHooks();
void resetSampledCurveHooks();

// A locus, plot or parametric curve.
bool isSampledPath(const GObj* object);

// Swaps the two when needed; whether the pair can be intersected.
bool orderPathIntersectionParents(GObj*& first, GObj*& second);

// Orders the pair; the number of its crossings, or −1 when it cannot be
// intersected (or memory runs out).
int orderedPathIntersectionCount(GObj*& first, GObj*& second);

// The crossing of the ordered pair nearest to the point; false when none.
bool cachedPathIntersection(GObj* first, GObj* second, DPoint point, DPoint& crossing);

// A one-item construction-data list: the index of the crossing nearest to
// the point (0 when there is none). False when memory runs out.
bool makeIntersectionIndexData(ListRef* data, GObj* first, GObj* second, DPoint point);

// The compute of InterApproxPathStitchedPath_C.
void computeSampledPathIntersection(GObj* point, GObj* const* parents);

// The compute and the cache's release on destruction, at start-up.
void installSampledPathIntersections();

}  // namespace trellion
