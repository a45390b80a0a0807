#include "model/drag/tracked_drag.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/hooks/hook_tables.h"
#include "core/memory/list_arena.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/drag/drag_motion_hooks.h"
#include "model/sketch/current_sketch.h"
#include "model/geometry/points_and_lines.h"
#include "model/objects/gobj.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_geometry.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_finders.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/update/propagation.h"
#include "model/objects/storage/record_transfer.h"
#include "model/order/point_glide.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/sketch/take_back_hold.h"
#include "model/transform/transform_params.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

struct TrackedDrag {
    bool active = false;
    Sketch* sketch = nullptr;
    int mode = kDragTranslate;
    DragPlan plan;
    // The start position record of each repositioned move entry.
    std::vector<std::vector<std::uint8_t>> saved;
    DPoint start{};
    // Where the hand holds the pointer, and where the step takes it to be.
    DPoint hand{};
    DPoint current{};
    DragPointerFilter filter{};
    DPoint centre{};
    bool shift = false;
    // A drag of an axis's tick labels, which rescales the axis.
    AxisDragRecord axis{};
    // The labels the drag gives (a text made defined names what it shows)
    // join its undo record when it ends.
    void* labelWatch = nullptr;
    // What the last step applied was taken from: a tick with the same
    // pointer, Shift, grid and still objects would move nothing, and is not
    // run (its invalidations would redraw the view every tick while the
    // pointer rests).
    struct Taken {
        DPoint pointer{};
        bool shift = false;
        bool snapToGrid = false;
        double zoom = 0;
        std::uint32_t stillChanges = 0;
    };
    Taken taken{};
    bool stepTaken = false;
    // A step was applied whose frame is not on the screen yet.
    bool framePending = false;
    // The page's newest undo step before the drag's own.
    UndoRecord* undoBefore = nullptr;
    // From the press on: the Redo steps the drag's step would free come
    // back with its take-back.
    TakeBackHold hold;
    // The work of a step showed the busy window.
    bool workShown = false;
};

TrackedDrag gDrag;
// The last drag was taken back by a stop of its work; its release places nothing.
bool gTakenBack = false;
DragMotionHooks gHooks;

// The drag's own steps, paced by the frames the view presents rather than by
// the heartbeat's period: a step waits until the frame of the last one is on
// the screen, and then runs at once with the latest pointer. The heartbeat
// still steps the drag at its own pace, so a frame never presented (nothing
// the step changed is in view) holds nothing up.
TaskRecord gFrameStep;

std::int32_t runFrameStep(TaskRecord*, std::int32_t) {
    Sketch* sketch = gDrag.active ? gDrag.sketch : nullptr;
    if (sketch == nullptr) {
        return 0;
    }
    const bool pendingBefore = gDrag.framePending;
    runTrackedDragTick(sketch);
    const ModelServices& services = modelServices();
    if (!pendingBefore && gDrag.framePending && services.isViewSketch && services.isViewSketch(sketch) &&
        services.requestViewRedraw) {
        services.requestViewRedraw(sketch, sketch != frontSketch());
    }
    return 0;
}

// Due at the next pass; queued again, it stays queued once.
void queueFrameStep() {
    addTimedTask(&gFrameStep, runFrameStep, 0, 0);
}

GObj* const* parentArray(const GObj* obj) {
    return reinterpret_cast<GObj* const*>(listItems(obj->parents, nullptr));
}

bool saveStartPositions() {
    gDrag.saved.assign(gDrag.plan.moves.size(), {});
    for (std::size_t i = 0; i < gDrag.plan.moves.size(); ++i) {
        const DragMoveEntry& entry = gDrag.plan.moves[i];
        const KindClass& kc = kindClass(entry.object->kind);
        if (!(entry.flags & kPlanRepositioned) || kc.transferPosition == nullptr) {
            continue;
        }
        RecordTransfer measure;
        measure.mode = TransferMode::Measure;
        kc.transferPosition(measure, entry.object);
        std::vector<std::uint8_t>& record = gDrag.saved[i];
        record.resize(measure.length);
        RecordTransfer write;
        write.mode = TransferMode::Write;
        write.output = record.data();
        write.length = record.size();
        if (kc.transferPosition(write, entry.object) != 0) {
            return false;
        }
    }
    return true;
}

