/*
 * Changes a coordinate system's grid form, its axes' trigonometric flags and the second unit
 * point's construction as one undoable step. The wanted values are packed into a record, and one
 * routine swaps them with the live ones; running it again on that record reverses the change. Undo
 * space must be reserved before the swap and the record finished after it. A change to one axis
 * takes the same path when the axis belongs to a coordinate system, and is made directly
 * otherwise.
 */
#include "model/coordinates/coord_sys_changes.h"

#include <cstring>
#include <utility>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/undo_records.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/order/undo_dispatch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// The values a change sub-record swaps with the live ones.
struct CoordSysChange {
    // The whole struct is copied as raw bytes into and out of the undo record, so its members must
    // stay trivially copyable.
    GObj* system;
    std::int32_t gridForm;
    std::int32_t hidden;
    GObj* unitPoint;  // the second unit point whose construction changes, or null
    DPoint location;
    std::int32_t unitHidden;
    std::int32_t unitConstraint;
    ListRef unitData;  // its construction data (a rectangular one keeps its unit)
    std::int32_t changesUnitPoint;
    std::int32_t firstTrig;
    std::int32_t secondTrig;
};

GObj* parentOf(GObj* obj, int index) {
    return obj != nullptr ? listPointer<GObj>(obj->parents, index) : nullptr;
}

std::int32_t constraintOf(const GObj* obj) {
    return obj != nullptr ? obj->constraint : -1;
}

bool isInternalUnitPoint(std::int32_t c) {
    return c == constraint::UnitPointInternalSquare || c == constraint::UnitPointInternalRectangle;
}

bool isExternalUnitPoint(std::int32_t c) {
    return c == constraint::UnitPointExternalSquare || c == constraint::UnitPointExternalRectangle;
}

// The unit point that gives the second axis its unit when the form asks it
// to change its construction (square or rectangular), with that
// construction; null when it keeps its own.
GObj* unitPointFor(GObj* system, int form, std::int32_t& constraint) {
    GObj* second = parentOf(system, 1);
    GObj* unitPoint = parentOf(second, 1);
    if (unitPoint == nullptr || unitPoint->kind != kind::Point ||
        constraintOf(second) != constraint::AxisInternalDist) {
        return nullptr;
    }
    const std::int32_t a1 = constraintOf(parentOf(system, 0));
    const std::int32_t now = unitPoint->constraint;
    const bool square = form == kSquareGrid;
    // The new construction stays in the family of the old: an internal rectangular point becomes
    // an internal square one for the square grid, never an external one. The first axis must be of
    // the same family.
    if (a1 == constraint::AxisInternalDist && isInternalUnitPoint(now)) {
        constraint = square ? constraint::UnitPointInternalSquare
                            : constraint::UnitPointInternalRectangle;
    } else if (a1 == constraint::AxisExternalDist && isExternalUnitPoint(now)) {
        constraint = square ? constraint::UnitPointExternalSquare
                            : constraint::UnitPointExternalRectangle;
    } else {
        return nullptr;
    }
    // The out value may already be written here, so it counts only when a point is returned. A
    // polar grid keeps the point's construction.
    if (form == kPolarGrid || now == constraint) {
        return nullptr;
    }
    return unitPoint;
}

bool isSquareUnitPoint(std::int32_t constraint) {
    return constraint == constraint::UnitPointInternalSquare ||
           constraint == constraint::UnitPointExternalSquare;
}

void rebuildAxis(GObj* axis, std::int32_t flag) {
    if (axis == nullptr || axis->kind != kind::Axis) {
        return;
    }
    setAxisScaleMode(flag != 0, axis);
}

template <typename T>
void swapValue(T& stored, T& live) {
    const T held = stored;
    stored = live;
    live = held;
}

}  // namespace

