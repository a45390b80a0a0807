/*
 * Keeps the mutable table of shape operations, one row for each shape class, together with the
 * callbacks that look up or forget an object's last drawn records. makeTable fills the rows during
 * static initialisation with sizes, counts and the operations the model knows; the install
 * functions then overwrite entries of a single row, and resetShapeOps goes back to the initial
 * state. Readers get a const row from shapeOpsRow and must expect null entries in it, since
 * several operations arrive only by installation.
 */
#include "model/objects/kind_tables/shape_ops.h"

#include <array>
#include <cstdint>

#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "model/kinds/shapes/shape_samples.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr AllocFlags kSampleRecordFlags = 0x8A;

void* allocateRecords(std::size_t count, std::size_t stride) {
    // Dividing tests for overflow before the multiplication, so a product that would wrap gives
    // null instead of a block that is too short. A zero stride skips the test, which would
    // otherwise divide by zero.
    if (stride != 0 && count > SIZE_MAX / stride) {
        return nullptr;
    }
    return allocWithReserve(count * stride, kSampleRecordFlags);
}

void freeRecords(void* records) {
    freeWithReserve(records);
}

std::size_t pointRecordStride(const GObj*, int withParameter) {
    return withParameter ? 32 : 24;
}

// A copy of a picture: its placement, bounds and defined flag.
std::size_t pictureRecordStride(const GObj*, int) {
    return 64;
}

// A mesh cell: a defined word, four 16-bit corners and a colour.
std::size_t meshCellStride(const GObj*, int) {
    return 24;
}

bool anyObject(int) {
    return true;
}
bool kindsAboveFour(int kindNumber) {
    return kindNumber > 4;
}

struct ClassNumbers {
    std::int16_t countFactor;
    std::int32_t interiorGenus;
    bool plainRecords;  // allocated and freed as plain blocks
};
// Entry i describes table row i, so the order here must stay that of the shape classes.
constexpr std::array<ClassNumbers, kShapeClassCount> kClassNumbers{{
    {16, 59, true},  // points
    {8, 59, true},   // straights
    {8, 16, true},   // circles and circle interiors
    {4, 59, true},   // polygons
    {8, 25, true},   // arcs and arc interiors
    {1, 59, false},  // samplers
    {1, 59, true},   // pictures
    {4, 59, true},   // transformed pictures
    {1, 17, false},  // texts
}};

std::array<ShapeOps, kShapeClassCount> makeTable() {
    std::array<ShapeOps, kShapeClassCount> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        ShapeOps& row = table[i];
        row.countFactor = kClassNumbers[i].countFactor;
        row.interiorGenus = kClassNumbers[i].interiorGenus;
        row.accepts = i <= 4 ? anyObject : kindsAboveFour;
        // Rows 5 and 8 are not marked plain, so their allocate and free stay null until
        // installShapeRecords supplies them.
        if (kClassNumbers[i].plainRecords) {
            row.allocate = allocateRecords;
            row.free = freeRecords;
        }
    }
    // Entries not set here keep their null defaults: the point and picture rows get a stride but
    // no sampling, and only straights start with a marquee test.
    table[0].recordStride = pointRecordStride;
    table[1].recordStride = straightSampleStride;
    table[1].beginSampling = beginStraightSampling;
    table[1].hitTest = straightSamplesHit;
    table[1].marqueeTest = straightSamplesMeetRect;
    table[2].recordStride = circleSampleStride;
    table[2].beginSampling = beginCircleSampling;
    table[2].hitTest = circleSamplesHit;
    table[3].recordStride = polygonSampleStride;
    table[3].beginSampling = beginPolygonSampling;
    table[3].hitTest = polygonSamplesHit;
    table[4].recordStride = arcSampleStride;
    table[4].beginSampling = beginArcSampling;
    table[4].hitTest = arcSamplesHit;
    table[6].recordStride = pictureRecordStride;
    table[7].recordStride = meshCellStride;
    return table;
}

