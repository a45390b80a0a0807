/*
 * Applies the settings of an iteration map, such as depth, final-only, seed and randomize, and
 * decides whether a change means recomputing its images or just redrawing them. One path sets an
 * option on a given map; the other runs through the maps of the selection and can step their
 * depths. A change that stands is marked on the sketch. Between the begin and end options a shared
 * batch gathers the effects for one map, and the end option carries them out together. The install
 * function ties the iteration constraints to their compute functions.
 */
#include <vector>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_kinds.h"
#include "compute/iteration/iteration_map.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/memory/list_arena.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// Changes collected between options 4 and 5.
struct OptionBatch {
    bool open = false;
    // A change to another map while the batch is open is not collected; it takes effect at once.
    GObj* map = nullptr;
    bool recompute = false;
    bool redraw = false;
};
OptionBatch batch;

// Two draws make one seed: the first is moved up by 16 bits and the second added, so draws of 1
// and 2 give 65538. The unsigned arithmetic wraps where signed overflow would be undefined.
std::int32_t newSeed() {
    const auto d1 = static_cast<std::uint32_t>(nextRandom());
    const auto d2 = static_cast<std::uint32_t>(nextRandom());
    return static_cast<std::int32_t>(d1 * 65536u + d2);
}

void apply(GObj* map, bool recompute, bool redraw) {
    if (batch.open && batch.map == map) {
        batch.recompute = batch.recompute || recompute;
        batch.redraw = batch.redraw || redraw;
        return;
    }
    // With both flags false nothing is touched, which is how an empty batch ends.
    if (recompute || redraw) {
        invalidateIterationImages(map, recompute);
    }
}

// The maps of the selected images and tables, each once.
std::vector<GObj*> iterationsOfSelection() {
    std::vector<GObj*> maps;
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return maps;
    }
    // The walk stops at null or at the kUnlinked marker, which must be tested before nextSelected
    // is read through it.
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected) {
        GObj* map = iterationMapOf(obj);
        bool listed = false;
        for (const GObj* m : maps) {
            listed = listed || m == map;
        }
        if (map != nullptr && !listed) {
            maps.push_back(map);
        }
    }
    return maps;
}

bool applyIterationOption(std::int32_t value, int option, GObj* map) {
    MapRecord& record = mapRecord(map);
    // Without saved positions a new seed or randomize flag is stored, but no images are recomputed
    // for it.
    const bool positions = record.savedPositions != nullptr;
    switch (option) {
        case kIterationDepthOption: {
            const std::int32_t before = record.depth;
            std::int32_t depth = value;
            countIterationImages(map, depth);
            apply(map, record.depth != before, false);
            // The depth is read back from the record after the count, so a request that leaves it
            // where it was reports no change.
            return record.depth != before;
        }
        case kIterationFinalOnlyOption:
            // Both sides are compared as truth values, so 5 over a stored 1 is no change.
            if ((record.finalOnly != 0) == (value != 0)) {
                return false;
            }
            record.finalOnly = value != 0 ? 1 : 0;
            apply(map, false, true);
            return true;
        case kIterationSeedOption:
            // Zero asks for a fresh random seed; another value is stored as given.
            record.seed = value != 0 ? value : newSeed();
            apply(map, positions, false);
            return true;
        case kIterationRandomizeOption:
            if ((record.randomize != 0) == (value != 0)) {
                return false;
            }
            record.randomize = value != 0 ? 1 : 0;
            apply(map, positions, false);
            return true;
        case kIterationBeginBatch:
            batch = OptionBatch{true, map, false, false};
            return true;
        case kIterationEndBatch: {
            const OptionBatch done = batch;
            // The batch is closed before apply runs; were it still open, apply would collect the
            // flags again and invalidate nothing.
            batch = OptionBatch{};
            if (done.map == map) {
                apply(map, done.recompute, done.redraw);
            }
            return done.recompute || done.redraw;
        }
        default:
            return false;
    }
}

// An iteration's depth changed by a step, whose levels were being computed
// when Escape stopped the work: the depths go back and the levels they give
// are computed whole again. No undo step holds a depth, so the step itself
// is taken back here, and the document stays as it was.
struct SteppedDepth {
    GObj* map;
    // The depth before the step, which is the one to go back to.
    std::int32_t depth;
};

