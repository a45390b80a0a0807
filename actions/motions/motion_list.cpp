/*
 * Keeps the motions of a sketch in a singly linked list, newest first, and acts on them through
 * the row of operations of their kind. A record is made by newMotion, linked by startMotion,
 * stepped by runMotionTick and ended through freeMotion. Loops that may free motions hold a
 * ListWalk, under which freeMotion only marks a record; the marked ones are deleted when the
 * outermost walk closes, so code that goes through the list skips those marked freed. A hold stops
 * single motions, a pause the whole sketch, and the heartbeat goes on through both.
 */
#include "actions/motions/motion_list.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "actions/actions_state.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "actions/marks/drag_marks.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/stopped_motions.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/drag/drag_motion_hooks.h"
#include "model/drag/tracked_drag.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

SketchMotions& motionsOf() {
    return sketchMotions(currentSketch());
}

bool isFrontSketch() {
    return currentSketch() != nullptr && currentSketch() == frontSketch();
}

// The pointer drags in this sketch (the pointer's sketch is the front one).
bool dragRunsHere() {
    return isTrackedDragActive() && trackedDragSketch() == currentSketch();
}

// Kind operations by name, each skipped when the kind has none.
bool nextTarget(MotionRec* m, int index, GObj** obj, bool* asValue) {
    const auto target = motionKindOps(m->kind).target;
    return target != nullptr && target(m, index, obj, asValue);
}

// Called with hold true when a motion begins to wait and false when it goes on, so that a kind can
// adjust its own state at both ends.
void restartMotion(MotionRec* m, bool hold) {
    if (const auto restart = motionKindOps(m->kind).restart) {
        restart(m, hold);
    }
}

// The motion's count of its button's run count goes.
void releaseMotionButton(MotionRec* m) {
    // The field is cleared before the count is given back. A deferred free passes here twice, once
    // from freeMotion and again from freeNow, and the second pass must find no button to release.
    if (GObj* button = m->button; button != nullptr) {
        m->button = nullptr;
        releaseButton(button);
    }
}

// Walks of the list: a free inside one is deferred to the end of the outermost.
struct ListWalk {
    SketchMotions& motions;
    explicit ListWalk(SketchMotions& m) : motions(m) { ++motions.walkDepth; }
    // Walks nest, so only the one that brings the depth back to 0 frees. runDeferredMotionFrees
    // works on the current sketch, so that sketch must still be the walked one when the walk
    // closes.
    ~ListWalk() {
        if (--motions.walkDepth == 0) {
            runDeferredMotionFrees();
        }
    }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;
};

void unlink(SketchMotions& motions, MotionRec* m) {
    // Goes through the links themselves rather than the records, so the head of the list needs no
    // case of its own.
    for (MotionRec** at = &motions.first; *at != nullptr; at = &(*at)->next) {
        if (*at == m) {
            *at = m->next;
            break;
        }
    }
    m->next = nullptr;
}

// Deletes the record at once, so it must not run while a walk may still read the record's links.
// The kind's free comes first, while the record is whole and still linked.
void freeNow(MotionRec* m) {
    SketchMotions& motions = motionsOf();
    if (const auto free = motionKindOps(m->kind).free) {
        free(m);
    }
    const bool front = isFrontSketch();
    if (front) {
        refreshCommandGroups(kMotionCommandGroups);
    }
    ActionsState& state = actionsState();
    // Counts the motions of all sketches together, unlike the list, and is kept from falling below
    // 0. startMotion refreshes the same command group when the count rises to 1.
    if (--state.runningMotions <= 0) {
        state.runningMotions = 0;
        refreshCommandGroups(kMotionCountCommandGroup);
    }
    resetDragMarks();
    unlink(motions, m);
    releaseMotionButton(m);
    delete m;
    // With the last motion gone the pause ends too; otherwise the next motion started in this
    // sketch would stand still from its first tick. The mode bits are cleared only if this is the
    // front sketch.
    if (motions.first == nullptr) {
        motions.paused = false;
        noteMotionsEnded(motions);
        if (front) {
            state.activeModes &= ~(kActiveMotionsRunning | kActiveMotionsPaused);
        }
        refreshCommandGroups(kMotionCommandGroups);
    }
}

