/*
 * Carries out the coordinate-system commands and answers which of them are enabled or checked. A
 * command finds its system through chooseCoordSys, which may make one, or definedMarkedCoordSys;
 * the state queries use only the second. The form command and its state query both go through
 * flagsAfter, so they judge the same change. Most changes are handed to model functions, while the
 * dotted look writes its own undo record here, with gridLookStep as its callback.
 */
#include "compute/coordinates/coord_sys_commands.h"

#include <cstring>
#include <new>

#include "compute/derivatives/radians_question.h"
#include "core/alerts/alerts.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_changes.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/coordinates/grid_visibility.h"
#include "model/creation/undo_records.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/order/undo_dispatch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// "Change Grid Style"
constexpr std::int32_t kGridStyleUndoName = 32;
constexpr std::int32_t kNoUndoNoun = -2;

// The service entry may be empty; the call then does nothing.
void markGroupsDirty(std::uint32_t groups) {
    if (auto dirty = modelServices().markCommandGroupsDirty) {
        dirty(groups);
    }
}

// A missing axis counts as hidden. With the first axis shown and the second null, the answer is
// true for `any` and false without it.
bool axesHidden(GObj* system, bool any) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    getCoordinateAxes(system, &first, &second);
    const bool firstHidden = first == nullptr || first->hidden != kShown;
    const bool secondHidden = second == nullptr || second->hidden != kShown;
    return any ? firstHidden || secondHidden : firstHidden && secondHidden;
}

TrigFlags trigFlagsOf(GObj* system) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    getCoordinateAxes(system, &first, &second);
    return {first != nullptr && axisData(first).trigonometric != 0,
            second != nullptr && axisData(second).trigonometric != 0};
}

// The flags the command gives the axes of a system with this form and these flags.
TrigFlags flagsAfter(int command, int form, TrigFlags old) {
    // `form` is the grid form before the command, so it tells which side the flags are coming
    // from.
    const bool polar = form == kPolarGrid;
    if (command == kToggleTrigAxes) {
        return trigFlagsAfter(polar ? TrigCommand::TogglePolar : TrigCommand::ToggleCartesian, old);
    }
    // Going from square to rectangular stays on the non-polar side and keeps the flags; only
    // crossing between polar and non-polar converts them.
    if ((command == kPolarGrid) == polar) {
        return old;
    }
    return trigFlagsAfter(polar ? TrigCommand::FromPolar : TrigCommand::ToPolar, old);
}

// The look that the next swap puts in place. The undo record carries a pointer to it, so it lives
// on the heap.
struct GridLook {
    GObj* system;
    std::int32_t dotted;
    std::int32_t hidden;
};

