// Pictures made in the current sketch for tests and benchmarks: a picture of
// the given construction showing a plain image of the given size, computed.
// Free of the test framework.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/update/propagation.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"

namespace trellion::testing {

// An image of one colour (ARGB), in the image table; its index, 0 on failure.
inline int plainImageIndex(int width, int height, std::uint32_t argb) {
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(argb);
    ImageRecord* record = newImageRecordFromImage(std::move(pixels));
    return record != nullptr ? addImageToStore(record, false) : 0;
}

// Free pictures take the rectangle (x, y, w, h scaled to it); the others
// their parents. A centred picture starts at scale 1, angle 0.
inline GObj* pictureInSketch(ConstraintId construction, std::initializer_list<GObj*> parents,
                             int width = 40, int height = 30, double x = 0, double y = 0,
                             std::uint32_t argb = 0xFF336699) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        listAppendPointer(&list, parent);
    }
    ListRef extra = 0;
    if (construction == constraint::PictureCenteredOnOnePoint) {
        newListWithCount(3, &extra, 3);
    }
    const auto w = static_cast<std::int16_t>(width);
    const auto h = static_cast<std::int16_t>(height);
    const PictureSetup setup{w, h, w, h};
    std::int16_t status = 0;
    GObj* picture =
        newPictureObject(construction, list, extra, &setup, genus::ImportedPicture, &status);
    if (picture == nullptr) {
        return nullptr;
    }
    if (construction == constraint::PictureCenteredOnOnePoint) {
        setPictureScale(picture, PictureScale{});
    }
    if (construction != constraint::PictureCroppedByInterior) {
        setPictureImage(picture, plainImageIndex(width, height, argb));
    }
    if (construction == constraint::Free) {
        setPicturePlacementFromRect(x, y, x + width, y + height, picture);
    }
    recomputeGObj(picture, nullptr, true);
    return picture;
}

}  // namespace trellion::testing
