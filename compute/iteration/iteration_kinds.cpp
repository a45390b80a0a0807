/*
 * Supplies the behaviour of maps and iterate images as objects: setting up and releasing their
 * records, hit and marquee tests, and the opacity and style flags an image borrows from the object
 * it traces. installIterationKinds enters these functions in the two kind tables. An image settles
 * its shape class, operations row and record stride once, at set-up, and the resize, release and
 * probe code rely on them afterwards. A map's depth and image count are always settled together,
 * from its map count and the point limit in the preferences.
 */
#include "compute/iteration/iteration_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/iteration/iteration_stored.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/kind_data.h"
#include "model/objects/kind_tables/default_kind_methods.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

constexpr int kImageColourClass = 9;
// Polygons' images take no fill of their own.
constexpr int kPolygonStyleLeftOut = 0x28;

// The traced object is parent 0 and the map parent 1, the order in which makeIterationImages lists
// them. Callers here allow for a null result.
GObj* tracedOf(const GObj* image) {
    return listPointer<GObj>(image->parents, 0);
}

// Held to at least 1, so a zero or negative preference still leaves room for one step of a single
// map.
std::int32_t pointLimit() {
    return std::max(1, globalPreferences().maxIterationSamples);
}

bool initMapKind(GObj* map, void* argument) {
    if (map == nullptr) {
        return true;
    }
    MapRecord& record = mapRecord(map);
    record = MapRecord{};
    if (const auto* settings = static_cast<const MapSettings*>(argument)) {
        record.preImageCount = static_cast<std::uint16_t>(settings->preImageCount);
        record.mapCount = static_cast<std::uint16_t>(settings->mapCount);
        record.depth = settings->depth;
        record.finalOnly = settings->finalOnly != 0 ? 1 : 0;
        record.randomize = settings->randomize != 0 ? 1 : 0;
        record.seed = settings->seed;
    }
    // Comes after the settings are stored, because it reads the map count and the requested depth
    // from the record. Without settings both are zero, and so is the image count.
    settleMapDepth(map);
    return true;
}

void freeMapKind(GObj* map) {
    MapRecord& record = mapRecord(map);
    freeWithReserve(record.savedPositions);
    record.savedPositions = nullptr;
    record.savedPositionsSize = 0;
}

bool initIterateImage(GObj* image, void*) {
    if (image == nullptr) {
        return true;
    }
    IterateImageRecord& record = iterateImageRecord(image);
    record = IterateImageRecord{};
    const GObj* traced = tracedOf(image);
    record.shapeClass = traced != nullptr ? kindClass(traced->kind).shapeClass : kShapeNone;
    record.shapeOps = shapeOpsRow(record.shapeClass);
    record.colourSuffix = traced != nullptr && traced->constraint == constraint::ColorizeUnivariate;
    // Points use the fixed curve sample stride; other classes ask their operations row for the
    // size of one record of the traced object. A colour suffix then adds its bytes to each record,
    // so whatever steps through the array must use this stride and not a structure size.
    std::size_t stride = kCurveSampleStride;
    if (record.shapeClass != kShapePoint && record.shapeOps != nullptr &&
        record.shapeOps->recordStride != nullptr) {
        stride = record.shapeOps->recordStride(traced, 1);
    }
    record.stride = static_cast<std::int16_t>(stride + (record.colourSuffix ? kSampleColourBytes : 0));
    record.pendingBox = kEmptyRect16;
    return true;
}

// The array goes back through the same operations row that allocated it. The row, shape class and
// stride stay, so the image can be given a new array later.
void freeImages(IterateImageRecord& record) {
    if (record.images != nullptr && record.shapeOps != nullptr && record.shapeOps->free != nullptr) {
        record.shapeOps->free(record.images);
    }
    record.images = nullptr;
    record.capacity = 0;
    record.written = 0;
}

void freeIterateImage(GObj* image) {
    // Drawn samples are forgotten before the array is released, while the records still exist.
    forgetDrawnSamples(image);
    freeImages(iterateImageRecord(image));
}

// Hit and marquee tests read the records shown, one at a time.
struct ImageProbe {
    GObj* image;
    Point16 point;
    Rect16 rect;
    bool marquee;
    double tolerance;
    // Half the side, in pixels, of the square around a point image that counts as a hit.
    int pointReach;
    bool hit;
};

void probeRecord(const std::byte* at, void* data) {
    auto& probe = *static_cast<ImageProbe*>(data);
    const IterateImageRecord& record = iterateImageRecord(probe.image);
    // The visitor has no way to end the walk, so after the first hit the remaining records are
    // passed over here.
    if (probe.hit) {
        return;
    }
    if (record.shapeClass == kShapePoint) {
        SampleRec s;
        // Copied out because the record is only a byte address, with no promise of alignment for a
        // SampleRec.
        std::memcpy(&s, at, sizeof s);
        if (s.state == kSampleUndefined) {
            return;
        }
        const double x = std::round(s.x);
        const double y = std::round(s.y);
        // The marquee takes its left and top edges but not its right and bottom ones. With left 10
        // and right 20, an x of 9.5 rounds to 10 and is inside, while 19.6 rounds to 20 and is
        // outside.
        if (probe.marquee) {
            probe.hit = x >= probe.rect.left && x < probe.rect.right && y >= probe.rect.top &&
                        y < probe.rect.bottom;
        } else {
            probe.hit = std::abs(x - probe.point.x) <= probe.pointReach &&
                        std::abs(y - probe.point.y) <= probe.pointReach;
        }
        return;
    }
    // A span of one record lets the shape class's own tests, written for runs of samples, judge
    // each image separately.
    const SampleSpan one{at, 1, record.stride, record.colourSuffix != 0, tracedOf(probe.image)};
    const ShapeOps* row = record.shapeOps;
    if (probe.marquee) {
        probe.hit = row->marqueeTest != nullptr && row->marqueeTest(probe.image, one, probe.rect);
    } else {
        probe.hit = row->hitTest != nullptr &&
                    row->hitTest(probe.image, one, probe.point, probe.tolerance);
    }
}

