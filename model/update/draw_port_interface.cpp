/*
 * Holds the one process-wide pointer through which the engine reaches the drawing layer, and the
 * fallback bodies of the services that are not pure virtual. The fallbacks write fixed values to
 * their outputs, so a caller never reads an unset width or index. Two do real work: prefix
 * measuring, built on measureTextRun, and the caret slant.
 */
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {
// Not owned: whoever installs the object keeps it alive while it is installed.
DrawPortServices* installedServices = nullptr;
}

bool DrawPortServices::passViewTransform(const DrawPort*, Point16* origin, double* zoom) {
    *origin = Point16{0, 0};
    *zoom = 1.0;
    return false;
}

void DrawPortServices::selectedFontMetrics(const DrawContext&, int* ascent, int* descent) {
    *ascent = 0;
    *descent = 0;
}

int DrawPortServices::measureTextRun(int* width, int, std::uint32_t*, const DrawContext&,
                                     const char16_t*) {
    *width = 0;
    return 0;
}

void DrawPortServices::drawTextRun(const DrawContext&, const char16_t*, std::uint32_t*, int, int,
                                   int) {}

int DrawPortServices::textIndexAtOffset(int* index, const char16_t*, std::uint32_t*, int,
                                        const DrawContext&, int, bool* before) {
    *index = 0;
    *before = true;
    return 0;
}

// Measures each prefix from the start of the text with its own call, so overriding measureTextRun
// alone is enough to get widths here. That override must accept the null class word passed below.
void DrawPortServices::measureRunPrefixes(const DrawContext& context, const char16_t* text, int,
                                          const int* ends, int count, int* widths) {
    for (int i = 0; i < count; ++i) {
        measureTextRun(&widths[i], ends[i], nullptr, context, text);
    }
}

int DrawPortServices::measureMathSymbolGlyph(int, const DrawContext&, int) {
    return 0;
}

void DrawPortServices::drawMathSymbolGlyph(const DrawContext&, int, int, int) {}

void DrawPortServices::measureSymbolCharPair(int* leftWidth, int* rightWidth, const DrawContext&,
                                             char16_t, char16_t, int, int* glyphHeight,
                                             int* glyphDepth) {
    *leftWidth = 0;
    *rightWidth = 0;
    *glyphHeight = 0;
    *glyphDepth = 0;
}

void DrawPortServices::drawSymbolCharPair(const DrawContext&, int, char16_t, char16_t, int) {}

void DrawPortServices::adjustRunEdgesForSlant(Point16* first, const MfsTextStyle& style,
                                              Point16* second) {
    if (style.italic == 2) {
        // With first at (50, 120) and second at (50, 100), lean is 4: first moves to x 48 and
        // second to 52. The second x is derived from the already shifted first x, so its incoming
        // value is not used.
        const int lean = (first->y - second->y) / 5;
        first->x = static_cast<std::int16_t>(first->x - lean / 2);
        second->x = static_cast<std::int16_t>(first->x + lean);
    } else {
        first->x = static_cast<std::int16_t>(first->x - 1);
        second->x = static_cast<std::int16_t>(second->x - 1);
    }
}

DrawPortServices* drawPortServices() {
    return installedServices;
}

void setDrawPortServices(DrawPortServices* services) {
    installedServices = services;
}

}  // namespace trellion
