// The states of the Motion Controller bar's eight controls, computed from the
// selection census during the command-state refresh (predicate 7): the bar
// keeps no motion state of its own, it shows these. Each entry whose state
// changes (and the speed edit and target whenever their text may have to
// follow) is handed to the bar's update through CommandServices.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace trellion {

struct GObj;
struct SelectionCensus;

namespace motion_control {
inline constexpr int Animate = 0;
inline constexpr int Stop = 1;
inline constexpr int Pause = 2;
inline constexpr int Faster = 3;
inline constexpr int Slower = 4;
inline constexpr int Speed = 5;
inline constexpr int Target = 6;
inline constexpr int Reverse = 7;
inline constexpr int Count = 8;
}  // namespace motion_control

// Entry states.
inline constexpr std::uint8_t kControlEnabled = 0;
inline constexpr std::uint8_t kControlPressed = 1;
inline constexpr std::uint8_t kControlDisabled = 2;

struct MotionControllerStates {
    std::array<std::uint8_t, motion_control::Count> state{
        kControlDisabled, kControlDisabled, kControlDisabled, kControlDisabled,
        kControlDisabled, kControlDisabled, kControlDisabled, kControlDisabled};
    // The pair of rates the speed text was last written from (none yet).
    double shownLowest = -1;
    double shownHighest = -1;
    // What the speed edit shows while enabled.
    std::u16string speedText;
};

MotionControllerStates& motionControllerStates();

// Brings the states up to date from the census of the current refresh.
void computeMotionControllerStates(const SelectionCensus& census);

// The target button's label for its entry's state: "Target: All motions",
// "Target: None", or "Target: " and the selection's noun (plural for more
// than one), or for one object a motion can drive its noun and label. The
// noun alone is what a button too narrow for the label shows.
struct MotionTargetLabel {
    std::u16string text;
    std::u16string nounOnly;
};
MotionTargetLabel motionTargetLabel();

// An item of the target menu: the target's noun and label, at most 40 units.
std::u16string motionTargetItemText(const GObj* target);

// The group of the bar's texts.
inline constexpr int kMotionControllerTextGroup = 33;
namespace motion_text {
inline constexpr int Caption = 0;
inline constexpr int SpeedLabel = 1;
inline constexpr int SetTarget = 2;
inline constexpr int AllMotions = 3;
inline constexpr int NoTarget = 4;
inline constexpr int TargetPrefix = 5;
// Tool tips of Animate, Stop, Pause, Reverse, the speed edit, the target and the spin.
inline constexpr int FirstTip = 6;
}  // namespace motion_text

}  // namespace trellion
