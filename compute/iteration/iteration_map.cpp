/*
 * Answers questions about an iteration without changing it: which map an object belongs to, where
 * each group of parents starts, how many images a depth yields, and which records are shown. The
 * index functions depend on the parent order that makeIteration lays down. Visiting and counting
 * records go through one shared routine, so the two agree.
 */
#include "compute/iteration/iteration_map.h"

#include <cstdint>
#include <limits>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"

namespace trellion {

namespace {

constexpr std::int64_t kCountCeiling = std::numeric_limits<std::int32_t>::max();

bool isPointOrValue(const GObj* obj) {
    return obj != nullptr &&
           (genusIsA(obj->genus, genus::Point) || genusIsA(obj->genus, genus::UniMeasure));
}

// State of one final-only walk, shared by all levels of the recursion. The index runs through the
// whole record array and never goes back, while the level is passed separately.
struct FinalOnlyWalk {
    const IterateImageRecord* record;
    std::int32_t maps;
    std::int32_t depth;
    std::int32_t index;
    IterateRecordVisitor visit;
    void* data;
    std::int32_t visited;
};

// Records are kept in tree order, depth first: each record of a level is
// followed by the subtree of its own images.
void walkLevel(FinalOnlyWalk& walk, std::int32_t level) {
    // With 2 maps and depth 2 the array holds six records: 0 is followed by its images 1 and 2,
    // then 3 by 4 and 5. The walk visits 1, 2, 4 and 5. Testing the written count as well ends it
    // early when the array is only partly filled.
    for (std::int32_t k = 0; k < walk.maps && walk.index < walk.record->written; ++k) {
        const std::int32_t at = walk.index++;
        if (level == walk.depth) {
            ++walk.visited;
            if (walk.visit != nullptr) {
                walk.visit(walk.record->images + std::ptrdiff_t{at} * walk.record->stride,
                           walk.data);
            }
        } else {
            walkLevel(walk, level + 1);
        }
    }
}

// A null visitor only counts. An image without records or without a map shows none.
std::int32_t visitRecords(const GObj* image, IterateRecordVisitor visit, void* data) {
    const IterateImageRecord& record = iterateImageRecord(image);
    const GObj* map = iterationMapOf(image);
    if (record.images == nullptr || record.written <= 0 || map == nullptr) {
        return 0;
    }
    const MapRecord& settings = mapRecord(map);
    const auto recordAt = [&](std::int32_t i) {
        return record.images + std::ptrdiff_t{i} * record.stride;
    };
    if (settings.finalOnly == 0) {
        for (std::int32_t i = 0; visit != nullptr && i < record.written; ++i) {
            visit(recordAt(i), data);
        }
        return record.written;
    }
    // Under a single map each step adds one record, so the last one written is the deepest.
    if (settings.mapCount <= 1) {
        if (visit != nullptr) {
            visit(recordAt(record.written - 1), data);
        }
        return 1;
    }
    FinalOnlyWalk walk{&record, settings.mapCount, settings.depth, 0, visit, data, 0};
    walkLevel(walk, 1);
    return walk.visited;
}

}  // namespace

MapRecord& mapRecord(GObj* map) {
    return *gobjKindData<MapRecord>(map);
}
const MapRecord& mapRecord(const GObj* map) {
    return *gobjKindData<MapRecord>(map);
}
IterateImageRecord& iterateImageRecord(GObj* image) {
    return *gobjKindData<IterateImageRecord>(image);
}
const IterateImageRecord& iterateImageRecord(const GObj* image) {
    return *gobjKindData<IterateImageRecord>(image);
}

bool isIterationMap(const GObj* obj) {
    return obj != nullptr && obj->kind == kind::Map;
}
bool isIterateImage(const GObj* obj) {
    return obj != nullptr && obj->kind == kind::IterateImage;
}

GObj* iterationMapOf(const GObj* obj) {
    if (obj == nullptr) {
        return nullptr;
    }
    if (isIterateImage(obj)) {
        // An image lists its traced object before the map, whereas a values table has the map
        // first. The kind is tested as well, so a parent that is not a map gives null.
        GObj* map = listPointer<GObj>(obj->parents, 1);
        return isIterationMap(map) ? map : nullptr;
    }
    if (obj->constraint == constraint::IteratedValuesTable) {
        GObj* map = listPointer<GObj>(obj->parents, 0);
        return isIterationMap(map) ? map : nullptr;
    }
    return nullptr;
}

std::int32_t firstPreImageIndex(const GObj* map) {
    return map->constraint == constraint::IterateMapByParametricDepth ? 1 : 0;
}

std::int32_t chainStartIndex(const GObj* map) {
    const MapRecord& record = mapRecord(map);
    // With a depth parameter, 2 pre-images and 3 maps, the chain starts at 1 + 2 * 4 = 9.
    return firstPreImageIndex(map) + record.preImageCount * (record.mapCount + 1);
}

std::int32_t iterationImageCount(std::int32_t mapCount, std::int32_t depth) {
    if (depth <= 0 || mapCount <= 0) {
        return 0;
    }
    if (mapCount == 1) {
        return depth;
    }
    // For 3 maps and depth 3 the sum is 3 + 9 + 27 = 39. The ceiling is tested at every level, so
    // the power never exceeds 31 bits before the next multiplication and the 64-bit product cannot
    // overflow.
    std::int64_t sum = 0;
    std::int64_t power = 1;
    for (std::int32_t level = 0; level < depth; ++level) {
        power *= mapCount;
        sum += power;
        if (power > kCountCeiling || sum > kCountCeiling) {
            return static_cast<std::int32_t>(kCountCeiling);
        }
    }
    return static_cast<std::int32_t>(sum);
}

std::int32_t deepestIterationDepth(std::int32_t mapCount, std::int32_t limit) {
    if (mapCount < 2) {
        return limit;
    }
    // Searches downwards and takes the first depth that fits: with 3 maps and a limit of 100,
    // depth 4 needs 120 images and depth 3 needs 39, so the answer is 3. Depth 1 is returned
    // untested, even when the maps alone outnumber the limit.
    for (std::int32_t depth = kSeveralMapsDepthLimit; depth >= 2; --depth) {
        if (iterationImageCount(mapCount, depth) <= limit) {
            return depth;
        }
    }
    return 1;
}

bool mapParentsFit(const GObj* map, std::int32_t preImageCount, std::int32_t mapCount) {
    if (preImageCount <= 0 || mapCount <= 0) {
        return false;
    }
    int count = 0;
    listCount(map->parents, &count);
    const std::int32_t first = firstPreImageIndex(map);
    // Counted in 64 bits so that large counts are not cut short before the comparison. Parents
    // beyond this number belong to the chain and are not examined.
    const std::int64_t needed = first + std::int64_t{preImageCount} * (mapCount + 1);
    if (needed > count) {
        return false;
    }
    // The depth parameter has to be a value; a point, allowed in the places after it, is refused
    // here.
    if (first == 1 && !genusIsA(listPointer<GObj>(map->parents, 0)->genus, genus::UniMeasure)) {
        return false;
    }
    for (std::int64_t i = first; i < needed; ++i) {
        if (!isPointOrValue(listPointer<GObj>(map->parents, static_cast<int>(i)))) {
            return false;
        }
    }
    return true;
}

void forEachIterateRecord(const GObj* image, IterateRecordVisitor visit, void* data) {
    visitRecords(image, visit, data);
}

std::int32_t shownIterateRecordCount(const GObj* image) {
    return visitRecords(image, nullptr, nullptr);
}

}  // namespace trellion
