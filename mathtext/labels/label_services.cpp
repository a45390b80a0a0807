/*
 * Fills the model's service table with the label functions, so the model reaches labels through
 * those entries; two local adapters cover releasing and measuring, which each take two steps.
 */
#include "mathtext/labels/label_services.h"

#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_census.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mathtext_state.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

void releaseLabel(ObjectLabel* label) {
    // A label whose object goes cannot stay under the pointer.
    LabelDrag& drag = mathTextState().labelDrag;
    // Only the label is passed in, so the drag is matched by the label's address inside its
    // object.
    if (drag.object != nullptr && &drag.object->label == label) {
        drag = LabelDrag{};
    }
    freeLabelTextRecord(label);
}

// False keeps a layout already measured; remeasureLabel, installed below, forces a new one for a
// label on show and only marks others stale.
void measureLabel(GObj* obj) {
    measureObjectLabel(obj, false);
    clampLabelOffset(obj);
}

}  // namespace

void installLabelServices() {
    ModelServices& services = modelServices();
    services.setupAutomaticLabel = initObjectLabel;
    services.releaseLabel = releaseLabel;
    services.objectAppended = countAppendedName;
    services.placeLabel = updateLabelPosition;
    services.measureLabel = measureLabel;
    services.paintLabel = paintObjectLabel;
    services.resetLabelCounters = resetLabelCounters;
    services.relabelAfterGenusChange = relabelAfterGenusChange;
    services.refreshTextsShowing = refreshTextsShowing;
    setTextCategoryUpdater(kTextGeometric, remeasureLabel);
}

}  // namespace trellion
