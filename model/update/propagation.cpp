/*
 * Recomputes objects after a change and invalidates the boxes they had before and have afterwards.
 * collectDependents marks the changed objects with a fresh stamp, then walks the sketch's objects
 * once and threads each one with a stamped parent into a chain through `chainLink`; recomputeChain
 * follows that chain. This works only while parents stand before their children in the sketch. The
 * chain links are shared scratch space, also used by the selection code, so a chain has to be used
 * up before another is built over the same objects.
 */
#include "model/update/propagation.h"

#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/parent_roles.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
// The parent list read in place: propagation visits every object of the
// sketch, and nothing here allocates, so the items cannot move meanwhile.
template <typename Test>
bool anyParent(const GObj* obj, Test test) {
    int count = 0;
    const ListItem* items = listItems(obj->parents, &count);
    for (int i = 0; i < count; ++i) {
        if (test(*reinterpret_cast<const GObj*>(items[i]))) {
            return true;
        }
    }
    return false;
}

// True for an object without parents, as there is none to be undefined.
bool parentsDefined(const GObj* obj) {
    return !anyParent(obj, [](const GObj& parent) { return !parent.defined; });
}

bool hasStampedParent(const GObj* obj, std::int32_t stamp) {
    return anyParent(obj, [stamp](const GObj& parent) { return parent.visitStamp == stamp; });
}

// `defined` is settled first, because the compute runs only for an object that may be defined. An
// object that ends up undefined gets its constraint's undefine call, if there is one.
// `computeCount` rises on each run, whatever the outcome.
void computeFromParents(GObj* obj, bool moveLabel) {
    ++obj->computeCount;
    const Constraint* record = constraintRecord(obj->constraint);
    // Without a constraint record, or without the flag, undefined parents do not stop the object
    // from being defined.
    obj->defined = !record || !(record->flags & kDefinedOnlyWithParents) || parentsDefined(obj);
    if (obj->defined) {
        if (ConstraintCompute compute = constraintCompute(obj->constraint)) {
            int count = 0;
            auto* const parents = reinterpret_cast<GObj* const*>(listItems(obj->parents, &count));
            // Computes read their parents' data unchecked: parents that do not
            // fit the construction leave the object undefined instead.
            if (parentRolesFit(record, obj->constraint, parents, count)) {
                compute(obj, parents);
            } else {
                obj->defined = 0;
                if (ConstraintUndefine undefine = constraintUndefine(obj->constraint)) {
                    undefine(obj);
                }
            }
        }
    } else if (ConstraintUndefine undefine = constraintUndefine(obj->constraint)) {
        undefine(obj);
    }
    // Placed last, so that the label is positioned from the object's new state.
    if (moveLabel && obj->label.showLabel) {
        const KindClass& kc = kindClass(obj->kind);
        auto place = modelServices().placeLabel;
        if (place && kc.hasSeparateLabel && kc.hasSeparateLabel(obj)) {
            place(obj);
        }
    }
}

// The first invalidation covers the old box, the second the new one. A given is not recomputed but
// is still invalidated.
void recomputeInvalidating(GObj* obj) {
    invalidateGObj(obj);
    if (givenIndexOf(*obj) == kNotAGiven) {
        computeFromParents(obj, true);
    }
    invalidateGObj(obj);
}
}  // namespace

// A given returns before its bounds are united, so `rect` does not cover it unless the caller adds
// it.
void recomputeGObj(GObj* obj, Rect16* rect, bool moveLabel) {
    if (givenIndexOf(*obj) != kNotAGiven) {
        return;
    }
    computeFromParents(obj, moveLabel);
    if (rect) {
        unionGObjBounds(obj, *rect);
    }
}