// Looks the command up in a table indexed by the old flags. TogglePolar turns both on unless both
// are on already, and then turns both off; ToPolar gives both axes the first one's flag.
TrigFlags trigFlagsAfter(TrigCommand command, TrigFlags old) {
    static constexpr TrigFlags kToPolar[4] = {{false, false}, {false, false}, {true, true},
                                              {true, true}};
    static constexpr TrigFlags kFromPolar[4] = {{false, false}, {false, false}, {true, false},
                                                {true, false}};
    static constexpr TrigFlags kTogglePolar[4] = {{true, true}, {true, true}, {true, true},
                                                  {false, false}};
    static constexpr TrigFlags kToggleCartesian[4] = {{true, false}, {true, true},
                                                      {false, false}, {false, false}};
    // First weighs 2 and second 1: first on and second off is entry 2, which ToPolar maps to both
    // on.
    const int index = (old.second ? 1 : 0) + 2 * (old.first ? 1 : 0);
    switch (command) {
        case TrigCommand::ToPolar:
            return kToPolar[index];
        case TrigCommand::FromPolar:
            return kFromPolar[index];
        case TrigCommand::TogglePolar:
            return kTogglePolar[index];
        case TrigCommand::ToggleCartesian:
            break;
    }
    return kToggleCartesian[index];
}

// With `testOnly` it answers 1 or 0 and changes nothing. Otherwise it returns 0 once the change is
// made; both failure returns come before any live value is touched, so a refused change leaves the
// system as it was.
int changeCoordSysWithUndo(GObj* system, bool testOnly, bool secondTrig, int gridForm,
                           bool firstTrig) {
    GObj* first = parentOf(system, 0);
    GObj* second = parentOf(system, 1);
    const bool possible = system != nullptr && system->kind == kind::CoordSys &&
                          first != nullptr && second != nullptr && gridForm >= kPolarGrid &&
                          gridForm <= kRectangularGrid &&
                          !(gridForm == kRectangularGrid &&
                            first->constraint == constraint::AxisUnitCircle);
    if (testOnly) {
        return possible ? 1 : 0;
    }
    if (!possible) {
        return kCoordSysChangeNotPossible;
    }
    const CoordSysData& data = coordSysData(system);
    CoordSysChange change{};
    change.system = system;
    change.gridForm = gridForm;
    change.hidden = system->hidden;
    change.firstTrig = firstTrig ? 1 : 0;
    change.secondTrig = secondTrig ? 1 : 0;
    std::int32_t unitConstraint = -1;
    if (GObj* unitPoint = unitPointFor(system, gridForm, unitConstraint)) {
        change.unitPoint = unitPoint;
        change.changesUnitPoint = 1;
        change.unitConstraint = unitConstraint;
        // The point's present place, so turning it rectangular for the first time does not move
        // it.
        change.location = pointData(unitPoint).location;
        change.unitHidden = isSquareUnitPoint(unitConstraint) ? kHiddenByUser : kShown;
    }
    // A change of flags alone has its own type; the others are numbered in step with the grid
    // forms, which the addition relies on.
    const std::uint32_t type = gridForm == data.gridForm
                                   ? undo_type::CoordSysFlags
                                   : undo_type::CoordSysPolar + static_cast<std::uint32_t>(gridForm);
    // The sub-record: its word, then the change, unaligned.
    std::byte bytes[sizeof(std::uint32_t) + sizeof(CoordSysChange)];
    const std::uint32_t word = undoSubrecordWord(type, sizeof(CoordSysChange));
    std::memcpy(bytes, &word, sizeof word);
    std::memcpy(bytes + sizeof word, &change, sizeof change);
    RecordReservation reservation;
    if (!reserveUndoRecord({static_cast<std::int32_t>(type), kCoordSysUndoName}, bytes,
                           sizeof bytes, reservation)) {
        return kResultOutOfMemory;
    }
    // Applies the change and turns the bytes into its reverse: asking for polar on a square grid
    // leaves square in the bytes. Finishing must come after, so that the record gets these old
    // values.
    undoCoordSysChange(bytes + sizeof word, sizeof change);
    finishUndoRecord(reservation, bytes);
    return 0;
}

// Frees the construction data the record holds, which is the list the live point is not using. The
// struct is copied back so the payload carries the reference as freeList left it.
void releaseCoordSysChange(std::byte* payload, std::size_t length) {
    if (length < sizeof(CoordSysChange)) {
        return;
    }
    CoordSysChange change;
    std::memcpy(&change, payload, sizeof change);
    freeList(&change.unitData);
    std::memcpy(payload, &change, sizeof change);
}