void restoreStartPosition(std::size_t index) {
    const std::vector<std::uint8_t>& record = gDrag.saved[index];
    GObj* obj = gDrag.plan.moves[index].object;
    if (record.empty()) {
        return;
    }
    RecordTransfer read;
    read.mode = TransferMode::Read;
    read.input = record.data();
    read.length = record.size();
    kindClass(obj->kind).transferPosition(read, obj);
}

bool recordUndo(std::int32_t undoName) {
    auto record = modelServices().recordMotionUndo;
    if (record == nullptr) {
        return true;
    }
    std::vector<GObj*> moving;
    for (const DragMoveEntry& entry : gDrag.plan.moves) {
        if (entry.flags & kPlanRepositioned) {
            moving.push_back(entry.object);
        }
    }
    return record(moving.data(), static_cast<int>(moving.size()), undoName) == 0;
}

// The parameters that carry a drag step through the kinds' image operation.
TransformParams stepParams(const DragStep& step) {
    TransformParams p;
    p.dx = step.dx;
    p.dy = step.dy;
    p.cosA = step.cosA;
    p.sinA = step.sinA;
    p.factor = step.factor;
    p.centreX = step.reference.x;
    p.centreY = step.reference.y;
    return p;
}

TransformMath stepMath(int mode) {
    switch (mode) {
        case kDragRotate:
            return rotatePoints;
        case kDragDilate:
            return dilatePoints;
        default:
            return translatePoints;
    }
}

// The direction from the other end of the point's one segment, when that end
// stands still, goes to the nearest multiple of 15 degrees.
void snapToSoleNeighbour(GObj* point) {
    GObj* other = soleSegmentNeighbour(point);
    if (other == nullptr || !other->defined || other->motionState != 0) {
        return;
    }
    DPoint at = pointData(point).location;
    snapDirection15(at, pointData(other).location);
    setPointLocation(nullptr, point, true, at.x, at.y);
}

// Objects that move in the drag carry a motion state until it ends.
void setMotionStates(std::int32_t state) {
    for (const DragOrderedEntry& entry : gDrag.plan.ordered) {
        entry.object->motionState = state;
    }
    if (!gDrag.plan.ordered.empty() && gDrag.sketch != nullptr) {
        ++gDrag.sketch->motionCounter;
    }
}

void repositionEntry(std::size_t index, const DragStep& step) {
    GObj* obj = gDrag.plan.moves[index].object;
    invalidateGObj(obj);
    restoreStartPosition(index);
    const KindClass& kc = kindClass(obj->kind);
    if (kc.transformImage != nullptr) {
        const TransformParams params = stepParams(step);
        kc.transformImage(obj, obj, &params, stepMath(gDrag.mode));
    }
    if (gDrag.sketch->snapToGrid && gDrag.axis.axis == nullptr && obj->kind == kind::Point &&
        obj->defined) {
        snapPointToGrid(obj);
    }
    if (gDrag.shift && obj->kind == kind::Point && obj->constraint == constraint::Free &&
        obj->defined) {
        snapToSoleNeighbour(obj);
    }
    ++obj->computeCount;
    invalidateGObj(obj);
}

// The object the pointer took: the first root of the move list.
GObj* draggedObject() {
    for (const DragMoveEntry& entry : gDrag.plan.moves) {
        if (entry.base < 0) {
            return entry.object;
        }
    }
    return nullptr;
}

bool snapsToNeighbours(const GObj* obj) {
    return gDrag.mode == kDragTranslate && gDrag.axis.axis == nullptr && obj != nullptr &&
           kindClass(obj->kind).placementRow != kNotPlaced;
}

// A dragged caption, button or picture lines up with the neighbour it nears.
void snapDraggedObject() {
    GObj* obj = draggedObject();
    const auto snap = gHooks.snapOffset;
    TransformParams params;
    if (snap == nullptr || !snapsToNeighbours(obj) || !snap(obj, &params.dx, &params.dy)) {
        return;
    }
    if (const auto transform = kindClass(obj->kind).transformImage) {
        invalidateGObj(obj);
        transform(obj, obj, &params, translatePoints);
        invalidateGObj(obj);
    }
}

