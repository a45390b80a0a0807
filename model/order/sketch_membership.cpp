#include "model/order/sketch_membership.h"

#include <unordered_map>
#include <vector>

#include "core/memory/list_arena.h"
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

// Where each object taken out stood in its parents' children lists, one
// place per parent in the order of its parents: put back there, the lists
// read as before (a document saved after the undo is the one saved before).
std::unordered_map<const GObj*, std::vector<int>>& childPlaces() {
    static std::unordered_map<const GObj*, std::vector<int>> places;
    return places;
}

// Takes the object out of its parents' children lists, keeping the others'
// order, and remembers where it stood.
void leaveChildLists(GObj* obj) {
    std::vector<int> places;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        const int at = listFindPointer(parent->children, obj);
        places.push_back(at);
        if (at >= 0) {
            listRemovePointer(parent->children, obj, 1);
        }
    }
    childPlaces()[obj] = std::move(places);
}

// Appends the object to a parent's children, at `at` when that is inside.
bool joinChildList(GObj* parent, GObj* obj, int at) {
    if (!listAppendPointer(&parent->children, obj)) {
        return false;
    }
    int count = 0;
    ListItem* items = listItems(parent->children, &count);
    if (at >= 0 && at < count - 1) {
        for (int i = count - 1; i > at; --i) {
            items[i] = items[i - 1];
        }
        items[at] = listItemOf(obj);
    }
    return true;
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
        leaveChildLists(obj);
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
    std::vector<int> places;
    if (const auto found = childPlaces().find(obj); found != childPlaces().end()) {
        places = std::move(found->second);
        childPlaces().erase(found);
    }
    // Back in the opposite order to leaving, so each place is as it was.
    std::vector<GObj*> inOrder;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        inOrder.push_back(parent);
    }
    for (std::size_t i = inOrder.size(); i-- > 0;) {
        const int at = i < places.size() ? places[i] : -1;
        linked = joinChildList(inOrder[i], obj, at) && linked;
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
            childPlaces().erase(objects[i]);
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
    childPlaces().clear();
}

}  // namespace trellion
