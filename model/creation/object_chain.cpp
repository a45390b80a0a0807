/*
 * Keeps an object's three kinds of links in step: parent and child lists, the construction chain,
 * and one circular ring per layer whose entry is the bottom of the drawing order and whose
 * predecessor is the top. Changes raise the sketch's structureCounter, so that data derived from
 * the structure can be seen to be stale. insertGObj and removeGObj handle chain and ring together,
 * while the parent lists have their own pair, attachParents and unlinkFromParents. Everything acts
 * on the current sketch, which must therefore be the one that holds the object.
 */
#include "model/creation/object_chain.h"

#include <limits>

#include "core/listeners.h"
#include "model/constraints/constraint.h"
#include "model/creation/duplicate_index.h"
#include "model/sketch/current_sketch.h"
#include "model/constraints/genus.h"
#include "model/drag/tracked_drag.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {
constexpr std::int32_t kInsertedEvent = 3;
constexpr std::int32_t kRemovedEvent = 2;

// Does nothing unless the current sketch is the front one.
void markObjectListDirty() {
    auto mark = modelServices().markCommandGroupsDirty;
    if (mark && currentIsFront()) {
        mark(kObjectListCommandGroup);
    }
}

bool constraintHasFlag(const GObj* obj, std::uint32_t flag) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record && (record->flags & flag);
}

// Points that follow a dragged value draw above the other points, segments
// above rays.
bool closesPointRun(const GObj* obj) {
    return obj->kind == kind::Point && constraintHasFlag(obj, kCarriesDraggedValue);
}
bool isSegment(const GObj* obj) {
    return genusIsA(obj->genus, genus::Segment);
}
bool isRay(const GObj* obj) {
    return genusIsA(obj->genus, genus::Ray);
}

// The entry is not moved here. Linking before the entry thus puts the object at the top of the
// ring, unless the caller also makes it the entry, which puts it at the bottom. The old
// predecessor is needed twice, so at->ringPrevious is overwritten last.
void linkBefore(GObj* obj, GObj* at) {
    obj->ringNext = at;
    obj->ringPrevious = at->ringPrevious;
    at->ringPrevious->ringNext = obj;
    at->ringPrevious = obj;
}

void linkAfter(GObj* obj, GObj* at) {
    linkBefore(obj, at->ringNext);
}

// Objects come in order far more often than not (a new object goes on top,
// a document lists its objects bottom up), so the place is looked for from
// the top down.
void insertInOrderedRing(GObj* obj, GObj*& entry) {
    if (obj->layerOrder == kLayerOrderUnset) {
        // Stored orders come from documents and may sit at the top already.
        const std::int32_t last = entry->ringPrevious->layerOrder;
        // An object without an order goes one above the top: after 7 it gets 8. At the largest
        // 32-bit value the order is repeated, since adding 1 would overflow.
        obj->layerOrder = last < std::numeric_limits<std::int32_t>::max() ? last + 1 : last;
    }
    // A tie with the bottom object goes below it, while a tie further up goes above its equals. In
    // a ring 1, 3, 3, 5 a new 1 becomes the entry and a new 3 lands just before the 5.
    if (obj->layerOrder <= entry->layerOrder) {
        linkBefore(obj, entry);
        entry = obj;
        return;
    }
    GObj* at = entry->ringPrevious;
    while (at != entry && at->layerOrder > obj->layerOrder) {
        at = at->ringPrevious;
    }
    linkAfter(obj, at);
}

// Whether `at`, remembered from an earlier insertion, is still the last
// object before the closing run of `entry`'s ring.
bool stillBeforeClosingRun(const GObj* at, const GObj* entry, std::int32_t layer,
                           bool (*closing)(const GObj*)) {
    // The ring test comes first, as a remembered object may have left its ring or changed layer
    // since.
    if (!isInLayerRing(*at) || gobjLayer(at) != layer || closing(at)) {
        return false;
    }
    const GObj* last = entry->ringPrevious;
    // Looks at both ends of the closing run and not at the objects between, which saves the walk
    // that the remembered place is there to avoid.
    return at == last || (closing(at->ringNext) && closing(last));
}