bool planHolds(const GObj* obj) {
    for (const DragOrderedEntry& entry : gDrag.plan.ordered) {
        if (entry.object == obj) {
            return true;
        }
    }
    for (const DragMoveEntry& entry : gDrag.plan.moves) {
        if (entry.object == obj) {
            return true;
        }
    }
    return false;
}

// Every planned object the step did not place itself follows its parents,
// once, parents first.
void recomputeDependants() {
    for (const DragOrderedEntry& entry : gDrag.plan.ordered) {
        // A caption dragged along with what it measures moves in screen
        // units, but its text still follows its parents.
        const GObj* obj = entry.object;
        const bool movedCaption = (entry.flags & kPlanRepositioned) && obj->parents != 0 &&
                                  kindClass(obj->kind).placementRow != kNotPlaced;
        if ((entry.flags & (kPlanRepositioned | kPlanValueObject)) && !movedCaption) {
            continue;
        }
        invalidateGObj(entry.object);
        recomputeGObj(entry.object, nullptr, true);
        invalidateGObj(entry.object);
    }
}

// Escape during the work a step started takes the whole drag back: the drag
// ends (its labels joining its undo step), and that step is undone and
// freed, every dependant computed again as it was before the press.
bool takeBackStoppedDrag() {
    const ModelServices& services = modelServices();
    if (services.changeWorkStopped == nullptr || services.takeBackStoppedChange == nullptr ||
        !services.changeWorkStopped()) {
        return false;
    }
    Sketch* page = gDrag.sketch;
    UndoRecord* since = gDrag.undoBefore;
    // The page held past the drag's end, through the take-back.
    const TakeBackHold hold(page);
    endTrackedDrag();
    gTakenBack = true;
    services.takeBackStoppedChange(page, since);
    return true;
}

}  // namespace

namespace {

bool beginDrag(int mode, GObj* axis, DragPlan&& plan, Point16 press, std::int32_t undoName) {
    // A press while a merged point still glides to its target finishes the
    // merge, as a command would, and drags nothing: the plan was made of the
    // objects from before the merge, and a drag's undo would otherwise keep
    // the glide's passing place as the point's own.
    if (pointGlideActive()) {
        finishPointGlide();
        return false;
    }
    // One drag at a time: an unfinished one must not leave its objects marked moving.
    endTrackedDrag();
    gDrag.sketch = currentSketch();
    gDrag.mode = mode;
    gTakenBack = false;
    if (gDrag.sketch == nullptr) {
        return false;
    }
    gDrag.undoBefore = gDrag.sketch->undoList[0];
    gDrag.hold = TakeBackHold(gDrag.sketch);
    if (axis != nullptr) {
        double tick = 0;
        if (!axis->defined || !axisLabelBandHit(axis, &tick, press)) {
            resetTrackedDrag();
            return false;
        }
        const DPoint at{static_cast<double>(press.x), static_cast<double>(press.y)};
        gDrag.axis = AxisDragRecord{axis, tick, axisOffsetOf(axisData(axis), at)};
    }
    if (mode == kDragRotate || mode == kDragDilate) {
        GObj* centre = findOrMakeCentrePoint(mode);
        auto locate = transformSources().pointLocation;
        if (centre == nullptr || locate == nullptr || !locate(centre, gDrag.centre)) {
            resetTrackedDrag();
            return false;
        }
    }
    gDrag.plan = std::move(plan);
    gDrag.active = true;
    setMotionStates(1);
    gDrag.start = DPoint{static_cast<double>(press.x), static_cast<double>(press.y)};
    gDrag.hand = gDrag.start;
    gDrag.current = gDrag.start;
    if (auto watch = modelServices().openLabelWatch) {
        gDrag.labelWatch = watch();
    }
    if (!saveStartPositions() || !recordUndo(undoName)) {
        endTrackedDrag();
        return false;
    }
    if (auto hold = gHooks.holdMotionsOfDrag) {
        hold(gDrag.plan);
    }
    if (GObj* dragged = draggedObject(); gHooks.beginSnapping && snapsToNeighbours(dragged)) {
        gHooks.beginSnapping(dragged);
    }
    startSketchHeartbeat(gDrag.sketch);
    return true;
}

}  // namespace

