/*
 * Turns objects into motions and starts those of the selection. newMotionsForTargets picks the
 * kind of motion for each target and returns unstarted records, which animateSelection passes to
 * startMotion. If some target was not moving before, recordMotionUndo then stores the moved
 * objects, the positions of points on paths and the visible targets as one undo step.
 */
#include "actions/motions/motion_starts.h"

#include <cstring>

#include "actions/marks/drag_marks.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/parameter_motion.h"
#include "actions/motions/path_position_undo.h"
#include "actions/motions/stopped_motions.h"
#include "compute/calculations/expression_object.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "model/drag/drag_plan.h"
#include "model/drag/motion_undo.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/take_back_hold.h"

namespace trellion {

namespace {

GObj* pathOf(const GObj* point) {
    return listPointer<GObj>(point->parents, 0);
}

// Back and forth on a path with ends, around a closed or endless one.
std::int32_t pathMode(GObj* path) {
    const PathMethods* methods = pathMethodsOf(path);
    // A path without methods or without a pathShape operation counts as having no ends and gets
    // the around mode.
    const bool ends = methods != nullptr && methods->pathShape != nullptr &&
                      methods->pathShape(path) != kClosedPath;
    return ends ? kMotionBackAndForth : kMotionAround;
}

// Skips null, so a motion that could not be made is left out. Putting each in front gives C, B, A
// for targets A, B, C; startMotion also puts each in front, so the sketch's list ends up as A, B,
// C.
void add(std::vector<MotionRec*>& made, MotionRec* m) {
    if (m != nullptr) {
        made.insert(made.begin(), m);
    }
}

MotionRec* pathMotion(GObj* point) {
    GObj* path = pathOf(point);
    return path != nullptr ? newMotion(motion_kind::AlongPath, point, path, pathMode(path),
                                       mediumMotionSpeed())
                           : nullptr;
}

}  // namespace

bool isUnitPoint(const GObj* obj) {
    return obj->constraint == constraint::HorizontalUnitPoint ||
           obj->constraint == constraint::VerticalUnitPoint ||
           obj->constraint == constraint::UnitPointInternalRectangle;
}

// The caller owns the returned records and must hand each one to startMotion or discard it.
std::vector<MotionRec*> newMotionsForTargets(std::span<GObj* const> targets) {
    std::vector<GObj*> onPaths;
    std::vector<GObj*> parameters;
    std::vector<GObj*> rest;
    for (GObj* obj : targets) {
        if (obj->constraint == constraint::PointOnPath) {
            onPaths.push_back(obj);
        } else if (obj->kind == kind::Expression && isParameterKind(obj)) {
            parameters.push_back(obj);
        } else {
            rest.push_back(obj);
        }
    }
    std::vector<MotionRec*> made;
    const double speed = mediumMotionSpeed();
    if (!rest.empty()) {
        DragPlan plan;
        // The remaining targets are planned as if dragged together, and the points that this
        // translation would reposition get the motions. If the plan fails, these targets get none.
        if (planDrag(kDragTranslate, rest.data(), static_cast<int>(rest.size()), plan)) {
            for (const DragMoveEntry& entry : plan.moves) {
                GObj* obj = entry.object;
                if ((entry.flags & kPlanRepositioned) == 0 || obj->kind != kind::Point) {
                    continue;
                }
                if (obj->constraint == constraint::Free) {
                    add(made, newMotion(motion_kind::Wander, obj, nullptr, kMotionAround, speed));
                } else if (obj->constraint == constraint::PointOnPath) {
                    add(made, pathMotion(obj));
                    // The point may be a target itself as well; without this it would get a second
                    // motion from the loop below.
                    std::erase(onPaths, obj);
                } else if (isUnitPoint(obj)) {
                    add(made, newMotion(motion_kind::UnitPoint, obj, nullptr, kMotionAround, speed));
                }
            }
        }
    }
    for (GObj* point : onPaths) {
        add(made, pathMotion(point));
    }
    for (GObj* parameter : parameters) {
        add(made, newMotion(motion_kind::Parameter, parameter, nullptr, kMotionAround, speed));
    }
    return made;
}

int recordMotionUndo(std::span<GObj* const> targets, std::int32_t action) {
    std::vector<GObj*> moved;
    for (GObj* obj = updateDraggedObjects(true); obj != nullptr && obj != kUnlinked;
         obj = motionLinkOf(*obj)) {
        // Only objects marked MovedText or above are recorded as moved; the chain can hold others.
        if (obj->motionState >= drag_mark::MovedText) {
            moved.push_back(obj);
        }
    }
    std::vector<GObj*> listed;
    for (GObj* obj : targets) {
        if (obj->defined && obj->hidden == kShown) {
            listed.push_back(obj);
        }
    }
    // After the moves, so that undo places the points on paths first.
    const std::vector<std::byte> positions = pathPositionUndo(moved);
    std::vector<std::byte> more = positions;
    if (!listed.empty()) {
        // The list goes directly behind the positions: with 40 bytes of positions and a list of
        // 24, it is written at 40 and the total is 64. The buffer is resized before its address is
        // taken, since growing may move it.
        const std::size_t at = more.size();
        more.resize(at + objectListSubrecordSize(static_cast<int>(listed.size())));
        writeObjectListSubrecord(more.data() + at, undo_type::SelectObjects, listed.data(),
                                 static_cast<int>(listed.size()));
    }
    Sketch* sketch = currentSketch();
    // The newest undo step before this start, read before the new one is recorded, since
    // noteMotionStartUndo needs the earlier one.
    UndoRecord* const before = sketch != nullptr ? sketch->undoList[0] : nullptr;
    // Held from before the start's step, which then sets the Redo steps
    // aside for the start's take-back.
    const TakeBackHold starting(sketch);
    const int result =
        recordMovedObjectsUndoWith(moved.data(), static_cast<int>(moved.size()), action, more);
    if (result != 0) {
        // The positions were kept apart from the combined buffer so that they can be given up here
        // when no step took them.
        discardPathPositionUndo(positions);
    } else {
        noteMotionStartUndo(before);
    }
    resetDragMarks();
    return result;
}

bool animateSelection() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return false;
    }
    std::vector<GObj*> targets;
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        targets.push_back(obj);
    }
    bool fresh = false;
    bool started = false;
    for (MotionRec* m : newMotionsForTargets(targets)) {
        // The call stands left of the or, so every motion is started even after one has succeeded.
        // A refused one was already freed by startMotion.
        started = startMotion(nullptr, m, &fresh) == 0 || started;
    }
    // If every target was already moving, the new motions only replace the old ones and no further
    // undo step is recorded.
    if (fresh) {
        recordMotionUndo(targets, kAnimateUndoAction);
    }
    return started;
}

}  // namespace trellion
