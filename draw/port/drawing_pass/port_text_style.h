// Text styles on a port: the blended text colour and the cached font of the
// current drawing level.
#pragma once

#include <QFont>

#include "draw/port/draw_port.h"

namespace trellion {

// The style colour blended toward the background when opacity is below 1,
// each component truncated.
ColorRef colorForStyle(const MfsTextStyle& style, ColorRef background, float opacity);
void selectPortTextStyle(const DrawContext& context);
void setTextColorFromColor(const MfsTextStyle& style, DeviceContext* dc);

// Turns a text style into a font: the face of its font id in the font list
// at the style's size.
QFont textStyleToFont(const MfsTextStyle& style);
// The pixel size the style's font is made at.
int stylePixelSize(const MfsTextStyle& style);

}  // namespace trellion
