// The records of an iteration: a `Map` object holds the settings of one
// iteration (pre-image count n, map count m, depth, options, its own random
// seed); each `IterateImage` holds the images of one object of the repeated
// construction, as records of that object's shape class.
//
// Parent list of a map: (depth parameter, for IterateMapByParametricDepth),
// the n pre-images, for each of the m maps its n images in pre-image order,
// then the chain recomputed at every step, in construction order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/shape_ops.h"

namespace trellion {

// The settings a new map is made with.
struct MapSettings {
    std::int32_t preImageCount = 0;
    std::int32_t mapCount = 0;
    std::int32_t depth = 0;
    std::int32_t finalOnly = 0;
    std::int32_t randomize = 0;
    std::int32_t seed = 0;
};

struct MapRecord {
    std::uint16_t preImageCount;
    std::uint16_t mapCount;
    std::int32_t depth;
    std::int32_t finalOnly;
    std::int32_t randomize;
    std::int32_t seed;
    // m + m^2 + ... + m^depth (depth when m is 1), saturated.
    std::int32_t imageCount;
    // Positions of the points on paths among the images, kept across a
    // computation; owned.
    std::byte* savedPositions;
    std::size_t savedPositionsSize;
};

struct IterateImageRecord {
    std::int32_t colourSuffix;
    std::int32_t hasImages;
    // The boxes the images will have (screen and label boxes; the second
    // box of kinds that keep one).
    Rect16 pendingBox;
    Rect16 pendingExtent;
    std::int32_t pending;
    // The terminal image of a point under a single map.
    std::int32_t terminalDefined;
    DPoint terminal;
    const ShapeOps* shapeOps;
    std::int32_t shapeClass;
    // Records the array has room for, and records written.
    std::int32_t capacity;
    std::int32_t written;
    std::byte* images;
    std::int16_t stride;
    // What the shape operations' begin step keeps for their writer.
    alignas(8) std::byte shapeState[64];
    SampleWriter writer;
    void* cursor;
};

MapRecord& mapRecord(GObj* map);
const MapRecord& mapRecord(const GObj* map);
IterateImageRecord& iterateImageRecord(GObj* image);
const IterateImageRecord& iterateImageRecord(const GObj* image);

bool isIterationMap(const GObj* obj);
bool isIterateImage(const GObj* obj);

// The map an image or an iterated-values table belongs to; null for others.
GObj* iterationMapOf(const GObj* obj);

// Places in the parent list.
std::int32_t firstPreImageIndex(const GObj* map);
// The first parent after the pre-images and the images of every map.
std::int32_t chainStartIndex(const GObj* map);

// m + m^2 + ... + m^depth, or depth when m is 1; saturates at INT32_MAX.
std::int32_t iterationImageCount(std::int32_t mapCount, std::int32_t depth);

// The deepest an iteration of several maps goes.
inline constexpr std::int32_t kSeveralMapsDepthLimit = 20;
// The greatest depth whose images stay within `limit`: the limit itself for
// one map; for several, the largest n up to 20 with m + ... + m^n within the
// limit, and at least 1.
std::int32_t deepestIterationDepth(std::int32_t mapCount, std::int32_t limit);

// Whether the parent list can hold n pre-images and m*n images (after the
// depth parameter, when there is one), each a point or a value.
bool mapParentsFit(const GObj* map, std::int32_t preImageCount, std::int32_t mapCount);

// Calls `visit` for each record shown: every record, or with final-only
// only the deepest level's, in tree order.
using IterateRecordVisitor = void (*)(const std::byte* record, void* data);
void forEachIterateRecord(const GObj* image, IterateRecordVisitor visit, void* data);
// How many records forEachIterateRecord visits.
std::int32_t shownIterateRecordCount(const GObj* image);

}  // namespace trellion
