/*
 * Adapts the font list to the preference code's font services by converting between plain UTF-8
 * names and the list's stored records.
 */
#include "document/preferences/preference_fonts.h"

#include <cstdint>
#include <string>
#include <vector>

#include "draw/text/font_list.h"

namespace trellion {

namespace {

// The stored form is {16-bit flags, UTF-8 face, zero}.
constexpr std::size_t kStoredFlagsBytes = 2;

std::string listFontName(int fontId) {
    std::vector<std::uint8_t> record;
    if (storedNameFromFontId(fontId, &record) == 0 || record.size() <= kStoredFlagsBytes) {
        return {};
    }
    // Drops the flags and the closing zero: an 8-byte record for "Arial" yields its 5 letters.
    return std::string(record.begin() + kStoredFlagsBytes, record.end() - 1);
}

std::uint16_t listFontFlags(int fontId) {
    // Font ids start at 1 and list entries at 0, so id 1 reads entry 0; ids below 1 give no flags.
    const FontEntry* entry = fontId >= 1 ? fontEntryAt(fontId - 1) : nullptr;
    return entry != nullptr ? entry->flags : std::uint16_t{0};
}

int listFontIdFromName(std::string_view utf8Name) {
    // The lookup record carries zero flags, since only a name is known.
    std::vector<std::uint8_t> record(kStoredFlagsBytes, 0);
    record.insert(record.end(), utf8Name.begin(), utf8Name.end());
    record.push_back(0);
    return fontIdFromStoredName(record);
}

}  // namespace

PreferenceFontServices fontListPreferenceServices() {
    return {
        .fontName = listFontName,
        .fontFlags = listFontFlags,
        .fontIdFromStoredName = listFontIdFromName,
    };
}

}  // namespace trellion
