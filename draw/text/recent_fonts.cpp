/*
 * Keeps the recent fonts in the shared font state, with a rising counter as their clock.
 * touchRecentFont adds or refreshes entries and tells the callbacks of new ones; recentFontAt
 * serves them by sort key from an index that it rebuilds only when stale. Entries are reused in
 * place and their vector can grow, so a pointer from recentFontAt should not be kept across a
 * touch.
 */
#include "draw/text/recent_fonts.h"

#include <algorithm>

#include "draw/text/font_state.h"

namespace trellion {

int touchRecentFont(std::uint32_t sortKey, std::uint32_t fontIndex, std::u16string_view face) {
    RecentFonts& recent = fontState().recent;
    for (RecentFontEntry& entry : recent.entries) {
        if (entry.fontIndex == fontIndex) {
            // A refresh leaves the order by sort key as it was, so nothing is marked stale and no
            // callback runs; the key and face passed in are ignored.
            entry.stamp = ++recent.counter;
            return static_cast<int>(recent.entries.size());
        }
    }
    RecentFontEntry* slot = nullptr;
    if (recent.entries.size() < kRecentFontLimit) {
        slot = &recent.entries.emplace_back();
    } else {
        // With stamps 4, 9, 2, 7, 5 and 8 the third entry is replaced.
        slot = &*std::min_element(
            recent.entries.begin(), recent.entries.end(),
            [](const RecentFontEntry& a, const RecentFontEntry& b) { return a.stamp < b.stamp; });
    }
    slot->stamp = ++recent.counter;
    slot->sortKey = sortKey;
    slot->fontIndex = fontIndex;
    slot->face.fill(0);
    // Without a terminator find gives npos, the largest value, so the size wins. One unit stays
    // free for the closing zero.
    const std::size_t units =
        std::min<std::size_t>(std::min(face.size(), face.find(u'\0')), kRecentFaceUnits - 1);
    std::copy_n(face.begin(), units, slot->face.begin());
    // A replacement leaves the entry count unchanged, so only this flag reveals it. It is set
    // before the callbacks, which may already ask for the new order.
    recent.sortedStale = true;
    for (auto it = recent.callbacks.begin(); it != recent.callbacks.end();) {
        if (!it->done) {
            it->function(&recent, it->context, static_cast<int>(fontIndex));
        }
        // A callback may mark itself done while it runs; the flag is read again here, after the
        // call, to unlink it.
        it = it->done ? recent.callbacks.erase(it) : std::next(it);
    }
    return static_cast<int>(recent.entries.size());
}

int recentFontCount() {
    return static_cast<int>(fontState().recent.entries.size());
}

const RecentFontEntry* recentFontAt(int k) {
    RecentFonts& recent = fontState().recent;
    if (k < 0 || static_cast<std::size_t>(k) >= recent.entries.size()) {
        return nullptr;
    }
    if (recent.sortedStale || recent.sorted.size() != recent.entries.size()) {
        recent.sorted.clear();
        for (int slot = 0; slot < static_cast<int>(recent.entries.size()); ++slot) {
            recent.sorted.push_back(slot);
        }
        // Keys 30, 10 and 20 give the index 1, 2, 0, so k = 0 returns slot 1.
        std::stable_sort(recent.sorted.begin(), recent.sorted.end(), [&recent](int a, int b) {
            return recent.entries[static_cast<std::size_t>(a)].sortKey <
                   recent.entries[static_cast<std::size_t>(b)].sortKey;
        });
        recent.sortedStale = false;
    }
    return &recent.entries[static_cast<std::size_t>(recent.sorted[static_cast<std::size_t>(k)])];
}

RegisteredCallback* newRegisteredCallback(void* context, RecentFontCallback function) {
    RecentFonts& recent = fontState().recent;
    // List nodes do not move, so the returned pointer holds until this entry is unlinked or the
    // list is cleared.
    recent.callbacks.push_front(RegisteredCallback{context, function, false});
    return &recent.callbacks.front();
}

// Each listener still live hears code 0, its last word, before the list goes.
void freeRegisteredCallbacks() {
    RecentFonts& recent = fontState().recent;
    for (RegisteredCallback& entry : recent.callbacks) {
        if (entry.done || entry.function == nullptr) continue;
        entry.done = true;
        // The list pointer is null here, unlike in touchRecentFont, so a callback must test it
        // before reading.
        entry.function(nullptr, entry.context, 0);
    }
    recent.callbacks.clear();
}

}  // namespace trellion
