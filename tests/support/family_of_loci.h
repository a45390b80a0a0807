// A family of loci: a locus of a point driven on a circle whose centre is
// driven on another circle, and the locus of that locus as the centre runs
// round. Each sample of the outer locus samples the inner one again, so the
// work is the product of the two counts. Made through the real creation
// routines; free of the test framework, so the benchmarks share it.
#pragma once

#include <cstdint>

#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_counts.h"
#include "support/sketch_building.h"

namespace trellion::testing {

struct FamilyOfLoci {
    GObj* outerCircle = nullptr;
    GObj* centre = nullptr;
    GObj* innerCircle = nullptr;
    GObj* driver = nullptr;
    GObj* traced = nullptr;
    GObj* inner = nullptr;
    GObj* outer = nullptr;
};

// In the current sketch; null members when a step could not be made. The
// inner locus takes `innerCount` samples before the outer one is made, the
// outer one on the undo list when `outerUndoable`.
inline FamilyOfLoci buildFamilyOfLoci(std::int32_t innerCount, std::int32_t outerCount,
                                      bool outerUndoable = false) {
    FamilyOfLoci f;
    GObj* middle = freePointInSketch(300, 300);
    f.outerCircle = buildInSketch(constraint::CircleFromTwoPoints, {middle, freePointInSketch(420, 300)});
    f.centre = buildInSketch(constraint::PointOnPath, {f.outerCircle});
    if (f.centre == nullptr) return f;
    setPointLocation(nullptr, f.centre, true, 396, 228);
    f.innerCircle = buildInSketch(constraint::CircleFromTwoPoints, {f.centre, middle});
    f.driver = buildInSketch(constraint::PointOnPath, {f.innerCircle});
    if (f.driver == nullptr) return f;
    setPointLocation(nullptr, f.driver, true, 420, 300);
    GObj* segment = buildInSketch(constraint::Segment, {f.driver, freePointInSketch(100, 80)});
    f.traced = buildInSketch(constraint::Midpoint, {segment});
    LocusRequest request;
    request.recordUndo = false;
    request.traced = f.traced;
    request.start = f.driver;
    f.inner = constructLocus(f.innerCircle, request);
    if (f.inner == nullptr || !setSamplerSampleCount(f.inner, innerCount)) {
        f.inner = nullptr;
        return f;
    }
    request.traced = f.inner;
    request.start = f.centre;
    request.recordUndo = outerUndoable;
    f.outer = constructLocus(f.outerCircle, request);
    if (f.outer != nullptr && !setSamplerSampleCount(f.outer, outerCount)) {
        f.outer = nullptr;
    }
    return f;
}

}  // namespace trellion::testing
