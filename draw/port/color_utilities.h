// Colour values and conversions shared by the engine: the built-in and
// custom colour tables, the owned colour list of the preferences, text-style
// colours, blending, and the contrast colours of a view's port.
#pragma once

#include <array>
#include <cstdint>

#include "core/styles/mfs_text_style.h"
#include "draw/port/draw_port.h"
#include "model/objects/color_ref.h"
#include "model/sketch/preferences.h"

namespace trellion {

using ColorTable = std::array<ColorRef, 16>;

const ColorTable& standardColors();
// The colours of the colour menu and the colour dialog, edited in place.
ColorTable& customColors();

// A 32-bit count c, then c colours.
struct ColorList {
    std::int32_t count;
};
inline ColorRef* colorListColors(ColorList* list) {
    return reinterpret_cast<ColorRef*>(list + 1);
}
inline const ColorRef* colorListColors(const ColorList* list) {
    return reinterpret_cast<const ColorRef*>(list + 1);
}
// The list kept in the preferences file; null or owned by this module.
const ColorList* customColorList();

// 1 when the style has a colour; without one the value is 0x10000 (blue 1).
int colorToColorRef(const MfsTextStyle& style, ColorRef* out);
// out = trunc(x * first + (1 - x) * second) per red, green and blue byte.
void blendRgb(std::uint8_t* out, const std::uint8_t* first, const std::uint8_t* second, float x);
// Takes ownership of `list` (a block from allocWithReserve) and copies up to
// sixteen of its colours into the custom colours.
void setCustomColors(ColorList* list);
// A new list of the sixteen built-in colours, or null.
ColorList* copyCustomColors();

bool isDarkColor(ColorRef color);

// The fifteen component colours of the preferences, in their order.
enum ComponentColor {
    kPointsColor,
    kStraightsColor,
    kCurvesColor,
    kInteriorColor,
    kPlotColor,
    kPointLocusColor,
    kSelectionColor,
    kBackgroundColor,
    kCoordSysColor,
    kTextGObjectBackgroundContrastColor,
    kActionButtonColor,
    kLabelTextBackgroundContrastColor,
    kAxisColor,
    kAngleMarkerColor,
    kPictureColor,
    kComponentColorCount
};
static_assert(kBackgroundColor == kBackgroundColourClass);
void initWindowTextColors(ColorRef* components);
// The five colours of a port from a sketch's background and selection colours.
void initContrastColors(DrawPort* port, ColorRef background, ColorRef selection);

// Releases the owned list and restores the built-in custom colours.
void resetColorUtilities();

}  // namespace trellion