void selectTarget(GObj* obj);

}  // namespace

// Returns an unlinked record that the caller owns until startMotion takes it. A kind outside 0 to
// 5 gives null, which keeps the lookup of the operations row in range.
MotionRec* newMotion(std::int32_t kind, GObj* target, GObj* pathOrDestination, std::int32_t mode,
                     double speed) {
    if (kind < 0 || kind >= kMotionKindCount) {
        return nullptr;
    }
    auto* m = new (std::nothrow) MotionRec;
    if (m == nullptr) {
        return nullptr;
    }
    m->collectLink = kUncollected;
    m->kind = kind;
    m->target = target;
    if (const auto init = motionKindOps(kind).init) {
        init(m, pathOrDestination, mode, true, speed);
    }
    return m;
}

void discardMotionBlock(MotionRec* motion) {
    delete motion;
}

// Both the object and the way it changes must match, so one object can have a motion of its value
// and another of its location without either being taken for the other.
MotionRec* findMotionOfTarget(const GObj* obj, bool asValue) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        if (m->freed) {
            continue;
        }
        GObj* target = nullptr;
        bool value = false;
        for (int i = 0; nextTarget(m, i, &target, &value); ++i) {
            if (target == obj && value == asValue) {
                return m;
            }
        }
    }
    return nullptr;
}

int startMotion(GObj* button, MotionRec* motion, bool* freshTarget) {
    SketchMotions& motions = motionsOf();
    const bool front = isFrontSketch();
    if (front) {
        refreshCommandGroups(kMotionCommandGroups);
    }
    motion->held = false;
    motion->button = button;
    motion->fresh = true;
    // The kind's start runs before any old motion is taken over, so a refusal leaves what was
    // running untouched.
    if (const auto start = motionKindOps(motion->kind).start) {
        if (const int result = start(motion); result != 0) {
            // The button was not yet counted by holdButton, so it is only forgotten here, not
            // released.
            motion->button = nullptr;
            discardMotionBlock(motion);
            return result;
        }
    }
    GObj* target = nullptr;
    bool asValue = false;
    for (int i = 0; nextTarget(motion, i, &target, &asValue); ++i) {
        // The new motion is not linked yet, so the search cannot find it. An old motion of the
        // same target is replaced, and its fresh flag is carried over to the new one.
        if (MotionRec* old = findMotionOfTarget(target, asValue); old != nullptr) {
            motion->fresh = old->fresh;
            freeMotion(old);
        } else if (freshTarget != nullptr) {
            *freshTarget = true;
        }
    }
    resetDragMarks();
    // Tested now, not on entry: the take-over may have freed the only motion.
    if (motions.first == nullptr && front) {
        actionsState().activeModes |= kActiveMotionsRunning;
    }
    motion->next = motions.first;
    motions.first = motion;
    // Adds the run count that releaseMotionButton later gives back, once for each started motion.
    if (button != nullptr) {
        holdButton(button);
    }
    // A motion started during a drag must not fight the pointer. It is already linked here, so it
    // is held as well if the drag moves its target.
    if (dragRunsHere()) {
        if (const DragPlan* plan = trackedDragPlan()) {
            holdMotionsOfDrag(*plan);
        }
    }
    startSketchHeartbeat(currentSketch());
    if (++actionsState().runningMotions == 1) {
        refreshCommandGroups(kMotionCountCommandGroup);
    }
    return 0;
}