// Rows are changed in place, so a pointer from shapeOpsRow stays valid across installs and resets
// and shows the new entries.
std::array<ShapeOps, kShapeClassCount> table = makeTable();
DrawnSamples drawnSamples;
TRELLION_HOOK_TABLE(DrawnSamples, drawnSamples)

ShapeOps* rowForSetup(int shapeClass) {
    // Class 10 has no row and is turned away here along with negative numbers, so callers test for
    // null instead of checking the range.
    if (shapeClass < 0 || shapeClass >= kShapeClassCount) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(shapeClass)];
}

}  // namespace

const ShapeOps* shapeOpsRow(int shapeClass) {
    return rowForSetup(shapeClass);
}

// A null object or a class without a row is refused like an unsuitable kind. Class 2 answers 0 for
// every object, while class 6 answers 13 for a point, whose kind number is 1.
int shapeClassParentChange(int shapeClass, const GObj* object) {
    const ShapeOps* row = shapeOpsRow(shapeClass);
    if (object == nullptr || row == nullptr || row->accepts == nullptr) return kShapeRefusesObject;
    return row->accepts(object->kind) ? 0 : kShapeRefusesObject;
}

// The three drawings are overwritten even by null, so a later call that gives only a hit test
// clears them. A class without a row is ignored.
void installShapeDrawing(int shapeClass, const ShapeDrawing& drawing) {
    if (ShapeOps* row = rowForSetup(shapeClass)) {
        row->draw = drawing.draw;
        row->drawHighlight = drawing.drawHighlight;
        row->drawForPrinting = drawing.drawForPrinting;
        if (drawing.hitTest != nullptr) {
            row->hitTest = drawing.hitTest;
        }
        if (drawing.marqueeTest != nullptr) {
            row->marqueeTest = drawing.marqueeTest;
        }
    }
}

void installShapeRecords(int shapeClass, std::size_t (*recordStride)(const GObj*, int),
                         void* (*allocate)(std::size_t, std::size_t), void (*free)(void*)) {
    if (ShapeOps* row = rowForSetup(shapeClass)) {
        // The three change together because a block must go back through the counterpart of the
        // function that allocated it.
        row->recordStride = recordStride;
        row->allocate = allocate;
        row->free = free;
    }
}

void installShapeSampling(int shapeClass, SampleWriter (*beginSampling)(GObj*, void*, int),
                          void (*endSampling)(GObj*, void*, void*, void*)) {
    if (ShapeOps* row = rowForSetup(shapeClass)) {
        row->beginSampling = beginSampling;
        row->endSampling = endSampling;
    }
}

// Everything installed is lost, the drawn-sample callbacks included, so the layers have to install
// again before rows 5 and 8 can allocate.
void resetShapeOps() {
    table = makeTable();
    drawnSamples = DrawnSamples{};
}

void installDrawnSamples(const DrawnSamples& drawn) {
    drawnSamples = drawn;
}

const SampleSpan* drawnSamplesOf(const GObj* object) {
    return drawnSamples.lookup != nullptr ? drawnSamples.lookup(object) : nullptr;
}

void forgetDrawnSamples(const GObj* object) {
    if (drawnSamples.forget != nullptr) {
        drawnSamples.forget(object);
    }
}

int shapeClassSampleCount(int shapeClass, int locusCount, bool genusDescends) {
    const ShapeOps* row = shapeOpsRow(shapeClass);
    if (row == nullptr) {
        return 5;
    }
    // The division truncates. For arcs, factor 8, a locus count of 100 gives 800 / 16 = 50, or 800
    // / 64 = 12 when the genus descends; a count of 20 then gives 160 / 64 = 2, which is raised to
    // 5.
    const int count = row->countFactor * locusCount / (genusDescends ? 64 : 16);
    return count < 5 ? 5 : count;
}

}  // namespace trellion
