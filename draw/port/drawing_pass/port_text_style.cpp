/*
 * Applies a text style to a port's device context as a text colour and a font. The colour is set
 * on each call, while a new font is made only when the cached one does not fit. New fonts go on
 * the object stack with the current depth, so the drawing level that made them deletes them when
 * it ends. The opacity comes from the shared state, where beginTextDrawing puts it.
 */
#include "draw/port/drawing_pass/port_text_style.h"

#include "core/float_to_int.h"
#include "draw/port/color_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/text/font_list.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

constexpr int kDefaultTextPixelSize = 12;

// Compares the fields that decide whether a cached font can be reused. Colour is left out because
// selectPortTextStyle sets it separately.
bool sameFont(const MfsTextStyle& a, const MfsTextStyle& b) {
    return a.font == b.font && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.overMark == b.overMark && a.width == b.width &&
           a.scriptLevel == b.scriptLevel;
}

}  // namespace

ColorRef colorForStyle(const MfsTextStyle& style, ColorRef background, float opacity) {
    ColorRef color = 0;
    colorToColorRef(style, &color);
    if (opacity >= 1.0f) {
        return color;
    }
    auto blend = [opacity](int back, int front) {
        // At opacity 0.5 a background component of 255 and a style component of 0 give 127.5,
        // which is truncated to 127.
        return truncateToRange((1.0f - opacity) * back + opacity * front, 0, 255);
    };
    return makeColorRef(blend(colorRefRed(background), colorRefRed(color)),
                        blend(colorRefGreen(background), colorRefGreen(color)),
                        blend(colorRefBlue(background), colorRefBlue(color)));
}

void selectPortTextStyle(const DrawContext& context) {
    DrawingState& state = drawingState();
    DeviceContext* dc = context.port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    dc->setTextColor(
        colorForStyle(context.style, context.port->backgroundColor, state.textOpacity));
    // The shared state keeps the unblended colour, with the opacity stored beside it.
    colorToColorRef(context.style, &state.current.color);
    state.current.opacity = state.textOpacity;
    // Entry 0 only holds the font from before drawing began, so a count of 1 means that this
    // drawing has pushed no object yet. The cached font must also still be selected, since a
    // restore can change the selection.
    if (gdiObjectStackCount(state.portObjectStack) > 1 && state.fontCache.font != nullptr &&
        dc->selectedFont() == state.fontCache.font &&
        sameFont(state.fontCache.style, context.style)) {
        return;
    }
    if (GdiObjectStackEntry* entry =
            pushGdiObjectEntry(state.portObjectStack, nullptr, state.portDrawingDepth)) {
        entry->object = createFont(textStyleToFont(context.style));
        if (entry->object != nullptr) {
            dc->selectObject(entry->object);
            state.fontCache.font = entry->object;
        }
    }
    state.fontCache.style = context.style;
}

// Sets the style's own colour without blending in any opacity. The device context must not be
// null.
void setTextColorFromColor(const MfsTextStyle& style, DeviceContext* dc) {
    ColorRef color = 0;
    colorToColorRef(style, &color);
    dc->setTextColor(color);
}

int stylePixelSize(const MfsTextStyle& style) {
    // A style without a size keeps the default text size.
    const int size = styleFontSize(style);
    return size == 0 ? kDefaultTextPixelSize : size;
}

QFont textStyleToFont(const MfsTextStyle& style) {
    return textStyleFont(style, stylePixelSize(style));
}

}  // namespace trellion