// During a walk the record stays linked with its links intact, so the loop can still step past it.
// The button is released at once and does not wait for the end of the walk.
void freeMotion(MotionRec* motion) {
    SketchMotions& motions = motionsOf();
    if (motions.walkDepth > 0) {
        motion->freed = true;
        motions.deferredFree = true;
        releaseMotionButton(motion);
        return;
    }
    freeNow(motion);
}

void runDeferredMotionFrees() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || !sketchMotions(sketch).deferredFree) {
        return;
    }
    // Cleared before the pass, which then frees every marked record of the list.
    sketchMotions(sketch).deferredFree = false;
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr;) {
        // Read before freeNow, which deletes the record.
        MotionRec* next = m->next;
        if (m->freed) {
            freeNow(m);
        }
        m = next;
    }
}

int runMotionTick(Sketch* sketch) {
    if (sketch == nullptr) {
        return 0;
    }
    // Declared before the walk below and so destroyed after it: the deferred frees still run with
    // this sketch as the current one.
    CurrentSketchScope scope(sketch);
    SketchMotions& motions = sketchMotions(sketch);
    refreshDragMarks();
    const bool dragging = dragRunsHere();
    bool running = dragging;
    if (!dragging && motions.first == nullptr) {
        return 0;
    }
    bool ended = false;
    bool stepped = false;
    bool waiting = false;
    {
        ListWalk walk(motions);
        for (MotionRec* m = motions.first; m != nullptr;) {
            // Taken before the step. A motion started by a step goes in at the head of the list,
            // behind this loop, and so first steps on the next tick.
            MotionRec* next = m->next;
            if (m->held || m->freed || motions.paused) {
                // A held motion goes on after its hold: the heartbeat stays.
                waiting = waiting || (m->held && !m->freed);
                m = next;
                continue;
            }
            GObj* target = nullptr;
            bool asValue = false;
            // The targets are marked for recomputing before the step, so the last step of a motion
            // that ends is recomputed as well.
            for (int i = 0; nextTarget(m, i, &target, &asValue); ++i) {
                ++target->computeCount;
                invalidateGObj(target);
            }
            // What a dragged object follows may have moved: the drag steps
            // again though the pointer rests.
            stepped = true;
            // A step that returns false has finished its motion; a kind without a step ends on its
            // first tick.
            const auto step = motionKindOps(m->kind).step;
            if (step != nullptr && step(m)) {
                running = true;
            } else {
                freeMotion(m);
                ended = true;
            }
            m = next;
        }
        if (dragging) {
            if (stepped) {
                retakeTrackedDragStep();
            }
            // A drag taken back by a stop of its step's work left what it
            // moved computed as before the drag: nothing of it to recompute.
            if (runTrackedDragTick(sketch) == 0 && trackedDragTakenBack() && !stepped) {
                running = false;
            }
        }
        // Done while the walk is still open, so the records of motions that just ended still exist
        // during the recompute.
        if (running || ended) {
            refreshDragMarks();
            recomputeMarkedObjects();
        }
    }
    if (running || ended) {
        ++motions.stepCount;
    }
    // A motion that steps while the page stands where it was saved moves what
    // the save wrote, and no undo step holds that move (the one that started
    // it, if any, lies below the save). One started since holds it: its undo
    // gives the start back.
    if (stepped && !sketchChangedSinceSave(*sketch)) {
        markChangeWithoutUndo(sketch);
    }
    // The conditional covers the whole chain of ors. If one of two motions ends while the other
    // steps, the result is 1; when the last one ends with no drag, running and waiting are false,
    // the pause was cleared by freeNow, and the result is 0. A paused list that still has motions
    // gives 1.
    return running || waiting || motions.paused ? 1 : 0;
}

namespace {

void selectTarget(GObj* obj) {
    if (obj->defined && obj->hidden == kShown && !isSelectedGObj(*obj)) {
        selectGObj(obj);
    }
}

}  // namespace