// Messages 0 and 1 free the data, which must not be touched afterwards. Messages 2 and 3 run the
// same swap, since swapping once more brings the other look back; dottedGridCommand sends 3 itself
// to make the first change.
int gridLookStep(void* data, int message, UndoCallbackName* name) {
    auto* look = static_cast<GridLook*>(data);
    switch (message) {
        case 0:
        case 1:
            delete look;
            return 0;
        case 2:
        case 3:
            swapGridLook(look->system, look->dotted, look->hidden);
            return 0;
        case 4:
            if (name != nullptr) {
                name->action = kGridStyleUndoName;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace

GObj* defineCoordSysCommand(int flags) {
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    if (GObj* existing = chooseCoordSys({}, false, nullptr, false)) {
        // One hidden axis is enough to count the system as hidden, which changes the question and
        // makes the reuse path show the grid.
        const bool hidden = existing->hidden != kShown || axesHidden(existing, true);
        if (confirmError(0, hidden ? kResultHiddenCoordSysExists : kResultCoordSysExists, 0) ==
            0) {
            if (hidden) {
                setGridShown(existing, true);
            }
            setMark(kMarkCoordSys, existing, true);
            markGroupsDirty(kCoordSysCommandGroups);
            return existing;
        }
    }
    GObj* made = newFittedCoordinateSystem(flags, nullptr, true, true, nullptr);
    if (made != nullptr) {
        deselectGObj(made);
        // With flags 0 the whole selection goes, not just the new system.
        if (flags == 0) {
            deselectAll();
        }
    }
    return made;
}

int gridShowCommand(int flags) {
    const bool hide = (flags & kGridHide) != 0;
    bool made = false;
    // Only showing may make a system; hiding with none present has nothing to do. One made by this
    // call is left as it was made.
    GObj* system = chooseCoordSys({}, !hide, &made, false);
    int result = 0;
    if (system != nullptr && !made) {
        // Without the axes bit only the system object changes, and only if its state differs from
        // the wanted one: hiding a hidden system compares true with true and is skipped.
        if (flags & kGridWithAxes) {
            result = setGridShown(system, !hide);
        } else if ((system->hidden != kShown) != hide) {
            // Deselected first, so that a hidden object does not stay in the selection.
            if (hide) {
                deselectGObj(system);
            }
            setGObjHidden(system, hide ? kHiddenByUser : kShown, true);
        }
    }
    markGroupsDirty(kObjectListCommandGroup);
    return result;
}

bool snapPointsEnabled() {
    return currentSketch() != nullptr && definedMarkedCoordSys() != nullptr;
}

bool snapPointsChecked() {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr && sketch->snapToGrid != 0;
}

void snapPointsCommand() {
    if (Sketch* sketch = currentSketch()) {
        sketch->snapToGrid = sketch->snapToGrid != 0 ? 0 : 1;
        // Saved with the page, with no undo step.
        markChangeWithoutUndo(sketch);
        markGroupsDirty(commandGroupBit(4) | commandGroupBit(11));
    }
}

int gridFormCommand(int command) {
    // The range test relies on the grid forms and the toggle being consecutive numbers, with
    // kPolarGrid the lowest and kToggleTrigAxes the highest.
    if (command < kPolarGrid || command > kToggleTrigAxes || currentSketch() == nullptr) {
        return kCoordSysChangeNotPossible;
    }
    bool made = false;
    GObj* system = chooseCoordSys({}, true, &made, false);
    if (system == nullptr) {
        return kResultOutOfMemory;
    }
    const CoordSysData& data = coordSysData(system);
    // The toggle keeps the present form and changes only the axes' flags.
    const int form = command == kToggleTrigAxes ? data.gridForm : command;
    const TrigFlags old = trigFlagsOf(system);
    const TrigFlags flags = flagsAfter(command, data.gridForm, old);
    // The form the system has already, chosen again, changes nothing: no
    // step to undo, and the document stays as it was.
    if (form == data.gridForm && flags.first == old.first && flags.second == old.second) {
        return 0;
    }
    // Mind the argument order: the second axis's flag stands before the form, the first axis's
    // after it.
    const int result = changeCoordSysWithUndo(system, false, flags.second, form, flags.first);
    if (result != 0) {
        return result;
    }
    // Asked only after the change has succeeded, and only if an axis went from plain to
    // trigonometric; an axis that already was does not bring the question up again.
    const bool becameTrig = (flags.first && !old.first) || (flags.second && !old.second);
    if (becameTrig && displayUnits().angleUnit != 0 &&
        confirmError(0, kResultTrigAxisWantsRadians, 0) == 1) {
        switchSketchToRadians();
    }
    return 0;
}

GridCommandState gridFormCommandState(int command) {
    GridCommandState state;
    if (command < kPolarGrid || command > kToggleTrigAxes || currentSketch() == nullptr) {
        return state;
    }
    GObj* system = definedMarkedCoordSys();
    if (system == nullptr) {
        state.enabled = true;
        return state;
    }
    const CoordSysData& data = coordSysData(system);
    const TrigFlags old = trigFlagsOf(system);
    const int form = command == kToggleTrigAxes ? data.gridForm : command;
    const TrigFlags flags = flagsAfter(command, data.gridForm, old);
    // Here the second argument is true where the command passes false, and an answer of 1 means
    // the change applies.
    state.enabled = changeCoordSysWithUndo(system, true, flags.second, form, flags.first) == 1;
    state.checked = command == kToggleTrigAxes ? coordSysTrigMode(system).system
                                               : data.gridForm == command;
    return state;
}

int dottedGridCommand(bool dotted) {
    GObj* system = currentSketch() != nullptr ? definedMarkedCoordSys() : nullptr;
    if (system == nullptr) {
        return 0;
    }
    // The look carries kShown, so choosing either dotted setting also shows a hidden system.
    auto* look = new (std::nothrow) GridLook{system, dotted ? 1 : 0, kShown};
    if (look == nullptr) {
        return kResultOutOfMemory;
    }
    const UndoCallbackProc procedure = gridLookStep;
    void* data = look;
    // The record is packed without padding: the word, the data pointer, then the procedure, 4 + 8
    // + 8 = 20 bytes with 8-byte pointers. The pointers can fall on unaligned offsets, hence
    // memcpy rather than a struct.
    std::byte bytes[sizeof(std::uint32_t) + sizeof data + sizeof procedure];
    const std::uint32_t word =
        undoSubrecordWord(undo_type::Callback, sizeof data + sizeof procedure);
    std::memcpy(bytes, &word, sizeof word);
    std::memcpy(bytes + sizeof word, &data, sizeof data);
    std::memcpy(bytes + sizeof word + sizeof data, &procedure, sizeof procedure);
    // Space is reserved before the look changes, so a failed reservation leaves the system as it
    // was and only `look` has to be freed.
    RecordReservation reservation;
    if (!reserveUndoRecord({kGridStyleUndoName, kNoUndoNoun}, bytes, sizeof bytes,
                           reservation)) {
        delete look;
        return kResultOutOfMemory;
    }
    gridLookStep(look, 3, nullptr);
    finishUndoRecord(reservation, bytes);
    return 0;
}

GridCommandState dottedGridCommandState() {
    GObj* system = currentSketch() != nullptr ? definedMarkedCoordSys() : nullptr;
    if (system == nullptr) {
        return {};
    }
    return {true, coordSysData(system).dotted != 0};
}

GObj* markedHorizontalAxis(bool create) {
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    bool made = false;
    GObj* system = create ? chooseCoordSys({}, true, &made, false) : definedMarkedCoordSys();
    if (system == nullptr) {
        return nullptr;
    }
    // The grid is shown only when both axes are hidden. If the horizontal axis alone is hidden, it
    // stays so, and the loop below passes over it and the result is null.
    if (axesHidden(system, false)) {
        setGridShown(system, true);
    }
    GObj* first = nullptr;
    GObj* second = nullptr;
    getCoordinateAxes(system, &first, &second);
    for (GObj* axis : {first, second}) {
        if (axis != nullptr && axisData(axis).horizontal != 0 && axis->hidden == kShown &&
            axis->defined) {
            return axis;
        }
    }
    return nullptr;
}

}  // namespace trellion
