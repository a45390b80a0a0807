/*
 * Lines the selected objects up in a column and records the move for undo before anything moves.
 * stackCaptions works out a target box for each object below the first and stores them in the one
 * StackTask that interactState() holds, so a new pile first finishes any glide still running.
 * moveToStep then places the objects, once for a one-step move or again and again from glideTick
 * on a timer. A glide ends at its last step, early at its targets through finishStackingCaptions,
 * or wherever it stands through abandonStackingCaptions.
 */
#include "interact/keyboard/caption_stacking.h"

#include <cmath>
#include <vector>

#include "interact/interact_state.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "core/memory/list_arena.h"
#include "model/drag/drag_plan.h"
#include "model/drag/motion_undo.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/object_kind.h"
#include "model/order/subrecord_bytes.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_params.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr std::int32_t kAlignUndoName = 29;
constexpr int kGlideSteps = 10;
constexpr int kGlideMs = 500;
// Repeated calls open a stacked pile by one unit up to a gap of 200; the next call finds 200 above
// this limit and closes the pile to kFreshGap.
constexpr int kLargestKeptGap = 199;
constexpr int kFreshGap = 2;
// Drag rules of a first parent under which the object moves on its own.
constexpr std::int32_t kMovesFreely = 5;
constexpr std::int32_t kMovesWithoutParent = 7;

StackTask& stack() {
    return interactState().keys.stack;
}

// Objects without parents or without a constraint record qualify; for the rest the translation
// drag rule decides, so one that would not move on its own stays out of the pile.
bool mayBePiled(const GObj* obj) {
    if (obj->kind != kind::Text && obj->kind != kind::Measure && obj->kind != kind::Button &&
        obj->kind != kind::Expression) {
        return false;
    }
    int parents = 0;
    listCount(obj->parents, &parents);
    if (parents == 0) {
        return true;
    }
    const Constraint* record = constraintRecord(obj->constraint);
    if (record == nullptr) {
        return true;
    }
    const std::int32_t rule = dragRule(*record, kDragTranslate, 0);
    return rule == kMovesFreely || rule == kMovesWithoutParent;
}

// The selection, first selected first.
std::vector<GObj*> pileFromSelection(const Sketch* sketch) {
    std::vector<GObj*> newestFirst;
    // The list runs from the newest selection to the oldest, so it is reversed on return; pile[0]
    // is then the object the others line up under.
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected) {
        if (mayBePiled(obj)) {
            newestFirst.push_back(obj);
        }
    }
    return {newestFirst.rbegin(), newestFirst.rend()};
}

std::int16_t height(const Rect16& r) {
    return static_cast<std::int16_t>(r.bottom - r.top);
}

// The pile must not be empty. The gap passed in is that of the first pair, so the loop asks
// whether the others repeat it.
bool isStacked(const std::vector<GObj*>& pile, int gap) {
    const Rect16& first = pile[0]->screenBox;
    for (std::size_t i = 1; i < pile.size(); ++i) {
        const Rect16& box = pile[i]->screenBox;
        if (box.left != first.left || box.top != pile[i - 1]->screenBox.bottom + gap) {
            return false;
        }
    }
    return true;
}

// Sub-records 22 (the targets, for the record's reader; not replayed) and
// 26 (the pile, selected again after a replay).
std::vector<std::byte> alignSubrecords(const std::vector<StackedObject>& moved,
                                       const std::vector<GObj*>& pile) {
    const std::size_t targets = sizeof(std::int32_t) + moved.size() * sizeof(Rect16);
    std::vector<std::byte> bytes(sizeof(std::uint32_t) + targets +
                                 objectListSubrecordSize(static_cast<int>(pile.size())));
    SubrecordWriter writer(bytes.data());
    writer.put(undoSubrecordWord(undo_type::NoReplay, static_cast<std::uint32_t>(targets)));
    writer.put(static_cast<std::int32_t>(moved.size()));
    for (const StackedObject& m : moved) {
        writer.put(m.target);
    }
    writeObjectListSubrecord(writer.position(), undo_type::SelectObjects, pile.data(),
                             static_cast<int>(pile.size()));
    return bytes;
}

