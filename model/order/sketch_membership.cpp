#include "model/order/sketch_membership.h"

#include <unordered_map>

#include "core/list_arena.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/duplicate_index.h"
#include "model/creation/object_chain.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
// Where each object taken out stood in construction order: the object before
// it. Putting it back there keeps the order (and so the saved document) as it
// was before the step was undone.
std::unordered_map<const GObj*, GObj*>& chainNeighbours() {
    static std::unordered_map<const GObj*, GObj*> neighbours;
    return neighbours;
}

GObj* latestParentInSketch(const GObj* obj) {
    GObj* after = nullptr;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (isInSketchChain(*parent) && (!after || parent->chainPosition > after->chainPosition)) {
            after = parent;
        }
    }
    return after;
}

// The remembered neighbour when it is back in the sketch (steps are taken
// back in the opposite order, so it stands where it stood); else the latest
// parent, by chain positions.
GObj* placeToPutBack(const GObj* obj) {
    auto& neighbours = chainNeighbours();
    const auto found = neighbours.find(obj);
    if (found != neighbours.end()) {
        GObj* neighbour = found->second;
        neighbours.erase(found);
        if (neighbour == nullptr || isInSketchChain(*neighbour)) {
            return neighbour;
        }
    }
    return latestParentInSketch(obj);
}
}  // namespace

void takeOutOfSketch(GObj* obj) {
    if (isSelectedGObj(*obj)) {
        deselectGObj(obj);
    }
    if (isInSketchChain(*obj)) {
        chainNeighbours()[obj] = obj->previous;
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
    GObj* after = placeToPutBack(obj);
    insertGObj(obj, after);
    obj->chainPosition = after ? after->chainPosition : 0;
    bool linked = true;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        linked = listAppendPointer(&parent->children, obj) && linked;
    }
    indexObjectParents(obj);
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
            chainNeighbours().erase(objects[i]);
            destroyGObj(objects[i], false, true);
        }
    }
}

bool isSelectableAfterUndo(const GObj* obj) {
    return isInSketchChain(*obj) && obj->hidden == kShown && obj->defined &&
           !genusIsA(obj->genus, genus::CoordSys);
}

void forgetChainNeighbours() {
    chainNeighbours().clear();
}

}  // namespace trellion
