/*
 * Replaces objects by others in their children's parent slots, as merges need it, and reverses
 * this for Undo. undoRestoreGObjs runs the recorded entries through applyReplacementEntry,
 * forwards to replace and backwards to restore, then recomputes and selects what was affected. The
 * chain must be in order before anything is recomputed, so each entry puts the children behind
 * their new parents first. The file also reverses the orientation of points that depend on a
 * path's direction, and releases what dropped records still hold.
 */
#include "model/order/replacement_undo.h"

#include <algorithm>

#include "core/listeners.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/duplicate_index.h"
#include "model/kinds/shapes/polygon_geometry.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/order/object_order.h"
#include "model/order/sketch_membership.h"
#include "model/order/subrecord_bytes.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr std::int32_t kReplacementsDoneEvent = 5;

// The children that an old object hands over, copied: the lists change
// while they move.
std::vector<GObj*> childrenOf(const GObj* obj) {
    std::vector<GObj*> children;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        children.push_back(child);
    }
    return children;
}

ReplacementEntry readEntry(SubrecordReader& reader) {
    ReplacementEntry entry{};
    entry.old = reader.get<GObj*>();
    entry.replacement = reader.get<GObj*>();
    entry.hidden = reader.get<std::int32_t>();
    return entry;
}

void restoreSavedParents(const std::byte* pairs, std::size_t length) {
    SubrecordReader reader(pairs, length);
    while (reader.remaining() >= kParentListPairBytes) {
        GObj* obj = reader.get<GObj*>();
        const ListRef saved = reader.get<ListRef>();
        int savedCount = 0;
        const ListItem* from = listItems(saved, &savedCount);
        int count = 0;
        ListItem* to = listItems(obj->parents, &count);
        // Undo has brought back the same parents; only their order may differ.
        if (count == savedCount) {
            forgetObjectParents(obj);
            std::copy(from, from + count, to);
            indexObjectParents(obj);
        }
        refreshPolygonGenus(obj);
    }
}
}  // namespace

// Changes the first matching slot only, so a child that uses `from` twice needs two calls. The
// object is taken out of the parent index before the slot changes and entered again after it, as
// the index would otherwise keep the old parents. False when no slot holds `from`; the child lists
// are left to the caller.
bool repointSlot(GObj* child, GObj* from, GObj* to) {
    int count = 0;
    ListItem* items = listItems(child->parents, &count);
    for (int i = 0; i < count; ++i) {
        if (items[i] == listItemOf(from)) {
            forgetObjectParents(child);
            items[i] = listItemOf(to);
            indexObjectParents(child);
            return true;
        }
    }
    return false;
}

namespace {
// Sets the genus of the count; a polygon whose genus changed is labelled
// again, and so are the images of polygons that follow it.
void propagatePolygonGenus(GObj* polygon, int count) {
    const GenusId genus = polygonGenusForCount(count);
    // An unchanged genus ends the recursion, so polygons further down are visited only when there
    // is something to pass on.
    if (polygon->genus == genus) {
        return;
    }
    polygon->genus = genus;
    if (auto relabel = modelServices().relabelAfterGenusChange) {
        relabel(polygon);
    }
    for (GObj* child : listPointers<GObj>(polygon->children)) {
        if (child->kind == kind::Polygon && child->constraint != constraint::PolygonFromPoints &&
            listPointer<GObj>(child->parents, 0) == polygon) {
            propagatePolygonGenus(child, count);
        }
    }
}
}  // namespace

void refreshPolygonGenus(GObj* obj) {
    if (obj->kind == kind::Polygon && obj->constraint == constraint::PolygonFromPoints) {
        propagatePolygonGenus(obj, listCyclicRunCount(obj->parents));
    }
}

