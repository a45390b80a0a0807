// The Graph menu's grid forms and the dotted grid on the marked coordinate
// system, each one undo step.
#include <new>

#include "commands/command_entries.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/undo_list.h"
#include "core/list_arena.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_changes.h"
#include "model/coordinates/grid_visibility.h"
#include "model/creation/undo_records.h"
#include "model/kinds/axis_data.h"
#include "model/objects/gobj.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {

constexpr std::int32_t kToggleTrigonometric = 3;
constexpr std::int32_t kChangeGridStyleName = 32;

bool axisTrig(GObj* system, int index) {
    int count = 0;
    listCount(system->parents, &count);
    GObj* axis = index < count ? listPointer<GObj>(system->parents, index) : nullptr;
    return axis != nullptr && axis->kind == kind::Axis && axisData(axis).trigonometric != 0;
}

struct DottedGridStep {
    GObj* system;
    std::int32_t dotted;
    std::int32_t hidden;
};

int dottedGridStep(void* data, int message, UndoCallbackName* name) {
    auto* step = static_cast<DottedGridStep*>(data);
    switch (message) {
        case 0:
        case 1:
            delete step;
            return 0;
        case 4:
            if (name != nullptr) {
                name->action = kChangeGridStyleName;
            }
            return 0;
        default:
            swapGridLook(step->system, step->dotted, step->hidden);
            invalidateCommandGroups(commandGroupBit(11));
            return 0;
    }
}

}  // namespace

// 0 polar, 1 square, 2 rectangular, 3 trigonometric axes on or off.
std::int32_t gridFormHandler(std::int32_t argument) {
    const std::int32_t command = argument & 3;
    bool made = false;
    GObj* marked = chooseCoordSys({}, false, &made, false);
    const int oldForm = marked != nullptr ? coordSysData(marked).gridForm : kSquareGrid;
    const TrigFlags old{marked != nullptr && axisTrig(marked, 0), marked != nullptr && axisTrig(marked, 1)};
    TrigFlags flags = old;
    int form = command;
    if (command == kToggleTrigonometric) {
        form = oldForm;
        flags = trigFlagsAfter(oldForm == kPolarGrid ? TrigCommand::TogglePolar : TrigCommand::ToggleCartesian, old);
    } else if ((command == kPolarGrid) != (oldForm == kPolarGrid)) {
        flags = trigFlagsAfter(command == kPolarGrid ? TrigCommand::ToPolar : TrigCommand::FromPolar, old);
    }
    GObj* system = chooseCoordSys({.xTrig = flags.first ? 1 : 0, .yTrig = flags.second ? 1 : 0}, true, &made, false);
    if (system == nullptr) {
        return 1;
    }
    const int result = changeCoordSysWithUndo(system, false, flags.second, form, flags.first);
    invalidateCommandGroups(kCoordSysCommandGroups);
    return result;
}

// A check-marked item: the grid turns dotted, or back.
std::int32_t dottedGridHandler(std::int32_t) {
    bool made = false;
    GObj* system = chooseCoordSys({}, true, &made, false);
    if (system == nullptr) {
        return 1;
    }
    auto* step = new (std::nothrow) DottedGridStep{system, coordSysData(system).dotted != 0 ? 0 : 1, kShown};
    if (step == nullptr) {
        return 100;
    }
    pushCallbackUndo(dottedGridStep, true, step);
    return 0;
}

}  // namespace trellion
