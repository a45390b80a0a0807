// The Marker tool's gesture record, its states and hints: one record in the
// interaction state, reset with it.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "core/tasks/time_base.h"

namespace trellion {

struct AngleMarkerTracker;
struct GObj;

// The gesture's states; 10 between gestures.
namespace marker_state {
inline constexpr int PressedStraight = 0;  // can start an angle marker
inline constexpr int PressedPath = 1;
inline constexpr int PressedTick = 2;
inline constexpr int AddTick = 4;
inline constexpr int ChangeTick = 5;
inline constexpr int ChangeAngleMarker = 6;
inline constexpr int Tracking = 7;
inline constexpr int Freehand = 8;
inline constexpr int MovingTick = 9;
inline constexpr int Idle = 10;
}  // namespace marker_state

// Hints of group 16.
namespace marker_hint {
inline constexpr int Freehand = 23;
inline constexpr int Drawing = 24;
inline constexpr int Erase = 25;
inline constexpr int AddTick = 26;
inline constexpr int TickOrAngle = 27;
inline constexpr int ChangeTick = 28;
inline constexpr int AngleMarker = 29;
inline constexpr int ChangeAngleMarker = 30;
}  // namespace marker_hint

// A press and release within this many pixels (in x and in y) before the
// deadline is a click.
inline constexpr int kMarkerClickSlop = 6;
inline constexpr TimeValue kMarkerClickTime = 500;

struct MarkerToolState {
    int state = marker_state::Idle;
    AngleMarkerTracker* tracker = nullptr;
    Point16 press{};
    TimeValue deadline = 0;
    bool hoverShift = false;
    GObj* hoverObject = nullptr;
    // Whether a press here would erase in the open drawing, at the last hover.
    bool hoverErases = false;
    // The stroke under way erases.
    bool erasing = false;
};

}  // namespace trellion