void takeBackDepths(const std::vector<SteppedDepth>& stepped) {
    const StoppedChangeTakeBack lifted;
    for (const SteppedDepth& step : stepped) {
        std::int32_t depth = step.depth;
        countIterationImages(step.map, depth);
        invalidateIterationImages(step.map, true);
    }
}

}  // namespace

bool setIterationOption(std::int32_t value, int option, GObj* map) {
    if (!isIterationMap(map) || isToolGiven(map)) {
        return false;
    }
    const bool changed = applyIterationOption(value, option, map);
    // The depth, the seed and the options are saved with the map, and no
    // undo step holds them.
    if (changed && option != kIterationBeginBatch) {
        markChangeWithoutUndo(currentSketch());
    }
    return changed;
}

// For the depth option the value is a step added to each map's own depth: 3 with -1 becomes 2. The
// seed option ignores the value and draws a new seed for each map.
bool changeIterationDepth(int option, int value) {
    bool changed = false;
    std::vector<SteppedDepth> stepped;
    for (GObj* map : iterationsOfSelection()) {
        if (isToolGiven(map)) {
            continue;
        }
        MapRecord& record = mapRecord(map);
        if (option == kIterationDepthOption) {
            // A parameter rules the depth of the other construction.
            if (map->constraint != constraint::IterateMap || record.depth + value <= 0) {
                // A step of -1 from depth 1 would give 0 and is refused.
                continue;
            }
            const std::int32_t before = record.depth;
            std::int32_t depth = record.depth + value;
            countIterationImages(map, depth);
            if (record.depth != before) {
                stepped.push_back({map, before});
                invalidateIterationImages(map, true);
                changed = true;
            }
        } else if (option == kIterationSeedOption) {
            if (record.savedPositions == nullptr) {
                continue;
            }
            record.seed = newSeed();
            // Without randomize the new seed is kept for later and the images stay as they are.
            if (record.randomize) {
                invalidateIterationImages(map, true);
            }
            changed = true;
        } else {
            // The call stands before the "or", so a change in one map does not short-circuit the
            // call for the next.
            changed = setIterationOption(value, option, map) || changed;
        }
    }
    // Tested after the loop, so all stepped maps go back together and the sketch is not marked as
    // changed.
    if (!stepped.empty() && samplingWorkStoppedAtLastLook()) {
        takeBackDepths(stepped);
        return true;
    }
    if (changed) {
        markChangeWithoutUndo(currentSketch());
    }
    return changed;
}

bool stepSelectedIterationDepth(bool down) {
    return changeIterationDepth(kIterationDepthOption, down ? -1 : 1);
}

// Without `any`, a map counts only from depth 2 up, where a step down is still possible. Maps
// whose depth a parameter rules do not count in either case.
bool selectionHasIteration(bool any) {
    for (GObj* map : iterationsOfSelection()) {
        if (map->constraint == constraint::IterateMap && (any || mapRecord(map).depth > 1)) {
            return true;
        }
    }
    return false;
}

void invalidateIterationImages(GObj* map, bool recompute) {
    if (recompute) {
        recomputeDependents(map);
        return;
    }
    for (GObj* child : listPointers<GObj>(map->children)) {
        // Children of the map that are not its own images are left alone.
        if (iterationMapOf(child) == map) {
            invalidateGObj(child);
        }
    }
}

void installIterations() {
    installIterationKinds();
    // The lists in an iteration's texts pair its pre-images with their images.
    ObjectTextServices texts = objectTextServices();
    texts.iterationMapSize = [](const GObj* obj) -> std::int32_t {
        return obj != nullptr && obj->kind == kind::Map ? mapRecord(obj).preImageCount : 0;
    };
    // The services were copied, changed in one entry and are written back whole, so the other
    // entries keep their values.
    setObjectTextServices(texts);
    setConstraintCompute(constraint::IterateMap, computeIteration);
    setConstraintCompute(constraint::IterateMapByParametricDepth, computeIterationByParameter);
    setConstraintCompute(constraint::IterateImage, publishIterateImage);
    setConstraintCompute(constraint::PointTerminalIteration, computeTerminalPoint);
}

}  // namespace trellion