void stopMotions(int flags) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // Collected before any target is selected, so the selecting below cannot widen what is
    // stopped. With flags 3, the motions of the selection select their targets and then stop.
    MotionRec* chain = collectMotions((flags & kStopSelectionOnly) != 0);
    // The loop follows collectLink after freeMotion, so the frees must wait until it is done.
    ListWalk walk(sketchMotions(sketch));
    for (MotionRec* m = chain; m != nullptr && m != kUncollected; m = m->collectLink) {
        if (m->freed) {
            continue;
        }
        if (flags & kStopSelectTargets) {
            GObj* target = nullptr;
            bool asValue = false;
            for (int i = 0; nextTarget(m, i, &target, &asValue); ++i) {
                selectTarget(target);
            }
        }
        freeMotion(m);
    }
}

void stopMotionsOfObject(GObj* obj, bool location, bool parameter) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || sketchMotions(sketch).first == nullptr) {
        return;
    }
    {
        ListWalk walk(sketchMotions(sketch));
        for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
            if (m->freed) {
                continue;
            }
            // The two flags choose which motions may stop: parameter for the Parameter kind,
            // location for the other kinds.
            const bool asks = m->kind == motion_kind::Parameter ? parameter : location;
            const auto depends = motionKindOps(m->kind).dependsOn;
            if (asks && depends != nullptr && depends(m, obj)) {
                // A motion that does not depend on the object but was started by it as a button
                // goes on running and only lets go of the button.
                freeMotion(m);
            } else if (m->button == obj) {
                releaseMotionButton(m);
            }
        }
    }
    refreshDragMarks();
    if (obj->motionState != 0) {
        resetDragMarks();
    }
}

// Matches only the button kept in the motion itself; the presenters above it, which
// holdMotionsOfButton follows, are not looked at.
void stopMotionsOfButton(GObj* button) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || button == nullptr) {
        return;
    }
    ListWalk walk(sketchMotions(sketch));
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        if (!m->freed && m->button == button) {
            freeMotion(m);
        }
    }
}

MotionRec* collectMotions(bool selectionOnly) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    SketchMotions& motions = sketchMotions(sketch);
    // The selective search below reads motionState, so the marks must be up to date first.
    refreshDragMarks();
    MotionRec* chain = nullptr;
    if (!selectionOnly) {
        // Each motion is put in front of the chain, which turns the order round: a list A, B, C
        // gives the chain C, B, A, oldest first.
        for (MotionRec* m = motions.first; m != nullptr; m = m->next) {
            m->collectLink = chain;
            chain = m;
        }
        return chain;
    }
    int uncollected = 0;
    // Clears the links of an earlier collection. The count lets the search stop as soon as every
    // motion is in the chain.
    for (MotionRec* m = motions.first; m != nullptr; m = m->next) {
        m->collectLink = kUncollected;
        ++uncollected;
    }
    ++motions.walkGeneration;
    std::unordered_set<const GObj*> visited;
    std::vector<GObj*> stack;
    const auto take = [&](GObj* obj, bool asValue) {
        MotionRec* m = findMotionOfTarget(obj, asValue);
        // A motion reached again, by way of another of its targets, already has a link or null
        // here and is not taken twice.
        if (m != nullptr && m->collectLink == kUncollected) {
            m->collectLink = chain;
            chain = m;
            --uncollected;
        }
    };
    for (GObj* selected = sketch->firstSelected;
         selected != nullptr && selected != kUnlinked && uncollected > 0;
         selected = selected->nextSelected) {
        stack.assign(1, selected);
        while (!stack.empty() && uncollected > 0) {
            GObj* obj = stack.back();
            stack.pop_back();
            // Objects share parents, so each object is looked at once for the whole selection.
            if (!visited.insert(obj).second) {
                continue;
            }
            const std::int16_t mark = obj->motionState;
            if (mark >= drag_mark::MovedText) {
                take(obj, true);
                take(obj, false);
            }
            // An unmarked ancestor ends its branch. The selected object itself is always followed
            // to its parents, marked or not.
            if (mark == drag_mark::None && obj != selected) {
                continue;
            }
            for (GObj* parent : listPointers<GObj>(obj->parents)) {
                stack.push_back(parent);
            }
        }
    }
    return chain;
}

