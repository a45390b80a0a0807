/*
 * Defines how pictures behave as a kind of object: setting up and freeing their data, hit testing,
 * and the table of callbacks that installPictureKind fills in. Each picture with an image holds
 * one reference to its table entry, taken in initPictureKindData or sharePictureImage and given
 * back in freePictureKindData. Derived pictures take their image and sizes from the first parent,
 * so parents must be set up before children. Hit tests map the pointer back through the inverse
 * placement and read the image's alpha.
 */
#include "actions/pictures/picture_kind.h"

#include <QImage>

#include <cmath>

#include "actions/pictures/images/picture_crop.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_draw_slots.h"
#include "actions/pictures/picture_part_ops.h"
#include "actions/pictures/picture_storage.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "actions/pictures/placement/picture_handle_drag.h"
#include "actions/pictures/placement/picture_mesh.h"
#include "core/memory/list_arena.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_frame_drawing.h"
#include "model/constraints/constraint_functions.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::int32_t kPictureLayer = 1;
// Alpha above this is opaque enough to be hit.
constexpr int kHitAlphaFloor = 0x0F;

// Relies on the four point constructions having consecutive ids, from PictureHungOnOnePoint to
// PictureAcrossThreePoints.
bool placedByPoints(ConstraintId c) {
    return c >= constraint::PictureHungOnOnePoint && c <= constraint::PictureAcrossThreePoints;
}

// Drops the fraction: a tolerance of 5.7 counts as 5.
int pickTolerancePixels() {
    return static_cast<int>(pickToleranceInSketch());
}

int pictureStyleFlags(const GObj* picture) {
    return genusIsA(picture->genus, genus::Drawing) ? kStyleHasOpacity | kStyleHasColour
                                                    : kStyleHasOpacity;
}

}  // namespace

// Everything that is neither free nor placed by points counts as derived, pictures cropped by an
// interior included.
bool isDerivedPictureType(ConstraintId construction) {
    return construction != constraint::Free && !placedByPoints(construction);
}

const ImageRecord* pictureImageRecord(const GObj* picture) {
    return imageFromStore(pictureData(picture).imageIndex);
}

// Overwrites the whole kind data without releasing an image, so it is meant for an object that
// holds none yet. False means only that the copy for a cropped picture could not be made;
// imageIndex is then 0.
bool initPictureKindData(GObj* picture, void* argument) {
    if (picture == nullptr) {
        return true;
    }
    PictureKindData& data = pictureData(picture);
    data = PictureKindData{};
    // One off the current compute count, so the stamp cannot pass for an inverse made at this
    // count.
    data.inverseStamp = picture->computeCount - 1;
    if (argument != nullptr) {
        const auto& setup = *static_cast<const PictureSetup*>(argument);
        data.displayWidth = setup.displayWidth;
        data.displayHeight = setup.displayHeight;
        data.imageWidth = setup.imageWidth;
        data.imageHeight = setup.imageHeight;
    }
    GObj* first = listPointer<GObj>(picture->parents, 0);
    const bool firstIsPicture = first != nullptr && first->kind == kind::Picture;
    // Has to be tested ahead of the derived case, which it also satisfies: a crop needs an entry
    // of its own, since its pixels change with the polygon, while other derived pictures share
    // their parent's. In sketch modes not listed here the crop starts with no image and the sizes
    // from the setup.
    if (picture->constraint == constraint::PictureCroppedByInterior) {
        const Sketch* sketch = currentSketch();
        const std::int32_t mode = sketch != nullptr ? sketch->mode : kSketchPage;
        const bool copiesImage = mode == kSketchPage || mode == kSketchReadingPage ||
                                 mode == kSketchApplyingTool || mode == kSketchInsertingStored;
        if (copiesImage && firstIsPicture) {
            const PictureKindData& from = pictureData(first);
            data.imageIndex = copyImageAsUnique(from.imageIndex);
            if (data.imageIndex == 0) {
                return false;
            }
            data.displayWidth = from.displayWidth;
            data.displayHeight = from.displayHeight;
            data.imageWidth = from.imageWidth;
            data.imageHeight = from.imageHeight;
        }
    } else if (isDerivedPictureType(picture->constraint) && firstIsPicture) {
        const PictureKindData& from = pictureData(first);
        data.displayWidth = from.displayWidth;
        data.displayHeight = from.displayHeight;
        data.imageWidth = from.imageWidth;
        data.imageHeight = from.imageHeight;
        data.imageIndex = from.imageIndex;
        // The shared entry is counted once more for this picture, matching the release in
        // freePictureKindData.
        retainImage(data.imageIndex);
        data.imageVersion = from.imageVersion;
    }
    updatePictureAttachedFlag(picture, false);
    return true;
}

