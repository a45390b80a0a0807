// The Picture kind (kind 16): a raster image of the image table placed on
// the sketch. This file holds its kind-table entries and the small questions
// other modules ask of pictures.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"

namespace trellion {

struct GObj;
struct ImageRecord;
struct PicturePlacement;

bool initPictureKindData(GObj* picture, void* argument);
void freePictureKindData(GObj* picture);

// A hit on an opaque pixel, or on a corner handle.
bool hitTestPicture(Point16 point, GObj* picture);
bool pictureMeetsRect(const Rect16& rect, GObj* picture);
// Whether a grid of n × n points about the point (n the pick tolerance in
// pixels) meets an image pixel of alpha 16 or more.
bool pictureAlphaHit(Point16 point, const ImageRecord& image, const PicturePlacement& inverse);
// The corner handle under the point (0 to 3), or -1: only a selected,
// selectable picture has handles.
int hitPictureHandle(Point16 point, GObj* picture);

// False for free pictures and those placed by points (0, 96 to 99).
bool isDerivedPictureType(ConstraintId construction);
// The picture whose image the object shows, or null.
GObj* resolvePictureObject(GObj* object);
// The genus of a picture made from an image of a clipboard or file format.
GenusId pictureGenusForFormat(std::int32_t code);
void updatePictureAttachedFlag(GObj* picture, bool recursive);
// The target releases its image and shows the source's.
void sharePictureImage(GObj* target, const GObj* source);
// The image record the picture shows; null for none.
const ImageRecord* pictureImageRecord(const GObj* picture);

void installPictureKind();

}  // namespace trellion
