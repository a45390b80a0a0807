/*
 * Works out where a picture lies on the sketch. The placement, six numbers that map image pixels
 * to sketch coordinates, is the source; corners, bounds and the defined flag are derived from it
 * by updatePictureGeometry. The compute functions each build a placement from the parents and then
 * go through that function, so a new one must do the same. In a product of placements the
 * right-hand factor is applied first.
 */
#include "actions/pictures/placement/picture_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/pictures/images/picture_crop.h"
#include "actions/pictures/picture_data.h"
#include "core/memory/list_arena.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/transform/transform_extra.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"

namespace trellion {

namespace {

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

DPoint roundedClamped(DPoint p) {
    const auto clamp = [](double v) {
        return std::clamp(roundHalfUp(v), -double{kSketchCoordinateLimit},
                          double{kSketchCoordinateLimit});
    };
    return DPoint{clamp(p.x), clamp(p.y)};
}

DPoint parentLocation(GObj* const* parents, int i) {
    return pointData(parents[i]).location;
}

// A coordinate that is not a number fails the comparison too, and so counts as outside.
bool insideSketch(DPoint p) {
    return std::fabs(p.x) <= kSketchCoordinateLimit && std::fabs(p.y) <= kSketchCoordinateLimit;
}

}  // namespace

bool updatePictureGeometry(GObj* picture) {
    PictureKindData& data = pictureData(picture);
    const double w = data.imageWidth;
    const double h = data.imageHeight;
    // This order fixes the corner numbers used elsewhere: 1 ends the top edge that starts at 0,
    // and 3 ends the left side.
    const DPoint pixels[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    DPoint corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = applyPlacement(data.placement, pixels[i]);
        if (!insideSketch(corners[i])) {
            // One far corner is enough to undefine the picture. Corners and bounds keep their
            // earlier values, so they mean nothing until defined is 1 again.
            picture->defined = 0;
            return false;
        }
    }
    std::copy(corners, corners + 4, data.corners);
    double left = corners[0].x;
    double right = left;
    double top = corners[0].y;
    double bottom = top;
    for (const DPoint& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    Rect16 box{static_cast<std::int16_t>(roundHalfUp(left)),
               static_cast<std::int16_t>(roundHalfUp(top)),
               static_cast<std::int16_t>(roundHalfUp(right)),
               static_cast<std::int16_t>(roundHalfUp(bottom))};
    // The test is on rounded edges: a picture from 10.2 to 10.4 has both at 10 and is undefined,
    // though its true width is not zero.
    if (box.left == box.right || box.top == box.bottom) {
        picture->defined = 0;
        return false;
    }
    insetRect16(box, -kPictureBoundsMargin, -kPictureBoundsMargin);
    picture->screenBox = box;
    picture->defined = 1;
    return true;
}

void setPicturePlacementFromRect(double left, double top, double right, double bottom,
                                 GObj* picture) {
    PictureKindData& data = pictureData(picture);
    data.placement =
        rectPlacement(left, top, right, bottom, data.imageWidth, data.imageHeight);
    updatePictureGeometry(picture);
}

void movePictureTo(double x, double y, GObj* picture) {
    PictureKindData& data = pictureData(picture);
    // The point is the new top left of the bounds, margin included. With the box at 100 and x at
    // 130, the placement shifts by 30. As the shift is taken from the rounded box, any fraction in
    // the placement survives the move.
    data.placement = translationPlacement(x - picture->screenBox.left, y - picture->screenBox.top) *
                     data.placement;
    updatePictureGeometry(picture);
}

PictureScale pictureScaleOf(const GObj* picture) {
    const ListRef extra = picture->constructionData;
    int count = 0;
    listCount(extra, &count);
    if (count < 3) {
        return PictureScale{};
    }
    return PictureScale{transformExtraValue(extra, 0), transformExtraValue(extra, 1),
                        transformExtraValue(extra, 2)};
}

void setPictureScale(GObj* picture, const PictureScale& scale) {
    int count = 0;
    listCount(picture->constructionData, &count);
    // A picture whose list has no room for the three values is left alone, so updatePictureScale
    // may be called for it.
    if (count < 3) {
        return;
    }
    setTransformExtraValue(picture->constructionData, 0, scale.sx);
    setTransformExtraValue(picture->constructionData, 1, scale.sy);
    setTransformExtraValue(picture->constructionData, 2, scale.radians);
}

void updatePictureScale(GObj* picture) {
    const PictureKindData& data = pictureData(picture);
    const DPoint top{data.corners[1].x - data.corners[0].x, data.corners[1].y - data.corners[0].y};
    const DPoint side{data.corners[3].x - data.corners[0].x,
                      data.corners[3].y - data.corners[0].y};
    PictureScale scale;
    // Scale is edge length over pixel count: a top edge of (120, 160) is 200 long, so an image 100
    // pixels wide has sx 2. The corners must be up to date before this is read.
    scale.sx = data.imageWidth != 0 ? std::hypot(top.x, top.y) / data.imageWidth : 1.0;
    scale.sy = data.imageHeight != 0 ? std::hypot(side.x, side.y) / data.imageHeight : 1.0;
    scale.radians = std::atan2(top.y, top.x);
    setPictureScale(picture, scale);
}

const PicturePlacement* currentPictureInverse(GObj* picture) {
    PictureKindData& data = pictureData(picture);
    // The inverse is kept for one value of computeCount, and a failed inversion is remembered
    // likewise. A placement changed without a new count is not noticed here.
    if (data.inverseStamp != picture->computeCount) {
        data.inverseStamp = picture->computeCount;
        data.inverseValid = invertPlacement(data.placement, &data.inverse) ? 1 : 0;
    }
    return data.inverseValid != 0 ? &data.inverse : nullptr;
}

Point16 pictureCornerPoint(const GObj* picture, int corner) {
    const DPoint p = roundedClamped(pictureData(picture).corners[corner]);
    return Point16{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)};
}

void computePictureHung(GObj* picture, GObj* const* parents) {
    const PictureKindData& data = pictureData(picture);
    // The point is the top left corner, and the display size, not the image size, gives the
    // extent: (100.4, 50.6) with 320 × 240 gives a box from (100, 51) to (420, 291).
    const DPoint p = roundedClamped(parentLocation(parents, 0));
    setPicturePlacementFromRect(p.x, p.y, p.x + data.displayWidth, p.y + data.displayHeight,
                                picture);
}

void computePictureCentred(GObj* picture, GObj* const* parents) {
    PictureKindData& data = pictureData(picture);
    const PictureScale scale = pictureScaleOf(picture);
    data.placement = centredPlacement(parentLocation(parents, 0), scale.sx, scale.sy,
                                      scale.radians, data.imageWidth, data.imageHeight);
    updatePictureGeometry(picture);
}

void computePictureBetween(GObj* picture, GObj* const* parents) {
    PictureKindData& data = pictureData(picture);
    const DPoint p = roundedClamped(parentLocation(parents, 0));
    const DPoint q = roundedClamped(parentLocation(parents, 1));
    // The points may be any two opposite corners: (300, 80) and (100, 200) give left 100, top 80
    // and a display size of 200 × 120.
    const double left = std::min(p.x, q.x);
    const double top = std::min(p.y, q.y);
    const double right = std::max(p.x, q.x);
    const double bottom = std::max(p.y, q.y);
    data.displayWidth = static_cast<std::int16_t>(right - left);
    data.displayHeight = static_cast<std::int16_t>(bottom - top);
    if (data.displayWidth == 0 || data.displayHeight == 0) {
        picture->defined = 0;
        return;
    }
    setPicturePlacementFromRect(left, top, right, bottom, picture);
}

void computePictureAcross(GObj* picture, GObj* const* parents) {
    PictureKindData& data = pictureData(picture);
    PicturePlacement placement;
    // The result goes to a local first, so points that span no parallelogram leave the old
    // placement untouched.
    if (!parallelogramPlacement(parentLocation(parents, 0), parentLocation(parents, 1),
                                parentLocation(parents, 2), data.imageWidth, data.imageHeight,
                                &placement)) {
        picture->defined = 0;
        return;
    }
    data.placement = placement;
    updatePictureGeometry(picture);
}

void computePictureCropped(GObj* picture, GObj* const* parents) {
    // Undefined until proven otherwise: each early return below then needs no clean-up.
    picture->defined = 0;
    GObj* source = parents[0];
    GObj* interior = parents[1];
    const Rect16& a = interior->screenBox;
    const Rect16& b = source->screenBox;
    if (a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top) {
        return;
    }
    const PicturePlacement* inverse = currentPictureInverse(source);
    PictureKindData& data = pictureData(picture);
    const PictureKindData& from = pictureData(source);
    if (inverse == nullptr || interior->kind != kind::Polygon ||
        imageFromStore(from.imageIndex) == nullptr || imageFromStore(data.imageIndex) == nullptr) {
        return;
    }
    const PolygonGeometry& polygon = polygonData(interior);
    std::vector<DPoint> pixels;
    pixels.reserve(static_cast<std::size_t>(std::max(polygon.count, 0)));
    for (int i = 0; i < polygon.count; ++i) {
        // The outline is taken back into the source's pixels, so the crop works the same on a
        // turned or stretched picture.
        pixels.push_back(applyPlacement(*inverse, polygon.vertices[i]));
    }
    DPoint origin;
    if (!cropPictureImage(from.imageIndex, pixels, &data.imageIndex, &origin)) {
        return;
    }
    const ImageRecord* cropped = imageFromStore(data.imageIndex);
    // The crop's pixel (0, 0) is the source's pixel at origin. With origin (40, 25), the shift by
    // (40, 25) comes first and the source's placement then puts each pixel where it already lay.
    data.placement = from.placement * translationPlacement(origin.x, origin.y);
    data.imageWidth = static_cast<std::int16_t>(cropped->width);
    data.imageHeight = static_cast<std::int16_t>(cropped->height);
    data.displayWidth = data.imageWidth;
    data.displayHeight = data.imageHeight;
    ++data.imageVersion;
    picture->defined = 1;
    updatePictureGeometry(picture);
}

void transformPictureImage(GObj* source, GObj* image, const void* params, TransformMath math) {
    // Three points fix an affine map. A shift by (10, 5) sends them to (10, 5), (11, 5) and (10,
    // 6), from which placementThrough rebuilds it; that map is then applied after the source's
    // placement.
    const DPoint p0 = mapPoint(math, params, DPoint{0, 0});
    const DPoint p1 = mapPoint(math, params, DPoint{1, 0});
    const DPoint p2 = mapPoint(math, params, DPoint{0, 1});
    const PictureKindData& from = pictureData(source);
    PictureKindData& data = pictureData(image);
    const PicturePlacement placement = placementThrough(p0, p1, p2) * from.placement;
    if (image != source) {
        data.displayWidth = from.displayWidth;
        data.displayHeight = from.displayHeight;
        data.imageWidth = from.imageWidth;
        data.imageHeight = from.imageHeight;
    }
    data.placement = placement;
    data.imageVersion = from.imageVersion;
    updatePictureGeometry(image);
}

}  // namespace trellion