void freePictureKindData(GObj* picture) {
    PictureKindData& data = pictureData(picture);
    releaseImage(data.imageIndex);
    // With the index cleared, a repeated call cannot give back the same reference twice.
    data.imageIndex = 0;
}

// Point placement sets the flag and a free picture clears it; any other picture copies the flag of
// its first parent, or gets 0 if that is no picture. A translated copy of a picture hung on a
// point is thus attached too.
void updatePictureAttachedFlag(GObj* picture, bool recursive) {
    PictureKindData& data = pictureData(picture);
    if (placedByPoints(picture->constraint)) {
        data.attached = 1;
    } else if (picture->constraint == constraint::Free) {
        data.attached = 0;
    } else {
        const GObj* first = listPointer<GObj>(picture->parents, 0);
        data.attached =
            first != nullptr && first->kind == kind::Picture ? pictureData(first).attached : 0;
    }
    if (!recursive) {
        return;
    }
    // Runs after this picture's own flag is set, because the children read it.
    for (GObj* child : listPointers<GObj>(picture->children)) {
        if (child->kind == kind::Picture) {
            updatePictureAttachedFlag(child, true);
        }
    }
}

// Moves only the image reference; the sizes and imageVersion of the target stay as they were. A
// null source leaves the target without an image.
void sharePictureImage(GObj* target, const GObj* source) {
    PictureKindData& data = pictureData(target);
    releaseImage(data.imageIndex);
    data.imageIndex = source != nullptr ? pictureData(source).imageIndex : 0;
    retainImage(data.imageIndex);
}

