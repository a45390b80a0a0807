/*
 * Estimates the least number of evaluations a sampler or an iteration takes when its chain holds
 * further samplers or iterations. leastCost and chainCost call each other down the chains,
 * multiplying the runs of a unit by the cost of one pass over its chain. Finished figures stay in
 * costs_, which does not notice a changed count or parent list, so forget() has to come before
 * asking again after such a change.
 */
#include "compute/sampling/sample_runs/nested_work.h"

#include <algorithm>
#include <vector>

#include "compute/iteration/iteration_map.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Where the recomputed chain starts in a locus's parent list; entries before it add no cost,
// though the traced object is read from index 0.
constexpr std::int32_t kDriverChainFrom = 3;
constexpr std::int32_t kParametricChainFrom = 2;

bool isLocusUnit(const GObj* obj) {
    return isSampler(obj) && (obj->constraint == constraint::GeomLocus ||
                              obj->constraint == constraint::ParametricLocus ||
                              obj->constraint == constraint::CustomTransformedPath);
}

bool isPlotUnit(const GObj* obj) {
    return isSampler(obj) && isPlotConstruction(obj->constraint);
}

std::vector<GObj*> parentsOf(const GObj* obj) {
    std::vector<GObj*> out;
    for (GObj* p : listPointers<GObj>(obj->parents)) {
        out.push_back(p);
    }
    return out;
}

// A stored image count wins when positive; otherwise the count follows from the maps and the
// depth, a negative depth taken as 0.
std::int32_t imagesOf(const GObj* map) {
    const MapRecord& record = mapRecord(map);
    return record.imageCount > 0 ? record.imageCount
                                 : iterationImageCount(record.mapCount, std::max(0, record.depth));
}

}  // namespace

bool restoresItsChain(const GObj* unit) {
    return isLocusUnit(unit) || isIterationMap(unit);
}

double NestedWork::chainCost(const GObj* unit) {
    const std::vector<GObj*> parents = parentsOf(unit);
    const auto count = static_cast<std::int32_t>(parents.size());
    double cost = 0;
    if (isLocusUnit(unit)) {
        if (parents.empty())
            return 0;
        GObj* traced = parents.front();
        const std::int32_t from = unit->constraint == constraint::ParametricLocus
                                      ? kParametricChainFrom
                                      : kDriverChainFrom;
        // The sum includes the traced object and stops there; if the list does not hold it again,
        // the rest of the list counts.
        for (std::int32_t i = from; i < count; ++i) {
            GObj* entry = parents[static_cast<std::size_t>(i)];
            if (!skipNestedSampler(parents.data(), count, i, traced)) {
                cost += leastCost(entry);
            }
            if (entry == traced)
                break;
        }
    } else if (isIterationMap(unit)) {
        for (std::int32_t i = std::max(0, chainStartIndex(unit)); i < count; ++i) {
            cost += leastCost(parents[static_cast<std::size_t>(i)]);
        }
    }
    return cost;
}

double NestedWork::leastCost(const GObj* unit) {
    if (!isLocusUnit(unit) && !isPlotUnit(unit) && !isIterationMap(unit)) {
        return 0;
    }
    const auto known = costs_.find(unit);
    if (known != costs_.end()) {
        return known->second;
    }
    // A loop in the chains (which a document could claim) counts once.
    costs_[unit] = 0;
    double cost = 0;
    if (isPlotUnit(unit)) {
        cost = std::min(samplerData(unit).settings.sampleCount, kLeastBudgetedSamples);
    } else {
        // Example: a locus set to 500 samples whose chain holds one plot has runs = 2 and
        // chainCost = 2, so it costs (2 + 1) * (1 + 2) = 9.
        const double runs = isIterationMap(unit) ? imagesOf(unit)
                                                 : std::min(samplerData(unit).settings.sampleCount,
                                                            kLeastBudgetedSamples);
        // Each sample, and the chain put back, recompute the chain once.
        cost = (runs + 1) * (1 + chainCost(unit));
    }
    costs_[unit] = cost;
    return cost;
}

// Plots are left out, as restoresItsChain is false for them; a null sketch gives 0.
std::int32_t NestedWork::holdersIn(const Sketch* sketch) {
    std::int32_t holders = 0;
    if (sketch == nullptr)
        return 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (restoresItsChain(obj) && chainCost(obj) > 0) {
            ++holders;
        }
    }
    return holders;
}

}  // namespace trellion