void changeMotionSpeed(bool selectionOnly, double value, bool relative) {
    // An absolute value counts in medium speeds: 2 becomes 2 × 3 = 6 times the base speed. A
    // relative value is a factor and goes to the kind unchanged.
    if (!relative) {
        value *= mediumMotionSpeed();
    }
    for (MotionRec* m = collectMotions(selectionOnly); m != nullptr && m != kUncollected;
         m = m->collectLink) {
        if (const auto speed = motionKindOps(m->kind).speed) {
            speed(m, value, relative);
        }
    }
}

void reverseMotions(bool selectionOnly) {
    for (MotionRec* m = collectMotions(selectionOnly); m != nullptr && m != kUncollected;
         m = m->collectLink) {
        if (const auto reverse = motionKindOps(m->kind).reverse) {
            reverse(m);
        }
    }
}

// The tick reads only the sketch's flag. While it is set no motion steps, yet runMotionTick
// returns 1, so the heartbeat is there when the pause ends.
void togglePauseMotions() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    actionsState().activeModes ^= kActiveMotionsPaused;
    sketchMotions(sketch).paused = !sketchMotions(sketch).paused;
    if (isFrontSketch()) {
        refreshCommandGroups(kMotionCommandGroups);
    }
}

void holdMotionsOfObject(GObj* obj) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        if (m->freed) {
            continue;
        }
        GObj* target = nullptr;
        bool asValue = false;
        for (int i = 0; nextTarget(m, i, &target, &asValue); ++i) {
            // Motions that change the object as a value are left running. One matching target is
            // enough, and the break keeps the restart to one call per motion.
            if (target == obj && !asValue) {
                m->held = true;
                restartMotion(m, true);
                break;
            }
        }
    }
}

void holdMotionsOfDrag(const DragPlan& plan) {
    for (const DragMoveEntry& entry : plan.moves) {
        if ((entry.flags & kPlanRepositioned) == 0) {
            continue;
        }
        GObj* obj = entry.object;
        holdMotionsOfObject(obj);
        // A point on a path also depends on where the path is, so the motions of whatever a
        // translation of the path would reposition are held too.
        if (obj->constraint == constraint::PointOnPath) {
            GObj* path = listPointer<GObj>(obj->parents, 0);
            DragPlan pathPlan;
            if (path != nullptr && planDrag(kDragTranslate, &path, 1, pathPlan)) {
                holdMotionsOfDrag(pathPlan);
            }
        }
    }
}

// There is one held flag whatever set it, so this also lets go motions held by
// holdMotionsOfButton.
void resumeHeldMotions() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        if (m->held && !m->freed) {
            m->held = false;
            restartMotion(m, false);
        }
    }
}

namespace {

bool startedByButton(const MotionRec* m, const GObj* button) {
    // A presentation's members remember it as their presenter while they run.
    for (const GObj* b = m->button; b != nullptr; b = buttonData(b).presenter) {
        if (b == button) {
            return true;
        }
    }
    return false;
}

}  // namespace

void holdMotionsOfButton(const GObj* button, bool hold) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || button == nullptr) {
        return;
    }
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        // Only a real change of the flag calls the restart, so repeated calls with the same hold
        // do nothing.
        if (!m->freed && m->held != hold && startedByButton(m, button)) {
            m->held = hold;
            restartMotion(m, hold);
        }
    }
}

// A motion marked freed during a walk no longer counts, though it is still linked.
bool sketchHasMotions(const Sketch* sketch) {
    if (sketch == nullptr) {
        return false;
    }
    for (const MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        if (!m->freed) {
            return true;
        }
    }
    return false;
}

}  // namespace trellion
