// The command-state groups a change marks dirty through
// ModelServices::markCommandGroupsDirty, so that the menus depending on them
// are evaluated again. Group n is bit n; the groups run from 1 to 16.
#pragma once

#include <cstdint>

namespace trellion {

inline constexpr std::uint32_t commandGroupBit(int group) {
    return 1u << group;
}

// Every group: the front sketch changed.
inline constexpr std::uint32_t kAllCommandGroups = 0x1fffe;
// The object list (showing and hiding, adding and removing objects).
inline constexpr std::uint32_t kObjectListCommandGroup = commandGroupBit(12);
// The traces of the sketch.
inline constexpr std::uint32_t kTraceCommandGroup = commandGroupBit(13);
// Groups 1, 5, 7, 8 and 14: what depends on the selection.
inline constexpr std::uint32_t kSelectionCommandGroups = 16802;
// Groups 7 and 8, at the end of a drag.
inline constexpr std::uint32_t kDragEndCommandGroups = commandGroupBit(7) | commandGroupBit(8);
// Groups 11, 1 and 12: the marked coordinate system changed.
inline constexpr std::uint32_t kCoordSysCommandGroups =
    commandGroupBit(11) | commandGroupBit(1) | commandGroupBit(12);

static_assert(kAllCommandGroups == ((1u << 17) - 2));
static_assert(kSelectionCommandGroups == (commandGroupBit(1) | commandGroupBit(5) |
                                          commandGroupBit(7) | commandGroupBit(8) |
                                          commandGroupBit(14)));

}  // namespace trellion