bool beginTrackedDrag(int mode, DragPlan&& plan, Point16 press, std::int32_t undoName) {
    return beginDrag(mode, nullptr, std::move(plan), press, undoName);
}

bool beginTrackedAxisDrag(GObj* axis, DragPlan&& plan, Point16 press, std::int32_t undoName) {
    return axis != nullptr && beginDrag(kDragTranslate, axis, std::move(plan), press, undoName);
}

DPoint axisDragValue(DPoint point, const AxisDragRecord& record, DPoint start) {
    const AxisData& axis = axisData(record.axis);
    const double c = axisMultiplier(axis);
    if (axis.horizontal) {
        point.x = (point.x - (record.offset + axis.origin.x)) / record.tickValue / c + start.x;
    } else {
        point.y = (axis.origin.y + record.offset - point.y) / record.tickValue / c + start.y;
    }
    return point;
}

void updateTrackedDragOrigin(bool shift) {
    GObj* axis = gDrag.axis.axis;
    if (gDrag.active && axis != nullptr && axis->defined) {
        refreshAxisTicks(axis);
        gDrag.current = axisDragValue(gDrag.current, gDrag.axis, gDrag.start);
    }
    gDrag.shift = shift;
}

void trackDragTo(DPoint current) {
    gDrag.hand = current;
    gDrag.current = current;
    // A drag at rest steps at the move; one whose frame is still being made
    // steps when that frame is shown, with the pointer as it is then.
    if (gDrag.active && !gDrag.framePending) {
        queueFrameStep();
    }
}

void setTrackedDragPointerFilter(const DragPointerFilter& filter) {
    if (gDrag.active) {
        gDrag.filter = filter;
    }
}

void trackedDragFramePresented(Sketch* sketch) {
    if (!gDrag.active || sketch != gDrag.sketch || !gDrag.framePending) {
        return;
    }
    gDrag.framePending = false;
    // A step's work lasts until its frame is drawn, its busy window up all
    // the while: an Escape pressed as the frame was drawn stops it too.
    if (takeBackStoppedDrag()) {
        return;
    }
    queueFrameStep();
}

void setTrackedDragShift(bool shift) {
    gDrag.shift = shift;
}

DragStep dragTransformation() {
    DragStep step;
    step.reference = gDrag.centre;
    if (gDrag.mode == kDragTranslate) {
        step.dx = gDrag.current.x - gDrag.start.x;
        step.dy = gDrag.current.y - gDrag.start.y;
        return step;
    }
    const DPoint s{gDrag.start.x - gDrag.centre.x, gDrag.start.y - gDrag.centre.y};
    const DPoint v{gDrag.current.x - gDrag.centre.x, gDrag.current.y - gDrag.centre.y};
    const double ss = s.x * s.x + s.y * s.y;
    const double dot = s.x * v.x + s.y * v.y;
    if (gDrag.mode == kDragRotate) {
        const double cross = s.x * v.y - s.y * v.x;
        const double pair = dot * dot + cross * cross;
        if (std::fabs(ss) > kDegenerateTolerance && std::fabs(pair) > kDegenerateTolerance) {
            const double length = std::sqrt(pair);
            step.cosA = dot / length;
            step.sinA = cross / length;
        }
    } else if (std::fabs(ss) > kDegenerateTolerance) {
        step.factor = dot / ss;
    }
    return step;
}

void applyDragStep() {
    const DragStep root = dragTransformation();
    std::vector<DragMoveEntry>& moves = gDrag.plan.moves;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        DragMoveEntry& entry = moves[i];
        if (entry.base < 0) {
            entry.step = root;
        } else {
            const DragMoveEntry& base = moves[static_cast<std::size_t>(entry.base)];
            entry.step = base.step;
            if (entry.differentGroup) {
                applyTransformToGObj(gDrag.mode, entry.step, base.object, parentArray(base.object));
            }
        }
        if (entry.flags & kPlanRepositioned) {
            repositionEntry(i, entry.step);
        }
    }
    moveScreenObjects();
    snapDraggedObject();
}

