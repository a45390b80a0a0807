/*
 * Shows or hides a coordinate system together with the objects that make up its grid, and
 * exchanges its dotted look. setGridShown first collects just the objects whose state will differ,
 * then records them as one undo step, and only then changes them. swapGridLook trades its
 * arguments for the live values, so a second call with the same variables brings the first look
 * back.
 */
#include "model/coordinates/grid_visibility.h"

#include <algorithm>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/undo_records.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/unit_points.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Looks at direct children only. A shown segment on the point keeps it visible, while a hidden one
// does not count; a point without children passes.
bool onlyGridHangsOn(const GObj* point) {
    for (GObj* child : listPointers<GObj>(point->children)) {
        if (child->kind != kind::Axis && !isUnitPointConstruction(child->constraint) &&
            child->hidden == kShown) {
            return false;
        }
    }
    return true;
}

// The square unit points are hidden by construction and stay so.
bool isGridUnitPoint(const GObj* point) {
    return point != nullptr && point->constraint != constraint::UnitPointInternalSquare &&
           point->constraint != constraint::UnitPointExternalSquare;
}

// Keeps each object once: two axes on the same origin would otherwise enter it twice in the undo
// record. The test of what hangs on a point applies only when hiding.
void addIfChanging(std::vector<GObj*>& set, GObj* obj, std::int32_t state, bool show) {
    if (obj == nullptr || obj->hidden == state ||
        std::find(set.begin(), set.end(), obj) != set.end()) {
        return;
    }
    if (!show && obj->kind == kind::Point && !onlyGridHangsOn(obj)) {
        return;
    }
    set.push_back(obj);
}

}  // namespace

int setGridShown(GObj* system, bool show) {
    const std::int32_t state = show ? kShown : kHiddenByUser;
    std::vector<GObj*> set;
    addIfChanging(set, system, state, show);
    for (GObj* axis : listPointers<GObj>(system->parents)) {
        if (axis->kind != kind::Axis) {
            continue;
        }
        addIfChanging(set, axis, state, show);
        // These axes have their origin as parent 0. An axis on a unit circle has the circle there
        // instead, which keeps its state.
        if (axis->constraint == constraint::AxisInternalDist ||
            axis->constraint == constraint::AxisExternalDist) {
            addIfChanging(set, listPointer<GObj>(axis->parents, 0), state, show);
        }
        if (GObj* unitPoint = axisUnitPoint(axis); isGridUnitPoint(unitPoint)) {
            addIfChanging(set, unitPoint, state, show);
        }
    }
    if (set.empty()) {
        return 0;
    }
    const std::uint32_t type = show ? undo_type::Shown : undo_type::Hidden;
    const ObjectListPart part{type, set.data(), static_cast<int>(set.size())};
    // The record is made before anything changes, so running out of memory here leaves every
    // object as it was.
    if (!pushObjectListRecord({static_cast<std::int32_t>(type), kCoordSysUndoName}, &part, 1)) {
        return kResultOutOfMemory;
    }
    std::vector<GObj*> selected;
    for (GObj* obj : set) {
        if (isSelectedGObj(*obj)) {
            selected.push_back(obj);
            // Objects leave the selection before their state changes and return only if they end
            // up shown, so what was just hidden stays unselected.
            deselectGObj(obj);
        }
        setGObjHidden(obj, state, false);
    }
    for (GObj* obj : selected) {
        if (obj->hidden == kShown) {
            selectGObj(obj);
        }
    }
    return 0;
}

void swapGridLook(GObj* system, std::int32_t& dotted, std::int32_t& hidden) {
    CoordSysData& data = coordSysData(system);
    std::swap(dotted, data.dotted);
    if (hidden != system->hidden) {
        // The live state has to be read before setGObjHidden replaces it, or there would be
        // nothing to hand back.
        const std::int32_t live = system->hidden;
        setGObjHidden(system, hidden, false);
        hidden = live;
    }
    invalidateGObj(system);
    if (auto dirty = modelServices().markCommandGroupsDirty) {
        dirty(commandGroupBit(11));
    }
}

}  // namespace trellion