// Moves each object to its place for step k of the glide.
void moveToStep(StackTask& task, int k) {
    for (StackedObject& m : task.objects) {
        // The place comes from the start and target boxes, not from the previous step, so rounding
        // errors do not add up and the last step lands exactly on the target. A top gliding from
        // 100 to 130 in 10 steps is at 109 in step 3.
        const double t = static_cast<double>(k) / task.steps;
        const int left = m.start.left + static_cast<int>(std::lround(t * (m.target.left - m.start.left)));
        const int top = m.start.top + static_cast<int>(std::lround(t * (m.target.top - m.start.top)));
        const Rect16& box = m.object->screenBox;
        TransformParams params;
        params.dx = left - box.left;
        params.dy = top - box.top;
        if (params.dx == 0 && params.dy == 0) {
            continue;
        }
        const KindClass& kc = kindClass(m.object->kind);
        if (kc.transformImage == nullptr) {
            continue;
        }
        invalidateGObj(m.object);
        kc.transformImage(m.object, m.object, &params, translatePoints);
        invalidateGObj(m.object);
    }
    task.step = k;
}

void endGlide(StackTask& task) {
    unlinkTask(&task);
    task.objects.clear();
    task.sketch = nullptr;
}

// The task list may call this while another sketch is current, hence the scope. At the last step
// it empties the task and returns 0 instead of unlinking it here.
std::int32_t glideTick(TaskRecord* record, std::int32_t) {
    auto& task = static_cast<StackTask&>(*record);
    CurrentSketchScope scope(task.sketch);
    moveToStep(task, task.step + 1);
    if (task.step >= task.steps) {
        task.objects.clear();
        task.sketch = nullptr;
        return 0;
    }
    return 1;
}

}  // namespace

int stackCaptions() {
    finishStackingCaptions();
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 0;
    }
    const std::vector<GObj*> pile = pileFromSelection(sketch);
    if (pile.size() < 2) {
        return 0;
    }
    int gap = pile[1]->screenBox.top - pile[0]->screenBox.bottom;
    int steps = 1;
    if (!isStacked(pile, gap) || gap > kLargestKeptGap) {
        gap = kFreshGap;
        steps = kGlideSteps;
    } else {
        ++gap;
    }
    StackTask& task = stack();
    task.objects.clear();
    int previousBottom = pile[0]->screenBox.bottom;
    for (std::size_t i = 1; i < pile.size(); ++i) {
        const Rect16& box = pile[i]->screenBox;
        // Each target hangs from the previous target, not from where that object is now: with a
        // first bottom of 50, a gap of 2 and heights of 20, the tops are 52 and 74.
        const int top = previousBottom + gap;
        const Rect16 target{pile[0]->screenBox.left, static_cast<std::int16_t>(top),
                            static_cast<std::int16_t>(pile[0]->screenBox.left + (box.right - box.left)),
                            static_cast<std::int16_t>(top + height(box))};
        task.objects.push_back({pile[i], box, target});
        previousBottom = target.bottom;
    }
    // The first object stays, but it names the record with the others.
    recordMovedObjectsUndoWith(pile.data(), static_cast<int>(pile.size()), kAlignUndoName,
                               alignSubrecords(task.objects, pile));
    // Selecting again in pile order keeps the same first object for the next call, and drops
    // selected objects that could not be piled.
    deselectAll();
    for (GObj* obj : pile) {
        selectGObj(obj);
    }
    task.sketch = sketch;
    task.steps = steps;
    task.step = 0;
    // The first step is taken here, so a glide of ten steps needs nine ticks and a one-step move
    // never enters the task list.
    moveToStep(task, 1);
    if (task.step < task.steps) {
        addTimedTask(&task, glideTick, kGlideMs / steps, kGlideMs / steps);
    } else {
        endGlide(task);
    }
    return 1;
}

bool isStackingCaptions() {
    return stack().active != 0;
}

void finishStackingCaptions() {
    StackTask& task = stack();
    if (!task.active) {
        return;
    }
    CurrentSketchScope scope(task.sketch);
    moveToStep(task, task.steps);
    endGlide(task);
}

void abandonStackingCaptions(Sketch* sketch) {
    StackTask& task = stack();
    if (task.active && (sketch == nullptr || task.sketch == sketch)) {
        endGlide(task);
    }
}

}  // namespace trellion
