// Live command entries: one per appearance of a row in a menu, the context
// menu, the text format bar or a shortcut. Each caches its row's last
// evaluated state; entries are chained per state group, and a change marks
// groups dirty so that one idle task re-evaluates only those groups.
//
// Chain links and group heads are one-based (0 ends a chain); entry indices
// in ids and in the row cache are zero-based.
#pragma once

#include <cstdint>

namespace trellion {

// Where an entry stands: placement kind 0 a menu item, 1 a control that
// mirrors the command (the text format bar), 2 the text submenu item.
struct CommandPlacement {
    std::int32_t kind = 0;
    std::uintptr_t menu = 0;
    std::uint16_t position = 0;
};

struct CommandEntry {
    CommandPlacement placement;
    std::int32_t argument = 0;
    std::int32_t row = 0;
    std::uint16_t chainLink = 0;
    std::uint16_t handler = 0;
    std::int16_t state = -1;
    std::uint16_t text = 0;
    std::int32_t enabled = 0;
};

// Ids the window system sees for entry n.
inline constexpr std::int32_t kFirstCommandEntryId = 0x9000;
inline constexpr std::int32_t kLastCommandEntryId = 0xAFFF;

// Row cache values.
inline constexpr std::int32_t kRowHasNoEntry = 0;
inline constexpr std::int32_t kRowEntryUnknown = 1;

// 0 when memory fails.
int reserveCommandEntries(int count);
// The new entry's index, or -1 when memory fails.
int newCommandEntry(const CommandPlacement& placement, int row);
void releaseCommandEntry(int entry);
// The first entry of the row in its group's chain, or -1.
int findCommandEntry(int row);
// Through the row cache; -1 when the row has no entry.
int getCommandEntry(int row);
void freeCommandEntries();
// Null for an index that is not a live entry.
CommandEntry* commandEntryAt(int entry);
int commandEntryCapacity();

void invalidateCommandGroup(int group);
void invalidateCommandGroups(std::uint32_t mask);
// Runs a pending refresh to completion now.
void flushCommandStates();
// The refresh task's step: one dirty group per call; nonzero while more remain.
std::int32_t refreshCommandStates();

void evaluateCommandEntryNow(int entry);
bool isCommandEntryEnabled(int entry);

}  // namespace trellion
