// Information balloons: the record of one open balloon, the sketch's list of
// them (newest first, which is also front-most first) and the values the
// Information tool keeps for the whole run.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "core/tasks/time_base.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

struct GObj;
struct LiveRegion;
struct MfsNode;
struct Sketch;

namespace describe_mode {
inline constexpr int Parents = 0;
inline constexpr int Children = 1;
inline constexpr int Both = 2;
inline constexpr int Help = 3;
inline constexpr int Closing = 4;
}  // namespace describe_mode

namespace link_hover {
inline constexpr int None = 0;
inline constexpr int Hovered = 1;
inline constexpr int Pressed = 2;
inline constexpr int PressedOff = 3;
}  // namespace link_hover

inline constexpr int kBalloonFadeSteps = 10;
inline constexpr int kBalloonFadeMs = 300;
inline constexpr int kBalloonCloseMs = 50;
inline constexpr int kBalloonSizeStepMs = 75;
inline constexpr std::int16_t kNewBalloonTextSize = 12;

struct InfoBalloon {
    // The overlay link comes first: the drawing pass hands it back.
    OverlayListener overlay;
    InfoBalloon* next = nullptr;
    Rect16 frame{};
    int pointerDirection = 0;
    Point16 anchor{};
    Point16 textOrigin{};  // the text's top-left corner
    // The frame leaves room for the pointer, which shows while anchored.
    bool pointerRoom = false;
    MfsNode* text = nullptr;
    LiveRegion* links = nullptr;
    MfsTextStyle textStyle{};
    std::int16_t targetTextSize = 0;  // 0: no size change under way
    TimeValue sizeDeadline = 0;
    float opacity = 1.0f;
    // Below 0 not fading, 0 idle, 1 to 10 fading (opacity = count / 10).
    int fadeCount = 0;
    TimeValue fadeDeadline = 0;
    int describeMode = describe_mode::Parents;
    GObj* target = nullptr;
    std::int32_t targetHidden = 0;
    bool keepShown = false;
    bool anchored = false;
    std::int32_t targetComputeCount = 0;
    LiveRegion* hoverLink = nullptr;
    int hoverState = link_hover::None;
    std::int32_t hoverObjectHidden = 0;
};

// The sketch's balloons; the list record exists only while a balloon does.
struct BalloonList {
    InfoBalloon* first = nullptr;
    // The balloon with a link under the pointer (or pressed), if any.
    InfoBalloon* hovered = nullptr;
};

struct BalloonToolState {
    std::int16_t textSize = kNewBalloonTextSize;
    bool emptySketchHelp = true;
    bool emptyClickHelp = true;
    int emptyClicks = 0;
};

}  // namespace trellion
