// One step of a region walk: the drawing of an object's sample records
// visits only what meets the update rectangle and counts what it skips.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

struct RegionVisitor {
    void (*operations[3])(void* target, GObj* object, void* item) = {};
    std::int32_t period = 0;
    std::int32_t countdown = 0;
    std::int32_t skipped = 0;
};
struct RegionWalk {
    GObj* object = nullptr;
    int mode = 0;
    void* target = nullptr;
    bool (*filter)(GObj* object, void* item, void* data) = nullptr;
    void* filterData = nullptr;
    RegionVisitor* visitor = nullptr;
};
bool visitRegionObject(RegionWalk* walk, void* item);

}  // namespace trellion
