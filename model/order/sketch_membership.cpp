#include "model/order/sketch_membership.h"

#include "core/list_arena.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/object_chain.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

void takeOutOfSketch(GObj* obj) {
    if (isSelectedGObj(*obj)) {
        deselectGObj(obj);
    }
    if (isInSketchChain(*obj)) {
        invalidateGObj(obj);
        removeGObj(obj);
        // Kept for undo: its marks wait for it.
        updateMarksForGObj(obj, kMarkObjectDetached);
    }
    unlinkFromParents(obj);
}

bool putBackIntoSketch(GObj* obj) {
    if (isInSketchChain(*obj)) {
        return true;
    }
    GObj* after = nullptr;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (isInSketchChain(*parent) && (!after || parent->visitStamp > after->visitStamp)) {
            after = parent;
        }
    }
    insertGObj(obj, after);
    obj->visitStamp = after ? after->visitStamp : 0;
    bool linked = true;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        linked = listAppendPointer(&parent->children, obj) && linked;
    }
    ++currentSketch()->structureCounter;
    invalidateGObj(obj);
    return linked;
}

void destroyTakenOut(GObj* const* objects, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!isInSketchChain(*objects[i])) {
            freeList(&objects[i]->parents);
        }
    }
    for (std::size_t i = count; i-- > 0;) {
        if (!isInSketchChain(*objects[i])) {
            destroyGObj(objects[i], false, true);
        }
    }
}

bool isSelectableAfterUndo(const GObj* obj) {
    return isInSketchChain(*obj) && obj->hidden == kShown && obj->defined &&
           !genusIsA(obj->genus, genus::CoordSys);
}

}  // namespace trellion