// Just before the run of closing objects at the end of the ring.
void insertBeforeClosingRun(GObj* obj, GObj*& entry, std::int32_t layer,
                            bool (*closing)(const GObj*)) {
    // A closing object at the entry means no other object lies below the run, so the new one
    // becomes the bottom.
    if (closing(entry)) {
        linkBefore(obj, entry);
        entry = obj;
        return;
    }
    // A reference into the sketch, so the assignment at the end updates the remembered place of
    // this layer.
    GObj*& before = currentSketch()->lastBeforeClosingRun[static_cast<std::size_t>(layer)];
    GObj* at = before;
    if (at == nullptr || !stillBeforeClosingRun(at, entry, layer, closing)) {
        at = entry->ringPrevious;
        while (at != entry && closing(at)) {
            at = at->ringPrevious;
        }
    }
    linkAfter(obj, at);
    // With A, B and two segments in the ring, a ray R gives A, B, R and the segments, and R is
    // remembered. The next ray goes right after R without a walk over the segments.
    before = closing(obj) ? at : obj;
}
}  // namespace

namespace {
// Stays set over several failed calls until takeChildListFull reads and clears it.
bool gChildListFull = false;
}  // namespace

bool takeChildListFull() {
    const bool full = gChildListFull;
    gChildListFull = false;
    return full;
}

bool attachParents(GObj* obj, ListRef parents) {
    ++currentSketch()->structureCounter;
    int count = 0;
    listCount(parents, &count);
    // An empty list may still own storage, so it is freed, and the object stores 0 in its place.
    if (count == 0) {
        freeList(&parents);
        obj->parents = 0;
        return true;
    }
    obj->parents = parents;
    for (int i = 0; i < count; ++i) {
        GObj* parent = listPointer<GObj>(parents, i);
        if (!listAppendPointer(&parent->children, obj)) {
            int children = 0;
            listCount(parent->children, &children);
            // Tells a parent that has reached the limit apart from a lack of memory, which fails
            // in the same way.
            gChildListFull = gChildListFull || children >= kListMaxCount;
            // Undoes the parents already served: when the third of three refuses, the object is
            // taken out of the first two.
            for (int done = 0; done < i; ++done) {
                listRemovePointer(listPointer<GObj>(parents, done)->children, obj, 0);
            }
            freeList(&parents);
            obj->parents = 0;
            return false;
        }
    }
    // Indexed after every parent has accepted the object, so a failed attachment leaves no entry
    // behind.
    indexObjectParents(obj);
    return true;
}

// The index entry goes first, while the lists are still complete. The object's own parent list is
// neither freed nor cleared here.
void unlinkFromParents(GObj* obj) {
    ++currentSketch()->structureCounter;
    forgetObjectParents(obj);
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        listRemovePointer(parent->children, obj, 0);
    }
}

// Listeners on the object's side hear of it before it is linked. The object must not be in the
// chain already, as its old links are overwritten.
void insertGObj(GObj* obj, GObj* after) {
    Sketch* sketch = currentSketch();
    if (obj->side != nullptr) {
        notifyListeners(kInsertedEvent, &obj->side->listeners, obj);
    }
    ++sketch->structureCounter;
    updateMarksForGObj(obj, kMarkObjectInserted);
    if (after == kChainEnd) {
        after = sketch->lastObject;
    }
    // In an empty sketch both a null `after` and kChainEnd count as appending, because lastObject
    // is null. Other insertions raise chainEdits, which tells them from plain growth at the end.
    const bool appended = after == sketch->lastObject;
    if (!appended) {
        ++sketch->chainEdits;
    }
    GObj* next = after ? after->next : sketch->firstObject;
    obj->previous = after;
    obj->next = next;
    (after ? after->next : sketch->firstObject) = obj;
    (next ? next->previous : sketch->lastObject) = obj;
    insertInLayerRing(obj);
    if (obj->hidden == kHiddenByUser) {
        ++sketch->hiddenCount;
    }
    markObjectListDirty();
    if (auto count = modelServices().objectAppended; count != nullptr && appended) {
        count(obj);
    }
}

