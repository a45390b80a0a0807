/*
 * Connects pictures to the rest of the engine by filling the function tables through which the
 * model, document and compute layers call. installPictures sets them in one run, beginning with
 * the kind's own entries. Where a table's signature differs from the picture function behind it, a
 * small lambda reorders the arguments or picks out the field.
 */
#include "actions/pictures/pictures_startup.h"

#include <algorithm>

#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/images/picture_values.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_kind.h"
#include "actions/pictures/picture_storage.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "actions/pictures/placement/picture_handle_drag.h"
#include "actions/pictures/placement/picture_pick_region.h"
#include "compute/compute_services.h"
#include "document/records/picture_records.h"
#include "model/model_services.h"
#include "model/order/picture_hooks.h"

namespace trellion {

void installPictures() {
    installPictureKind();
    installPicturePickRegion();
    ModelServices& model = modelServices();
    // Motions drive only pictures that hang on points.
    model.pictureAnimatable = [](const GObj* picture) {
        // The kind is tested first, so that pictureData is not asked about an object of another
        // kind.
        return picture->kind == kind::Picture && pictureData(picture).attached != 0;
    };
    setPictureHooks({.swapPlacement = swapPicturePlacementUndo,
                     .swapImage = swapPictureImageUndo,
                     .releaseImage = releasePictureImageUndo,
                     .moveTo = [](GObj* picture, double x, double y) { movePictureTo(x, y, picture); },
                     .placement =
                         [](const GObj* picture, double out[6]) {
                             std::copy_n(pictureData(picture).placement.m, 6, out);
                         },
                     .setPlacement =
                         [](GObj* picture, const double placement[6]) {
                             std::copy_n(placement, 6, pictureData(picture).placement.m);
                             // Corners, bounds and the defined flag all derive from the placement
                             // and would be stale without this call.
                             updatePictureGeometry(picture);
                         },
                     .updateAttachedFlag = [](GObj* picture) { updatePictureAttachedFlag(picture, true); },
                     .fitCentredScale = updatePictureScale});
    setPictureObjectHooks(
        {.imageIndex = [](const GObj* picture) { return pictureData(picture).imageIndex; },
         .readImageRecord = readPictureImageRecord});
    // The table is copied, given one entry and set back whole, so the entries it already had are
    // kept.
    ComputeServices compute = computeServices();
    compute.samplePictureValues = samplePictureValues;
    setComputeServices(compute);
}

}  // namespace trellion