// Serves as do, undo and redo alike, since each call exchanges record and live values. A payload
// too short for the struct changes nothing.
int undoCoordSysChange(std::byte* payload, std::size_t length) {
    if (length < sizeof(CoordSysChange)) {
        return 0;
    }
    // A local copy, because the payload need not be aligned for the struct's pointers.
    CoordSysChange change;
    std::memcpy(&change, payload, sizeof change);
    GObj* system = change.system;
    CoordSysData& data = coordSysData(system);
    GObj* first = parentOf(system, 0);
    GObj* second = parentOf(system, 1);
    const bool wasPolar = data.gridForm == kPolarGrid;
    const bool formChanged = change.gridForm != data.gridForm;
    swapValue(change.gridForm, data.gridForm);
    if (change.hidden != system->hidden) {
        const std::int32_t live = system->hidden;
        setGObjHidden(system, change.hidden, false);
        change.hidden = live;
    }
    if (change.changesUnitPoint && change.unitPoint != nullptr) {
        GObj* unitPoint = change.unitPoint;
        const DPoint location = pointData(unitPoint).location;
        const std::int32_t hidden = unitPoint->hidden;
        swapValue(change.unitConstraint, unitPoint->constraint);
        // The list changes hands with the swap, so the point and the record never own the same
        // one.
        swapValue(change.unitData, unitPoint->constructionData);
        // A rectangular point given back its unit is placed by it: a unit
        // found again from where the point stood could differ in its last
        // digits from the one it had.
        if (isSquareUnitPoint(unitPoint->constraint) || unitPoint->constructionData != 0) {
            recomputeGObj(unitPoint, nullptr, false);
        } else {
            setPointLocation(nullptr, unitPoint, true, change.location.x, change.location.y);
        }
        change.location = location;
        if (change.unitHidden != hidden) {
            setGObjHidden(unitPoint, change.unitHidden, false);
        }
        change.unitHidden = hidden;
        recomputeDependents(unitPoint);
    }
    bool flagChanged = false;
    const std::pair<GObj*, std::int32_t*> axes[] = {{first, &change.firstTrig},
                                                    {second, &change.secondTrig}};
    // `flag` points into the local record, so storing the live value through it completes the swap
    // for that axis.
    for (auto [axis, flag] : axes) {
        if (axis == nullptr || axis->kind != kind::Axis) {
            continue;
        }
        const std::int32_t live = axisData(axis).trigonometric;
        if (live != *flag) {
            rebuildAxis(axis, *flag);
            invalidateGObj(axis);
            flagChanged = true;
        }
        *flag = live;
    }
    if (formChanged || flagChanged) {
        if (auto dirty = modelServices().markCommandGroupsDirty) {
            dirty(commandGroupBit(11) | commandGroupBit(1));
        }
        // Runs after the form, the unit point and both flags are in place, and is skipped when
        // neither form nor flags changed.
        recomputeGObj(system, nullptr, false);
        // Only a switch into or out of polar, on a shown system, invalidates the system here;
        // square to rectangular does not.
        if (wasPolar != (data.gridForm == kPolarGrid) && system->hidden == kShown) {
            invalidateGObj(system);
        }
    }
    std::memcpy(payload, &change, sizeof change);
    return 0;
}

// Returns 1 when the scale was changed, 0 when the axis already had it or the undoable change
// failed.
int setAxisTrigScale(GObj* axis, bool trigonometric) {
    if (axisData(axis).trigonometric == (trigonometric ? 1 : 0)) {
        return 0;
    }
    if (GObj* system = findCoordinateSystem(axis); system != nullptr && system != axis) {
        GObj* first = parentOf(system, 0);
        GObj* second = parentOf(system, 1);
        // The axis asked about takes the new flag and the other keeps its present one, as the
        // change sets both together.
        const bool firstTrig =
            axis == first ? trigonometric : axisData(first).trigonometric != 0;
        const bool secondTrig =
            axis == second ? trigonometric : axisData(second).trigonometric != 0;
        const int result = changeCoordSysWithUndo(system, false, secondTrig,
                                                  coordSysData(system).gridForm, firstTrig);
        return result == 0 ? 1 : 0;
    }
    // With no coordinate system to carry the change, the axis is set directly and no undo record
    // is reserved here. Coordinate systems among its children are then recomputed one by one.
    setAxisScaleMode(trigonometric, axis);
    for (GObj* child : listPointers<GObj>(axis->children)) {
        if (child->kind == kind::CoordSys) {
            recomputeGObj(child, nullptr, false);
            invalidateGObj(child);
        }
    }
    return 1;
}

}  // namespace trellion