// Reverses insertGObj but leaves the parents' child lists alone; those are the work of
// unlinkFromParents. Listeners and running activity are dealt with while the object is still
// linked.
void removeGObj(GObj* obj) {
    Sketch* sketch = currentSketch();
    if (obj->side != nullptr) {
        notifyListeners(kRemovedEvent, &obj->side->listeners, obj);
    }
    if (auto stop = modelServices().stopObjectActivity) {
        stop(obj);
    }
    forgetTrackedDragObject(obj);
    ++sketch->structureCounter;
    ++sketch->chainEdits;
    (obj->previous ? obj->previous->next : sketch->firstObject) = obj->next;
    (obj->next ? obj->next->previous : sketch->lastObject) = obj->previous;
    obj->previous = kUnlinked;
    obj->next = kUnlinked;
    const std::int32_t layer = gobjLayer(obj);
    removeFromLayerRing(obj);
    if (layer >= 0 && layer < kLayerCount) {
        // The layer's last selected object must not go on pointing at an object that has left the
        // sketch.
        GObj*& lastSelected = sketch->lastSelectedInLayer[static_cast<std::size_t>(layer)];
        if (lastSelected == obj) {
            lastSelected = nullptr;
        }
    }
    if (obj->hidden == kHiddenByUser) {
        --sketch->hiddenCount;
    }
}

// An object whose layer is out of range joins no ring. Closing points and segments go to the top,
// free points and rays just below the closing run, and the rest to the bottom; the ordered layer
// sorts by layerOrder instead.
void insertInLayerRing(GObj* obj) {
    const std::int32_t layer = gobjLayer(obj);
    if (layer < 0 || layer >= kLayerCount) {
        return;
    }
    // What is kept of the rings (the bands' rows) counts on this.
    ++currentSketch()->structureCounter;
    GObj*& entry = currentSketch()->layerRings[static_cast<std::size_t>(layer)];
    if (!entry) {
        // A lone object is its own neighbour on both sides, so the link functions need no null
        // tests.
        obj->ringNext = obj;
        obj->ringPrevious = obj;
        entry = obj;
        if (layer == kOrderedLayer && obj->layerOrder == kLayerOrderUnset) {
            obj->layerOrder = 0;
        }
        return;
    }
    if (layer == kOrderedLayer) {
        insertInOrderedRing(obj, entry);
    } else if (closesPointRun(obj) || isSegment(obj)) {
        linkBefore(obj, entry);
    } else if (obj->kind == kind::Point && obj->constraint == constraint::Free) {
        insertBeforeClosingRun(obj, entry, layer, closesPointRun);
    } else if (isRay(obj)) {
        insertBeforeClosingRun(obj, entry, layer, isSegment);
    } else {
        linkBefore(obj, entry);
        entry = obj;
    }
}

void removeFromLayerRing(GObj* obj) {
    if (!isInLayerRing(*obj)) {
        return;
    }
    const std::int32_t layer = gobjLayer(obj);
    if (layer >= 0 && layer < kLayerCount) {
        Sketch* sketch = currentSketch();
        ++sketch->structureCounter;
        const auto index = static_cast<std::size_t>(layer);
        GObj*& entry = sketch->layerRings[index];
        GObj*& before = sketch->lastBeforeClosingRun[index];
        // The remembered place is dropped when its object leaves or the entry moves; the next
        // insertion then searches again.
        if (before == obj || entry == obj) {
            before = nullptr;
        }
        if (entry == obj) {
            // The next object up becomes the bottom, or the ring becomes empty when this was its
            // sole member.
            entry = obj->ringNext == obj ? nullptr : obj->ringNext;
        }
    }
    obj->ringPrevious->ringNext = obj->ringNext;
    obj->ringNext->ringPrevious = obj->ringPrevious;
    obj->ringPrevious = kUnlinked;
    obj->ringNext = kUnlinked;
}

// The caller sets the new layerOrder first, since the insertion reads it. An object that was in no
// ring is simply inserted.
void relinkLayerRing(GObj* obj) {
    removeFromLayerRing(obj);
    insertInLayerRing(obj);
}

}  // namespace trellion
