// Dragging a free point onto another point, a path or a crossing of two
// paths: a rest of 500 ms within 6 units over a target snaps the point onto
// it and highlights the target; the release then merges the point there.
// The snap holds while the pointer stays within the pick distance of where
// it rested: a move past it lets go, and the point follows the pointer until
// it rests again. Held further, a point in a crowded sketch went from target
// to target under a pointer moved a little at a time, and stood still.
//
// A rest is time the program could see the pointer: the time it spends
// drawing the sketch is no rest. A drag that draws slowly (its first tick on
// a large screen) and a pointer that moves on by a unit or two meanwhile
// snap nowhere.
#pragma once

#include <cstdint>

#include "core/listeners.h"
#include "core/rect16.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;
struct Sketch;

// States: disarmed, waiting for a rest, a target shown.
inline constexpr int kMergeDisarmed = 0;
inline constexpr int kMergeWaiting = 1;
inline constexpr int kMergeArmed = 2;

inline constexpr std::int32_t kMergeRestMillis = 500;
inline constexpr double kMergeRestDistance = 6.0;

// Where the point would go: a point (no constraint), a path (a point on
// it) or the crossing of two paths (the crossing's constraint).
struct MergeTarget {
    GObj* first = nullptr;
    GObj* second = nullptr;
    std::int32_t constraint = 0;
    DPoint snapped{};
};

struct PointMergeTracker {
    int state = kMergeWaiting;
    Sketch* sketch = nullptr;
    GObj* point = nullptr;
    DPoint start{};
    // The point's place minus the pointer at the start.
    DPoint offset{};
    DPoint restOrigin{};
    // Where the pointer was when the target lit.
    DPoint armedAt{};
    // When the rest began, and the time spent drawing till then.
    TimeValue restBegan = 0;
    TimeValue drawingBefore = 0;
    MergeTarget target;
    GObj* highlighted[2] = {nullptr, nullptr};
    ListenerEntry* watchers[2] = {nullptr, nullptr};
    Rect16 highlightRect = kEmptyRect16;
    DPoint lastSnapped{-32767, -32767};
    TaskRecord task;
    std::int32_t ticks = 0;
};

// A tracker for a drag of `point` that began with the pointer there; null
// when the object is no free point or memory is short.
PointMergeTracker* newPointMergeTracker(DPoint pointer, GObj* point);
// Feeds a pointer position; moves it so that the point lands on the target
// while armed. 1 when armed.
int trackPointMerge(DPoint* pointer, PointMergeTracker* tracker);
// Ends the drag's tracking: when armed, merges the point onto the target.
// The merge's code, or -1 when nothing was merged. The tracker is freed.
int finishPointMerge(PointMergeTracker* tracker);
// Held while a view draws the sketch: that time is no rest of the pointer.
class SketchDrawingTime {
  public:
    SketchDrawingTime();
    ~SketchDrawingTime();
    SketchDrawingTime(const SketchDrawingTime&) = delete;
    SketchDrawingTime& operator=(const SketchDrawingTime&) = delete;

  private:
    TimeValue began_;
    bool outermost_;
};
// Frees the tracker without merging.
void dropPointMerge(PointMergeTracker* tracker);

// Where a point at the position would merge; false when nowhere.
bool findMergeTarget(const PointMergeTracker& tracker, DPoint position, MergeTarget* target);

}  // namespace trellion
