/*
 * Lets the engine below draw and measure without depending on the drawing layer, by way of one
 * object of virtual methods. Most of them pass their arguments straight to the free function of
 * the same name; a few read the port or the thread's drawing state directly, and two first turn
 * flat float arrays into points. Nothing is reachable until installDrawPortServices has registered
 * the object, and stopDrawing takes it out again.
 */
#include "draw/port/draw_port_services.h"

#include "draw/port/color_utilities.h"
#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/text/math_symbol_glyphs.h"
#include "draw/port/measuring_port.h"
#include "draw/text/notation_marks.h"
#include "draw/port/drawing_pass/port_drawing_levels.h"
#include "draw/port/drawing_pass/port_pens.h"
#include "draw/port/drawing_pass/port_text_style.h"
#include "draw/shapes/primitives/small_drawings.h"
#include "draw/text/text_runs.h"
#include "draw/render/view_redraw.h"
#include "draw/render/view_render.h"

namespace trellion {

namespace {

// Adds no fields of its own: whatever a call changes lives in the port, in the drawing state of
// the calling thread or in the module called. One instance therefore serves every port.
class PortServices final : public DrawPortServices {
  public:
    // The trellion:: qualifier is essential here and in the methods below. Without it the name
    // would find the member itself, and the call would recurse without end.
    void beginPortDrawing(DrawPort* port) override { trellion::beginPortDrawing(port); }
    void endPortDrawing(DrawPort* port) override { trellion::endPortDrawing(port); }
    // Must be matched by endGdiScope on the same thread and within the same pass, since the saved
    // mode waits on that record's stack.
    void beginGdiScope(DrawPort* port) override { trellion::beginGdiScope(port); }
    void endGdiScope(DrawPort* port) override { trellion::endGdiScope(port); }
    // The result is the mode before the call, which the caller passes back to restore it.
    int setPortMode(DrawPort* port, int mode) override { return trellion::setPortMode(port, mode); }
    void beginTextDrawing(const DrawContext& context) override {
        trellion::beginTextDrawing(context);
    }
    void endTextDrawing(const DrawContext& context) override { trellion::endTextDrawing(context); }
    void selectPortTextStyle(const DrawContext& context) override {
        trellion::selectPortTextStyle(context);
    }
    void pushPortPen(const DrawContext& context) override { trellion::pushPortPen(context); }
    // Takes no context because the device context, save level and earlier pen colour were stored
    // with the pen when it was pushed.
    void popPortPen() override { trellion::popPortPen(); }
    DrawPort* acquireMeasuringPort(DrawPort* port) override {
        return trellion::acquireMeasuringPort(port);
    }
    void releaseMeasuringPort(DrawPort* port) override { trellion::releaseMeasuringPort(port); }
    // Asking is not free of effect: each call moves a running countdown on, so it should be made
    // once per drawing step.
    bool stepPortDrawThrottle(DrawPort* port) override {
        return trellion::stepPortDrawThrottle(port);
    }
    int portMode(const DrawPort* port) override { return port->mode; }
    // The screen pass draws through the view's logical origin at 1:1; only
    // printing maps sketch values itself.
    bool passViewTransform(const DrawPort*, Point16* origin, double* zoom) override {
        // Both outputs are written in either case, so a caller that ignores the result still gets
        // a usable identity. With origin x 10 and scale 2, sketch x 5 lands on (5 + 10) * 2 = 30.
        // The result is false for a print at scale 1 and origin 0, where there is nothing to map.
        const PrintState& print = drawingState().print;
        *origin = print.printing ? print.origin : Point16{0, 0};
        *zoom = print.printing ? print.scale : 1.0;
        return print.printing && (*zoom != 1.0 || origin->x != 0 || origin->y != 0);
    }
    ColorRef portBackgroundColor(const DrawPort* port) override { return port->backgroundColor; }

    // The reference belongs to the record active on this thread. It must not be kept past the end
    // of a DrawingPassScope, whose record dies with it.
    CurrentDrawingState& currentDrawingState() override { return drawingState().current; }
    void fillEllipseCurrentColor(float l, float t, float r, float b) override {
        trellion::fillEllipseCurrentColor(l, t, r, b);
    }
    void drawEllipseCurrentPen(float l, float t, float r, float b) override {
        trellion::drawEllipseCurrentPen(l, t, r, b);
    }
    void fillRectCurrentColor(float l, float t, float r, float b) override {
        trellion::fillRectCurrentColor(l, t, r, b);
    }
    void drawPolygonCurrentPen(const float* xy, int count) override {
        // A negative count would wrap to a huge size once cast, so it makes an empty buffer
        // instead. For count 3 the loop reads six floats, x before y. The vector lives only until
        // this call returns.
        std::vector<QPointF> points(static_cast<std::size_t>(count < 0 ? 0 : count));
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i] = QPointF(xy[2 * i], xy[2 * i + 1]);
        }
        trellion::drawPolygonCurrentPen(points.data(), count);
    }
    void drawLinesCurrentPen(const float* xy) override {
        // Takes no count: xy must hold ten floats, the x and y of five points.
        const QPointF points[5] = {
            {xy[0], xy[1]}, {xy[2], xy[3]}, {xy[4], xy[5]}, {xy[6], xy[7]}, {xy[8], xy[9]}};
        trellion::drawLinesCurrentPen(points);
    }
    void drawLineCurrentPen(float x1, float y1, float x2, float y2) override {
        trellion::drawLineCurrentPen(x1, y1, x2, y2);
    }
    void setPrintPenWidth() override { trellion::setPrintPenWidth(); }

