/*
 * Changes an object's hidden state and keeps what depends on it in step: the sketch's count, the
 * redrawing, the label, the undo record and the hide/show buttons. An object outside the sketch
 * chain, or with no current sketch, gets just the field change. setGObjHiddenIfChanged skips all
 * that work when the state is already the wanted one.
 */
#include "model/objects/hidden_state.h"

#include "model/sketch/current_sketch.h"
#include "model/objects/gobj.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/update/propagation.h"
#include "model/sketch/sketch.h"
#include "model/creation/undo_records.h"

namespace trellion {

namespace {

void placeSeparateLabel(GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    auto place = modelServices().placeLabel;
    if (obj->label.showLabel && place && kc.hasSeparateLabel && kc.hasSeparateLabel(obj)) {
        place(obj);
        invalidateGObj(obj);
    }
}
}  // namespace

void setGObjHidden(GObj* obj, std::int32_t state, bool recordUndo) {
    const std::int32_t old = obj->hidden;
    Sketch* sketch = currentSketch();
    if (!isInSketchChain(*obj) || !sketch) {
        obj->hidden = state;
        return;
    }
    auto mark = modelServices().markCommandGroupsDirty;
    if (mark && currentIsFront()) {
        mark(kObjectListCommandGroup);
    }
    // Invalidated here and again at the end, because recomputing may move the object and both
    // places then need redrawing.
    invalidateGObj(obj);
    obj->hidden = state;
    // Counted on the change itself, so that going from one hidden state to
    // another (or to the same one) cannot drift the count.
    if (old != kHiddenByUser && state == kHiddenByUser) {
        ++sketch->hiddenCount;
    } else if (old == kHiddenByUser && state != kHiddenByUser) {
        --sketch->hiddenCount;
    }
    // The label is placed after the recompute so that it follows the fresh result; a given is not
    // recomputed.
    if (state == kShown && givenIndexOf(*obj) == kNotAGiven) {
        recomputeGObj(obj, nullptr, false);
        placeSeparateLabel(obj);
    }
    invalidateGObj(obj);
    if (recordUndo) {
        recordHiddenUndo(obj, state == kShown);
    }
    if (auto refresh = modelServices().refreshHideShowButtons) {
        refresh(obj);
    }
}

void setGObjHiddenIfChanged(GObj* obj, std::int32_t state, bool recordUndo) {
    if (obj->hidden != state) {
        setGObjHidden(obj, state, recordUndo);
    }
}

int recordHiddenUndo(GObj* obj, bool showing) {
    obj->chainLink = nullptr;
    const std::uint32_t type = showing ? undo_type::Shown : undo_type::Hidden;
    // A list of one object; it points at the local parameter, so it is good only during this call.
    const ObjectListPart part{type, &obj, 1};
    return pushObjectListRecord({static_cast<std::int32_t>(type), 2 * obj->genus - 2}, &part, 1);
}

}  // namespace trellion