// Links the given objects into a temporary chain through chainLink and lets the propagation extend
// and recompute it. Null entries and objects outside the sketch are passed over, so callers can
// hand in replacements that may be missing.
void recomputeObjectsAndDependents(const std::vector<GObj*>& objects) {
    GObj* first = nullptr;
    GObj* last = nullptr;
    // The same object may come twice (two merged objects sharing one
    // replacement); linking it twice would close the chain on itself.
    const std::int32_t listed = ++currentSketch()->visitStamp;
    for (GObj* obj : objects) {
        if (!obj || !isInSketchChain(*obj) || obj->visitStamp == listed) {
            continue;
        }
        obj->visitStamp = listed;
        // Clearing the link first drops what an earlier walk left there and makes the last object
        // end the chain.
        obj->chainLink = nullptr;
        (last ? last->chainLink : first) = obj;
        last = obj;
    }
    if (!first) {
        return;
    }
    // A chain of one is taken as a single start.
    collectDependents(&first, first->chainLink == nullptr);
    recomputeChain(first, nullptr, true);
}

// Direction 0 puts the replacement in the old object's place, direction 1 reverses it. The old
// object's own child list is left alone throughout: while it is out of the sketch, that list still
// tells which children have to come back.
void applyReplacementEntry(int direction, const ReplacementEntry& entry) {
    GObj* old = entry.old;
    GObj* replacement = entry.replacement;
    const std::vector<GObj*> children = childrenOf(old);
    if (direction == 0) {
        if (replacement) {
            // The lower of the two hidden values wins: with 1 on the replacement and 0 on the old
            // object it becomes 0. Undo sets the value kept in the entry instead, as the minimum
            // cannot be reversed.
            setGObjHiddenIfChanged(replacement, std::min(replacement->hidden, old->hidden), false);
            for (GObj* child : children) {
                // A child listed twice under the old object has one slot changed at each turn and
                // is entered as often under the replacement.
                if (repointSlot(child, old, replacement)) {
                    listAppendPointer(&replacement->children, child);
                    refreshPolygonGenus(child);
                }
            }
        }
        gobjSide(old).replacement = replacement;
        takeOutOfSketch(old);
    } else {
        putBackIntoSketch(old);
        if (old->side != nullptr) {
            old->side->replacement = nullptr;
        }
        if (replacement) {
            setGObjHiddenIfChanged(replacement, entry.hidden, false);
            for (GObj* child : children) {
                if (repointSlot(child, replacement, old)) {
                    listRemovePointer(replacement->children, child, 1);
                    refreshPolygonGenus(child);
                }
            }
        }
    }
    if (direction == 1) {
        // A put-back object shares its parent's stamp until renumbered;
        // removals only leave gaps, which keep the order of the stamps.
        renumberGObjs();
        reorderBehindNewParents(&old, 1);
    }
    reorderBehindNewParents(children.data(), children.size());
    // The point that took the children: texts that showed the other one's
    // name show its own.
    GObj* took = direction == 0 ? replacement : old;
    if (took != nullptr && isInSketchChain(*took)) {
        if (auto refresh = modelServices().refreshTextsShowing) {
            refresh(took);
        }
    }
}

int undoRestoreGObjs(int direction, const std::byte* entries, std::size_t length,
                     const std::byte* parentPairs, std::size_t pairsLength) {
    Sketch* sketch = currentSketch();
    ++sketch->structureCounter;
    renumberGObjs();
    std::vector<ReplacementEntry> list;
    SubrecordReader reader(entries, length);
    while (reader.remaining() >= kReplacementEntryBytes) {
        list.push_back(readEntry(reader));
    }
    if (direction == 0) {
        for (const ReplacementEntry& entry : list) {
            applyReplacementEntry(0, entry);
        }
    } else {
        // Entries can build on each other. If A was replaced by B and then B by C, B has to get
        // its children back from C before A can take its own from B.
        for (auto at = list.rbegin(); at != list.rend(); ++at) {
            applyReplacementEntry(1, *at);
        }
        // Saved parent orders go in only after all entries are reversed, since until then some
        // slots still hold replacements.
        if (parentPairs) {
            restoreSavedParents(parentPairs, pairsLength);
        }
    }
    renumberGObjs();
    std::vector<GObj*> affected;
    for (const ReplacementEntry& entry : list) {
        // A replacement may be null here; both the recompute and the selection below skip it. The
        // old objects are added only when they have come back.
        affected.push_back(entry.replacement);
        if (direction == 1) {
            affected.push_back(entry.old);
        }
    }
    recomputeObjectsAndDependents(affected);
    renumberGObjs();
    for (GObj* obj : affected) {
        if (obj && isSelectableAfterUndo(obj) && !isSelectedGObj(*obj)) {
            selectGObj(obj);
        }
    }
    notifyListeners(kReplacementsDoneEvent, &sketch->listeners, nullptr);
    return 0;
}