    void drawRectPenColor(DrawPort* port, Rect16 rect) override {
        trellion::drawRectPenColor(port, rect);
    }
    void fillRectHighlight(DrawPort* port, Rect16 rect) override {
        trellion::fillRectHighlight(port, rect);
    }
    void drawOverBar(const DrawContext& context, Rect16 rect, float width, bool leftArrow,
                     bool rightArrow) override {
        trellion::drawOverBar(context, rect, width, leftArrow, rightArrow);
    }
    void drawOverArc(Rect16 rect, const DrawContext& context, float width) override {
        trellion::drawOverArc(rect, context, width);
    }
    void drawHatGlyph(const DrawContext& context, Rect16 rect, float width) override {
        trellion::drawHatGlyph(context, rect, width);
    }
    void drawRoundedHighlightFrame(int mode, Rect16 rect, DrawPort* port) override {
        trellion::drawRoundedHighlightFrame(mode, rect, port);
    }
    void drawCheckBoxGlyph(int state, DrawPort* port, Rect16 rect, int look) override {
        trellion::drawCheckBoxGlyph(state, port, rect, look);
    }
    void drawXorLine(DrawPort* port, Point16 from, Point16 to, bool usePort) override {
        trellion::drawXorLine(port, from, to, usePort);
    }

    void selectedFontMetrics(const DrawContext& context, int* ascent, int* descent) override {
        trellion::selectedFontMetrics(context, ascent, descent);
    }
    // The width and class word are handed on as pointers, so the text module works on the caller's
    // own variables.
    int measureTextRun(int* width, int length, std::uint32_t* classWord, const DrawContext& context,
                       const char16_t* text) override {
        return trellion::measureTextRun(width, length, classWord, context, text);
    }
    void drawTextRun(const DrawContext& context, const char16_t* text, std::uint32_t* classWord,
                     int length, int ascent, int descent) override {
        trellion::drawTextRun(context, text, classWord, length, ascent, descent);
    }
    int textIndexAtOffset(int* index, const char16_t* text, std::uint32_t* classWord, int length,
                          const DrawContext& context, int x, bool* before) override {
        return trellion::textIndexAtOffset(index, text, classWord, length, context, x, before);
    }
    // One count covers both arrays, ends and widths, while length belongs to the text alone.
    void measureRunPrefixes(const DrawContext& context, const char16_t* text, int length,
                            const int* ends, int count, int* widths) override {
        trellion::measureRunPrefixes(context, text, length, ends, count, widths);
    }
    int measureMathSymbolGlyph(int size, const DrawContext& context, int code) override {
        return trellion::measureMathSymbolGlyph(size, context, code);
    }
    void drawMathSymbolGlyph(const DrawContext& context, int code, int ascent,
                             int descent) override {
        trellion::drawMathSymbolGlyph(context, code, ascent, descent);
    }
    // Several neighbouring parameters share a type, so a swapped pair would still compile; keep
    // the order equal to that of the free function.
    void measureSymbolCharPair(int* leftWidth, int* rightWidth, const DrawContext& context,
                               char16_t left, char16_t right, int pixelSize, int* glyphHeight,
                               int* glyphDepth) override {
        trellion::measureSymbolCharPair(leftWidth, rightWidth, context, left, right, pixelSize,
                                        glyphHeight, glyphDepth);
    }
    void drawSymbolCharPair(const DrawContext& context, int pixelSize, char16_t left,
                            char16_t right, int separation) override {
        trellion::drawSymbolCharPair(context, pixelSize, left, right, separation);
    }

    // The colour is written even when the result is 0, so callers must look at the result and not
    // at the value.
    int colorToColorRef(const MfsTextStyle& style, ColorRef* out) override {
        return trellion::colorToColorRef(style, out);
    }
    // Each pointer must reach three bytes; a fourth byte is neither read nor written.
    void blendRgb(std::uint8_t* out, const std::uint8_t* first, const std::uint8_t* second,
                  float x) override {
        trellion::blendRgb(out, first, second, x);
    }

    void compositeLayersAfterPass(DrawPort* port, int sketchLayer) override {
        trellion::compositeLayersAfterPass(port, sketchLayer);
    }
    void compositePortLayers(DrawPort* port, int last) override {
        trellion::compositePortLayers(port, last);
    }
    // Unlike the other calls here, this one passes the rectangle by pointer, so the caller's own
    // rectangle is the one the function sees.
    void drawObjectIntoTopLayer(GObj* object, Rect16* rect, DrawPort* port,
                                int sketchLayer) override {
        trellion::drawObjectIntoTopLayer(object, rect, port, sketchLayer);
    }
    void beginMetafileGroup(DrawPort* port, Rect16 rect) override {
        trellion::beginMetafileGroup(port, rect);
    }
    void endMetafileGroup(DrawPort* port) override { trellion::endMetafileGroup(port); }
    void requestViewRedraw(bool now) override { trellion::requestViewRedraw(now); }
};

// Has static storage, so the registered pointer needs no owner and stays good through repeated
// starts and stops.
PortServices services;

}  // namespace

void installDrawPortServices() {
    setDrawPortServices(&services);
}

}  // namespace trellion
