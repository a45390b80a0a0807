// The module state of pointer interaction: one pointer, one last
// intersection, one hover prompt, the current tool. All of it belongs to the
// user-interface thread and is reset in one place.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "core/alerts/status_prompt.h"
#include "core/tasks/time_base.h"
#include "interact/balloons/info_balloon.h"
#include "interact/copy/paste_placement.h"
#include "interact/interact_services.h"
#include "interact/marker_tool/marker_tool_state.h"
#include "interact/picking/object_pick_state.h"
#include "interact/construction/tool_construction_state.h"
#include "interact/tools/script_tool_state.h"
#include "interact/toolbox/tool_state.h"
#include "model/objects/dpoint.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

struct GObj;
struct Sketch;

// Event flags as the view passes them.
namespace pointer_flag {
inline constexpr int Shift = 0x123;
inline constexpr int Constrain = 0x01;
inline constexpr int Extend = 0x02;
inline constexpr int Right = 0x04;
inline constexpr int Alt = 0x10;
inline constexpr int DoubleClick = 0x40;
}  // namespace pointer_flag

// Tracking modes.
enum TrackingMode : int {
    kTrackIdle = 0,
    kTrackLabel = 1,
    kTrackScroll = 2,
    kTrackArmed = 3,
    kTrackFollowing = 4,
    kTrackTool = 5,
    kTrackCaptionPressed = 6,
    kTrackCaptionFrame = 7,
    kTrackInformation = 8,
    kTrackDrop = 9,
    kTrackMarquee = 10,
};

// Tracker messages.
enum TrackerMessage : int {
    kTrackerHover = 0,
    kTrackerPress = 1,
    kTrackerMove = 2,
    kTrackerRelease = 3,
    kTrackerEnd = 12,
};

// Tool ids of the palette.
namespace tool {
inline constexpr int TranslateArrow = 1;
inline constexpr int RotateArrow = 2;
inline constexpr int DilateArrow = 3;
inline constexpr int Point = 4;
inline constexpr int Polygon = 11;
inline constexpr int PolygonEdges = 9;
inline constexpr int Information = 12;
inline constexpr int Text = 13;
inline constexpr int CustomButton = 14;
inline constexpr int CustomInUse = 16;
inline constexpr int Marker = 17;
}  // namespace tool

inline constexpr Point16 kNoPointerPoint{-32767, -32767};
inline constexpr Point16 kCancelPoint{-32700, -32700};

struct PressRecord {
    Sketch* sketch = nullptr;
    std::int32_t changeCount = 0;
    int tool = 0;
    GObj* object = nullptr;
    GObj* other = nullptr;
    bool onLabel = false;
};

struct MoveCheck {
    int flags = -1;
    Point16 point = kNoPointerPoint;
    int tool = -1;
    std::int32_t motionSteps = -1;
};

struct HoverPrompt {
    GObj* object = nullptr;
    bool intersection = false;
    bool otherSelected = false;
};

struct PointerTrackState {
    int trackingMode = kTrackIdle;
    Point16 lastPoint = kNoPointerPoint;
    Point16 pressPoint = kNoPointerPoint;
    GObj* trackedObject = nullptr;
    TrackerCallback trackCallback = nullptr;
    void* trackData = nullptr;
    bool buttonDown = false;
    int pendingWarning = 0;
    int previousWarning = 0;
    int savedMode = kTrackIdle;
    Rect16 marqueeRect = kEmptyRect16;
    Rect16 captionRect = kEmptyRect16;
    ListRef pressSelection = 0;
    MoveCheck moveCheck;
    bool toolClickPending = false;
    bool suppressReleaseToggle = false;
    HoverPrompt hoverPrompt;
    PressRecord pressRecord;
    // The sketch the press began in (what a mode's objects belong to).
    Sketch* trackSketch = nullptr;
};

// The intersection that the last hit test found under the pointer.
struct LastIntersection {
    GObj* first = nullptr;
    GObj* second = nullptr;
    std::int32_t constraint = 0;
    DPoint point;
};

struct InteractState {
    PointerTrackState pointer;
    int pointerShape = 0;
    int currentTool = tool::TranslateArrow;
    LastIntersection lastIntersection;
    // A drag from another program over a view (mode 9): the sketch under
    // it, the object highlighted as the drop's target, the last point and
    // whether a target was wanted there.
    struct DropState {
        Sketch* sketch = nullptr;
        GObj* target = nullptr;
        Point16 lastPoint = kNoPointerPoint;
        bool wanted = false;
    } drop;
    // The construction tools' construction in progress.
    ConstructionInProgress construction;
    // The last paste's place, from which the next one cascades.
    PastePlacement paste;
    OverlayListener marqueeOverlay;
    bool marqueeLinked = false;
    // The hover prompt's provider: its context word is the prompt's key.
    StatusPromptProvider hoverProvider;
    // How often the hover prompt text was built.
    std::uint32_t hoverPromptBuilds = 0;
    // What the current key was made from, and the key (a generation count:
    // any change of object, flags, label state or selection makes a new one).
    HoverPrompt keyPrompt;
    bool keyLabelShown = false;
    std::int32_t keySelection = -1;
    std::uintptr_t hoverKey = 0;
    // A point that an arrow press made at a crossing, whose creation is
    // still to be recorded (with the drag when one follows).
    GObj* pressCreatedPoint = nullptr;
    Sketch* pressCreatedSketch = nullptr;
    // The tool palette, the current custom tool and the tool change count.
    ToolState tools;
    // Nudging and stacking captions from the keyboard.
    KeyCommandState keys;
    // The Text tool's caption frame.
    TextToolState text;
    // The Marker tool's gesture.
    MarkerToolState marker;
    // The Information tool's values for the whole run.
    BalloonToolState balloons;
    // The current custom tool of the Script View.
    ScriptToolState scriptTool;
    // The object highlighted for a dialog, and the dialog's picking.
    HighlightState highlight;
    ObjectPickState pick;
};

InteractState& interactState();
PointerTrackState& pointerState();

// The tracker of mode 3 or 4 is gone: no callback, no record, mode 0.
inline void dropTracker(PointerTrackState& state) {
    state.trackCallback = nullptr;
    state.trackData = nullptr;
    state.trackingMode = kTrackIdle;
}
void resetInteractState();

}  // namespace trellion
