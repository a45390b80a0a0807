// Handler 77, Define Function from Drawing: the selected drawing's top edge
// becomes a function in a coordinate system's units, one undo step. A
// drawing without transparent pixels is a plain rectangle, whose top edge
// says little: the user is asked first.
#include "actions/pictures/picture_kind.h"
#include "commands/handlers/command_handler_list.h"
#include "compute/calculations/picture_function.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_alpha_scan.h"
#include "draw/pictures/images/image_table.h"

namespace trellion {

std::int32_t functionFromDrawingCommand(std::int32_t) {
    Sketch* sketch = currentSketch();
    GObj* drawing = sketch != nullptr ? sketch->firstSelected : nullptr;
    if (drawing == nullptr || drawing->kind != kind::Picture) {
        return 0;
    }
    bool made = false;
    GObj* system = chooseCoordSys({}, true, &made, false);
    if (system == nullptr) {
        return kResultOutOfMemory;
    }
    if (const ImageRecord* image = pictureImageRecord(drawing)) {
        AlphaScan scan;
        if (scanImageAlpha(*image, &scan) > 0 && scan.hasOpaque && !scan.hasTransparent &&
            confirmError(1, kResultSolidRectangle, 0) == 0) {
            return 0;
        }
    }
    std::int16_t status = 0;
    GObj* function = newPictureFunction(drawing, system, &status);
    if (function == nullptr || recordGObjCreationUndo(status, function, true) == nullptr) {
        return kResultOutOfMemory;
    }
    recomputeGObj(function, nullptr, true);
    deselectAll();
    selectGObj(function);
    return 0;
}

}  // namespace trellion