int collectDependents(GObj** start, bool single) {
    Sketch* sketch = currentSketch();
    // A new stamp value makes the marks of earlier collections stale without clearing them.
    const std::int32_t stamp = ++sketch->visitStamp;
    GObj* first = nullptr;
    GObj* last = nullptr;
    GObj* scan = nullptr;
    int count = 0;
    // A start without a chain link is treated as single even when `single` is false. The scan may
    // begin right after it, since nothing before it can depend on it.
    if (single || !(*start)->chainLink) {
        first = last = *start;
        first->visitStamp = stamp;
        count = 1;
        scan = first->next;
    } else {
        // A start met again ends the walk: a chain that closes on itself
        // must not spin.
        for (GObj* obj = *start; obj && obj->visitStamp != stamp; obj = obj->chainLink) {
            obj->visitStamp = stamp;
        }
        // The starts can stand anywhere in the sketch, so the scan begins at its first object and
        // relinks them in construction order. Their old links have all been read by now, so they
        // may be overwritten.
        scan = sketch->firstObject;
        count = 1;
    }
    for (GObj* obj = scan; obj && obj != kUnlinked; obj = obj->next) {
        if (obj->visitStamp != stamp) {
            if (!hasStampedParent(obj, stamp)) {
                continue;
            }
            // Stamping a dependent lets its own children be found further on in the same pass. For
            // objects A, B, C, D where B depends on A and D on B, a single start A gives A, B, D
            // and a count of 3.
            obj->visitStamp = stamp;
        }
        if (last) {
            last->chainLink = obj;
        } else {
            first = obj;
        }
        last = obj;
        ++count;
    }
    // The last object may still hold a link from an earlier chain, which would lead the walk
    // astray.
    if (last) {
        last->chainLink = nullptr;
    }
    *start = first;
    return count;
}

void recomputeChain(GObj* first, GObj* const* array, bool fromChain) {
    if (fromChain) {
        for (GObj* obj = first; obj; obj = obj->chainLink) {
            recomputeInvalidating(obj);
        }
        return;
    }
    // `first` is not used here; `array` must not be null and must end with a null entry.
    for (GObj* const* at = array; *at; ++at) {
        recomputeInvalidating(*at);
    }
}

void recomputeDependents(GObj* obj) {
    GObj* start = obj;
    collectDependents(&start, true);
    recomputeChain(start, nullptr, true);
}

// The array is a copy of the order, so it stays usable when the chain links are later reused.
// Three objects take four entries, the last one null.
GObj** dependentsArray(GObj* obj) {
    GObj* start = obj;
    const int count = collectDependents(&start, true);
    auto* array = static_cast<GObj**>(
        allocWithReserve(static_cast<std::size_t>(count + 1) * sizeof(GObj*), 0));
    if (!array) {
        return nullptr;
    }
    int index = 0;
    for (GObj* at = start; at; at = at->chainLink) {
        array[index++] = at;
    }
    array[index] = nullptr;
    return array;
}

void refreshGObj(GObj* obj) {
    invalidateGObj(obj);
    recomputeGObj(obj, nullptr, true);
    invalidateGObj(obj);
}

void recomputeSketch(bool withOldBoxes) {
    Sketch* sketch = currentSketch();
    Rect16 rect = kEmptyRect16;
    for (GObj* obj = sketch->firstObject; obj && obj != kUnlinked; obj = obj->next) {
        // The old box has to be united before the recompute replaces it. All boxes gather in one
        // rectangle, invalidated once after the loop.
        if (withOldBoxes) {
            unionGObjBounds(obj, rect);
        }
        recomputeGObj(obj, &rect, true);
    }
    if (!rectIsEmpty(rect)) {
        sketchInvalidateRect(rect);
    }
}

void recomputeListAndInvalidate(const RecomputePair* pairs) {
    constexpr int kRecompute = 0x1;
    constexpr int kRestored = 0x4;
    Rect16 rect = kEmptyRect16;
    for (const RecomputePair* pair = pairs; pair->obj; ++pair) {
        unionGObjBounds(pair->obj, rect);
        // Flags of 4 only invalidate; 0, 1 and 5 recompute as well.
        if (!(pair->flags & kRestored) || (pair->flags & kRecompute)) {
            recomputeGObj(pair->obj, &rect, true);
        }
    }
    if (!rectIsEmpty(rect)) {
        sketchInvalidateRect(rect);
    }
}

void reverseChain(GObj** start) {
    GObj* reversed = nullptr;
    for (GObj* obj = *start; obj;) {
        // The link is read before it is turned round. A, B, C becomes C, B, A, with A's link null;
        // an empty chain stays null.
        GObj* next = obj->chainLink;
        obj->chainLink = reversed;
        reversed = obj;
        obj = next;
    }
    *start = reversed;
}

}  // namespace trellion
