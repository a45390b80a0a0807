// The symbols of the notation by code (the symbol-font layout 0 to 255 and
// the shapes 256 to 259), and the pairs of fence characters stretched to a
// height. There is no symbol-encoded font here: a code is drawn as its
// Unicode character, in the style's face when it has the glyph, else in the
// symbol face; a code without a character is drawn as "?".
#pragma once

#include "draw/port/draw_port.h"

namespace trellion {

int measureMathSymbolGlyph(int size, const DrawContext& context, int code);
void drawMathSymbolGlyph(const DrawContext& context, int code, int ascent, int descent);

void measureSymbolCharPair(int* leftWidth, int* rightWidth, const DrawContext& context,
                           char16_t left, char16_t right, int pixelSize, int* glyphHeight,
                           int* glyphDepth);
void drawSymbolCharPair(const DrawContext& context, int pixelSize, char16_t left, char16_t right,
                        int separation);

// The character a code is drawn as, and whether the style's face lacks it.
struct SymbolCharacter {
    char16_t character = u'?';
    bool fromSymbolFace = false;
};
SymbolCharacter symbolCharacterFor(const MfsTextStyle& style, int code);

}  // namespace trellion