// Walks up to the picture an object ultimately shows: for an iterate image of a translated drawing
// it goes to the translated picture, then to the drawing, and returns that. Null when the chain
// meets an object that stands for no picture.
GObj* resolvePictureObject(GObj* object) {
    // Each step goes to a parent, which lies earlier in the chain, so the
    // walk ends.
    while (object != nullptr) {
        if (object->kind == kind::Picture) {
            if (!isDerivedPictureType(object->constraint)) {
                return object;
            }
            object = listPointer<GObj>(object->parents, 0);
        } else if (genusIsA(object->genus, genus::CustomTransformedPictureImage)) {
            // Objects of this genus have the picture as their second parent, unlike the other
            // cases, which use the first.
            object = listPointer<GObj>(object->parents, 1);
        } else if (object->constraint == constraint::IterateImage ||
                   object->constraint == constraint::GeomLocus ||
                   object->constraint == constraint::ParametricLocus ||
                   object->constraint == constraint::CustomTransformedPath) {
            object = listPointer<GObj>(object->parents, 0);
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

// Falls back to ImportedPicture for any code that does not lead to an accepted picture genus, so
// the result is always usable as one.
GenusId pictureGenusForFormat(std::int32_t code) {
    if (code > 100) {
        return genus::ImportedPicture;
    }
    const GenusId g = genusFromStoredId(code);
    if (g == 92 || g >= 77 || !genusIsA(g, genus::ImportedPicture)) {
        return genus::ImportedPicture;
    }
    return g;
}

// Tests an n by n square of sketch points around the pointer, and one sufficiently opaque pixel is
// enough. For n = 5 and x = 100 it covers 98 to 102; for n = 4, 98 to 101. With n = 0 nothing is
// hit.
bool pictureAlphaHit(Point16 point, const ImageRecord& image, const PicturePlacement& inverse) {
    const int n = pickTolerancePixels();
    const QImage pixels = image.pixels();
    const int w = pixels.width();
    const int h = pixels.height();
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const DPoint at{double(point.x - n / 2 + column), double(point.y - n / 2 + row)};
            const DPoint pixel = applyPlacement(inverse, at);
            const double u = std::floor(pixel.x + 0.5);
            const double v = std::floor(pixel.y + 0.5);
            // The range is checked while the values are still doubles, so a far-off or NaN
            // position is never cast to int or used to read a pixel.
            if (u >= 0 && v >= 0 && u < w && v < h &&
                qAlpha(pixels.pixel(static_cast<int>(u), static_cast<int>(v))) >
                    kHitAlphaFloor) {
                return true;
            }
        }
    }
    return false;
}

// Gives the corner index 0 to 3, or -1. Only a selected, selectable picture has handles to catch,
// and only at the corners its construction allows. Where handles overlap, the lowest index wins.
int hitPictureHandle(Point16 point, GObj* picture) {
    if (!isSelectedGObj(*picture) || picture->selectable == 0) {
        return -1;
    }
    const std::uint8_t corners = pictureCornersWithHandles(picture->constraint);
    const int half = pickTolerancePixels() / 2;
    for (int i = 0; i < 4; ++i) {
        if ((corners & (1u << i)) == 0) {
            continue;
        }
        const Point16 c = pictureCornerPoint(picture, i);
        // A tolerance of 5 gives half = 2, so the pointer may be up to 2 away in each direction.
        if (std::abs(c.x - point.x) <= half && std::abs(c.y - point.y) <= half) {
            return i;
        }
    }
    return -1;
}

// Without an inverse or pixels in memory the alpha test is passed over, but the handles can still
// be caught, as they can where the image's corners are transparent.
bool hitTestPicture(Point16 point, GObj* picture) {
    const PicturePlacement* inverse = currentPictureInverse(picture);
    const ImageRecord* image = pictureImageRecord(picture);
    if (inverse != nullptr && image != nullptr && image->memoryImage != nullptr &&
        pictureAlphaHit(point, *image, *inverse)) {
        return true;
    }
    return hitPictureHandle(point, picture) >= 0;
}

// Tests the four edges and not the interior: a rectangle lying wholly inside the picture, clear of
// its edges, does not count as meeting it.
bool pictureMeetsRect(const Rect16& rect, GObj* picture) {
    Point16 c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = pictureCornerPoint(picture, i);
    }
    return segmentMeetsRect(rect, c[3], c[0]) || segmentMeetsRect(rect, c[0], c[1]) ||
           segmentMeetsRect(rect, c[1], c[2]) || segmentMeetsRect(rect, c[2], c[3]);
}

void installPictureKind() {
    KindClass& c = kindClassForSetup(kind::Picture);
    // The record has room for the common object and the picture's own data together, so a field
    // added to PictureKindData is allowed for here.
    c.recordSize = sizeof(GObj) + sizeof(PictureKindData);
    c.initData = initPictureKindData;
    c.freeData = freePictureKindData;
    c.hitTest = hitTestPicture;
    c.meetsRect = pictureMeetsRect;
    c.draw = drawPictureGObj;
    c.drawSelection = drawPictureSelection;
    c.drawForOutput = drawPictureForOutput;
    c.transferPosition = streamPictureGeometry;
    c.writeHook = pictureWriteHook;
    c.transformImage = [](GObj* source, GObj* image, const void* params, TransformMath math) {
        transformPictureImage(source, image, params, math);
    };
    c.streamData = streamPictureKindData;
    c.layer = kPictureLayer;
    c.styleFlags = pictureStyleFlags;
    c.colourClass = [](const GObj*) { return kPictureColourClass; };
    c.clickTracker = pictureClickTracker;
    c.partOps = [](const GObj*) { return &picturePartOps(); };
    // Compute functions are registered by construction, not by kind, so a new way of placing
    // pictures needs its own entry here or elsewhere.
    setConstraintCompute(constraint::PictureHungOnOnePoint, computePictureHung);
    setConstraintCompute(constraint::PictureCenteredOnOnePoint, computePictureCentred);
    setConstraintCompute(constraint::PictureBetweenTwoPoints, computePictureBetween);
    setConstraintCompute(constraint::PictureAcrossThreePoints, computePictureAcross);
    setConstraintCompute(constraint::PictureCroppedByInterior, computePictureCropped);
    setConstraintCompute(constraint::CustomTransformedPicture_C, computeCustomTransformedPicture);
}

}  // namespace trellion
