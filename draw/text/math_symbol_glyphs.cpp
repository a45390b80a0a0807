/*
 * Measures and draws single symbols by code, and pairs of fence characters at a given pixel size.
 * Measuring and drawing a symbol try the same sequence: a drawn shape first, then the parallel
 * sign, then a text glyph chosen by symbolCharacterFor. A change to one sequence has to be made in
 * the other, or the room measured no longer fits the mark. Drawing a symbol swaps the shared
 * current drawing state for its own and puts the old one back before it returns.
 */
#include "draw/text/math_symbol_glyphs.h"

#include <QFontMetrics>
#include <algorithm>

#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/text/font_list.h"
#include "draw/port/drawing_pass/port_text_style.h"
#include "draw/text/text_runs.h"
#include "mathtext/symbols/symbol_codes.h"
#include "mathtext/symbols/symbol_shapes.h"

namespace trellion {

namespace {

// Codes outside 0 to this one are never looked up and end as "?".
constexpr int kLastSymbolCode = 259;

QFont symbolGlyphFont(const MfsTextStyle& style, const SymbolCharacter& symbol) {
    return textStyleToFont(symbol.fromSymbolFace ? symbolFontStyle(style) : style);
}

QFont fenceFont(const MfsTextStyle& style, int pixelSize) {
    return textStyleFont(symbolFontStyle(style), pixelSize);
}

// Two strokes of 7/8 of the size, leaning on nothing.
void drawParallelSign(const DrawContext& context, int pen, int ascent) {
    // The strokes mirror each other in a box 7/8 of the ascent wide. With ascent 32 and pen 3 the
    // box is 28 wide, the strokes stand at 3 + 7 = 10 and 28 - 10 = 18, and they run from 2 above
    // the baseline to 23 above it.
    const int h = ascent;
    const int x1 = context.originX + pen + 7 * h / 32;
    const int x2 = context.originX + 7 * h / 8 - pen - 7 * h / 32;
    const float from = static_cast<float>(context.originY - (pen + 1) / 2);
    const float to = static_cast<float>(context.originY + 3 * pen - h);
    drawLineCurrentPen(static_cast<float>(x1), from, static_cast<float>(x1), to);
    drawLineCurrentPen(static_cast<float>(x2), from, static_cast<float>(x2), to);
}

}  // namespace

SymbolCharacter symbolCharacterFor(const MfsTextStyle& style, int code) {
    SymbolCharacter symbol;
    const char16_t unicode =
        code >= 0 && code <= kLastSymbolCode ? symbolCodeToUnicode(code) : char16_t{0};
    // A code below 255 without a character takes its "?" from the symbol face in any case. From
    // 255 up, the "?" comes from there only when the fallback map lists it.
    const bool required = code < 255 && unicode == 0;
    symbol.character = unicode != 0 ? unicode : u'?';
    FontEntry& entry = fontEntryForId(style.font);
    // A symbol-encoded font draws the character itself, so neither its coverage nor its fallback
    // map is consulted.
    if ((entry.flags & kFontSymbolCharSet) != 0) {
        symbol.fromSymbolFace = false;
        return symbol;
    }
    checkFontGlyphCoverage(entry);
    symbol.fromSymbolFace = required || entry.fallbackMap.count(symbol.character) != 0;
    return symbol;
}

int measureMathSymbolGlyph(int size, const DrawContext& context, int code) {
    int width = 0;
    if (symbolShapeWidth(code, &width, size)) {
        return width;
    }
    if (code == kParallelSymbol) {
        return 7 * size / 8;
    }
    const SymbolCharacter symbol = symbolCharacterFor(context.style, code);
    return textExtent(symbolGlyphFont(context.style, symbol), QString(QChar(symbol.character)));
}

void drawMathSymbolGlyph(const DrawContext& context, int code, int ascent, int) {
    DrawingState& state = drawingState();
    DrawPort* port = context.port;
    const ColorRef color = colorForStyle(context.style, port->backgroundColor, context.opacity);
    const int size = stylePixelSize(context.style);
    // A ninth of the size, but at least one pixel: size 20 gives 2, size 8 would give 0 and is
    // raised to 1.
    const int pen = std::max(1, size / 9);
    // Both ways out below restore this copy; a new early return has to do so too, or later drawing
    // inherits this symbol's pen and colour.
    const CurrentDrawingState saved = state.current;
    state.current = CurrentDrawingState{port, color, 1.0f, static_cast<float>(pen), 2};
    DeviceContext* dc = port->deviceContext;
    if (drawSymbolShape(context, code, ascent, context.originX, context.originY, size)) {
        state.current = saved;
        if (code == kMinusSymbol && dc != nullptr) {
            // The bar leaves no text: a reader of a printed page finds the
            // minus sign where the bar stands, ending where the bar's room
            // ends so that it reads as one word with the number after it.
            const QFont font = textStyleToFont(context.style);
            const QString minus(QChar(0x2212));
            int room = 0;
            symbolShapeWidth(code, &room, size);
            // With a room of 12 and a text width of 9, the text starts 3 right of the origin and
            // ends at 12.
            const int x = context.originX + room - textExtent(font, minus);
            dc->writeUnseenText(x, context.originY, minus, font);
        }
        return;
    }
    if (code == kParallelSymbol) {
        drawParallelSign(context, pen, ascent);
    } else if (dc != nullptr) {
        const SymbolCharacter symbol = symbolCharacterFor(context.style, code);
        const QFont font = symbolGlyphFont(context.style, symbol);
        // The device context keeps its text colour between calls, so the former one is set again
        // after the glyph.
        const ColorRef previous = dc->setTextColor(color);
        dc->drawTextAtBaseline(context.originX, context.originY, QString(QChar(symbol.character)),
                               &font);
        dc->setTextColor(previous);
    }
    state.current = saved;
}

void measureSymbolCharPair(int* leftWidth, int* rightWidth, const DrawContext& context,
                           char16_t left, char16_t right, int pixelSize, int* glyphHeight,
                           int* glyphDepth) {
    // Only the font is taken from the context's style; the size comes from pixelSize alone.
    MfsTextStyle plain{};
    plain.font = context.style.font;
    const QFont font = fenceFont(plain, pixelSize);
    *leftWidth = textExtent(font, QString(QChar(left)));
    *rightWidth = textExtent(font, QString(QChar(right)));
    const QFontMetrics metrics(font);
    // The part of the font's height beyond the pixel size is taken off the top. Ascent 18 and
    // descent 5 at size 20 give a leading of 3, so a height of 15 and a depth of 5, which add up
    // to 20 again.
    const int internalLeading = std::max(0, metrics.ascent() + metrics.descent() - pixelSize);
    *glyphHeight = metrics.ascent() - internalLeading;
    *glyphDepth = metrics.descent();
}

void drawSymbolCharPair(const DrawContext& context, int pixelSize, char16_t left, char16_t right,
                        int separation) {
    DeviceContext* dc = context.port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    const QFont font = fenceFont(context.style, pixelSize);
    // Both characters share a baseline, and the separation runs from origin to origin, so it
    // includes the left character's width. The text colour is the one the device context already
    // holds.
    dc->drawTextAtBaseline(context.originX, context.originY, QString(QChar(left)), &font);
    dc->drawTextAtBaseline(context.originX + separation, context.originY, QString(QChar(right)),
                           &font);
}

}  // namespace trellion
