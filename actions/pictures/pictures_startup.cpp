#include "actions/pictures/pictures_startup.h"

#include "actions/pictures/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_handle_drag.h"
#include "actions/pictures/picture_kind.h"
#include "actions/pictures/picture_storage.h"
#include "document/picture_records.h"
#include "model/model_services.h"

namespace trellion {

void installPictures() {
    installPictureKind();
    ModelServices& model = modelServices();
    // Motions drive only pictures that hang on points.
    model.pictureAnimatable = [](const GObj* picture) {
        return picture->kind == kind::Picture && pictureData(picture).attached != 0;
    };
    model.swapPicturePlacement = swapPicturePlacementUndo;
    model.swapPictureImage = swapPictureImageUndo;
    model.releasePictureImageUndo = releasePictureImageUndo;
    setPictureObjectHooks(
        {.imageIndex = [](const GObj* picture) { return pictureData(picture).imageIndex; },
         .readImageRecord = readPictureImageRecord});
}

}  // namespace trellion
