// Handler 75, Crop Picture to Polygon: of the two selected objects, the
// picture is cropped by the polygon into a new picture, and the source
// blinks out and is hidden; one undo step. A crop that would show nothing yet is made only
// when the user asks for it.
#include "actions/buttons/button_services.h"
#include "commands/handlers/command_handler_list.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr int kCropBlinkStyle = 4;
}  // namespace

std::int32_t cropPictureCommand(std::int32_t argument) {
    Sketch* sketch = currentSketch();
    GObj* a = sketch != nullptr ? sketch->firstSelected : nullptr;
    GObj* b = a != nullptr ? a->nextSelected : nullptr;
    if (b == nullptr || b->nextSelected != nullptr) {
        return 0;
    }
    GObj* picture = a->kind == kind::Picture ? a : b;
    GObj* polygon = picture == a ? b : a;
    if (picture->kind != kind::Picture || polygon->kind != kind::Polygon) {
        return 0;
    }
    bool asked = false;
    if (argument == 0 && (!picture->defined || !polygon->defined ||
                          !rectsIntersect(picture->screenBox, polygon->screenBox))) {
        if (confirmError(1, kResultPictureOutsidePolygon, 0) == 0) {
            return 0;
        }
        asked = true;
    }
    ListRef parents = 0;
    if (listAppendPointer(&parents, picture) == 0 || listAppendPointer(&parents, polygon) == 0) {
        freeList(&parents);
        return kResultOutOfMemory;
    }
    std::int16_t status = kCreatedNew;
    GObj* cropped = newGObjOfConstraint(kShown, parents, constraint::PictureCroppedByInterior,
                                        nullptr, 0, true, false, &status);
    if (cropped == nullptr) {
        return kResultOutOfMemory;
    }
    recomputeGObj(cropped, nullptr, true);
    if (asked || argument != 0 || status != kCreatedNew) {
        deselectAll();
        if (cropped->defined) {
            selectGObj(cropped);
        }
        return 0;
    }
    deselectAll();
    selectGObj(cropped);
    // The source blinks out before it is hidden, so the eye finds where the
    // crop came from; the new picture and the hidden source are undone
    // together.
    auto hideSource = [picture, cropped] {
        setGObjHidden(picture, kHiddenByUser, false);
        if (auto refresh = modelServices().refreshHideShowButtons) {
            refresh(picture);
        }
        GObj* made = cropped;
        GObj* hidden = picture;
        const ObjectListPart parts[] = {{undo_type::Created, &made, 1}, {undo_type::Hidden, &hidden, 1}};
        // Named after the new picture alone: "Construct Picture".
        const UndoRecordHeader name{static_cast<std::int32_t>(undo_type::Created),
                                    undoNounCode(genus::ImportedPicture, 1)};
        if (pushObjectListRecord(name, parts, 2) == 0) {
            setGObjHidden(picture, kShown, false);
            destroyGObj(cropped, true, true);
            alertError(kResultOutOfMemory, 0);
        }
    };
    if (auto blink = buttonServices().blinkObjects) {
        blink(&picture, 1, kCropBlinkStyle, false, hideSource);
    } else {
        hideSource();
    }
    return 0;
}

}  // namespace trellion
