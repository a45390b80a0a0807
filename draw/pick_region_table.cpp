/*
 * Holds one mutable table of descriptors, built from constant defaults during static
 * initialization. Installers overwrite a class's operations or storage functions in place, and
 * lookups hand out pointers into the same table, so a descriptor fetched earlier shows later
 * changes. The walk step at the end does not use the table: it runs a visitor's operation on an
 * object that meets the update rectangle, or samples a count of those that miss it.
 */
#include "draw/pick_region_table.h"

#include <array>

#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {

namespace {

constexpr AllocFlags kRegionSampleFlags = 0x8A;

void* allocateSamples(std::size_t count, std::size_t size) {
    // Dividing first keeps count * size from wrapping round to a small block; the test of size
    // avoids a division by zero.
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    return allocWithReserve(count * size, kRegionSampleFlags);
}

void freeSamples(void* samples) {
    freeWithReserve(samples);
}

std::size_t pointRecordSize(int flag) {
    return flag ? 32 : 24;
}

bool everyObject(int) {
    return true;
}
bool kindsAboveFour(int kindNumber) {
    return kindNumber > 4;
}

struct ClassDefaults {
    std::int16_t tolerance;
    std::int32_t genus;
    bool allocatesWithReserve;
};
// Indexed by region class, so the order of the rows matters. A row with false leaves allocate and
// free null until installPickRegionStorage sets them.
constexpr std::array<ClassDefaults, kPickRegionClassCount> kDefaults{{
    {16, 59, true},  // points
    {8, 59, true},   // straights
    {8, 16, true},   // circles and circle interiors
    {4, 59, true},   // polygons
    {8, 25, true},   // arcs and arc interiors
    {1, 59, false},  // samplers
    {1, 59, true},   // pictures
    {4, 59, true},   // picture meshes
    {1, 17, false},  // texts
}};

std::array<PickRegionDescriptor, kPickRegionClassCount> makeTable() {
    std::array<PickRegionDescriptor, kPickRegionClassCount> table{};
    for (int i = 0; i < kPickRegionClassCount; ++i) {
        PickRegionDescriptor& record = table[static_cast<std::size_t>(i)];
        const ClassDefaults& defaults = kDefaults[static_cast<std::size_t>(i)];
        record.tolerance = defaults.tolerance;
        record.genus = defaults.genus;
        record.appliesTo = i <= 4 ? everyObject : kindsAboveFour;
        if (defaults.allocatesWithReserve) {
            record.allocate = allocateSamples;
            record.free = freeSamples;
        }
    }
    table[0].ops.elementSize = pointRecordSize;
    return table;
}

std::array<PickRegionDescriptor, kPickRegionClassCount> table = makeTable();

}  // namespace

const PickRegionDescriptor* pickRegionDescriptor(int regionClass) {
    if (regionClass < 0 || regionClass >= kPickRegionClassCount) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(regionClass)];
}

// Replaces the whole set: operations left null in `ops` become null in the table, including the
// record size that class 0 starts with. A class out of range is ignored.
void installPickRegionOps(int regionClass, const PickRegionOps& ops) {
    if (regionClass >= 0 && regionClass < kPickRegionClassCount) {
        table[static_cast<std::size_t>(regionClass)].ops = ops;
    }
}

void installPickRegionStorage(int regionClass, void* (*allocate)(std::size_t, std::size_t),
                              void (*free)(void*)) {
    if (regionClass >= 0 && regionClass < kPickRegionClassCount) {
        table[static_cast<std::size_t>(regionClass)].allocate = allocate;
        table[static_cast<std::size_t>(regionClass)].free = free;
    }
}

// Puts the storage functions back to their defaults too, not just the operations.
void resetPickRegionOps() {
    table = makeTable();
}

int pickRegionTolerance(int regionClass, int pickFactor, bool genusDescends) {
    const PickRegionDescriptor* record = pickRegionDescriptor(regionClass);
    if (record == nullptr) {
        return 5;
    }
    // For class 0 (tolerance 16) and a pick factor of 8 this gives 128 / 16 = 8, or 128 / 64 = 2
    // when the genus descends, which is then raised to 5.
    const int tolerance = record->tolerance * pickFactor / (genusDescends ? 64 : 16);
    return tolerance < 5 ? 5 : tolerance;
}

bool visitRegionObject(RegionWalk* walk, void* item) {
    if (walk->filter != nullptr && !walk->filter(walk->object, item, walk->filterData)) {
        return true;
    }
    SketchServices* sketches = sketchServices();
    RegionVisitor* visitor = walk->visitor;
    if (sketches == nullptr || visitor == nullptr) {
        return true;
    }
    if (rectsIntersect(sketches->gobjBounds(walk->object), sketches->updateRect())) {
        if (walk->mode >= 0 && walk->mode < 3 && visitor->operations[walk->mode] != nullptr) {
            visitor->operations[walk->mode](walk->target, walk->object, item);
        }
    } else if (visitor->period != 0 && --visitor->countdown < 0) {
        // Counts only some of the misses: with period 3 and countdown 0 the first miss is counted,
        // then the fifth and the ninth, one in period + 1. A period of 0 counts none.
        ++visitor->skipped;
        visitor->countdown = visitor->period;
    }
    return true;
}

}  // namespace trellion
