/*
 * Reaches the fields of a style by index through one table, so that inheriting, overlaying,
 * reducing and comparing become short loops. Zero means "not set" in fields 0 to 9, which lets a
 * child fall back on its parent, while the script level is a sum and stays out of the merging
 * loops. The setters write into a style node's tail and mark it dirty for measuring.
 */
#include "mathtext/tree/text_style.h"

#include <cmath>
#include <cstring>

#include "core/styles/display_metrics.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// The order is the field index and must match kTextStyleLetters, with the colours at 7 to 9 and
// the script level last; the loops that stop at those indexes rely on it.
constexpr std::int16_t MfsTextStyle::*kFields[kTextStyleFieldCount] = {
    &MfsTextStyle::font,   &MfsTextStyle::size,        &MfsTextStyle::bold,
    &MfsTextStyle::italic, &MfsTextStyle::underline,   &MfsTextStyle::overMark,
    &MfsTextStyle::width,  &MfsTextStyle::red,         &MfsTextStyle::green,
    &MfsTextStyle::blue,   &MfsTextStyle::scriptLevel,
};

bool coloursEqual(const MfsTextStyle& a, const MfsTextStyle& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void clearColour(MfsTextStyle* style) {
    style->red = 0;
    style->green = 0;
    style->blue = 0;
}

}  // namespace

std::int16_t& textStyleField(MfsTextStyle& style, int index) {
    return style.*kFields[index];
}

std::int16_t textStyleField(const MfsTextStyle& style, int index) {
    return style.*kFields[index];
}

void inheritTextStyle(MfsTextStyle* out, const MfsTextStyle& parent, const MfsTextStyle& child) {
    // Works on a copy because out may be one of the inputs: setMfsStyleValues passes the node's
    // own style as both out and parent.
    MfsTextStyle result = child;
    for (int i = 0; i < kScriptLevelField; ++i) {
        if (textStyleField(result, i) == 0) {
            textStyleField(result, i) = textStyleField(parent, i);
        }
    }
    result.scriptLevel = static_cast<std::int16_t>(parent.scriptLevel + child.scriptLevel);
    *out = result;
}

void overlayTextStyle(const MfsTextStyle& from, MfsTextStyle* onto) {
    for (int i = 0; i < kScriptLevelField; ++i) {
        if (textStyleField(from, i) != 0) {
            textStyleField(*onto, i) = textStyleField(from, i);
        }
    }
}

bool textStylesEqual(const MfsTextStyle& a, const MfsTextStyle& b) {
    return a == b;
}

bool textStyleIsEmpty(const MfsTextStyle& style) {
    return style == MfsTextStyle{};
}

bool reduceTextStyle(const MfsTextStyle& reference, MfsTextStyle* style) {
    for (int i = 0; i < kFirstColourField; ++i) {
        if (textStyleField(*style, i) == textStyleField(reference, i)) {
            textStyleField(*style, i) = 0;
        }
    }
    // Colour goes as a whole. Clearing 200,0,0 against 200,90,0 field by field would leave 0,0,0,
    // which then inherits the wrong green.
    if (coloursEqual(*style, reference)) {
        clearColour(style);
    }
    // The script level is never reduced, so a style with a non-zero level does not count as empty.
    return textStyleIsEmpty(*style);
}

void fillTextStyle(MfsTextStyle* out, std::int16_t value) {
    for (int i = 0; i < kTextStyleFieldCount; ++i) {
        textStyleField(*out, i) = value;
    }
}

void accumulateRangeStyle(MfsTextStyle* accumulator, const MfsTextStyle& style) {
    MfsTextStyle unvisited;
    fillTextStyle(&unvisited, kRangeStyleUnvisited);
    if (*accumulator == unvisited) {
        *accumulator = style;
        return;
    }
    // Must be taken before the loop, which zeroes differing fields: 10,20,30 against 10,0,30
    // becomes 10,0,30 and would then look equal.
    const bool colourDiffers = !coloursEqual(*accumulator, style);
    for (int i = 0; i < kScriptLevelField; ++i) {
        if (textStyleField(*accumulator, i) != textStyleField(style, i)) {
            // A cleared field stays zero for the rest of the range, whatever later styles hold.
            textStyleField(*accumulator, i) = 0;
        }
    }
    if (colourDiffers) {
        clearColour(accumulator);
    }
}

int styleLetterIndex(int character) {
    for (int i = 0; i < kTextStyleFieldCount; ++i) {
        if (kTextStyleLetters[i] == character) {
            return i;
        }
    }
    return kTextStyleFieldCount;
}

char styleLetter(int index) {
    return index >= 0 && index < kTextStyleFieldCount ? kTextStyleLetters[index] : '\0';
}

void setMfsStyleValues(MfsNode* styleNode, const MfsTextStyle& style) {
    MfsTextStyle& own = mfsTail<MfsStyleTail>(styleNode)->style;
    // The script levels add, so applying a style of level 1 twice raises the node by 2.
    inheritTextStyle(&own, own, style);
    markMfsDirty(styleNode);
}

void setMfsStyleField(MfsNode* styleNode, int index, std::int16_t value) {
    if (index < 0 || index >= kTextStyleFieldCount) {
        return;
    }
    std::int16_t& field = textStyleField(mfsTail<MfsStyleTail>(styleNode)->style, index);
    if (field != value) {
        field = value;
        markMfsDirty(styleNode);
    }
}

int styleFontSize(const MfsTextStyle& style) {
    int size = style.size;
    const int level = style.scriptLevel;
    const double scale = displayMetricsScale();
    const bool scaled = scale != 1.0;
    if (size == 0) {
        if (level == 0 && !scaled) {
            return 0;
        }
        size = 12;
    }
    if (level == 0 && !scaled) {
        return size < 1 ? 1 : size;
    }
    double pixels = size;
    // Size 20 at level 1, unscaled, gives 20 * 0.8 * 0.8 = 12.8, drawn at 13. A negative level
    // gets this first factor but not the power below.
    if (level != 0 && size >= 18) {
        pixels *= 0.8;
    }
    if (scaled) {
        pixels *= scale;
    }
    if (level > 0) {
        pixels *= std::pow(0.8, level);
    }
    const double rounded = std::floor(pixels + 0.5);
    return rounded < 1.0 ? 1 : rounded > 32767.0 ? 32767 : static_cast<int>(rounded);
}

}  // namespace trellion
