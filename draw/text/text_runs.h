// Text runs: one run of characters in one text style, measured and drawn
// in whole pixels with the font selected on the port, its characters that
// the face lacks drawn from the symbol face. A run's class word remembers
// that its face covers it, so such a run takes a single call.
#pragma once

#include <cstdint>

#include "draw/port/draw_port.h"

namespace trellion {

// The ascent and descent of the context's selected font.
void selectedFontMetrics(const DrawContext& context, int* ascent, int* descent);
// The room for accents inside the selected font's ascent and descent: their
// sum less the font's pixel size, never below 0.
int selectedFontInternalLeading(const DrawContext& context);

int measureTextRun(int* width, int length, std::uint32_t* classWord, const DrawContext& context,
                   const char16_t* text);
void drawTextRun(const DrawContext& context, const char16_t* text, std::uint32_t* classWord,
                 int length, int ascent, int descent);
int textIndexAtOffset(int* index, const char16_t* text, std::uint32_t* classWord, int length,
                      const DrawContext& context, int x, bool* before);
void measureRunPrefixes(const DrawContext& context, const char16_t* text, int length,
                        const int* ends, int count, int* widths);

// The width of text in a font, rounded up to whole pixels.
int textExtent(const QFont& font, const QString& text);

}  // namespace trellion
