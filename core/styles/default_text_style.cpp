/*
 * Turns string pairs from the resources into the default text styles and keeps the result for
 * later calls. The first request loads every pair and passes each through the parser, which asks
 * the font lookup for an installed face; later requests copy from the cache. The default font is
 * cached separately. Both caches hold font numbers, so they stay as they are until
 * forgetDefaultTextStyles empties them.
 */
#include "core/styles/default_text_style.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "core/styles/font_lookup.h"
#include "core/text/string_groups.h"

namespace trellion {
namespace {

constexpr int kFirstStyleItem = 72;
constexpr std::size_t kStylePairUnits = 256;
constexpr std::int16_t kDefaultFontSize = 13;  // 12.5, rounded up
constexpr int kSmallestStyleSize = 7;

std::optional<std::array<MfsTextStyle, kDefaultTextStyleCount>> defaultStyles;
std::optional<FontSpec> defaultFont;

bool isSpecSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A decimal number as the C library's reader takes it: leading blanks, a sign,
// digits. Empty when there are no digits.
std::optional<long> readDecimal(std::u16string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isSpecSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size() || !isDigit(text[at])) {
        return std::nullopt;
    }
    long value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        // Clamping at each digit holds a very long number at the int maximum.
        value = std::min<long>(value * 10 + (text[at] - u'0'), std::numeric_limits<int>::max());
    }
    return negative ? -value : value;
}

// The returned view points into `buffer`, so it lasts only until the buffer is filled again.
std::u16string_view loadStyleItem(int item, std::array<char16_t, kStylePairUnits>& buffer) {
    const int length =
        loadGroupString(kToolMenuAndTemplateGroup, item, buffer.data(), buffer.size());
    return {buffer.data(), static_cast<std::size_t>(length)};
}

}  // namespace

void parseTextStyleSpec(MfsTextStyle* style, std::u16string_view spec, std::u16string_view faces) {
    *style = kFixedDefaultTextStyle;
    style->font = static_cast<std::int16_t>(findFirstAvailableFont(faces) + 1);
    for (std::size_t at = 0; at < spec.size(); ++at) {
        const char16_t c = spec[at];
        if (c == u'B' || c == u'b') {
            style->bold = 2;
        } else if (c == u'I' || c == u'i') {
            style->italic = 2;
        } else {
            // The size ends the parse: "B24" turns bold on, reads 24 from the second character and
            // stops, so letters after the number are not looked at. A number below 7, or none,
            // leaves the size at 9.
            const auto size = readDecimal(spec.substr(at));
            if (size && *size >= kSmallestStyleSize) {
                style->size = static_cast<std::int16_t>(
                    std::min<long>(*size, std::numeric_limits<std::int16_t>::max()));
            }
            break;
        }
    }
}

void defaultTextStyle(MfsTextStyle* style, int index) {
    if (!defaultStyles) {
        defaultStyles.emplace();
        std::array<char16_t, kStylePairUnits> spec;
        std::array<char16_t, kStylePairUnits> faces;
        // Both views are in use during one parse, hence a buffer for each. For i = 2 the items are
        // 76 and 77.
        for (int i = 0; i < kDefaultTextStyleCount; ++i) {
            parseTextStyleSpec(&(*defaultStyles)[static_cast<std::size_t>(i)],
                               loadStyleItem(kFirstStyleItem + 2 * i, spec),
                               loadStyleItem(kFirstStyleItem + 2 * i + 1, faces));
        }
    }
    *style = index >= 0 && index < kDefaultTextStyleCount
                 ? (*defaultStyles)[static_cast<std::size_t>(index)]
                 : kFixedDefaultTextStyle;
}

void defaultFontSpec(FontSpec* spec) {
    if (!defaultFont) {
        // Without Arial the lookup gives 0, so the font becomes 1.
        defaultFont =
            FontSpec{static_cast<std::int16_t>(findFontByFace(u"Arial") + 1), kDefaultFontSize};
    }
    *spec = *defaultFont;
}

void forgetDefaultTextStyles() {
    defaultStyles.reset();
    defaultFont.reset();
}

}  // namespace trellion
