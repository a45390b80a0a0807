// Editing and stepping a parameter at its value in the sketch: a click, or
// a press held still for 300 ms, opens the value for typing; a press that
// flicks up or down off the value steps it by one unit, and keeps stepping
// while the pointer stays off it, faster the farther away; every step sends
// a fading arrow flying from the pointer to the value.
#pragma once

#include <array>
#include <cstdint>

#include "core/rect16.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

struct GObj;
struct ListenerEntry;
struct MfsEditSession;
struct Sketch;

namespace value_tracker_state {
inline constexpr int New = 0;
inline constexpr int Undecided = 1;
inline constexpr int OpeningEdit = 2;
inline constexpr int Stepping = 3;
inline constexpr int Editing = 4;
inline constexpr int Finished = 5;
}  // namespace value_tracker_state

// Directions of the direction test.
inline constexpr int kFlickUp = 0;
inline constexpr int kFlickDown = 1;
inline constexpr int kFlickNone = 2;

inline constexpr int kValueTrackerShape = 13;
inline constexpr int kValueTrackerPressShape = 12;
inline constexpr std::int32_t kValueTrackerTickMs = 33;
inline constexpr std::int32_t kValueHoldMs = 300;
inline constexpr int kMaxFlyingArrows = 6;

struct FlyingArrow {
    double startX = 0;
    double startY = 0;
    int progress = 0;
    int frames = 2;
    bool up = true;
    Rect16 box{};
};

struct ValueTracker : TaskRecord, OverlayListener {
    GObj* parameter = nullptr;
    Sketch* trackerSketch = nullptr;
    Rect16 valueRect{};
    int state = value_tracker_state::New;
    Point16 pressPoint{};
    Point16 currentPoint{};
    Point16 referencePoint{};
    bool extend = false;
    TimeValue deadline = 0;
    int lastDirection = kFlickNone;
    // Set while pointer tracking still routes messages here.
    bool pending = true;
    bool overlayLinked = false;
    std::array<FlyingArrow, kMaxFlyingArrows> arrows{};
    int arrowCount = 0;
    // The in-place edit the tracker hands the pointer to.
    MfsEditSession* edit = nullptr;
    // The watch on the parameter, and whether it went or changed under it.
    ListenerEntry* watcher = nullptr;
    bool parameterGone = false;
};

// A tracker for the parameter's value, or null when memory runs out.
void* newValueTracker(GObj* parameter);
// The tracker protocol; messages 4 to 7 and 16 act as 0 to 3 and 12.
int valueTrackerEvent(Point16 point, int flags, int message, void** record, int* shape);

// None inside R's vertical extent widened by half its height above and
// below; none when mostly sideways from A; else down at or below R's top,
// up above it.
int flickDirection(const Rect16& r, Point16 a, Point16 p);
// 1 − distance / 400, held to [0.2, 1].
double flickSpeed(Point16 current, Point16 reference);
// frames = speed × 30, at least 2.
int arrowFrames(double speed);
// 1 − progress / (frames + 1).
float arrowOpacity(const FlyingArrow& arrow);

}  // namespace trellion