bool probeImage(GObj* image, ImageProbe& probe) {
    const IterateImageRecord& record = iterateImageRecord(image);
    // probeRecord uses the operations row without testing it, so the null test has to stay ahead
    // of the walk.
    if (!image->defined || record.pending || record.shapeOps == nullptr) {
        return false;
    }
    double radius = 0;
    double outline = 0;
    pointMetricsOf(image, radius, outline);
    // A radius of 2.5 gives a reach of 4: the radius is rounded up to 3, and one pixel is added.
    probe.pointReach = static_cast<int>(std::ceil(radius)) + 1;
    probe.tolerance = pickToleranceInSketch();
    forEachIterateRecord(image, probeRecord, &probe);
    return probe.hit;
}

bool iterateImageHitTest(Point16 point, GObj* image) {
    ImageProbe probe{image, point, kEmptyRect16, false, 0, 0, false};
    return probeImage(image, probe);
}

bool iterateImageMeetsRect(const Rect16& rect, GObj* image) {
    ImageProbe probe{image, Point16{}, rect, true, 0, 0, false};
    return probeImage(image, probe);
}

float iterateImageOpacity(const GObj* image) {
    const GObj* traced = tracedOf(image);
    if (traced != nullptr && kindClass(traced->kind).defaultOpacity != nullptr) {
        return kindClass(traced->kind).defaultOpacity(traced);
    }
    return 1.0f;
}

int iterateImageStyleFlags(const GObj* image) {
    const GObj* traced = tracedOf(image);
    if (traced == nullptr || kindClass(traced->kind).styleFlags == nullptr) {
        return 0;
    }
    const int flags = kindClass(traced->kind).styleFlags(traced);
    // Clears the left-out bits and keeps the others: for a polygon, 0x2B becomes 0x03.
    return traced->kind == kind::Polygon ? flags & ~kPolygonStyleLeftOut : flags;
}

// Images are computed again whenever their map is: a document keeps no
// records of them, and the hook is here to say so.
VqdErrTag iterateImageWriteHook(GObj*, KindWriteCall&) {
    return 0;
}

}  // namespace

int iterateImageParentChange(const GObj* image, const GObj* newPreImage) {
    return shapeClassParentChange(iterateImageRecord(image).shapeClass, newPreImage);
}

bool isToolGiven(const GObj* map) {
    return givenIndexOf(*map) != kNotAGiven;
}

void settleMapDepth(GObj* map) {
    MapRecord& record = mapRecord(map);
    const std::int32_t limit = pointLimit();
    // With two maps, a limit of 1000 and a requested depth of 12, the depth becomes 8 and the
    // image count 510, since depth 9 would need 1022. A negative request becomes 0, with no
    // images.
    const std::int32_t depth =
        std::min(std::max(0, record.depth), deepestIterationDepth(record.mapCount, limit));
    record.depth = depth;
    record.imageCount = iterationImageCount(record.mapCount, depth);
}

bool resizeIterateImage(GObj* image, std::int32_t count) {
    IterateImageRecord& record = iterateImageRecord(image);
    // An array of the right capacity is kept as it is, including its records and written count.
    if (record.images != nullptr && record.capacity == count) {
        return true;
    }
    const ShapeOps* row = record.shapeOps;
    // A count of zero or less empties the image and succeeds. A positive count for a class that
    // cannot allocate also empties it, but reports failure.
    if (row == nullptr || row->allocate == nullptr || count <= 0) {
        freeImages(record);
        return count <= 0;
    }
    void* fresh = row->allocate(static_cast<std::size_t>(count), static_cast<std::size_t>(record.stride));
    if (fresh == nullptr) {
        return false;
    }
    // The old array is released only once the new one exists, which is what lets a failed
    // allocation leave the image unchanged. Releasing also resets the capacity, so the new values
    // must be stored after it.
    freeIterateImage(image);
    record.images = static_cast<std::byte*>(fresh);
    record.capacity = count;
    return true;
}

void installIterationKinds() {
    KindClass& map = kindClassForSetup(kind::Map);
    map.recordSize = sizeof(GObj) + sizeof(MapRecord);
    map.initData = initMapKind;
    map.freeData = freeMapKind;
    map.streamData = streamMapSettings;
    KindClass& image = kindClassForSetup(kind::IterateImage);
    image.recordSize = sizeof(GObj) + sizeof(IterateImageRecord);
    image.initData = initIterateImage;
    image.freeData = freeIterateImage;
    image.writeHook = iterateImageWriteHook;
    image.hitTest = iterateImageHitTest;
    image.meetsRect = iterateImageMeetsRect;
    image.defaultOpacity = iterateImageOpacity;
    image.styleFlags = iterateImageStyleFlags;
    // Only the pre-image (parent 0) is held to the image's shape class.
    image.parentChange = [](const GObj* obj, int position, const GObj* parent) {
        return position == 0 ? iterateImageParentChange(obj, parent) : 0;
    };
    image.colourClass = [](const GObj*) { return kImageColourClass; };
}

}  // namespace trellion
