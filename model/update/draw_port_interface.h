// What the engine below the drawing layer calls on a drawing port.
//
// The object model, formatted text and computed objects draw and measure
// through this table without seeing the drawing layer (which stands above
// them and needs the GUI library). The drawing layer installs its
// implementation at start-up; tests below it install a recording one.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "model/objects/color_ref.h"

namespace trellion {

// The per-view drawing port; only the drawing layer sees inside it.
struct DrawPort;
// A sketch object; the drawing layer hands it back to the model's draw slot.
struct GObj;

// Passed to every text and notation primitive: cheap to copy.
struct DrawContext {
    DrawPort* port = nullptr;
    MfsTextStyle style;
    std::int16_t originX = 0;  // the text baseline point
    std::int16_t originY = 0;
    float opacity = 1.0f;
};

// Read by the anti-aliased shape primitives; callers set and restore it.
struct CurrentDrawingState {
    DrawPort* port = nullptr;
    ColorRef color = 0;
    float opacity = 1.0f;
    float penWidth = 1.0f;
    std::int32_t penStyle = 2;  // 0 dotted, 1 dashed, 2 solid
};

class DrawPortServices {
  public:
    virtual ~DrawPortServices() = default;

    // Levels, scopes and modes.
    virtual void beginPortDrawing(DrawPort* port) = 0;
    virtual void endPortDrawing(DrawPort* port) = 0;
    virtual void beginGdiScope(DrawPort* port) = 0;
    virtual void endGdiScope(DrawPort* port) = 0;
    virtual int setPortMode(DrawPort* port, int mode) = 0;
    virtual void beginTextDrawing(const DrawContext& context) = 0;
    virtual void endTextDrawing(const DrawContext& context) = 0;
    virtual void selectPortTextStyle(const DrawContext& context) = 0;
    virtual void pushPortPen(const DrawContext& context) = 0;
    virtual void popPortPen() = 0;
    virtual DrawPort* acquireMeasuringPort(DrawPort* port) = 0;
    virtual void releaseMeasuringPort(DrawPort* port) = 0;
    // True on the steps the port's draw throttle lets through.
    virtual bool stepPortDrawThrottle(DrawPort* port) = 0;
    virtual int portMode(const DrawPort* port) = 0;
    virtual ColorRef portBackgroundColor(const DrawPort* port) = 0;

    // Shapes in the current drawing state.
    virtual CurrentDrawingState& currentDrawingState() = 0;
    virtual void fillEllipseCurrentColor(float left, float top, float right, float bottom) = 0;
    virtual void drawEllipseCurrentPen(float left, float top, float right, float bottom) = 0;
    virtual void fillRectCurrentColor(float left, float top, float right, float bottom) = 0;
    virtual void drawPolygonCurrentPen(const float* xy, int count) = 0;
    virtual void drawLinesCurrentPen(const float* xyFivePoints) = 0;
    virtual void drawLineCurrentPen(float x1, float y1, float x2, float y2) = 0;
    virtual void setPrintPenWidth() = 0;

    // Marks, rectangles and carets drawn with a context.
    virtual void drawRectPenColor(DrawPort* port, Rect16 rect) = 0;
    virtual void fillRectHighlight(DrawPort* port, Rect16 rect) = 0;
    virtual void drawOverBar(const DrawContext& context, Rect16 rect, float width, bool leftArrow,
                             bool rightArrow) = 0;
    virtual void drawOverArc(Rect16 rect, const DrawContext& context, float width) = 0;
    virtual void drawHatGlyph(const DrawContext& context, Rect16 rect, float width) = 0;
    virtual void drawRoundedHighlightFrame(int mode, Rect16 rect, DrawPort* port) = 0;
    virtual void drawCheckBoxGlyph(int state, DrawPort* port, Rect16 rect, int look) = 0;
    virtual void drawXorLine(DrawPort* port, Point16 from, Point16 to, bool usePort) = 0;

    // Text. Runs and symbols are measured and drawn in the font of the
    // context's style, which selectPortTextStyle has selected; a run keeps
    // its class word (see TextRunClass) between calls. Until the drawing layer
    // overrides them, text has no extent and draws nothing.
    // The ascent and descent of the selected font (zeros when unknown).
    virtual void selectedFontMetrics(const DrawContext& context, int* ascent, int* descent);
    virtual int measureTextRun(int* width, int length, std::uint32_t* classWord,
                               const DrawContext& context, const char16_t* text);
    // With the baseline at the context's origin; `ascent` and `descent` are
    // the node's reference ascent and descent.
    virtual void drawTextRun(const DrawContext& context, const char16_t* text,
                             std::uint32_t* classWord, int length, int ascent, int descent);
    // The number of units of the run left of x; `before` tells that x lies
    // before that boundary's middle (true) or past it.
    virtual int textIndexAtOffset(int* index, const char16_t* text, std::uint32_t* classWord,
                                  int length, const DrawContext& context, int x, bool* before);
    // The widths of the run's prefixes ending at each of `ends` (ascending),
    // in one pass over the run.
    virtual void measureRunPrefixes(const DrawContext& context, const char16_t* text, int length,
                                    const int* ends, int count, int* widths);
    // A notation symbol by code, at the font's ascent.
    virtual int measureMathSymbolGlyph(int fontAscent, const DrawContext& context, int code);
    virtual void drawMathSymbolGlyph(const DrawContext& context, int code, int ascent, int descent);
    // Two fence characters in the symbol face at a pixel size, and their
    // glyph box above and below the baseline.
    virtual void measureSymbolCharPair(int* leftWidth, int* rightWidth, const DrawContext& context,
                                       char16_t left, char16_t right, int pixelSize,
                                       int* glyphHeight, int* glyphDepth);
    virtual void drawSymbolCharPair(const DrawContext& context, int pixelSize, char16_t left,
                                    char16_t right, int separation);
    // Leans a caret line with an italic style's slope around the first end.
    virtual void adjustRunEdgesForSlant(Point16* first, const MfsTextStyle& style, Point16* second);

    // Colours.
    virtual int colorToColorRef(const MfsTextStyle& style, ColorRef* out) = 0;
    virtual void blendRgb(std::uint8_t* out, const std::uint8_t* first, const std::uint8_t* second,
                          float x) = 0;

    // The drawing pass.
    virtual void compositeLayersAfterPass(DrawPort* port, int sketchLayer) = 0;
    virtual void compositePortLayers(DrawPort* port, int last) = 0;
    virtual void drawObjectIntoTopLayer(GObj* object, Rect16* rect, DrawPort* port,
                                        int sketchLayer) = 0;
    virtual void beginMetafileGroup(DrawPort* port, Rect16 rect) = 0;
    virtual void endMetafileGroup(DrawPort* port) = 0;
    virtual void requestViewRedraw(bool now) = 0;
    // The view transform of the pass under way on the port: a sketch value v
    // lands at (v + origin) · zoom. True when the pass is scaled (printing);
    // until the drawing layer overrides it, no pass is: origin 0, zoom 1.
    virtual bool passViewTransform(const DrawPort* port, Point16* origin, double* zoom);
};

// The class word a text run keeps: the font id in the high 16 bits, the
// state in the low byte.
namespace TextRunClass {
inline constexpr std::uint32_t kUnknown = 1;
inline constexpr std::uint32_t kOneFont = 2;
inline constexpr std::uint32_t kNeedsFallback = 3;
}  // namespace TextRunClass

// The installed implementation, or null before the drawing layer starts.
DrawPortServices* drawPortServices();
void setDrawPortServices(DrawPortServices* services);

}  // namespace trellion
