// What the engine below the drawing layer calls on a drawing port.
//
// The object model, formatted text and computed objects draw and measure
// through this table without seeing the drawing layer (which stands above
// them and needs the GUI library). The drawing layer installs its
// implementation at start-up; tests below it install a recording one.
#pragma once

#include <cstdint>

#include "core/mfs_text_style.h"
#include "core/rect16.h"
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
};

// The installed implementation, or null before the drawing layer starts.
DrawPortServices* drawPortServices();
void setDrawPortServices(DrawPortServices* services);

}  // namespace trellion
