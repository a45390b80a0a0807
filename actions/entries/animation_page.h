// What the Animation page of an Animate button edits for one entry: which
// controls apply (a mask of control bits), and the values passing between
// the entry and the page's fields, shown in the document's units.
#pragma once

#include <cstdint>

#include "actions/entries/animation_entry.h"

namespace trellion {

struct GObj;

namespace animation_control {
inline constexpr std::uint32_t OnceEnabled = 1u << 15;
inline constexpr std::uint32_t SpeedMenu = 1u << 16;
inline constexpr std::uint32_t ForwardBackward = 1u << 17;
inline constexpr std::uint32_t Once = 1u << 18;
inline constexpr std::uint32_t CustomSpeed = 1u << 20;
inline constexpr std::uint32_t ContinuousOrDiscrete = 1u << 21;
inline constexpr std::uint32_t UnitsPer = 1u << 22;
inline constexpr std::uint32_t UnitsEach = 1u << 23;
inline constexpr std::uint32_t SecondsOnly = 1u << 24;
inline constexpr std::uint32_t FreePointNote = 1u << 25;
inline constexpr std::uint32_t TurningDirection = 1u << 26;
inline constexpr std::uint32_t IncreasingDecreasing = 1u << 27;
inline constexpr std::uint32_t Domain = 1u << 28;
inline constexpr std::uint32_t RandomOnceNote = 1u << 29;
inline constexpr std::uint32_t UnitPointNote = 1u << 30;
inline constexpr std::uint32_t OtherPointNote = 1u << 31;
inline constexpr std::uint32_t Direction =
    ForwardBackward | TurningDirection | IncreasingDecreasing;
inline constexpr std::uint32_t Change = UnitsPer | UnitsEach;
inline constexpr std::uint32_t Seconds = UnitsPer | UnitsEach | SecondsOnly;
}  // namespace animation_control

// The speed menu's choices.
inline constexpr int kSpeedChoiceOther = 3;

struct AnimationPageFields {
    int direction = 0;
    int speedChoice = 1;
    double customSpeed = 1;  // in multiples of medium speed
    bool once = false;
    bool discrete = false;
    double low = 0;  // document units
    double high = 0;
    double change = 0;
    double seconds = 0;
};

std::uint32_t animationEntryControls(const GObj* target, const AnimationEntry& entry);

// Reads the entry into the fields (answers 1: the page refreshes), or writes
// the fields whose controls apply into the entry and answers whether the
// controls changed. `controls` holds the controls that apply on entry and
// is kept current.
int applyAnimationEntry(const GObj* target, AnimationEntry* entry, AnimationPageFields* fields,
                        bool toPage, std::uint32_t* controls);

}  // namespace trellion
