/*
 * Turns style fields and packed colours into the names and text that the web export writes. In the
 * text style fields 0 means not set and real values count from 1, and the tables, the default
 * styles and the colour step all rest on that. writeTextStyleMembers goes through family, size,
 * the four named members and colour in that order and carries one error tag. Once a write returns
 * a tag other than 0, the later steps are skipped and that tag is returned.
 */
#include "document/web/web_values.h"

#include <cstdio>

#include "core/text/text_utilities.h"
#include "document/records/style_tables.h"
#include "document/web/web_export.h"
#include "draw/text/font_list.h"

namespace trellion {

namespace {

struct NamedColor {
    const char* name;
    std::uint8_t red, green, blue;
};

// The sixteen triples are distinct, so at most one name matches a colour and the order of the rows
// does not matter.
constexpr NamedColor kNamedColors[] = {
    {"black", 0, 0, 0},       {"silver", 192, 192, 192}, {"gray", 128, 128, 128}, {"white", 255, 255, 255},
    {"maroon", 128, 0, 0},    {"red", 255, 0, 0},        {"purple", 128, 0, 128}, {"fuchsia", 255, 0, 255},
    {"green", 0, 128, 0},     {"lime", 0, 255, 0},       {"olive", 128, 128, 0},  {"yellow", 255, 255, 0},
    {"navy", 0, 0, 128},      {"blue", 0, 0, 255},       {"teal", 0, 128, 128},   {"aqua", 0, 255, 255},
};

// Plain text, black, at a family and size.
constexpr MfsTextStyle plainStyle(std::int16_t size, bool bold) {
    // A 1 picks the first name of a field's list (normal, none), so bold is 2. Colour components
    // are stored one higher than their value, which makes 1, 1, 1 black. The font field is not set
    // here, because a default carries its family as a name.
    MfsTextStyle style;
    style.size = size;
    style.bold = bold ? 2 : 1;
    style.italic = 1;
    style.underline = 1;
    style.overMark = 1;
    style.width = 1;
    style.red = 1;
    style.green = 1;
    style.blue = 1;
    return style;
}

// Indexed by text type, in the order of kWebTextTypeNames: row 0, Label, is Times 24 bold. The two
// tables must change together.
const WebTextDefault kTextDefaults[kWebTextTypeCount] = {
    {u"Times", plainStyle(24, true)},  {u"Times", plainStyle(16, false)},  {u"Times", plainStyle(18, false)},
    {u"Arial", plainStyle(16, false)}, {u"Arial", plainStyle(14, false)}, {u"Geneva", plainStyle(14, false)},
};

// Folds only the letters A to Z, so "ARIAL" matches "arial" while accented letters must be
// identical. The length test comes first and keeps the index within both names.
bool sameFamily(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// A field's name by its value 1, 2, ...; none outside the list.
template <std::size_t N>
const char* nameByValue(const char* const (&names)[N], std::int16_t value) {
    // The test for 1 comes before the cast, since a negative value would turn into a huge unsigned
    // one. With two names, 2 gives the second, and 0 or 3 gives null.
    return value >= 1 && static_cast<std::size_t>(value) <= N ? names[value - 1] : nullptr;
}

}  // namespace

const char* const kWebTextTypeNames[kWebTextTypeCount] = {
    "Label", "Caption", "Measurement", "Action", "Table", "AxisTicksAndOptionalLabel"};

const WebTextDefault& webTextDefault(int textType) {
    // A type out of range gets row 0, so the reference is valid for any argument.
    return kTextDefaults[textType >= 0 && textType < kWebTextTypeCount ? textType : 0];
}

std::string webColorText(std::uint32_t color, bool namesAllowed) {
    // The top byte is ignored. 0xFF8000 splits into red 0, green 128, blue 255 and, having no
    // name, becomes "rgb(0,128,255)".
    const unsigned red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    if (namesAllowed) {
        for (const NamedColor& named : kNamedColors) {
            if (named.red == red && named.green == green && named.blue == blue) return named.name;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", red, green, blue);
    return text;
}

VqdErrTag writeTextStyleMembers(WebExportContext& context, const MfsTextStyle& style,
                                const WebTextDefault* defaults) {
    const bool all = context.toolMode;
    // Written when set and unlike the default, or always in tool mode.
    const auto differs = [&](std::int16_t field, std::int16_t fallback) {
        return all || (field != 0 && (defaults == nullptr || field != fallback));
    };
    // Without defaults the base values decide nothing, because the tests below then pass before
    // they look at a fallback.
    const MfsTextStyle base = defaults != nullptr ? defaults->style : MfsTextStyle{};
    VqdErrTag code = 0;
    if (style.font != 0 || all) {
        if (defaults != nullptr) {
            std::u16string face;
            // Font ids run from 1 to the list's count; for any other id the lookup is skipped and
            // the face stays empty.
            if (style.font > 0 && style.font <= fontListCount()) face = fontEntryForId(style.font).face;
            if (all || (style.font != 0 && !sameFamily(face, defaults->family))) {
                code = jsonMemberWideString(context, "font-family", face);
            }
        } else {
            code = jsonMemberInt(context, "font-family", findStoredFont(style.font));
        }
    }
    if (code == 0 && differs(style.size, base.size)) code = jsonMemberInt(context, "font-size", style.size);
    static constexpr const char* kWeights[] = {"normal", "bold"};
    static constexpr const char* kStyles[] = {"normal", "italic"};
    static constexpr const char* kDecorations[] = {"none", "underline"};
    static constexpr const char* kSpacings[] = {"none", "segment", "ray", "line", "arc", "hat"};
    const struct {
        const char* key;
        std::int16_t field;
        std::int16_t fallback;
        const char* name;
    } named[] = {
        {"font-weight", style.bold, base.bold, nameByValue(kWeights, style.bold)},
        {"font-style", style.italic, base.italic, nameByValue(kStyles, style.italic)},
        {"text-decoration", style.underline, base.underline, nameByValue(kDecorations, style.underline)},
        // The browser reads this member from the width field by these names;
        // the over-mark reaches it through the markup instead.
        {"letter-spacing", style.width, base.width, nameByValue(kSpacings, style.width)},
    };
    for (const auto& member : named) {
        // A field whose value has no name, 0 included, is left out even in tool mode.
        if (code == 0 && member.name != nullptr && differs(member.field, member.fallback)) {
            code = jsonMemberString(context, member.key, member.name);
        }
    }
    const bool colourDiffers = style.red != base.red || style.green != base.green || style.blue != base.blue;
    // Red alone tells whether a colour is set, and an unset one is left out even in tool mode. One
    // differing component is enough to write the whole colour.
    if (code == 0 && style.red != 0 && (all || defaults == nullptr || colourDiffers)) {
        // Undoes the stored offset: 256, 1, 1 becomes 255, 0, 0, packed as 0x0000FF and written as
        // "red".
        const auto component = [](std::int16_t field) { return static_cast<std::uint32_t>((field - 1) & 0xFF); };
        const std::uint32_t color =
            component(style.red) | component(style.green) << 8 | component(style.blue) << 16;
        code = jsonMemberString(context, "color", webColorText(color, true));
    }
    return code;
}

}  // namespace trellion
