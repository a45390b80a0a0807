// The shape operations: one row per shape class of the kind table (0 point,
// 1 straight, 2 circle, 3 polygon, 4 arc, 5 sampler, 6 picture, 7 transformed
// picture, 8 text; class 10 cannot be traced). Samplers and iterated images
// store, draw and hit-test the samples of any traced kind through them. The
// model keeps the one table with its sizes and counts; the modules of the
// kinds install their record and sampling operations, and the drawing layer
// its drawing and hit tests, at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/rect16.h"

namespace trellion {

struct DrawPort;
struct GObj;
struct OutputPlacement;

inline constexpr int kShapeClassCount = 9;
inline constexpr int kUntraceableShapeClass = 10;

// Stores one sample of the traced object at the write position; answers the
// next write position.
using SampleWriter = void* (*)(GObj* traced, void* writePosition, void* shapeState);

// A copy of the record at `at`, which need not be aligned for its type.
template <typename Record>
Record sampleRecordAt(const std::byte* at) {
    Record record;
    std::memcpy(&record, at, sizeof record);
    return record;
}

// A run of sample records as the rows read them: `count` records `stride`
// bytes apart, each followed by its colour word in the last 8 bytes when
// `coloured`, copies of `traced`'s shape.
struct SampleSpan {
    const std::byte* records = nullptr;
    std::int32_t count = 0;
    std::int32_t stride = 0;
    bool coloured = false;
    const GObj* traced = nullptr;
    const std::byte* at(std::int32_t i) const { return records + std::ptrdiff_t{i} * stride; }
    // A copy of record i, which need not be aligned for the record's type.
    template <typename Record>
    Record recordAt(std::int32_t i) const {
        return sampleRecordAt<Record>(at(i));
    }
};
inline constexpr std::int32_t kSampleColourBytes = 8;

struct ShapeOps {
    // Bytes of one sample record of the traced object (the flag asks for the
    // form with a parameter).
    std::size_t (*recordStride)(const GObj* traced, int flag) = nullptr;
    void* (*allocate)(std::size_t count, std::size_t stride) = nullptr;
    void (*free)(void* records) = nullptr;
    SampleWriter (*beginSampling)(GObj* traced, void* shapeState, int count) = nullptr;
    void (*endSampling)(GObj* traced, void* shapeState, void* records, void* last) = nullptr;
    // The two renderer drawings, and the drawing of the output passes, which
    // draws the samples where the pass's placement puts them.
    void (*draw)(DrawPort* port, GObj* object, const SampleSpan& samples) = nullptr;
    void (*drawHighlight)(DrawPort* port, GObj* object, const SampleSpan& samples) = nullptr;
    void (*drawForPrinting)(DrawPort* port, GObj* object, const SampleSpan& samples,
                            const OutputPlacement& placement) = nullptr;
    // The tolerance is the pick tolerance in sketch pixels.
    bool (*hitTest)(GObj* object, const SampleSpan& samples, Point16 point,
                    double tolerance) = nullptr;
    bool (*marqueeTest)(GObj* object, const SampleSpan& samples, Rect16 rect) = nullptr;
    // The default sample count: the locus count × countFactor / 64 when the
    // traced genus descends from interiorGenus, else / 16.
    std::int16_t countFactor = 0;
    std::int32_t interiorGenus = 0;
    // Whether an object of the kind may become the traced object of a locus.
    bool (*accepts)(int kindNumber) = nullptr;
};

// The row of the class; null for a class without one.
const ShapeOps* shapeOpsRow(int shapeClass);

// A redefinition that hands a locus or an iterated image another object to
// sample: 13 when the class's records cannot hold that object's shape, else 0.
inline constexpr int kShapeRefusesObject = 13;
int shapeClassParentChange(int shapeClass, const GObj* object);

// What the drawing layer fills. Hit and marquee tests given here replace
// the row's own; null ones leave them (classes 0 to 4 bring theirs).
struct ShapeDrawing {
    void (*draw)(DrawPort* port, GObj* object, const SampleSpan& samples) = nullptr;
    void (*drawHighlight)(DrawPort* port, GObj* object, const SampleSpan& samples) = nullptr;
    void (*drawForPrinting)(DrawPort* port, GObj* object, const SampleSpan& samples,
                            const OutputPlacement& placement) = nullptr;
    bool (*hitTest)(GObj* object, const SampleSpan& samples, Point16 point,
                    double tolerance) = nullptr;
    bool (*marqueeTest)(GObj* object, const SampleSpan& samples, Rect16 rect) = nullptr;
};
void installShapeDrawing(int shapeClass, const ShapeDrawing& drawing);
// For a class whose records hold more than plain data (the texts' trees).
void installShapeRecords(int shapeClass, std::size_t (*recordStride)(const GObj*, int),
                         void* (*allocate)(std::size_t, std::size_t), void (*free)(void*));
void installShapeSampling(int shapeClass,
                          SampleWriter (*beginSampling)(GObj*, void*, int),
                          void (*endSampling)(GObj*, void*, void*, void*));
void resetShapeOps();

// The records an object's samples were last drawn from, which its hit tests
// read so that a press meets what is on the screen. The drawing layer keeps
// them; null when the object was not drawn since its samples were made.
struct DrawnSamples {
    const SampleSpan* (*lookup)(const GObj* object) = nullptr;
    void (*forget)(const GObj* object) = nullptr;
};
void installDrawnSamples(const DrawnSamples& drawn);
const SampleSpan* drawnSamplesOf(const GObj* object);
void forgetDrawnSamples(const GObj* object);

// The class's default sample count for a locus count: count × factor / 64
// when the traced genus descends from the row's interior genus (/ 16
// otherwise), at least 5.
int shapeClassSampleCount(int shapeClass, int locusCount, bool genusDescends);

}  // namespace trellion
