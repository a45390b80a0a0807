/*
 * Works out which objects the running motions move and which depend on them, and recomputes those
 * at each tick. updateDraggedObjects clears the old marks, marks the motions' targets, then goes
 * once through the sketch's objects to mark the dependents and link everything marked into a
 * chain. recomputeMarkedObjects walks that chain, and resetDragMarks uses it to find the marks it
 * must remove. The chain head and the flags that tell whether it is current live in the sketch's
 * SketchMotions.
 */
#include "actions/actions_state.h"
#include "actions/marks/drag_marks.h"

#include "actions/marks/locus_sampling.h"
#include "actions/motions/motion_list.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

using namespace drag_mark;

// A construction without a record counts as having no flags.
std::uint32_t constraintFlags(const GObj* obj) {
    const Constraint* c = constraintRecord(obj->constraint);
    return c != nullptr ? c->flags : 0;
}

// The translation drag rule of the object's construction for a parent position.
std::int32_t translationRule(const GObj* obj, int position) {
    const Constraint* c = constraintRecord(obj->constraint);
    if (c == nullptr) {
        return kDragNeverAsked;
    }
    // Parents past the last rule share it, so a construction with many parents never reads beyond
    // the table.
    return c->dragRules[0][position < kDragPositions ? position : kDragPositions - 1];
}

bool isTextPositioned(const GObj* obj) {
    return kindClass(obj->kind).positionedInScreenUnits != 0;
}

// An object already marked for its value and now also moved gets the combined mark, so neither
// effect is lost.
std::int16_t markAsLocation(std::int16_t old, const GObj* obj) {
    if (old == ValueChanged) {
        return MovedAndChanged;
    }
    return isTextPositioned(obj) ? MovedText : Moved;
}

// The counterpart of markAsLocation: Moved (6) or MovedText (4) becomes MovedAndChanged (8), and
// an unmarked object becomes ValueChanged (7).
std::int16_t markAsValue(std::int16_t old) {
    return old == MovedText || old == Moved ? MovedAndChanged : ValueChanged;
}

bool isLocus(const GObj* obj) {
    return obj->constraint == constraint::GeomLocus ||
           obj->constraint == constraint::CustomTransformedPath;
}

// A locus whose only moving input is its driving point along its path keeps
// its shape: nothing to recompute.
bool locusStandsStill(const GObj* obj, const GObj* singlePoint) {
    if (singlePoint == nullptr || !isLocus(obj)) {
        return false;
    }
    GObj* second = listPointer<GObj>(obj->parents, 1);
    GObj* third = listPointer<GObj>(obj->parents, 2);
    // Without an installed reader the state is 0, which lets the locus stand still.
    const int sampling = locusSamplingState(obj);
    return third == singlePoint && second != nullptr && second->motionState == None &&
           (sampling == 0 || sampling == 1);
}

// These are the marks a motion gives its targets directly. Such an object belongs in the chain
// even when none of its parents changed.
bool chainedMark(std::int16_t mark) {
    return mark == MovedText || mark == Moved || mark == ValueChanged || mark == MovedAndChanged;
}

}  // namespace

void resetDragMarks() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || sketchMotions(sketch).marksCleared) {
        return;
    }
    SketchMotions& motions = sketchMotions(sketch);
    motions.marksCleared = true;
    ++sketch->motionCounter;
    // The next link is read before it is overwritten. kUnlinked means the object is in no chain,
    // while null marks the end of one.
    for (GObj* obj = motions.markChain; obj != nullptr && obj != kUnlinked;) {
        GObj* next = motionLinkOf(*obj);
        obj->side->motionLink = kUnlinked;
        obj->motionState = None;
        obj = next;
    }
    motions.markChain = nullptr;
}

// With no motions, cleared marks are up to date and only marks left from an older structure are
// stale. With motions, cleared marks must be built again.
bool dragMarksStale(const Sketch* sketch) {
    const SketchMotions& motions = sketchMotions(sketch);
    if (motions.first == nullptr) {
        return !motions.marksCleared && motions.marksStructure != sketch->structureCounter;
    }
    return motions.marksCleared || motions.marksStale ||
           motions.marksStructure != sketch->structureCounter;
}

void refreshDragMarks() {
    Sketch* sketch = currentSketch();
    if (sketch != nullptr && dragMarksStale(sketch)) {
        // Passing false marks every live motion and leaves the fresh flags for a later build with
        // undo.
        updateDraggedObjects(false);
    }
}

