// The Interior item while one arc is selected: a submenu of two items, one
// building arc sectors and one arc segments; each item runs its own
// construction program whichever id the window system reports for it.
// Also the road of every id a built menu reports back to the engine.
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

// Runs what a built menu item, the context menu or a shortcut reported:
// command entries, and the arc-interior items. False for an id that is none
// of these.
bool runMenuCommand(std::int32_t id);

}  // namespace trellion
