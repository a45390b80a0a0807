#include "interact/trackers/point_merge_tracker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "interact/interact_state.h"
#include "interact/pointer/hit_test.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/order/merge_command.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/update/invalidate.h"
#include "model/update/overlay_invalidation.h"

namespace trellion {

namespace {

constexpr std::int32_t kHighlightTickMillis = 100;
constexpr int kHighlightReach = 75;

std::int16_t unitClamped(double v) {
    const double rounded = std::floor(v + 0.5);
    return static_cast<std::int16_t>(std::clamp(rounded, -30000.0, 30000.0));
}

bool isFreePoint(const GObj* obj) {
    return obj->kind == kind::Point && obj->constraint == constraint::Free;
}

// The hit test takes points, paths the position lies on and crossings of two
// paths, never the dragged point or what depends on it.
int acceptTarget(GObj* obj, Point16 /*point*/, void* data) {
    const auto* tracker = static_cast<const PointMergeTracker*>(data);
    return obj != tracker->point && !dependsOn(obj, tracker->point) ? 1 : 0;
}

// The rectangle around the snapped position is drawn over the objects: the
// objects in it are as they were.
void invalidateHighlight(PointMergeTracker* tracker) {
    if (tracker->highlightRect.left < tracker->highlightRect.right) {
        invalidateOverlayRect(tracker->highlightRect);
    }
}

// Only an object whose highlight comes or goes is drawn anew: the tick that
// applies the highlight again leaves the highlighted objects alone. Their
// highlight is no change of a still object: what a drag keeps of those is
// mended in their boxes, not made again. True when one came or went.
bool setHighlights(PointMergeTracker* tracker, bool on) {
    bool changed = false;
    for (GObj* obj : tracker->highlighted) {
        if (obj == nullptr) {
            continue;
        }
        const auto bits = static_cast<std::int16_t>(on ? (obj->highlightBits | kHighlighted)
                                                       : (obj->highlightBits & ~kHighlighted));
        if (bits != obj->highlightBits) {
            obj->highlightBits = bits;
            invalidateGObjHighlight(obj);
            changed = true;
        }
    }
    return changed;
}

void disarm(PointMergeTracker* tracker);

// A highlighted object changed or is going: the target no longer holds.
void onTargetEvent(void* /*argument*/, void* context, std::int32_t code) {
    auto* tracker = static_cast<PointMergeTracker*>(context);
    if (code == 0) {
        return;  // the list is closing: the entry is gone with it
    }
    for (int i = 0; i < 2; ++i) {
        tracker->watchers[i] = nullptr;
    }
    disarm(tracker);
}

void unwatch(PointMergeTracker* tracker) {
    for (int i = 0; i < 2; ++i) {
        if (tracker->watchers[i] != nullptr) {
            tracker->watchers[i]->removed = 1;
            tracker->watchers[i] = nullptr;
        }
    }
}

void watch(PointMergeTracker* tracker) {
    unwatch(tracker);
    for (int i = 0; i < 2; ++i) {
        if (GObj* obj = tracker->highlighted[i]; obj != nullptr) {
            tracker->watchers[i] = addListener(&gobjSide(obj).listeners, tracker, onTargetEvent);
        }
    }
}

std::int32_t tickHighlight(TaskRecord* task, std::int32_t /*runNow*/) {
    auto* tracker = reinterpret_cast<PointMergeTracker*>(
        reinterpret_cast<std::byte*>(task) - offsetof(PointMergeTracker, task));
    CurrentSketchScope scope(tracker->sketch);
    ++tracker->ticks;
    // The overlay draws nothing: the rectangle is drawn again only when the
    // highlight had to be put back, not ten times a second over the same
    // pixels while the pointer rests.
    if (setHighlights(tracker, true)) {
        invalidateHighlight(tracker);
    }
    return 1;
}

void arm(PointMergeTracker* tracker, const MergeTarget& target) {
    tracker->state = kMergeArmed;
    tracker->target = target;
    tracker->highlighted[0] = target.first;
    tracker->highlighted[1] = target.second;
    setHighlights(tracker, true);
    watch(tracker);
    tracker->ticks = -1;
    tracker->highlightRect = kEmptyRect16;
    tracker->lastSnapped = DPoint{-32767, -32767};
    addTimedTask(&tracker->task, tickHighlight, kHighlightTickMillis, kHighlightTickMillis);
}

void disarm(PointMergeTracker* tracker) {
    if (tracker->state != kMergeArmed) {
        return;
    }
    unwatch(tracker);
    setHighlights(tracker, false);
    tracker->highlighted[0] = nullptr;
    tracker->highlighted[1] = nullptr;
    invalidateHighlight(tracker);
    unlinkTask(&tracker->task);
    tracker->state = kMergeDisarmed;
}

// The time views spent drawing the sketch so far, and whether one draws now.
TimeValue& drawingTotal() {
    static TimeValue total = 0;
    return total;
}
bool& drawingNow() {
    static bool now = false;
    return now;
}

void restartRest(PointMergeTracker* tracker, DPoint pointer) {
    tracker->restOrigin = pointer;
    tracker->restBegan = timeNow();
    tracker->drawingBefore = drawingTotal();
}

// How long the pointer has rested: the time since the rest began but for
// what went to drawing.
TimeValue restLasted(const PointMergeTracker& tracker) {
    const TimeValue lasted =
        timeNow() - tracker.restBegan - (drawingTotal() - tracker.drawingBefore);
    return lasted > 0 ? lasted : 0;
}

// The point lands on the target: the pointer keeps its distance.
void snapPointer(const PointMergeTracker& tracker, DPoint* pointer) {
    pointer->x = tracker.target.snapped.x - tracker.offset.x;
    pointer->y = tracker.target.snapped.y - tracker.offset.y;
}

}  // namespace

bool findMergeTarget(const PointMergeTracker& tracker, DPoint position, MergeTarget* target) {
    const Point16 at{unitClamped(position.x + tracker.offset.x),
                     unitClamped(position.y + tracker.offset.y)};
    PickFilter filter;
    filter.accept = acceptTarget;
    // A crossing with a path built on the point (one of its own segments
    // meets any path through the drop) is no target either.
    filter.secondPathAccept = acceptTarget;
    filter.data = const_cast<PointMergeTracker*>(&tracker);
    filter.genus = genus::PointOrPath;
    int flags = 0;
    GObj* hit = hitTestSketch(at, nullptr, false, &flags, &filter);
    if (hit == nullptr || (flags & (kHitLabel | kHitAxisBand)) != 0) {
        return false;
    }
    const DPoint where{static_cast<double>(at.x), static_cast<double>(at.y)};
    if (hit->kind == kind::Point) {
        *target = {hit, nullptr, 0, pointData(hit).location};
        return true;
    }
    if ((flags & kHitIntersection) != 0) {
        const LastIntersection& crossing = lastIntersection();
        *target = {crossing.first, crossing.second, crossing.constraint, crossing.point};
        return crossing.first != nullptr && crossing.second != nullptr;
    }
    const PathMethods* methods = (flags & kHitPath) != 0 ? pathMethodsOf(hit) : nullptr;
    if (methods == nullptr || methods->projectOntoPath == nullptr) {
        return false;
    }
    *target = {hit, nullptr, constraint::PointOnPath, methods->projectOntoPath(hit, where).point};
    return true;
}

PointMergeTracker* newPointMergeTracker(DPoint pointer, GObj* point) {
    if (point == nullptr || !isFreePoint(point)) {
        return nullptr;
    }
    auto* tracker = new (std::nothrow) PointMergeTracker;
    if (tracker == nullptr) {
        return nullptr;
    }
    tracker->sketch = currentSketch();
    tracker->point = point;
    tracker->start = pointData(point).location;
    tracker->offset = DPoint{tracker->start.x - pointer.x, tracker->start.y - pointer.y};
    restartRest(tracker, pointer);
    return tracker;
}

SketchDrawingTime::SketchDrawingTime() : began_(timeNow()), outermost_(!drawingNow()) {
    drawingNow() = true;
}

SketchDrawingTime::~SketchDrawingTime() {
    if (outermost_) {
        drawingNow() = false;
        const TimeValue spent = timeNow() - began_;
        drawingTotal() += spent > 0 ? spent : 0;
    }
}

int trackPointMerge(DPoint* pointer, PointMergeTracker* tracker) {
    if (tracker->state != kMergeArmed) {
        const double dx = pointer->x - tracker->restOrigin.x;
        const double dy = pointer->y - tracker->restOrigin.y;
        if (dx * dx + dy * dy > kMergeRestDistance * kMergeRestDistance) {
            restartRest(tracker, *pointer);
        } else if (restLasted(*tracker) >= addMillisToTime(0, kMergeRestMillis)) {
            MergeTarget target;
            if (findMergeTarget(*tracker, *pointer, &target)) {
                arm(tracker, target);
                tracker->armedAt = *pointer;
                snapPointer(*tracker, pointer);
            }
        }
        return tracker->state == kMergeArmed ? 1 : 0;
    }
    // Moved on past the pick distance from where it rested: the point is let
    // go and follows the pointer, whatever lies under it now.
    const double hold = std::max(pickTolerance(), 1);
    const double dx = pointer->x - tracker->armedAt.x;
    const double dy = pointer->y - tracker->armedAt.y;
    MergeTarget target;
    if (dx * dx + dy * dy > hold * hold || !findMergeTarget(*tracker, *pointer, &target)) {
        disarm(tracker);
        tracker->state = kMergeWaiting;
        restartRest(tracker, *pointer);
        return 0;
    }
    if (target.first != tracker->highlighted[0] || target.second != tracker->highlighted[1]) {
        setHighlights(tracker, false);
        tracker->highlighted[0] = target.first;
        tracker->highlighted[1] = target.second;
        setHighlights(tracker, true);
        watch(tracker);
    }
    tracker->target = target;
    if (target.snapped.x != tracker->lastSnapped.x || target.snapped.y != tracker->lastSnapped.y) {
        invalidateHighlight(tracker);
        tracker->highlightRect = Rect16{unitClamped(target.snapped.x - kHighlightReach),
                                        unitClamped(target.snapped.y - kHighlightReach),
                                        unitClamped(target.snapped.x + kHighlightReach),
                                        unitClamped(target.snapped.y + kHighlightReach)};
        invalidateHighlight(tracker);
        tracker->lastSnapped = target.snapped;
    }
    snapPointer(*tracker, pointer);
    return 1;
}

int finishPointMerge(PointMergeTracker* tracker) {
    if (tracker == nullptr) {
        return -1;
    }
    int code = -1;
    if (tracker->state == kMergeArmed) {
        const MergeTarget target = tracker->target;
        disarm(tracker);
        CurrentSketchScope scope(tracker->sketch);
        code = mergePointOnto(target.constraint, target.first, tracker->point, true, target.snapped,
                              target.second);
    }
    delete tracker;
    return code;
}

void dropPointMerge(PointMergeTracker* tracker) {
    if (tracker != nullptr) {
        disarm(tracker);
        delete tracker;
    }
}

}  // namespace trellion