GObj* updateDraggedObjects(bool undo) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    SketchMotions& motions = sketchMotions(sketch);
    // The old marks must go before new ones are set, because markAsLocation and markAsValue
    // combine with whatever mark they find.
    resetDragMarks();
    motions.marksStructure = sketch->structureCounter;
    motions.marksStale = false;
    // The pointer drag recomputes what its own plan moves; the marks cover
    // the motion controllers.
    int marked = 0;
    GObj* lastMarked = nullptr;
    for (MotionRec* m = motions.first; m != nullptr; m = m->next) {
        if (m->freed || (undo && !m->fresh)) {
            continue;
        }
        if (undo) {
            m->fresh = false;
        }
        const auto target = motionKindOps(m->kind).target;
        GObj* obj = nullptr;
        bool asValue = false;
        // A motion may have several targets: the index rises until the function returns false.
        // Kinds without a target function mark nothing.
        for (int i = 0; target != nullptr && target(m, i, &obj, &asValue); ++i) {
            // Only the first mark counts, so two motions on one object still give marked == 1.
            if (obj->motionState == None) {
                ++marked;
                lastMarked = obj;
            }
            obj->motionState = asValue ? markAsValue(obj->motionState)
                                       : markAsLocation(obj->motionState, obj);
        }
    }
    // Set even when nothing was marked; otherwise motions without targets would leave the marks
    // stale and cause a build at each refresh.
    motions.marksCleared = false;
    ++sketch->motionCounter;
    if (marked == 0) {
        return nullptr;
    }
    const GObj* singlePoint =
        marked == 1 && lastMarked->kind == kind::Point ? lastMarked : nullptr;
    GObj* head = nullptr;
    GObj* tail = nullptr;
    // One pass is enough because the list is in construction order: the marks of an object's
    // parents are final before the object is reached.
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        bool changed = false;
        bool allMoved = true;
        int position = 0;
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            const std::int16_t mark = parent->motionState;
            // A parent marked MovedText does not pass its movement on; other marks do, unless the
            // construction's rule for that position is kDragNeverAsked.
            if (mark == None || mark == MovedText) {
                allMoved = false;
            } else if (translationRule(obj, position) != kDragNeverAsked) {
                changed = true;
            }
            ++position;
        }
        std::int16_t& mark = obj->motionState;
        if (!changed) {
            if (!chainedMark(mark)) {
                continue;
            }
        } else if (mark == Moved) {
            mark = (constraintFlags(obj) & kCarriesDraggedValue) ? MovedAttached : Moved;
        } else if (mark == MovedText) {
            // Raising MovedText to Moved also makes this object count as changed for its own
            // dependents, which the test above would otherwise pass over.
            mark = Moved;
        } else if (mark == None) {
            // Left unmarked, the locus also causes no recompute of the objects built on it.
            if (locusStandsStill(obj, singlePoint)) {
                continue;
            }
            const std::uint32_t flags = constraintFlags(obj);
            // Two parents marked 6 and 6 give WithParents (3); marks 6 and 0 give FromParents (2).
            // A function definition overrides both.
            mark = allMoved && (flags & kCarriesDraggedValue) == 0 ? WithParents : FromParents;
            if (flags & kFunctionDefinition) {
                mark = RecomputeOnly;
            }
        }
        // The link becomes null first, so the last object ends the chain. Appending at the tail
        // keeps construction order, and parents are recomputed before their dependents.
        gobjSide(obj).motionLink = nullptr;
        if (tail == nullptr) {
            head = obj;
        } else {
            tail->side->motionLink = obj;
        }
        tail = obj;
    }
    motions.markChain = head;
    return head;
}

void recomputeMarkedObjects() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    Rect16 dirty = kEmptyRect16;
    for (GObj* obj = sketchMotions(sketch).markChain; obj != nullptr && obj != kUnlinked;
         obj = motionLinkOf(*obj)) {
        // These objects add to the dirty area only when they appear or vanish: the old bounds if
        // they were defined, the new ones if they have just become so.
        if (obj->motionState == RecomputeOnly) {
            const std::int32_t wasDefined = obj->defined;
            Rect16 before = kEmptyRect16;
            unionGObjBounds(obj, before);
            Rect16 after = kEmptyRect16;
            recomputeGObj(obj, &after, true);
            if (obj->defined != wasDefined) {
                unionRect(dirty, wasDefined ? before : after);
            }
            continue;
        }
        // The old bounds must be taken before the recompute replaces them, or the place the object
        // leaves would not be repainted.
        unionGObjBounds(obj, dirty);
        recomputeGObj(obj, &dirty, true);
    }
    if (!rectsEqual16(dirty, kEmptyRect16)) {
        sketchInvalidateRect(dirty);
    }
}

}  // namespace trellion
