// Text styles on a port: the blended text colour and the cached font of the
// current drawing level.
#pragma once

#include <QFont>

#include "draw/draw_port.h"

namespace trellion {

// The style colour blended toward the background when opacity is below 1,
// each component truncated.
ColorRef colorForStyle(const MfsTextStyle& style, ColorRef background, float opacity);
void selectPortTextStyle(const DrawContext& context);
void setTextColorFromColor(const MfsTextStyle& style, DeviceContext* dc);

// Turns a text style into a font. The font list installs its own; the
// stand-in uses the pinned face at the style's size, with the painting
// library's own fallback off because text runs do their own.
using TextStyleFontMaker = QFont (*)(const MfsTextStyle& style);
void setTextStyleFontMaker(TextStyleFontMaker maker);
QFont textStyleToFont(const MfsTextStyle& style);

}  // namespace trellion
