// The bits of the active-modes mask: what is going on in the front sketch
// that a command or a pointer press may have to end first. One home for the
// bits; the mask itself lives in the actions layer's state, and the ending
// (in this order, lowest bit first) is interact/active_modes.h.
#pragma once

#include <cstdint>

namespace trellion::active_mode {

inline constexpr std::uint32_t ToolAction = 0x01;
inline constexpr std::uint32_t MotionsRunning = 0x02;
inline constexpr std::uint32_t MotionsPaused = 0x04;
inline constexpr std::uint32_t TextEdit = 0x08;
inline constexpr std::uint32_t Balloons = 0x10;
inline constexpr std::uint32_t MarkerStroke = 0x20;

// What activating the front sketch, a page switch and the collection browser
// keep: the motions and their pause.
inline constexpr std::uint32_t KeepMotions = MotionsRunning | MotionsPaused;

inline constexpr std::uint32_t kEndingOrder[] = {ToolAction, MotionsRunning, MotionsPaused,
                                                 TextEdit,   Balloons,       MarkerStroke};

}  // namespace trellion::active_mode