// The replaced objects are collected from all entries and destroyed in one call. The replacements
// are not touched.
void freeGObjsOfRecord(const std::byte* entries, std::size_t length) {
    std::vector<GObj*> olds;
    SubrecordReader reader(entries, length);
    while (reader.remaining() >= kReplacementEntryBytes) {
        olds.push_back(readEntry(reader).old);
    }
    destroyTakenOut(olds.data(), olds.size());
}

void freeParentLists(const std::byte* pairs, std::size_t length) {
    SubrecordReader reader(pairs, length);
    while (reader.remaining() >= kParentListPairBytes) {
        reader.get<GObj*>();
        ListRef saved = reader.get<ListRef>();
        freeList(&saved);
    }
}

// Turns an intersection into its counterpart, or mirrors a point's place along its path: a
// parameter of 0.25 becomes 0.75. A second flip leads back, so the same step serves Undo and Redo.
// Other constraints, and points whose path is missing or has no path family, stay unchanged.
void flipOrientation(GObj* obj) {
    if (obj->constraint == constraint::Intersection1) {
        obj->constraint = constraint::Intersection2;
    } else if (obj->constraint == constraint::Intersection2) {
        obj->constraint = constraint::Intersection1;
    } else if (obj->constraint == constraint::PointOnPath) {
        GObj* path = listPointer<GObj>(obj->parents, 0);
        const GenusRec* genus = path ? genusRecord(path->genus) : nullptr;
        if (genus && genus->pathFamily != kNotAPath) {
            PathPosition position = pointPathPosition(obj, genus->pathFamily);
            position.parameter = 1.0 - position.parameter;
            setPointPathPosition(obj, genus->pathFamily, position);
        }
    }
}

// Takes no direction, because flipping the recorded objects again is what reverses the flip.
void undoSwapIntersections(std::size_t length, const std::byte* objects) {
    std::vector<GObj*> flipped;
    SubrecordReader reader(objects, length);
    while (reader.remaining() >= sizeof(GObj*)) {
        GObj* obj = reader.get<GObj*>();
        flipOrientation(obj);
        flipped.push_back(obj);
    }
    recomputeObjectsAndDependents(flipped);
    renumberGObjs();
}

// Flips while it collects, so the list records what has already been done and must not be flipped
// again by the caller. It goes down into a child only when the slot that gives the child its
// orientation holds this path; a negative slot number means that there is none.
void collectOrientationFlips(GObj* path, std::vector<GObj*>& flips) {
    for (GObj* child : listPointers<GObj>(path->children)) {
        const Constraint* record = constraintRecord(child->constraint);
        if (record && record->orientationParent >= 0 &&
            listPointer<GObj>(child->parents, record->orientationParent) == path) {
            collectOrientationFlips(child, flips);
        }
        const bool flips11or12 = child->constraint == constraint::Intersection1 ||
                                 child->constraint == constraint::Intersection2;
        if (flips11or12 || child->constraint == constraint::PointOnPath) {
            flips.push_back(child);
            flipOrientation(child);
        }
    }
}

}  // namespace trellion
