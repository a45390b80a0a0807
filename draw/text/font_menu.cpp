/*
 * Fills a FontMenu with the listed faces, keeps rows for recent fonts above them and turns a
 * chosen command back into a font id. appendFontMenuItems must run first, because it records the
 * menu and the position that rebuildRecentFontsMenu inserts at. Commands and list indexes differ
 * by a fixed offset, shared by both kinds of rows.
 */
#include "draw/text/font_menu.h"

#include <algorithm>
#include <array>

#include "core/text/string_groups.h"
#include "draw/text/font_state.h"

namespace trellion {

namespace {

constexpr int kRecentFontsTitleItem = 32;

std::u16string_view faceOf(const RecentFontEntry& entry) {
    // Reads up to the terminator, so the stored face must have one.
    return std::u16string_view(entry.face.data());
}

}  // namespace

void appendFontMenuItems(FontMenu* menu, void* data, int value) {
    FontMenuPlace& place = fontState().menu;
    // The item count is read before anything is appended, and the title and row count start over
    // for the new menu.
    place = FontMenuPlace{menu, menu->itemCount(), data, value, false, 0};
    // Entry 0 repeats a listed face and is left out; an empty list gives -1 and the loop does not
    // run.
    const int count = std::min(fontListCount() - 1, kFontMenuItemLimit);
    for (int index = 1; index <= count; ++index) {
        menu->appendItem(fontEntryAt(index)->face, kFirstFontCommand - 1 + index);
    }
}

void rebuildRecentFontsMenu() {
    FontMenuPlace& place = fontState().menu;
    const int count = recentFontCount();
    if (count == 0 || place.menu == nullptr) {
        return;
    }
    if (!place.titled) {
        std::array<char16_t, 64> title{};
        const int length = loadGroupString(kToolMenuAndTemplateGroup, kRecentFontsTitleItem,
                                           title.data(), title.size());
        place.menu->insertItem(place.firstPosition,
                               std::u16string_view(title.data(), static_cast<std::size_t>(length)),
                               0, true, false);
        place.menu->insertItem(place.firstPosition + 1, u"", 0, true, true);
        place.titled = true;
    }
    for (; place.recentItems < count; ++place.recentItems) {
        // New rows go in right below the title, which keeps the separator under them. Growing from
        // two recent fonts to three inserts one row, and the loop below rewrites all three.
        place.menu->insertItem(place.firstPosition + 1, u"", 0, false, false);
    }
    for (int k = 0; k < count; ++k) {
        const RecentFontEntry* entry = recentFontAt(k);
        place.menu->setItem(place.firstPosition + 1 + k, faceOf(*entry),
                            kFirstFontCommand - 1 + static_cast<int>(entry->fontIndex));
    }
}

bool applyFontMenuCommand(int command, MfsTextStyle* style) {
    const int index = command - (kFirstFontCommand - 1);
    const FontEntry* entry = fontEntryAt(index);
    // Command 32899 gives index 0, which is a real entry, so the null test alone would let it
    // through.
    if (command < kFirstFontCommand || entry == nullptr) {
        return false;
    }
    style->font = static_cast<std::int16_t>(index + 1);
    touchRecentFont(static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(index),
                    entry->face);
    return true;
}

}  // namespace trellion
