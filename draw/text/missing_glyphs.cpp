/*
 * Replaces the characters a listed face lacks by their escapes, using the coverage kept in the
 * face's font entry and the shared escape table, and holds both input and result to 255 UTF-16
 * units.
 */
#include "draw/text/missing_glyphs.h"

#include "draw/text/font_list.h"

namespace trellion {

namespace {

constexpr std::size_t kTextCapacity = 255;

}  // namespace

void substituteMissingGlyphs(std::u16string& text, std::u16string_view face) {
    const int index = findFontInList(face);
    // Ids are one above list indices; index 0 leaves the text alone just as a negative one does.
    if (index <= 0) return;
    FontEntry& entry = fontEntryForId(index + 1);
    checkFontGlyphCoverage(entry);
    if (entry.escapeCoverage.empty()) return;  // the face has every escape character
    const auto& escapes = escapeTable();
    std::u16string result;
    for (char16_t character : std::u16string_view(text).substr(0, kTextCapacity)) {
        const auto covered = entry.escapeCoverage.find(character);
        const auto escape = escapes.find(character);
        if (covered != entry.escapeCoverage.end() && covered->second == 0 && escape != escapes.end()) {
            result += escape->second;
        } else {
            result.push_back(character);
        }
    }
    // Escapes lengthen the text, so it is cut again: 254 plain characters and a "{alpha}" make 261
    // units, of which only the "{" of the escape stays.
    text = result.substr(0, kTextCapacity);
}

}  // namespace trellion
