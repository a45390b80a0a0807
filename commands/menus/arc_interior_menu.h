// The Interior item while one arc is selected: a submenu of two items, one
// building arc sectors and one arc segments; each item runs its own
// construction program whichever id the window system reports for it.
#pragma once

#include <cstdint>

namespace trellion {

inline constexpr std::int32_t kArcSegmentItemId = 33896;
inline constexpr std::int32_t kArcSectorProgram = 130;
inline constexpr std::int32_t kArcSegmentProgram = 133;

// Turns the entry's item into the submenu (plural texts for several arcs).
void showArcInteriorSubmenu(int entry, bool plural);
// Turns a current submenu back into the plain item.
void restoreArcInteriorItem();

// The program an id runs while the submenu is shown (the sector item keeps
// its entry's id), or -1 for any other id.
std::int32_t arcInteriorProgramForId(std::int32_t id);

}  // namespace trellion
