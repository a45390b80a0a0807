// How one target of an Animate button moves: an entry of eight 32-bit words
// kept in the button's second list (eight list items per parent, in parent
// order). Reals are packed words, so the list is stored as it stands. The
// older format kept one word per target: the flags and an index into the
// speed table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/memory/list_arena.h"

namespace trellion {

struct AnimationEntry {
    std::uint32_t flags = 0;
    // Packed reals. Points: the speed in multiples of the base speed.
    // Parameters: the change amount, the seconds per change or jump, and the
    // domain, in stored units.
    std::uint32_t speed = 0;
    std::uint32_t seconds = 0;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::array<std::uint32_t, 3> spare{};
};
inline constexpr int kAnimationEntryWords = 8;

inline constexpr std::uint32_t kEntryOnce = 0x80000000u;
inline constexpr int kEntryDirectionShift = 28;
inline constexpr std::uint32_t kEntryDirectionBits = 0x70000000u;
inline constexpr std::uint32_t kEntryDiscrete = 0x08000000u;
inline constexpr int kEntryUnitClassShift = 25;
inline constexpr std::uint32_t kEntryUnitClassBits = 0x06000000u;
inline constexpr std::uint32_t kEntryCustomSpeed = 0x01000000u;

// Directions, and the unit classes of a parameter's entry.
inline constexpr int kEntryForward = 0;   // also increasing, counter-clockwise
inline constexpr int kEntryBackward = 1;  // also decreasing, clockwise
inline constexpr int kEntryBackAndForth = 2;
inline constexpr int kEntryRandom = 3;
inline constexpr int kEntryScalar = 0;
inline constexpr int kEntryDistance = 1;
inline constexpr int kEntryAngle = 2;

// The direction the flags give; 4 and above (a damaged or future word) read
// as random everywhere, for paths and parameters alike.
int entryDirection(const AnimationEntry& entry);
void setEntryDirection(AnimationEntry* entry, int direction);
int entryUnitClass(const AnimationEntry& entry);
void setEntryUnitClass(AnimationEntry* entry, int unitClass);
inline bool entryOnce(const AnimationEntry& entry) {
    return (entry.flags & kEntryOnce) != 0;
}

// Flags 0, speed 3.0, seconds 0, domain 0 to 100.
void initAnimationEntry(AnimationEntry* entry);

// 0, 1 or 2 when the word is exactly the packed slow, medium or fast speed;
// 3 otherwise.
int speedIndexOf(std::uint32_t packedSpeed);
// A custom speed: bit 24 set, or a speed off the menu.
bool entryHasCustomSpeed(const AnimationEntry& entry);

// Older words: bits 28-31 the flags, bits 0-27 the index into the speed
// table (1, 3, 5, 400). An index beyond the table takes speed 3.0, and the
// answer is then the read warning (4); else 0.
int fromOldAnimationEntries(std::span<const std::uint32_t> words, std::vector<AnimationEntry>* out);
// The flags' top four bits and the nearest of slow, medium and fast (the
// first wins a tie).
std::vector<std::uint32_t> toOldAnimationEntries(std::span<const AnimationEntry> entries);

// The entries of a list of 8 × n words (a shorter tail is not read).
int animationEntryCount(ListRef list);
AnimationEntry animationEntryAt(ListRef list, int index);
void setAnimationEntryAt(ListRef list, int index, const AnimationEntry& entry);
std::vector<AnimationEntry> animationEntriesOf(ListRef list);
// A new list holding the entries: 1, or 0 with *list 0 when memory runs out
// or the entries exceed a list.
int newAnimationEntryList(std::span<const AnimationEntry> entries, ListRef* list);

// Makes a button's second list, as read or made, one entry per parent: no
// list gets default entries, a list of one word per parent is converted
// from the older format, and a list of any other length is damaged and is
// replaced by default entries. 0, the read warning 4 (an older speed index
// off the table, or a damaged list), or 100 when memory runs out (the list
// is then freed).
int settleAnimationEntryList(ListRef* list, int parentCount);

}  // namespace trellion
