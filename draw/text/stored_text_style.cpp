/*
 * Converts between the stored bits and size and the full style, in which 2 means a face is on and
 * 1 means it is off.
 */
#include "draw/text/stored_text_style.h"

namespace trellion {

namespace {

std::int16_t onOff(std::uint16_t bits, std::uint16_t bit) {
    return (bits & bit) != 0 ? 2 : 1;
}

}  // namespace

void expandStoredTextStyle(MfsTextStyle* style, StoredTextStyle stored) {
    // The reset below would wipe the font, which the stored form does not carry.
    const std::int16_t font = style->font;
    *style = MfsTextStyle{};
    style->font = font;
    style->size = static_cast<std::int16_t>(stored.size);
    style->bold = onOff(stored.bits, kStoredBold);
    style->italic = onOff(stored.bits, kStoredItalic);
    style->underline = onOff(stored.bits, kStoredUnderline);
    style->overMark = 1;
    style->width = 1;
    style->red = 1;
    style->green = 1;
    style->blue = 1;
}

void packStoredTextStyle(StoredTextStyle* stored, const MfsTextStyle& style) {
    stored->size = static_cast<std::uint16_t>(style.size);
    // Only 2 counts as on, so bold and underline give 1 | 4 = 5. Font, colours, width and over
    // mark are not packed.
    stored->bits = static_cast<std::uint16_t>((style.bold == 2 ? kStoredBold : 0) |
                                              (style.italic == 2 ? kStoredItalic : 0) |
                                              (style.underline == 2 ? kStoredUnderline : 0));
}

}  // namespace trellion
