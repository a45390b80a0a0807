// The pick-region descriptors, one per pick-region class, through which
// the object model's hit tests and the region drawing dispatch; and one
// step of a region walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory_reserve.h"
#include "draw/draw_port.h"

namespace trellion {

inline constexpr int kPickRegionClassCount = 9;
inline constexpr int kNoPickRegionClass = 10;

// The operations that the region drawing and the sample records of each
// class supply; the table keeps what they install.
struct PickRegionOps {
    std::size_t (*elementSize)(int flag) = nullptr;
    void* (*walkCallback)(int pass) = nullptr;
    void (*draw)(DrawPort* port, GObj* object, void* region) = nullptr;
    void (*drawHighlight)(DrawPort* port, GObj* object, void* region) = nullptr;
    void (*drawForPrinting)(DrawPort* port, GObj* object, void* region) = nullptr;
    bool (*hitTest)(GObj* object, void* region, Point16 point, int tolerance) = nullptr;
    bool (*rectTest)(GObj* object, void* region, Rect16 rect) = nullptr;
};

struct PickRegionDescriptor {
    PickRegionOps ops;
    void* (*allocate)(std::size_t count, std::size_t size) = nullptr;
    void (*free)(void* samples) = nullptr;
    std::int16_t tolerance = 0;
    std::int32_t genus = 0;
    // Classes 0 to 4 apply to every object, 5 to 8 only to kinds above 4.
    bool (*appliesTo)(int kindNumber) = nullptr;
};

const PickRegionDescriptor* pickRegionDescriptor(int regionClass);
void installPickRegionOps(int regionClass, const PickRegionOps& ops);
// For a class whose records hold more than plain data (the texts' trees).
void installPickRegionStorage(int regionClass, void* (*allocate)(std::size_t, std::size_t),
                              void (*free)(void*));
void resetPickRegionOps();

// tolerance x pickFactor / 64 when the object's genus descends from the
// record's (/ 16 otherwise), at least 5 pixels.
int pickRegionTolerance(int regionClass, int pickFactor, bool genusDescends);

// One step of a region walk.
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
