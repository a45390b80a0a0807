// A drawing port with made-up font metrics: every font has a fixed ascent,
// descent and advance per character (a style may be given its own), so
// text layout gives exact numbers on any machine. It writes down what is
// drawn and counts what is measured.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/update/draw_port_interface.h"
#include "support/engine_fixture.h"

namespace trellion::testing {

struct FakeFontMetrics {
    int ascent = 10;
    int descent = 3;
    int advance = 7;  // every character
};

class FakeMetricsPort : public DrawPortServices {
  public:
    // Takes itself out again if it is still installed.
    ~FakeMetricsPort() override;
    // In place of the drawing layer's port, once the engine has started.
    void install();

    // The metrics of a style (default: `metrics` for every style).
    std::function<FakeFontMetrics(const MfsTextStyle&)> metricsOf;
    FakeFontMetrics metrics;
    int symbolWidth = 9;  // every symbol the font draws (the shapes have their own)

    struct Drawn {
        std::string what;  // "run", "symbol", "pair", "rect", "line", "polygon", ...
        std::u16string text;
        int x = 0;
        int y = 0;
        int value = 0;  // symbol code, pair separation
    };
    std::vector<Drawn> drawn;
    int runsMeasured = 0;
    // What a measuring port is asked for without one: a stand-in that is
    // never looked into, so that code that needs a port measures at all
    // (null stands for a program without fonts).
    DrawPort* measuringPort = reinterpret_cast<DrawPort*>(&standInPort_);
    int portCalls = 0;  // anything at all asked of the port

    FakeFontMetrics metricsFor(const MfsTextStyle& style) const;

    void selectedFontMetrics(const DrawContext& context, int* ascent, int* descent) override;
    int measureTextRun(int* width, int length, std::uint32_t* classWord, const DrawContext& context,
                       const char16_t* text) override;
    void drawTextRun(const DrawContext& context, const char16_t* text, std::uint32_t* classWord,
                     int length, int ascent, int descent) override;
    int textIndexAtOffset(int* index, const char16_t* text, std::uint32_t* classWord, int length,
                          const DrawContext& context, int x, bool* before) override;
    int measureMathSymbolGlyph(int size, const DrawContext& context, int code) override;
    void drawMathSymbolGlyph(const DrawContext& context, int code, int ascent,
                             int descent) override;
    void measureSymbolCharPair(int* leftWidth, int* rightWidth, const DrawContext& context,
                               char16_t left, char16_t right, int pixelSize, int* glyphHeight,
                               int* glyphDepth) override;
    void drawSymbolCharPair(const DrawContext& context, int pixelSize, char16_t left,
                            char16_t right, int separation) override;

    void beginPortDrawing(DrawPort*) override { ++portCalls; }
    void endPortDrawing(DrawPort*) override { ++portCalls; }
    void beginGdiScope(DrawPort*) override { ++portCalls; }
    void endGdiScope(DrawPort*) override { ++portCalls; }
    int setPortMode(DrawPort*, int) override { return ++portCalls, 1; }
    void beginTextDrawing(const DrawContext&) override { ++portCalls; }
    void endTextDrawing(const DrawContext&) override { ++portCalls; }
    void selectPortTextStyle(const DrawContext&) override { ++portCalls; }
    void pushPortPen(const DrawContext&) override { ++portCalls; }
    void popPortPen() override { ++portCalls; }
    DrawPort* acquireMeasuringPort(DrawPort* port) override {
        return ++portCalls, port != nullptr ? port : measuringPort;
    }
    void releaseMeasuringPort(DrawPort*) override { ++portCalls; }
    bool stepPortDrawThrottle(DrawPort*) override { return true; }
    int portMode(const DrawPort*) override { return 1; }
    ColorRef portBackgroundColor(const DrawPort*) override { return 0xFFFFFF; }
    CurrentDrawingState& currentDrawingState() override { return state_; }
    void fillEllipseCurrentColor(float l, float t, float, float) override { record("disc", l, t); }
    void drawEllipseCurrentPen(float l, float t, float, float) override { record("ring", l, t); }
    void fillRectCurrentColor(float l, float t, float, float) override { record("rect", l, t); }
    void drawPolygonCurrentPen(const float* xy, int) override { record("polygon", xy[0], xy[1]); }
    void drawLinesCurrentPen(const float* xy) override { record("lines", xy[0], xy[1]); }
    void drawLineCurrentPen(float x1, float y1, float, float) override { record("line", x1, y1); }
    void setPrintPenWidth() override {}
    void drawRectPenColor(DrawPort*, Rect16 rect) override { record("bar", rect.left, rect.top); }
    void fillRectHighlight(DrawPort*, Rect16 rect) override {
        record("highlight", rect.left, rect.top);
    }
    void drawOverBar(const DrawContext&, Rect16 rect, float, bool, bool) override {
        record("overbar", rect.left, rect.top);
    }
    void drawOverArc(Rect16 rect, const DrawContext&, float) override {
        record("overarc", rect.left, rect.top);
    }
    void drawHatGlyph(const DrawContext&, Rect16 rect, float) override {
        record("hat", rect.left, rect.top);
    }
    void drawRoundedHighlightFrame(int, Rect16 rect, DrawPort*) override {
        record("frame", rect.left, rect.top);
    }
    void drawCheckBoxGlyph(int, DrawPort*, Rect16 rect, int) override {
        record("checkbox", rect.left, rect.top);
    }
    void drawXorLine(DrawPort*, Point16 from, Point16, bool) override {
        record("xor", from.x, from.y);
    }
    int colorToColorRef(const MfsTextStyle&, ColorRef* out) override { return *out = 0, 1; }
    void blendRgb(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, float) override {}
    void compositeLayersAfterPass(DrawPort*, int) override {}
    void compositePortLayers(DrawPort*, int) override {}
    void drawObjectIntoTopLayer(GObj*, Rect16*, DrawPort*, int) override {}
    void beginMetafileGroup(DrawPort*, Rect16) override {}
    void endMetafileGroup(DrawPort*) override {}
    void requestViewRedraw(bool) override {}

  private:
    void record(const char* what, float x, float y);
    CurrentDrawingState state_;
    alignas(16) unsigned char standInPort_[16] = {};
};

// An engine test whose port is a fake-metrics one.
class FakeMetricsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        port.install();
    }
    FakeMetricsPort port;
};

}  // namespace trellion::testing
