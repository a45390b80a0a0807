// Sketches whose work is a product of counts other than a locus of a locus:
// a locus of a point an iteration moves, so each sample of the locus runs
// the iteration's levels again; and an iteration of a family of loci, so
// each image samples both loci again. Made through the real creation
// routines; free of the test framework, so the benchmarks share them.
#pragma once

#include <cstdint>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_counts.h"
#include "model/transform/transform_extra.h"
#include "model/update/propagation.h"
#include "support/family_of_loci.h"
#include "support/sketch_building.h"

namespace trellion::testing {

// The image of `traced` under the map; null when it has none.
inline GObj* iterateImageOf(GObj* map, const GObj* traced) {
    for (GObj* child : listPointers<GObj>(map->children)) {
        if (isIterateImage(child) && listPointer<GObj>(child->parents, 0) == traced) {
            return child;
        }
    }
    return nullptr;
}

struct IteratedLocus {
    GObj* driver = nullptr;
    GObj* map = nullptr;
    GObj* terminal = nullptr;
    GObj* locus = nullptr;
};

// The image of `point` under the half turn about `centre` (a dilation by -1).
inline GObj* reflectedThrough(GObj* point, GObj* centre) {
    ListRef parents = 0;
    listAppendPointer(&parents, point);
    listAppendPointer(&parents, centre);
    ListRef factor = 0;
    if (newListWithCount(1, &factor, 1) == 0) return nullptr;
    setTransformExtraValue(factor, 0, -1);
    std::int16_t status = 0;
    GObj* made = newGObjOfConstraint(kShown, parents, constraint::DilateFixFactor, nullptr, factor, true,
                                     false, &status);
    if (made != nullptr && status == 0) recomputeGObj(made, nullptr, true);
    return made;
}

// A point turned half round a point driven on a circle `depth` times by an
// iteration, and the locus of where it ends (the iteration's terminal point)
// as the driver runs round, with `samples` samples.
inline IteratedLocus buildLocusOfIteration(std::int32_t depth, std::int32_t samples) {
    IteratedLocus f;
    GObj* circle = buildInSketch(constraint::CircleFromTwoPoints,
                                 {freePointInSketch(300, 300), freePointInSketch(420, 300)});
    f.driver = buildInSketch(constraint::PointOnPath, {circle});
    if (f.driver == nullptr) return f;
    setPointLocation(nullptr, f.driver, true, 420, 300);
    GObj* moved = freePointInSketch(100, 80);
    GObj* across = reflectedThrough(moved, f.driver);
    if (across == nullptr) return f;
    GObj* pairs[] = {moved, across};
    IterationOptions options;
    options.recordUndo = false;
    f.map = makeIteration(1, 1, pairs, nullptr, depth, options);
    if (f.map == nullptr) return f;
    recomputeDependents(f.map);
    GObj* image = iterateImageOf(f.map, across);
    if (image == nullptr) return f;
    f.terminal = buildInSketch(constraint::PointTerminalIteration, {image});
    if (f.terminal == nullptr) return f;
    LocusRequest request;
    request.recordUndo = false;
    request.traced = f.terminal;
    request.start = f.driver;
    f.locus = constructLocus(circle, request);
    if (f.locus != nullptr && !setSamplerSampleCount(f.locus, samples)) {
        f.locus = nullptr;
    }
    return f;
}

struct IteratedFamily {
    FamilyOfLoci family;
    GObj* map = nullptr;
};

// A family of loci (see family_of_loci.h) whose far end, the fixed point the
// traced midpoint halves the way to, an iteration turns half round the
// family's middle `depth` times: each level samples the outer locus, and
// the inner locus in each of its samples, again.
inline IteratedFamily buildIteratedFamily(std::int32_t depth, std::int32_t innerCount,
                                          std::int32_t outerCount) {
    IteratedFamily f;
    f.family = buildFamilyOfLoci(innerCount, outerCount);
    if (f.family.outer == nullptr) return f;
    GObj* segment = listPointer<GObj>(f.family.traced->parents, 0);
    GObj* farEnd = segment != nullptr ? listPointer<GObj>(segment->parents, 1) : nullptr;
    GObj* middle = listPointer<GObj>(f.family.outerCircle->parents, 0);
    if (farEnd == nullptr || middle == nullptr) return f;
    GObj* moved = reflectedThrough(farEnd, middle);
    if (moved == nullptr) return f;
    // Hidden, the loci get no images of their own (a locus's image keeps no
    // records, which would bring the depth down to one), but the iteration
    // still computes them at every level.
    f.family.inner->hidden = kHiddenByUser;
    f.family.outer->hidden = kHiddenByUser;
    GObj* pairs[] = {farEnd, moved};
    IterationOptions options;
    options.recordUndo = false;
    f.map = makeIteration(1, 1, pairs, nullptr, depth, options);
    return f;
}

}  // namespace trellion::testing
