#include "actions/pictures/images/picture_recolor.h"

#include <algorithm>
#include <new>
#include <vector>

#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_kind.h"
#include "actions/pictures/picture_undo_record.h"
#include "model/constraints/genus.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_image_pixels.h"

namespace trellion {

namespace {

constexpr std::int32_t kChangeUndoAction = 28;

// A new image of the picture's pixels in the colour, in the table (one
// reference for the caller); 0 when it cannot be made or shows nothing new.
int recolouredImage(const GObj* picture, ColorRef colour) {
    const int current = pictureData(picture).imageIndex;
    const ImageRecord* source = imageFromStore(current);
    if (source == nullptr) {
        return 0;
    }
    auto* record = new (std::nothrow) ImageRecord;
    if (record == nullptr || !setPictureImagePixels(record, *source, colour)) {
        delete record;
        return 0;
    }
    const int index = addImageToStore(record, false);
    if (index == 0) {
        delete record;
        return 0;
    }
    // Equal images share a slot: the same index means the same pixels.
    if (index == current) {
        releaseImage(index);
        return 0;
    }
    return index;
}

// The picture shows the image (whose reference it takes over) in the colour.
void showImageInColour(GObj* picture, int index, ColorRef colour) {
    picture->color = colour;
    setPictureImage(picture, index);
    propagatePictureColor(picture);
}

// Each drawing with the image and colour it does not show now; undo and
// redo exchange them. Every image named here holds one reference.
struct RecolourStep {
    GObj* picture;
    int imageIndex;
    ColorRef colour;
};
using RecolourSteps = std::vector<RecolourStep>;

void exchange(RecolourSteps& steps) {
    for (RecolourStep& step : steps) {
        const int shown = pictureData(step.picture).imageIndex;
        const ColorRef colour = step.picture->color;
        showImageInColour(step.picture, step.imageIndex, step.colour);
        step.imageIndex = shown;
        step.colour = colour;
    }
}

void releaseSteps(RecolourSteps* steps) {
    for (const RecolourStep& step : *steps) {
        releaseImage(step.imageIndex);
    }
    delete steps;
}

int recolourUndo(void* data, int message, UndoCallbackName*) {
    auto* steps = static_cast<RecolourSteps*>(data);
    if (message == 0 || message == 1) {
        releaseSteps(steps);
    } else if (message == 2 || message == 3) {
        exchange(*steps);
    }
    return 0;
}

struct CallbackWords {
    void* data;
    UndoCallbackProc procedure;
};

}  // namespace

int replacePictureImageData(GObj* object, ColorRef colour) {
    GObj* picture = resolvePictureObject(object);
    if (picture == nullptr) {
        return 0;
    }
    const int index = recolouredImage(picture, colour);
    if (index == 0) {
        return 0;
    }
    const int old = pictureData(picture).imageIndex;
    showImageInColour(picture, index, colour);
    releaseImage(old);
    return 1;
}

void propagatePictureColor(GObj* picture) {
    GObj* start = picture;
    collectDependents(&start, true);
    for (GObj* d = start; d != nullptr; d = d->chainLink) {
        if (d != picture && resolvePictureObject(d) == picture && d->color != picture->color) {
            d->color = picture->color;
            invalidateGObj(d);
        }
    }
}

int recolorDrawings(std::span<GObj* const> objects, ColorRef colour) {
    auto* steps = new (std::nothrow) RecolourSteps;
    if (steps == nullptr) {
        return 0;
    }
    for (GObj* object : objects) {
        GObj* picture = resolvePictureObject(object);
        if (picture == nullptr || !genusIsA(picture->genus, genus::Drawing) ||
            std::any_of(steps->begin(), steps->end(),
                        [picture](const RecolourStep& s) { return s.picture == picture; })) {
            continue;
        }
        if (const int index = recolouredImage(picture, colour); index != 0) {
            steps->push_back({picture, index, colour});
        }
    }
    const int count = static_cast<int>(steps->size());
    if (count == 0) {
        delete steps;
        return 0;
    }
    const CallbackWords words{steps, recolourUndo};
    if (!pushPictureUndo(undo_type::Callback, kChangeUndoAction, words, true,
                         kPictureUndoSelectionNoun)) {
        releaseSteps(steps);
        return 0;
    }
    return count;
}

}  // namespace trellion
