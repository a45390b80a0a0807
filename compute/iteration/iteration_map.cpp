#include "compute/iteration/iteration_map.h"

#include <limits>

#include "core/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"

namespace trellion {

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

GObj* iterationMapOf(const GObj*) {
    return nullptr;
}

std::int32_t firstPreImageIndex(const GObj* map) {
    return map->constraint == constraint::IterateMapByParametricDepth ? 1 : 0;
}

std::int32_t chainStartIndex(const GObj* map) {
    const MapRecord& record = mapRecord(map);
    return firstPreImageIndex(map) + record.preImageCount * (record.mapCount + 1);
}

std::int32_t iterationImageCount(std::int32_t, std::int32_t) {
    return 0;
}

bool mapParentsFit(const GObj*, std::int32_t, std::int32_t) {
    return false;
}

void forEachIterateRecord(const GObj*, IterateRecordVisitor, void*) {}

std::int32_t shownIterateRecordCount(const GObj*) {
    return 0;
}

}  // namespace trellion
