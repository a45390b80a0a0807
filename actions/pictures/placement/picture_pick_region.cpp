/*
 * Lets pictures take part in sampling, drawing and hit testing through handlers installed for
 * their shape class. Sampling snapshots the picture into fixed-size records. Drawing and hit
 * testing later read those records back in order, and take the image and its pixel size from the
 * traced picture itself. What differs between copies, the placement, bounds and defined flag,
 * therefore comes from the record, while the image and its size are shared by all copies of a
 * span. Both paths find a copy's quadrilateral by mapping the image's four corners through the
 * record's placement.
 */
#include "actions/pictures/placement/picture_pick_region.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "actions/pictures/picture_data.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/update/output_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/pictures/picture_image_drawing.h"

namespace trellion {

namespace {

// Held inside the 16-bit range, so the cast in roundedClamped cannot overflow: 40000 becomes
// 30000.
constexpr double kCoordinateLimit = 30000;
constexpr std::size_t kRecordBytes = sizeof(PictureRegionRecord);

// Halves round upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2.
std::int16_t roundedClamped(double value) {
    return static_cast<std::int16_t>(
        std::clamp(std::floor(value + 0.5), -kCoordinateLimit, kCoordinateLimit));
}

// The returned pointer is just past the record, so successive samples lie back to back. The bytes
// are copied, so `at` needs no particular alignment.
void* writeRecord(GObj* picture, void* at, void*) {
    const PictureRegionRecord record = pictureRegionRecordOf(picture);
    std::memcpy(at, &record, kRecordBytes);
    return static_cast<std::byte*>(at) + kRecordBytes;
}

SampleWriter beginSampling(GObj*, void*, int) {
    return writeRecord;
}

PictureRegionRecord recordAt(const SampleSpan& samples, std::int32_t i) {
    return samples.recordAt<PictureRegionRecord>(i);
}

// Each defined copy drawn with the picture's image where its record puts it.
void drawCopies(DrawPort* port, GObj* object, const SampleSpan& samples,
                const OutputPlacement* output) {
    const GObj* picture = samples.traced;
    // The kind is checked before pictureData reads the object as a picture.
    if (picture == nullptr || picture->kind != kind::Picture) {
        return;
    }
    const PictureKindData& data = pictureData(picture);
    // In order round the outline from the image's origin, so that neighbours in the array are
    // joined by an edge.
    const DPoint imageCorners[4] = {{0, 0},
                                    {static_cast<double>(data.imageWidth), 0},
                                    {static_cast<double>(data.imageWidth),
                                     static_cast<double>(data.imageHeight)},
                                    {0, static_cast<double>(data.imageHeight)}};
    for (std::int32_t i = 0; i < samples.count; ++i) {
        // A copy, so the output step below leaves the stored sample as it was.
        PictureRegionRecord record = recordAt(samples, i);
        if (record.defined == 0) {
            continue;
        }
        if (output != nullptr) {
            // The rightmost factor acts first: the offset is added in unscaled units and the sum
            // is then scaled. With scale 2 and offset 10, an x of 5 lands on 30.
            record.placement = scalingPlacement(output->scale, output->scale) *
                               translationPlacement(output->offsetX, output->offsetY) *
                               record.placement;
        }
        PictureToDraw shape;
        shape.imageIndex = data.imageIndex;
        std::copy_n(record.placement.m, 6, shape.placement);
        // Taken after the output step, so the frame goes with the image to the printed position.
        for (int k = 0; k < 4; ++k) {
            const DPoint p = applyPlacement(record.placement, imageCorners[k]);
            shape.frame.corners[k] = PointD{p.x, p.y};
        }
        shape.frame.construction = picture->constraint;
        drawPictureObject(port, object, shape);
    }
}

void drawRegion(DrawPort* port, GObj* object, const SampleSpan& samples) {
    drawCopies(port, object, samples, nullptr);
}

void drawRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                         const OutputPlacement& placement) {
    drawCopies(port, object, samples, &placement);
}

// The distance argument is ignored: a point just outside a copy is no hit. The first copy hit ends
// the search, and which one it was is not reported.
bool regionHit(GObj*, const SampleSpan& samples, Point16 point, double) {
    const GObj* picture = samples.traced;
    if (picture == nullptr || picture->kind != kind::Picture) {
        return false;
    }
    const PictureKindData& data = pictureData(picture);
    for (std::int32_t i = 0; i < samples.count; ++i) {
        if (pictureRegionRecordHit(recordAt(samples, i), data.imageWidth, data.imageHeight,
                                   point)) {
            return true;
        }
    }
    return false;
}

}  // namespace

PictureRegionRecord pictureRegionRecordOf(const GObj* picture) {
    PictureRegionRecord record;
    const PictureKindData& data = pictureData(picture);
    record.placement = data.placement;
    record.bounds = grownRect(picture->screenBox, -kPictureBoundsMargin);
    record.defined = picture->defined;
    return record;
}

bool pictureRegionRecordHit(const PictureRegionRecord& record, int width, int height,
                            Point16 point) {
    const Rect16& b = record.bounds;
    // The bounds include all four edges. They reject most points before any corner is mapped, and
    // a point outside them is no hit even if the quadrilateral would contain it.
    if (record.defined == 0 || point.x < b.left || point.x > b.right || point.y < b.top ||
        point.y > b.bottom) {
        return false;
    }
    const DPoint imageCorners[4] = {{0, 0},
                                    {static_cast<double>(width), 0},
                                    {static_cast<double>(width), static_cast<double>(height)},
                                    {0, static_cast<double>(height)}};
    // The polygon test works on 16-bit points, so corners are rounded to whole units; one beyond
    // the limit is pulled in to it, which changes the outline tested.
    Point16 corners[4];
    for (int k = 0; k < 4; ++k) {
        const DPoint p = applyPlacement(record.placement, imageCorners[k]);
        corners[k] = Point16{roundedClamped(p.x), roundedClamped(p.y)};
    }
    return pointInPolygon(point, corners, 4);
}

void installPicturePickRegion() {
    installShapeSampling(kShapePicture, beginSampling, nullptr);
    // Highlighting draws just as plain drawing does; printing alone passes an output placement.
    installShapeDrawing(kShapePicture, ShapeDrawing{.draw = drawRegion,
                                                    .drawHighlight = drawRegion,
                                                    .drawForPrinting = drawRegionForOutput,
                                                    .hitTest = regionHit});
}

}  // namespace trellion
