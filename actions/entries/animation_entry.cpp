/*
 * Converts between AnimationEntry values, the flat word list that stores them and the older
 * one-word form. The flag accessors mask and shift inside entry.flags, so neighbouring fields keep
 * their bits. Reading goes from animationEntryCount to animationEntryAt; writing goes through
 * newAnimationEntryList, which sizes the list before setAnimationEntryAt fills it.
 * settleAnimationEntryList sits on top: it judges a list by its length, then keeps, converts or
 * rebuilds it, so that entry i belongs to parent i.
 */
#include "actions/entries/animation_entry.h"

#include <cmath>

#include "actions/motions/motion_speed.h"
#include "core/result_codes.h"
#include "model/geometry/packed_real.h"

namespace trellion {

namespace {

// The position in this table is the older format's index. speedIndexOf and toOldAnimationEntries
// search the first three places, so 400.0 comes in from older words but is not written back.
constexpr std::array<double, 4> kOldSpeedTable{kSlowSpeed, kMediumSpeed, kFastSpeed, 400.0};
constexpr std::uint32_t kOldFlagBits = 0xF0000000u;
constexpr std::uint32_t kOldIndexBits = 0x0FFFFFFFu;
constexpr double kOldSeconds = 0.01;

}  // namespace

// Three bits can hold 0 to 7, but there are four directions: a stored 5 comes back as
// kEntryRandom, while the flags themselves stay as they were.
int entryDirection(const AnimationEntry& entry) {
    const int direction =
        static_cast<int>((entry.flags & kEntryDirectionBits) >> kEntryDirectionShift);
    return direction > kEntryRandom ? kEntryRandom : direction;
}

// The last mask keeps an oversized direction out of the once bit above it: 8 would be stored as 0.
void setEntryDirection(AnimationEntry* entry, int direction) {
    entry->flags =
        (entry->flags & ~kEntryDirectionBits) |
        ((static_cast<std::uint32_t>(direction) << kEntryDirectionShift) & kEntryDirectionBits);
}

int entryUnitClass(const AnimationEntry& entry) {
    return static_cast<int>((entry.flags & kEntryUnitClassBits) >> kEntryUnitClassShift);
}

void setEntryUnitClass(AnimationEntry* entry, int unitClass) {
    entry->flags =
        (entry->flags & ~kEntryUnitClassBits) |
        ((static_cast<std::uint32_t>(unitClass) << kEntryUnitClassShift) & kEntryUnitClassBits);
}

void initAnimationEntry(AnimationEntry* entry) {
    *entry = AnimationEntry{};
    entry->speed = encodePackedReal(kMediumSpeed);
    entry->seconds = encodePackedReal(0.0);
    entry->low = encodePackedReal(0.0);
    entry->high = encodePackedReal(100.0);
}

// Packed words are compared, not decoded reals, so a speed one packed bit away from a menu speed
// already counts as custom.
int speedIndexOf(std::uint32_t packedSpeed) {
    for (int i = 0; i < 3; ++i) {
        if (packedSpeed == encodePackedReal(kOldSpeedTable[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return 3;
}

bool entryHasCustomSpeed(const AnimationEntry& entry) {
    return (entry.flags & kEntryCustomSpeed) != 0 || speedIndexOf(entry.speed) == 3;
}

int fromOldAnimationEntries(std::span<const std::uint32_t> words,
                            std::vector<AnimationEntry>* out) {
    int result = 0;
    out->clear();
    out->reserve(words.size());
    for (const std::uint32_t word : words) {
        AnimationEntry entry;
        initAnimationEntry(&entry);
        // Both formats keep the once bit and the direction in the top four bits, so no shift is
        // needed. Bits 24 to 27 are part of the older index, which is why the discrete, unit class
        // and custom flags start clear.
        entry.flags = word & kOldFlagBits;
        const std::uint32_t index = word & kOldIndexBits;
        // Index 3 gives 400.0, which entryHasCustomSpeed reports as custom through speedIndexOf
        // although the flag bit is clear.
        if (index < kOldSpeedTable.size()) {
            entry.speed = encodePackedReal(kOldSpeedTable[index]);
        } else {
            result = kResultReadWithWarning;  // the entry keeps medium speed
        }
        entry.seconds = encodePackedReal(kOldSeconds);
        out->push_back(entry);
    }
    return result;
}

std::vector<std::uint32_t> toOldAnimationEntries(std::span<const AnimationEntry> entries) {
    std::vector<std::uint32_t> words;
    words.reserve(entries.size());
    for (const AnimationEntry& entry : entries) {
        const double speed = decodePackedReal(entry.speed);
        std::uint32_t nearest = 0;
        for (std::uint32_t i = 1; i < 3; ++i) {
            // The strict comparison settles ties: 2.0 is as far from 1.0 as from 3.0 and stays
            // slow. A speed of 400.0 goes out as index 2, so it reads back as fast.
            if (std::fabs(speed - kOldSpeedTable[i]) < std::fabs(speed - kOldSpeedTable[nearest])) {
                nearest = i;
            }
        }
        words.push_back((entry.flags & kOldFlagBits) | nearest);
    }
    return words;
}

int animationEntryCount(ListRef list) {
    int count = 0;
    listCount(list, &count);
    return count / kAnimationEntryWords;
}

// Entry 2 is items 16 to 23. The caller keeps the index below animationEntryCount.
AnimationEntry animationEntryAt(ListRef list, int index) {
    std::array<std::uint32_t, kAnimationEntryWords> w{};
    for (int i = 0; i < kAnimationEntryWords; ++i) {
        w[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(listItem(list, index * kAnimationEntryWords + i));
    }
    return AnimationEntry{w[0], w[1], w[2], w[3], w[4], {w[5], w[6], w[7]}};
}

void setAnimationEntryAt(ListRef list, int index, const AnimationEntry& entry) {
    int count = 0;
    ListItem* items = listItems(list, &count);
    // The whole entry must fit: with 20 items, index 2 would need 24 and is ignored, so a short
    // tail is not partly overwritten.
    if (index < 0 || (index + 1) * kAnimationEntryWords > count) {
        return;
    }
    const std::array<std::uint32_t, kAnimationEntryWords> w{
        entry.flags, entry.speed,    entry.seconds,  entry.low,
        entry.high,  entry.spare[0], entry.spare[1], entry.spare[2]};
    for (int i = 0; i < kAnimationEntryWords; ++i) {
        items[index * kAnimationEntryWords + i] = w[static_cast<std::size_t>(i)];
    }
}

std::vector<AnimationEntry> animationEntriesOf(ListRef list) {
    std::vector<AnimationEntry> entries;
    const int count = animationEntryCount(list);
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries.push_back(animationEntryAt(list, i));
    }
    return entries;
}

int newAnimationEntryList(std::span<const AnimationEntry> entries, ListRef* list) {
    *list = 0;
    const std::size_t words = entries.size() * kAnimationEntryWords;
    // No entries counts as success with no list. The size test comes before the narrowing to int
    // below.
    if (entries.empty() || words > static_cast<std::size_t>(kListMaxCount)) {
        return entries.empty() ? 1 : 0;
    }
    const int count = static_cast<int>(words);
    // The list needs its full count now, because setAnimationEntryAt drops writes beyond the
    // count.
    if (newListWithCount(count, list, count) == 0) {
        *list = 0;
        return 0;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        setAnimationEntryAt(*list, static_cast<int>(i), entries[i]);
    }
    return 1;
}

// For three parents, 24 words are kept untouched, 3 words are converted, and other lengths give
// three default entries. Without parents the list is freed and left 0, with the warning if it held
// words.
int settleAnimationEntryList(ListRef* list, int parentCount) {
    int words = 0;
    listCount(*list, &words);
    if (parentCount > 0 && words == parentCount * kAnimationEntryWords) {
        return 0;
    }
    int result = 0;
    std::vector<AnimationEntry> entries;
    if (parentCount > 0 && words == parentCount) {
        std::vector<std::uint32_t> old;
        for (int i = 0; i < words; ++i) {
            old.push_back(static_cast<std::uint32_t>(listItem(*list, i)));
        }
        result = fromOldAnimationEntries(old, &entries);
    } else {
        if (words != 0) {
            result = kResultReadWithWarning;
        }
        entries.resize(static_cast<std::size_t>(parentCount > 0 ? parentCount : 0));
        for (AnimationEntry& entry : entries) {
            initAnimationEntry(&entry);
        }
    }
    // The older words are already copied into entries, so the list can go before its replacement
    // is made.
    freeList(list);
    if (newAnimationEntryList(entries, list) == 0) {
        return kResultOutOfMemory;
    }
    return result;
}

}  // namespace trellion
