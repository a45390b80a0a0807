/*
 * Computes an iteration map in one pass over live objects: the pre-images take on their images'
 * states, the dependent chain is recomputed, and each result is recorded in image records and
 * table rows. computeIteration fits the depth through countIterationImages, gathers parents and
 * children into an IterationPass, and hands it to runIteration. Since the pass moves the sketch's
 * own objects, runIteration saves their states, path positions and the random seed first and puts
 * them back last. Results wait in the image records until publishIterateImage copies the boxes and
 * the defined flag to the image objects; computeTerminalPoint reads the final location from the
 * same records.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_kinds.h"
#include "compute/iteration/iteration_map.h"
#include "compute/measurements/measurement.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/point_samples.h"
#include "compute/sampling/sampler_data.h"
#include "compute/tables/table_iterated.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/parent_roles.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/path_methods.h"
#include "model/paths/random_generator.h"
#include "model/paths/random_placement.h"
#include "model/sketch/preferences.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// Failures to make room after which the depth drops to 2 at once.
constexpr int kFailuresBeforeDepthTwo = 2;

// A pre-image's state: a point's defined flag and location, or a value's
// defined and validity flags and value.
struct ObjectState {
    std::int32_t defined;
    std::int32_t valid;
    // The x coordinate of a point or the number of a value object; b holds y for a point and 0
    // otherwise.
    double a;
    double b;
};

ObjectState stateOf(GObj* obj) {
    if (obj->kind == kind::Point) {
        const DPoint p = pointData(obj).location;
        return ObjectState{obj->defined, 1, p.x, p.y};
    }
    if (isValueObject(obj)) {
        const MeasureData& measure = measureData(obj);
        return ObjectState{obj->defined, measure.valueDefined, measure.value, 0};
    }
    // Other kinds carry only their defined flag, and setState likewise writes nothing else back to
    // them.
    return ObjectState{obj->defined, 0, 0, 0};
}

// Between steps a pre-image's box is left as it was: only its location is
// read, and the box is refreshed when the pass puts the states back.
void setState(GObj* obj, const ObjectState& state, bool refreshBox) {
    obj->defined = state.defined;
    if (obj->kind == kind::Point) {
        pointData(obj).location = DPoint{state.a, state.b};
        if (state.defined && refreshBox) {
            refreshPointBox(obj);
        }
    } else if (isValueObject(obj)) {
        MeasureData& measure = measureData(obj);
        measure.value = state.a;
        measure.valueDefined = state.valid;
    }
}

// Copies the parent list in its own order, which matters because the pass finds pre-images, images
// and chain objects by index.
std::vector<GObj*> parentsOf(const GObj* obj) {
    std::vector<GObj*> out;
    for (GObj* p : listPointers<GObj>(obj->parents)) {
        out.push_back(p);
    }
    return out;
}

// A point on a path among the map's images, and the family of its path.
struct PathPoint {
    GObj* point;
    GObj* path;
    int family;
};

// Looks at the half-open range from..to and keeps a point once even when several maps send
// pre-images to it. Only families with path methods are accepted, so placeAtRandom can use the
// methods without a null check. The result's order also ties each point to its slot in the saved
// positions.
std::vector<PathPoint> pathPointsAmongImages(const std::vector<GObj*>& parents,
                                             std::int32_t from, std::int32_t to) {
    std::vector<PathPoint> out;
    for (std::int32_t i = from; i < to; ++i) {
        GObj* point = parents[static_cast<std::size_t>(i)];
        if (point->constraint != constraint::PointOnPath ||
            std::any_of(out.begin(), out.end(), [point](const PathPoint& p) { return p.point == point; })) {
            continue;
        }
        GObj* path = listPointer<GObj>(point->parents, 0);
        const GenusRec* record = path != nullptr ? genusRecord(path->genus) : nullptr;
        if (record != nullptr && pathMethodsOfFamily(record->pathFamily) != nullptr) {
            out.push_back(PathPoint{point, path, record->pathFamily});
        }
    }
    return out;
}

// One object of the chain, as every step recomputes it. Parent roles depend
// on the parents' kinds, not on their states, so they are checked once a
// pass; samplers and givens take the full recompute.
struct ChainEntry {
    GObj* obj;
    // May be null; the object then gets only its defined flag at each step.
    ConstraintCompute compute;
    bool definedOnlyWithParents;
    bool rolesFit;
    bool full;
};

struct IterationPass {
    GObj* map;
    std::vector<ChainEntry> chain;
    std::vector<GObj*> parents;
    std::vector<GObj*> images;
    std::vector<GObj*> tables;
    std::vector<PathPoint> pathPoints;
    // The first preImages entries hold the original states. After them comes one block of maps *
    // preImages entries per level, filled by readImageStates.
    ObjectState* states;
    std::int32_t preImages;
    std::int32_t maps;
    std::int32_t depth;
    // Index in parents of the first pre-image; the images of map 0, map 1 and so on follow the
    // pre-images directly.
    std::int32_t first;
    // Index in parents where the chain starts; entry i of chain is parents[chainFrom + i].
    std::int32_t chainFrom;
    std::int32_t counter;
    bool randomize;
};

GObj* preImage(const IterationPass& pass, std::int32_t i) {
    return pass.parents[static_cast<std::size_t>(pass.first + i)];
}
// With first = 1 and two pre-images, map 1's image of pre-image 0 is at 1 + 2 * 2 + 0 = 5, after
// the pre-images at 1 and 2 and map 0's images at 3 and 4.
GObj* imageOf(const IterationPass& pass, std::int32_t map, std::int32_t i) {
    return pass.parents[static_cast<std::size_t>(pass.first + pass.preImages * (map + 1) + i)];
}

// Rewinds the image to an empty buffer and empty boxes, and marks it pending so that
// publishIterateImage takes over the new boxes.
void prepareImage(GObj* image) {
    IterateImageRecord& record = iterateImageRecord(image);
    GObj* traced = listPointer<GObj>(image->parents, 0);
    record.cursor = record.images;
    record.written = 0;
    record.writer = nullptr;
    // Points need no writer because writeImageRecord stores them through writePointSample.
    if (record.shapeClass != kShapePoint && record.shapeOps != nullptr &&
        record.shapeOps->beginSampling != nullptr && traced != nullptr) {
        record.writer = record.shapeOps->beginSampling(traced, record.shapeState, record.capacity);
    }
    record.pending = 1;
    record.pendingBox = kEmptyRect16;
    record.pendingExtent = kEmptyRect16;
    record.hasImages = 0;
    record.terminalDefined = 0;
}

void writeImageRecord(GObj* image, std::int32_t level) {
    IterateImageRecord& record = iterateImageRecord(image);
    GObj* traced = listPointer<GObj>(image->parents, 0);
    // A full buffer drops the level altogether, so the boxes do not grow for an image that has no
    // record.
    if (traced == nullptr || record.images == nullptr || record.written >= record.capacity) {
        return;
    }
    auto* at = static_cast<std::byte*>(record.cursor);
    if (record.shapeClass == kShapePoint) {
        writePointSample(traced, level, at);
    } else if (record.writer != nullptr) {
        record.writer(traced, at, record.shapeState);
    } else {
        // Without a writer the record is zeroed, so the cursor does not pass over leftover bytes.
        std::memset(at, 0, static_cast<std::size_t>(record.stride));
    }
    // The colour occupies the last bytes of the stride and is copied after the shape has been
    // written, so the writer cannot overwrite it.
    if (record.colourSuffix) {
        std::memcpy(at + record.stride - kSampleColourBytes, &traced->color, sizeof(GObjColor));
    }
    record.cursor = at + record.stride;
    ++record.written;
    // An undefined object still uses up a record, but only defined ones widen the boxes and make
    // the image count as having images.
    if (traced->defined) {
        record.hasImages = 1;
        unionRect(record.pendingBox, traced->screenBox);
        Rect16 label;
        if (gobjLabelRect(traced, &label)) {
            unionRect(record.pendingBox, label);
        }
        if (kindClass(traced->kind).usesExtentBox) {
            unionRect(record.pendingExtent, traced->extentBox);
        }
    }
}

// Reads the objects as they stand now, so the chain must already be recomputed. With several maps
// a level comes up repeatedly: with two maps, level 2 is recorded four times, and the image
// records follow one another in visiting order.
void recordLevel(IterationPass& pass, std::int32_t level) {
    for (GObj* image : pass.images) {
        writeImageRecord(image, level);
    }
    for (GObj* table : pass.tables) {
        setIteratedRow(table, level, level);
    }
    ++pass.counter;
}

// True for an object without parents.
bool parentsDefined(const GObj* obj) {
    for (const GObj* parent : listPointers<GObj>(obj->parents)) {
        if (!parent->defined) {
            return false;
        }
    }
    return true;
}

// Keeps the order of the parent list, because recomputeChain goes through the entries once from
// front to back and turns an entry's index back into a parent index.
void listChain(IterationPass& pass) {
    for (std::size_t i = static_cast<std::size_t>(pass.chainFrom); i < pass.parents.size(); ++i) {
        GObj* obj = pass.parents[i];
        const Constraint* record = constraintRecord(obj->constraint);
        int count = 0;
        auto* const items = reinterpret_cast<GObj* const*>(listItems(obj->parents, &count));
        pass.chain.push_back(ChainEntry{
            obj, constraintCompute(obj->constraint),
            record != nullptr && (record->flags & kDefinedOnlyWithParents) != 0,
            parentRolesFit(obj->constraint, items, count),
            obj->kind == kind::Sampler || givenIndexOf(*obj) != kNotAGiven});
    }
}

void recomputeChain(IterationPass& pass) {
    const auto count = static_cast<std::int32_t>(pass.parents.size());
    for (std::size_t i = 0; i < pass.chain.size(); ++i) {
        const ChainEntry& entry = pass.chain[i];
        GObj* obj = entry.obj;
        if (entry.full) {
            // recomputeSampleChain takes the position in the whole parent list, so with chainFrom
            // 5 the entry at index 2 is passed as 7.
            const auto at = static_cast<std::int32_t>(i) + pass.chainFrom;
            recomputeSampleChain(pass.parents.data(), count, obj, at);
            continue;
        }
        ++obj->computeCount;
        // The object starts as defined unless its constraint requires defined parents and one of
        // them is not; the compute function may still clear the flag.
        obj->defined = !entry.definedOnlyWithParents || parentsDefined(obj) ? 1 : 0;
        if (obj->defined && entry.compute != nullptr) {
            // A compute function must not run on parents of the wrong kinds, so a misfit leaves
            // the object undefined for this step.
            if (!entry.rolesFit) {
                obj->defined = 0;
                continue;
            }
            int parentCount = 0;
            entry.compute(obj, reinterpret_cast<GObj* const*>(listItems(obj->parents, &parentCount)));
        }
    }
}

// Gives each path point a fresh position, which must happen before recomputeChain so that
// dependents follow it. A point whose path is undefined, or whose family offers no random
// placement, keeps its position.
void placeAtRandom(IterationPass& pass) {
    if (!pass.randomize) {
        return;
    }
    for (const PathPoint& p : pass.pathPoints) {
        const PathMethods* methods = pathMethodsOfFamily(p.family);
        if (methods->randomPointOnPath == nullptr || !p.path->defined) {
            continue;
        }
        const auto placed = methods->randomPointOnPath(p.path, RandomRequest{});
        setPointPathPosition(p.point, p.family, placed.position);
    }
}

// The pre-images take, all at once, the states in `states` and the chain
// follows; then one level of images is recorded.
void stepTo(IterationPass& pass, const ObjectState* states, std::int32_t level) {
    // A stopped pass records no more images.
    if (!countSampleEvaluations()) {
        return;
    }
    for (std::int32_t i = 0; i < pass.preImages; ++i) {
        setState(preImage(pass, i), states[i], false);
    }
    placeAtRandom(pass);
    recomputeChain(pass);
    recordLevel(pass, level);
}

// Reads every map's image states at this node into the level's buffer
// before any pre-image moves, so the assignment is simultaneous.
ObjectState* readImageStates(IterationPass& pass, std::int32_t level) {
    // The 1 skips the saved originals. With two pre-images and three maps, level 0 starts at entry
    // 2 and fills six entries, so level 1 starts at 2 * (1 + 1 * 3) = 8.
    ObjectState* row = pass.states + std::ptrdiff_t{pass.preImages} * (1 + std::ptrdiff_t{level} * pass.maps);
    for (std::int32_t k = 0; k < pass.maps; ++k) {
        for (std::int32_t i = 0; i < pass.preImages; ++i) {
            row[k * pass.preImages + i] = stateOf(imageOf(pass, k, i));
        }
    }
    return row;
}

// Expects the objects to stand at the given level, and leaves them at the last state visited.
void computeLevels(IterationPass& pass, std::int32_t level) {
    if (pass.maps == 1) {
        // With one map nothing returns to an earlier level, so the level 0 block is reused for
        // each step.
        for (std::int32_t l = level; l < pass.depth; ++l) {
            stepTo(pass, readImageStates(pass, 0), l + 1);
        }
        return;
    }
    // Several maps are walked depth first. Each level needs its own block, because the deeper
    // calls move the objects before the next map's states are taken from it. Two maps at depth 2
    // record levels 1, 2, 2, 1, 2, 2.
    ObjectState* row = readImageStates(pass, level);
    for (std::int32_t k = 0; k < pass.maps; ++k) {
        stepTo(pass, row + std::ptrdiff_t{k} * pass.preImages, level + 1);
        if (level + 1 < pass.depth) {
            computeLevels(pass, level + 1);
        }
    }
}

// False when there is neither an image nor a table to fill; computeIteration then skips the pass
// and the map stays undefined.
bool collectChildren(IterationPass& pass) {
    for (GObj* child : listPointers<GObj>(pass.map->children)) {
        if (isIterateImage(child) && iterationMapOf(child) == pass.map) {
            pass.images.push_back(child);
        } else if (child->constraint == constraint::IteratedValuesTable &&
                   iterationMapOf(child) == pass.map) {
            pass.tables.push_back(child);
        }
    }
    return !pass.images.empty() || !pass.tables.empty();
}

// The buffer stays with the map record and is replaced only when the number of points changes. A
// failed allocation leaves it null with size 0, so the next pass with path points tries again.
void savePathPositions(MapRecord& record, const std::vector<PathPoint>& points) {
    const std::size_t size = points.size() * sizeof(PathPosition);
    if (size != record.savedPositionsSize) {
        freeWithReserve(record.savedPositions);
        record.savedPositions = size != 0 ? static_cast<std::byte*>(allocWithReserve(size, 0)) : nullptr;
        record.savedPositionsSize = record.savedPositions != nullptr ? size : 0;
    }
    for (std::size_t i = 0; i < points.size() && record.savedPositions != nullptr; ++i) {
        const PathPosition position = pointPathPosition(points[i].point, points[i].family);
        std::memcpy(record.savedPositions + i * sizeof(PathPosition), &position, sizeof position);
    }
}

// Matches positions to points by index, so it needs the same list that savePathPositions was
// given.
void restorePathPositions(const MapRecord& record, const std::vector<PathPoint>& points) {
    for (std::size_t i = 0; i < points.size() && record.savedPositions != nullptr; ++i) {
        PathPosition position;
        std::memcpy(&position, record.savedPositions + i * sizeof(PathPosition), sizeof position);
        setPointPathPosition(points[i].point, points[i].family, position);
    }
}

void runIteration(IterationPass& pass) {
    MapRecord& record = mapRecord(pass.map);
    // Two pre-images, three maps and depth 4 need 2 * (1 + 3 * 4) = 26 states. At depth 0 one
    // level's block is still counted.
    const std::size_t stateCount =
        static_cast<std::size_t>(pass.preImages) * (1 + static_cast<std::size_t>(pass.maps) * std::max(1, pass.depth));
    pass.states = static_cast<ObjectState*>(allocWithReserve(stateCount * sizeof(ObjectState), 0));
    // Nothing has been moved yet, so returning here leaves the objects as they were and the map
    // undefined.
    if (pass.states == nullptr) {
        return;
    }
    pass.pathPoints = pathPointsAmongImages(pass.parents, pass.first + pass.preImages,
                                            pass.first + pass.preImages * (pass.maps + 1));
    savePathPositions(record, pass.pathPoints);
    // Without a saved copy the positions could not be put back, so random placement is switched
    // off for this pass.
    const bool seeded = record.savedPositions != nullptr;
    pass.randomize = seeded && record.randomize != 0;
    const std::uint32_t sharedSeed = randomSeed();
    if (seeded) {
        // Starting from the map's own seed makes the random placements repeat from one recompute
        // to the next.
        setRandomSeed(static_cast<std::uint32_t>(record.seed));
    }
    for (GObj* image : pass.images) {
        prepareImage(image);
    }
    for (GObj* table : pass.tables) {
        // One row for the original state plus one per level; row 0 is written now, before any
        // pre-image moves.
        resetIteratedTable(table, pass.depth + 1);
        setIteratedRow(table, 0, 0);
    }
    for (std::int32_t i = 0; i < pass.preImages; ++i) {
        pass.states[i] = stateOf(preImage(pass, i));
    }
    // Samplers in the chain share the budget among the images (and, inside
    // another sampling, the chain put back); every level is computed. The
    // outermost iteration puts its chain back at the counts asked for.
    std::optional<SampleLoopScope> loop;
    loop.emplace(pass.map, iterationImageCount(pass.maps, pass.depth), true);
    const bool outermost = !loop->insideAnother();
    if (pass.depth > 0) {
        computeLevels(pass, 0);
    }
    // An iteration inside another sampling keeps the scope until this function returns, so its
    // final recomputeChain still runs under it.
    if (outermost) {
        loop.reset();
    }
    // With one map the objects now stand at the last level, so the terminal state must be read
    // before the pre-images go back. Several maps have no single last state, and terminalDefined
    // stays 0 as prepareImage set it.
    if (pass.maps == 1) {
        for (GObj* image : pass.images) {
            GObj* traced = listPointer<GObj>(image->parents, 0);
            if (traced != nullptr && traced->kind == kind::Point) {
                IterateImageRecord& r = iterateImageRecord(image);
                r.terminalDefined = traced->defined;
                r.terminal = pointData(traced).location;
            }
        }
    }
    for (std::int32_t i = 0; i < pass.preImages; ++i) {
        setState(preImage(pass, i), pass.states[i], true);
    }
    for (GObj* image : pass.images) {
        IterateImageRecord& r = iterateImageRecord(image);
        GObj* traced = listPointer<GObj>(image->parents, 0);
        if (r.shapeOps != nullptr && r.shapeOps->endSampling != nullptr && traced != nullptr) {
            // The cursor marks the end of the records actually written, which can be fewer than
            // the capacity.
            r.shapeOps->endSampling(traced, r.shapeState, r.images, r.cursor);
        }
    }
    freeWithReserve(pass.states);
    pass.states = nullptr;
    // Positions go back before the chain is recomputed, so that points on paths and their
    // dependents are computed from the original places.
    restorePathPositions(record, pass.pathPoints);
    if (seeded) {
        setRandomSeed(sharedSeed);
    }
    countChainRestore();
    // Only the pre-images and path positions have been restored so far; the rest of the chain
    // still shows the last step until it is recomputed here.
    recomputeChain(pass);
    pass.map->defined = 1;
}

}  // namespace

// Lowers the depth in two stages, first to the image limit and then to what memory allows, and
// stores the outcome in the map record. A negative depth becomes 0 and so also returns false.
bool countIterationImages(GObj* map, std::int32_t& depth) {
    MapRecord& record = mapRecord(map);
    const std::int32_t asked = depth;
    const std::int32_t limit = std::max(1, globalPreferences().maxIterationSamples);
    std::int32_t d = std::max(0, depth);
    std::int32_t count = iterationImageCount(record.mapCount, d);
    // Stops at depth 1 even if the count is still above the limit.
    while (count > limit && d > 1) {
        count = iterationImageCount(record.mapCount, --d);
    }
    // For a tool's given no buffers are sized; only the count and depth are stored.
    if (!isToolGiven(map)) {
        int failures = 0;
        for (;;) {
            bool room = true;
            for (GObj* child : listPointers<GObj>(map->children)) {
                if (isIterateImage(child) && iterationMapOf(child) == map) {
                    // The resize stands before the && so that it runs for each image even after an
                    // earlier child has failed.
                    room = resizeIterateImage(child, count) && room;
                } else if (child->constraint == constraint::IteratedValuesTable &&
                           samplingDepth() < 2 && iterationMapOf(child) == map) {
                    room = resetIteratedTable(child, d + 1) != 0 && room;
                }
            }
            if (room || d <= 1) {
                break;
            }
            ++failures;
            // If nothing fits from depth 10, the tries go 10, 9, 8, then 2 and finally 1, where
            // the loop ends whether or not there is room.
            d = failures > kFailuresBeforeDepthTwo && d > 2 ? 2 : d - 1;
            count = iterationImageCount(record.mapCount, d);
        }
    }
    record.imageCount = count;
    // The lowered depth replaces the stored one, so a map with a fixed depth starts its next pass
    // from it.
    record.depth = d;
    depth = d;
    return d == asked;
}

std::int32_t iterationDepthFromParameter(const GObj* parameter, std::int32_t mapCount) {
    double value = 0;
    if (parameter == nullptr || !parameter->defined || !isValueObject(parameter)) {
        return 0;
    }
    const MeasureData& measure = measureData(parameter);
    value = measure.value;
    if (!measure.valueDefined || !std::isfinite(value) || value < 0) {
        return 0;
    }
    const std::int32_t limit = std::max(1, globalPreferences().maxIterationSamples);
    const double cap = mapCount >= 2 ? std::min(limit, kSeveralMapsDepthLimit) : limit;
    // The cap is applied while the value is still a double, so a huge value cannot overflow the
    // conversion: 7.9 gives 7, and 1e12 gives the cap.
    return static_cast<std::int32_t>(std::min(std::trunc(value), cap));
}

// Raises samplingDepth for the whole computation; the function has no early return, so the
// matching decrement at the end is always reached.
void computeIteration(GObj* map, GObj* const*) {
    MapRecord& record = mapRecord(map);
    ++samplingDepth();
    // A nested computation keeps the buffers already sized for a fixed depth, but a parametric
    // depth may have changed with its parameter and is fitted again each time.
    if (samplingDepth() == 1 || map->constraint == constraint::IterateMapByParametricDepth) {
        std::int32_t depth = record.depth;
        countIterationImages(map, depth);
    }
    map->screenBox = kEmptyRect16;
    // The map counts as undefined until runIteration reaches its end, which covers misfit parents,
    // no children to fill and a lack of memory.
    map->defined = 0;
    IterationPass pass{};
    pass.map = map;
    if (mapParentsFit(map, record.preImageCount, record.mapCount) && collectChildren(pass)) {
        pass.parents = parentsOf(map);
        pass.preImages = record.preImageCount;
        pass.maps = record.mapCount;
        // Every level, inside a locus too: fewer levels would move the point
        // a locus traces; the locus takes fewer samples instead.
        pass.depth = record.depth;
        pass.first = firstPreImageIndex(map);
        pass.chainFrom = chainStartIndex(map);
        listChain(pass);
        runIteration(pass);
    }
    --samplingDepth();
}

void computeIterationByParameter(GObj* map, GObj* const* parents) {
    MapRecord& record = mapRecord(map);
    const std::int32_t depth = iterationDepthFromParameter(parents[0], record.mapCount);
    if (depth != record.depth) {
        // computeIteration takes the depth from the record, so it must be stored before the call;
        // fitting may lower it again there.
        record.depth = depth;
    }
    computeIteration(map, parents);
}

void publishIterateImage(GObj* image, GObj* const* parents) {
    IterateImageRecord& record = iterateImageRecord(image);
    // The boxes are taken over once per pass, so computing the image again without a new pass
    // leaves them alone.
    if (record.pending) {
        const GObj* traced = parents[0];
        image->screenBox = record.pendingBox;
        // Kinds without an extent box of their own use the screen box for both.
        image->extentBox = traced != nullptr && kindClass(traced->kind).usesExtentBox
                               ? record.pendingExtent
                               : record.pendingBox;
        record.pending = 0;
    }
    image->defined = record.hasImages;
}

void computeTerminalPoint(GObj* point, GObj* const* parents) {
    GObj* image = parents[0];
    // The flag is set only by a pass with a single map whose traced point ended up defined;
    // otherwise this point becomes undefined and keeps its old location.
    if (!isIterateImage(image) || !iterateImageRecord(image).terminalDefined) {
        point->defined = 0;
        return;
    }
    pointData(point).location = iterateImageRecord(image).terminal;
    point->defined = 1;
    refreshPointBox(point);
}

}  // namespace trellion
