// The geometry of a sampled curve (a locus of a point, a function plot, a
// parametric curve) as a path. A position is p in [0, 1], which stands for
// the domain value domainMin + p (domainMax − domainMin). Most answers come
// from the stored samples; where an exact point is needed the curve is
// evaluated through a CurveEvaluator, so these routines never touch the
// objects behind the curve.
#pragma once

#include <cstdint>

#include "compute/sampling/sampler_data.h"
#include "model/objects/dpoint.h"
#include "model/paths/path_types.h"

namespace trellion {

struct PathPairSolver;

// The curve's point at domain value t; false where it is undefined.
struct CurveEvaluator {
    bool (*pointAt)(void* context, double t, DPoint& point) = nullptr;
    void* context = nullptr;
};

bool isClosedCurve(const SamplerData& data);
// domainMin + p (domainMax − domainMin).
double curveDomainValue(const SamplerData& data, double p);
// p brought into [0, 1) on a closed curve, unchanged on an open one.
double curvePosition(const SamplerData& data, double p);

// The point of the curve nearest to q: the nearest sample, refined on the
// pieces on either side of it towards the curve itself.
struct NearestOnCurve {
    bool found = false;
    DPoint point;
    double parameter = 0;  // p
};
NearestOnCurve nearestPointOnCurve(const SamplerData& data, const CurveEvaluator& curve,
                                   DPoint q);

// The joined pieces of the curve, skipping samples that repeat a step.
void curvePieces(const SamplerData& data, PathPieceCallback callback, void* user);
// The position p of the fraction f along the piece that starts at sample k.
double curvePieceParameter(const SamplerData& data, int k, double f);

// The step of a numerical derivative at p for a curve of the given size.
double derivativeStep(double p, double size);

// The crossings of two sampled curves, walked together in domain order and
// handed to the solver.
void crossSampledCurves(PathPairSolver& solver, const SamplerData& first,
                        const SamplerData& second);

}  // namespace trellion
