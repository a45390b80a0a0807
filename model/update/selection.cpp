/*
 * Keeps the current sketch's selection as a chain through `nextSelected` and converts it to and
 * from lists and `chainLink` chains. Not being selected is marked by kUnlinked rather than null,
 * because null is the link of the last object in the chain. Changes go through functions that also
 * raise the sketch's `selectionCounter`, invalidate the objects concerned and, when
 * currentIsFront() holds, mark the selection's command groups dirty.
 */
#include "model/update/selection.h"

#include "model/sketch/current_sketch.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
void postSelectionNotification() {
    if (!currentIsFront()) {
        return;
    }
    if (auto mark = modelServices().markCommandGroupsDirty) {
        mark(kSelectionCommandGroups);
    }
}

// `predecessor` must be the object directly before `obj`, or null for the head; anything else
// would drop other objects from the chain or leave `obj` linked in it.
void unlinkSelected(Sketch* sketch, GObj* obj, GObj* predecessor) {
    if (predecessor) {
        predecessor->nextSelected = obj->nextSelected;
    } else {
        sketch->firstSelected = obj->nextSelected;
    }
    obj->nextSelected = kUnlinked;
    invalidateGObj(obj);
    postSelectionNotification();
    ++sketch->selectionCounter;
}
}  // namespace

void selectGObj(GObj* obj) {
    if (isSelectedGObj(*obj)) {
        return;
    }
    Sketch* sketch = currentSketch();
    obj->nextSelected = sketch->firstSelected;
    sketch->firstSelected = obj;
    postSelectionNotification();
    invalidateGObj(obj);
    ++sketch->selectionCounter;
    const std::int32_t layer = gobjLayer(obj);
    // Keeps the index within the array; an object of any other layer is selected but not recorded
    // here.
    if (layer >= 0 && layer < kLayerCount) {
        sketch->lastSelectedInLayer[static_cast<std::size_t>(layer)] = obj;
    }
}

void deselectAll() {
    Sketch* sketch = currentSketch();
    if (!sketch->firstSelected) {
        return;
    }
    postSelectionNotification();
    // Counts once for the whole selection, and not at all when nothing was selected.
    ++sketch->selectionCounter;
    for (GObj* obj = sketch->firstSelected; obj;) {
        // Read first, because the link is about to be overwritten with kUnlinked.
        GObj* next = obj->nextSelected;
        obj->nextSelected = kUnlinked;
        invalidateGObj(obj);
        obj = next;
    }
    sketch->firstSelected = nullptr;
    sketch->lastSelectedInLayer.fill(nullptr);
}

void deselectGObj(GObj* obj) {
    if (!isSelectedGObj(*obj)) {
        return;
    }
    Sketch* sketch = currentSketch();
    GObj* predecessor = nullptr;
    GObj* at = sketch->firstSelected;
    // The chain has no backward links, so the walk remembers the predecessor; it stays null when
    // `obj` is the head.
    for (; at && at != obj; at = at->nextSelected) {
        predecessor = at;
    }
    // Selected in another sketch's chain: this chain stays as it is.
    if (at != obj) {
        return;
    }
    unlinkSelected(sketch, obj, predecessor);
}

// Nothing is checked here: the object must be selected in the current sketch.
void deselectGObjAfter(GObj* obj, GObj* predecessor) {
    unlinkSelected(currentSketch(), obj, predecessor);
}

// Counts first, so that the list is made once at its full size, then fills it from the back. A
// selection chained C, B, A (newest first) thus becomes A, B, C. `count` leaves out the extra room
// and is set even when the list cannot be made.
int selectionToList(int extra, int* count, bool fromSelection, GObj* chainStart, ListRef* list) {
    int n = 0;
    if (fromSelection) {
        for (GObj* obj = currentSketch()->firstSelected; obj; obj = obj->nextSelected) {
            ++n;
        }
    } else {
        for (GObj* obj = chainStart; obj; obj = obj->chainLink) {
            ++n;
        }
    }
    if (count) {
        *count = n;
    }
    *list = 0;
    // This is a success with a list of 0, so callers must judge by the return value, not by the
    // list.
    if (n + extra == 0) {
        return 1;
    }
    if (!newListWithCount(n + extra, list, n)) {
        return 0;
    }
    ListItem* items = listItems(*list, nullptr);
    int index = n;
    if (fromSelection) {
        for (GObj* obj = currentSketch()->firstSelected; obj; obj = obj->nextSelected) {
            items[--index] = listItemOf(obj);
        }
    } else {
        for (GObj* obj = chainStart; obj; obj = obj->chainLink) {
            items[--index] = listItemOf(obj);
        }
    }
    return 1;
}

int selectionToListWithRoom(ListRef* list, int extra) {
    return selectionToList(extra, nullptr, true, nullptr, list);
}

// The order turns round: a chain A, B, C gives the list C, B, A, and listToChain on that list
// gives the chain C, B, A.
int chainToList(ListRef* list, GObj* chainStart) {
    return selectionToList(0, nullptr, false, chainStart, list);
}

// The selection's own links stay untouched, so objects can be deselected while the returned chain
// is walked.
GObj* selectionToChain() {
    GObj* head = currentSketch()->firstSelected;
    for (GObj* obj = head; obj; obj = obj->nextSelected) {
        obj->chainLink = obj->nextSelected;
    }
    return head;
}

// Null for an empty list. No object may be listed twice: A, B, A would end the chain right after
// the first A, since its link is finally set to null.
GObj* listToChain(ListRef list) {
    GObj* first = nullptr;
    GObj* last = nullptr;
    for (GObj* obj : listPointers<GObj>(list)) {
        if (last) {
            last->chainLink = obj;
        } else {
            first = obj;
        }
        last = obj;
    }
    if (last) {
        last->chainLink = nullptr;
    }
    return first;
}

}  // namespace trellion