void moveScreenObjects() {
    auto displacement = modelServices().screenMoveDisplacement;
    TransformParams params;
    if (displacement == nullptr || !displacement(&params.dx, &params.dy)) {
        return;
    }
    for (const DragMoveEntry& entry : gDrag.plan.moves) {
        GObj* obj = entry.object;
        const KindClass& kc = kindClass(obj->kind);
        if (!(entry.flags & kPlanRepositioned) || !obj->defined || obj->hidden != kShown ||
            kc.placementRow == kNotPlaced || kc.transformImage == nullptr) {
            continue;
        }
        invalidateGObj(obj);
        kc.transformImage(obj, obj, &params, translatePoints);
        invalidateGObj(obj);
    }
}

int runTrackedDragTick(Sketch* sketch) {
    if (!gDrag.active || sketch != gDrag.sketch) {
        return 0;
    }
    if (gDrag.filter.adjust != nullptr) {
        CurrentSketchScope scope(sketch);
        DPoint pointer = gDrag.hand;
        gDrag.filter.adjust(&pointer, gDrag.filter.data);
        gDrag.current = pointer;
    }
    const TrackedDrag::Taken now{gDrag.current, gDrag.shift, sketch->snapToGrid != 0, sketch->zoom,
                                 sketch->stillChangeCounter};
    const TrackedDrag::Taken& last = gDrag.taken;
    if (gDrag.stepTaken && now.pointer.x == last.pointer.x && now.pointer.y == last.pointer.y &&
        now.shift == last.shift && now.snapToGrid == last.snapToGrid && now.zoom == last.zoom &&
        now.stillChanges == last.stillChanges) {
        return 1;
    }
    CurrentSketchScope scope(sketch);
    applyDragStep();
    recomputeDependants();
    gDrag.taken = now;
    // What the step itself invalidated of still objects is its own doing.
    gDrag.taken.stillChanges = sketch->stillChangeCounter;
    gDrag.stepTaken = true;
    gDrag.framePending = true;
    return takeBackStoppedDrag() ? 0 : 1;
}

void retakeTrackedDragStep() {
    gDrag.stepTaken = false;
}

void endTrackedDrag() {
    setMotionStates(0);
    if (gDrag.active) {
        if (auto resume = gHooks.resumeHeldMotions) {
            CurrentSketchScope scope(gDrag.sketch);
            resume();
        }
        if (gHooks.endSnapping) {
            gHooks.endSnapping();
        }
    }
    if (gDrag.active && gDrag.sketch == frontSketch()) {
        if (auto dirty = modelServices().markCommandGroupsDirty) {
            dirty(kDragEndCommandGroups);
        }
    }
    resetTrackedDrag();
}

bool isTrackedDragActive() {
    return gDrag.active;
}

void noteTrackedDragWorkShown() {
    gDrag.workShown = gDrag.active;
}

bool takeBackShownTrackedDrag() {
    const auto stop = modelServices().stopChangeWork;
    if (!gDrag.active || !gDrag.workShown || stop == nullptr) {
        return false;
    }
    stop();
    return takeBackStoppedDrag();
}

bool trackedDragTakenBack() {
    return gTakenBack;
}

void setDragMotionHooks(const DragMotionHooks& hooks) {
    gHooks = hooks;
}

const DragMotionHooks& dragMotionHooks() {
    return gHooks;
}
TRELLION_HOOK_TABLE(DragMotionHooks, dragMotionHooks())

Sketch* trackedDragSketch() {
    return gDrag.active ? gDrag.sketch : nullptr;
}

const DragPlan* trackedDragPlan() {
    return gDrag.active ? &gDrag.plan : nullptr;
}

bool trackedDragTranslation(double* dx, double* dy) {
    if (!gDrag.active || gDrag.mode != kDragTranslate) {
        return false;
    }
    *dx = gDrag.current.x - gDrag.start.x;
    *dy = gDrag.current.y - gDrag.start.y;
    return true;
}

void forgetTrackedDragObject(const GObj* obj) {
    if (gDrag.active && (planHolds(obj) || obj == gDrag.axis.axis)) {
        endTrackedDrag();
    }
}

void resetTrackedDrag() {
    unlinkTask(&gFrameStep);
    if (gDrag.labelWatch != nullptr) {
        if (auto close = modelServices().closeLabelWatch) {
            CurrentSketchScope scope(gDrag.sketch);
            close(gDrag.labelWatch);
        }
    }
    gDrag = TrackedDrag{};
}

}  // namespace trellion
