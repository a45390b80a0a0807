// The fonts used most recently (at most six), listed in font-list order in
// the Font menu, and the parties told when a font joins them.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string_view>
#include <vector>

namespace trellion {

inline constexpr int kRecentFontLimit = 6;
inline constexpr int kRecentFaceUnits = 256;  // terminator included

struct RecentFontEntry {
    std::uint32_t stamp = 0;
    std::uint32_t sortKey = 0;  // the font's list index
    std::uint32_t fontIndex = 0;
    std::array<char16_t, kRecentFaceUnits> face{};
};

struct RecentFonts;
using RecentFontCallback = void (*)(const RecentFonts* list, void* context, int fontIndex);

// Set `done` to be unlinked after the current notification.
struct RegisteredCallback {
    void* context = nullptr;
    RecentFontCallback function = nullptr;
    bool done = false;
};

struct RecentFonts {
    std::vector<RecentFontEntry> entries;
    std::uint32_t counter = 0;
    std::vector<int> sorted;  // entry numbers by sort key
    bool sortedStale = true;
    std::list<RegisteredCallback> callbacks;  // newest first
};

// Refreshes the font's stamp when it is listed; else lists it in a free
// slot or in place of the least recently used, and notifies the callbacks
// not yet done. Returns the number of entries.
int touchRecentFont(std::uint32_t sortKey, std::uint32_t fontIndex, std::u16string_view face);
int recentFontCount();
// The k-th entry by sort key (equal keys in slot order); null out of range.
const RecentFontEntry* recentFontAt(int k);

RegisteredCallback* newRegisteredCallback(void* context, RecentFontCallback function);
void freeRegisteredCallbacks();

}  // namespace trellion
