// Loci nested `depth` deep: circles each centred on a point driven round the
// one before, the innermost locus tracing a midpoint as the last point runs
// round, and each locus further out tracing the one inside it as its own
// point runs round. Each sample of a locus samples every locus inside it
// again, so the work is the product of the counts down the tree. Made
// through the real creation routines, with the work stopped so that making
// them costs nothing; free of the test framework, so the benchmarks share it.
#pragma once

#include <cstdint>
#include <vector>

#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "support/sketch_building.h"

namespace trellion::testing {

struct NestedLoci {
    // Outermost first; empty when a step could not be made.
    std::vector<GObj*> loci;
};

inline NestedLoci buildNestedLoci(std::int32_t depth, std::int32_t count) {
    NestedLoci made;
    stopSamplingWork();
    GObj* middle = freePointInSketch(300, 300);
    std::vector<GObj*> circles{
        buildInSketch(constraint::CircleFromTwoPoints, {middle, freePointInSketch(420, 300)})};
    std::vector<GObj*> drivers;
    for (std::int32_t level = 0; level < depth && circles.back() != nullptr; ++level) {
        GObj* driver = buildInSketch(constraint::PointOnPath, {circles.back()});
        if (driver == nullptr)
            break;
        setPointLocation(nullptr, driver, true, 396, 228);
        drivers.push_back(driver);
        circles.push_back(buildInSketch(constraint::CircleFromTwoPoints, {driver, middle}));
    }
    GObj* traced = nullptr;
    if (static_cast<std::int32_t>(drivers.size()) == depth && depth > 0) {
        GObj* segment =
            buildInSketch(constraint::Segment, {drivers.back(), freePointInSketch(100, 80)});
        traced = segment != nullptr ? buildInSketch(constraint::Midpoint, {segment}) : nullptr;
    }
    std::vector<GObj*> insideOut;
    for (std::int32_t level = depth - 1; level >= 0 && traced != nullptr; --level) {
        LocusRequest request;
        request.recordUndo = false;
        request.traced = traced;
        request.start = drivers[static_cast<std::size_t>(level)];
        GObj* locus = constructLocus(circles[static_cast<std::size_t>(level)], request);
        if (locus == nullptr || !setSamplerSampleCount(locus, count)) {
            traced = nullptr;
            break;
        }
        insideOut.push_back(locus);
        traced = locus;
    }
    endSamplingWork();
    if (traced != nullptr) {
        made.loci.assign(insideOut.rbegin(), insideOut.rend());
    }
    return made;
}

}  // namespace trellion::testing
