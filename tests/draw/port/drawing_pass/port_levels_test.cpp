// Drawing levels, text blocks, the font and pen caches and the measuring
// port.
#include <gtest/gtest.h>

#include <cmath>

#include "core/styles/font_lookup.h"
#include "core/memory/memory_reserve.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/measuring_port.h"
#include "draw/port/drawing_pass/port_drawing_levels.h"
#include "draw/port/drawing_pass/port_pens.h"
#include "draw/port/drawing_pass/port_text_style.h"
#include "../../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::FakeShellServices;
using testing::FakeSketch;
using testing::FakeSketchServices;
using testing::TestCanvas;

// The tests open nested drawing levels on a port over a canvas and judge them by GDI object
// counts, the device context's save level and the shared drawing state. Depth and the font and pen
// caches live in drawingState() and not in the port, so each begin or push has its matching end or
// pop, innermost first. PortLevelsTest opens its port before each test and closes it afterwards.
// MeasuringPortTest leaves the view's port unopened and supplies it through fake services, so that
// acquiring it has to do the opening.
MfsTextStyle styleOfSize(int size) {
    // The ones make the text black, since a colour component of 1 stands for the byte 0; a red of
    // 0 would mean no colour at all.
    MfsTextStyle style{1, static_cast<std::int16_t>(size), 1, 1, 1, 1, 1, 1, 1, 1, 0};
    return style;
}

class PortLevelsTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        openPortOnDC(&port, canvas.dc.get());
        context.port = &port;
        context.style = styleOfSize(12);
    }
    void TearDown() override {
        // The port borrows the canvas's device context, so it is closed while the canvas still
        // exists.
        closePortGraphics(&port);
        DrawTest::TearDown();
    }
    // The counts cover objects made outside the test too, so tests compare them with a value taken
    // earlier and not with fixed numbers.
    int liveObjects() const { return gdiObjectCounts().live; }
    int createdObjects() const { return gdiObjectCounts().created; }

    TestCanvas canvas;
    DrawPort port;
    DrawContext context;
};

TEST_F(PortLevelsTest, OneFontPerStyleWithinALevelAndAllDeletedWhenItEnds) {
    const int created = createdObjects();
    const int live = liveObjects();
    beginTextDrawing(context);
    selectPortTextStyle(context);
    // The same style again must be served from the cache, which is why two selections create one
    // object.
    selectPortTextStyle(context);
    EXPECT_EQ(createdObjects() - created, 1);
    // Colour is not part of what identifies a font, but it must still reach the device context: a
    // red of 200 becomes the byte 199.
    context.style.red = 200;  // colour only
    selectPortTextStyle(context);
    EXPECT_EQ(createdObjects() - created, 1);
    EXPECT_EQ(port.deviceContext->textColor(), makeColorRef(199, 0, 0));
    context.style.size = 20;
    selectPortTextStyle(context);
    EXPECT_EQ(createdObjects() - created, 2);
    EXPECT_EQ(port.deviceContext->selectedFont()->font.pixelSize(), 20);
    endTextDrawing(context);
    // Both fonts are gone at once. The stock font has to be selected again as well, so that the
    // device context is not left with a deleted one.
    EXPECT_EQ(liveObjects(), live);
    EXPECT_EQ(port.deviceContext->selectedFont(), stockObject(StockObject::SystemFont));
    EXPECT_EQ(drawingState().portDrawingDepth, 0);
}

TEST_F(PortLevelsTest, AnInnerLevelsFontsGoWhileTheOuterFontStaysSelectedAndCached) {
    beginPortDrawing(&port);
    selectPortTextStyle(context);
    GdiObject* outerFont = port.deviceContext->selectedFont();
    beginPortDrawing(&port);
    DrawContext inner = context;
    // Another size makes the cache miss, so the inner level owns a font of its own.
    inner.style = styleOfSize(30);
    selectPortTextStyle(inner);
    // Taken with both fonts alive, so the drop by exactly one after the end means that the inner
    // font went and the outer one stayed.
    const int live = liveObjects();
    endPortDrawing(&port);
    EXPECT_EQ(liveObjects(), live - 1);
    EXPECT_EQ(port.deviceContext->selectedFont(), outerFont);
    // The cache goes back together with the selection; if it still named the inner font, the next
    // selection could match a deleted object.
    EXPECT_EQ(drawingState().fontCache.font, outerFont);
    endPortDrawing(&port);
    // Back to the font that was selected when drawing began.
    EXPECT_EQ(drawingState().fontCache.font, stockObject(StockObject::SystemFont));
}

TEST_F(PortLevelsTest, AnEndWhoseBeginCouldNotOpenALevelDoesNothing) {
    // The outer begin cannot make the object stack; a nested begin can.
    setHeapRefusalHook([](std::size_t) { return true; });
    // With the heap refusing, this begin opens no level: the depth stays 0 and its matching end
    // must later have no effect.
    beginPortDrawing(&port);
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(drawingState().portDrawingDepth, 0);
    beginPortDrawing(&port);
    EXPECT_EQ(drawingState().portDrawingDepth, 1);
    EXPECT_EQ(port.deviceContext->saveLevel(), 1);
    selectPortTextStyle(context);
    const int live = liveObjects();
    // This end belongs to the nested begin, the one that succeeded, so it deletes the font and
    // takes save level and depth back to 0.
    endPortDrawing(&port);
    EXPECT_EQ(liveObjects(), live - 1);
    EXPECT_EQ(drawingState().portDrawingDepth, 0);
    EXPECT_EQ(port.deviceContext->saveLevel(), 0);
    // The outer end: nothing to restore, no depth to take back.
    port.deviceContext->saveDC();
    // The extra save just above serves as a probe: if this end restored anything, the save level
    // would fall from 1 to 0.
    endPortDrawing(&port);
    EXPECT_EQ(drawingState().portDrawingDepth, 0);
    EXPECT_EQ(port.deviceContext->saveLevel(), 1);
}

TEST_F(PortLevelsTest, TextBlocksKeepTheBackgroundModeAndThePen) {
    // Opaque is set first so that both the change to transparent and the return afterwards can be
    // seen.
    port.deviceContext->setBackgroundMode(kBackgroundOpaque);
    GdiObject* pen = port.deviceContext->selectedPen();
    beginTextDrawing(context);
    EXPECT_EQ(port.deviceContext->backgroundMode(), kBackgroundTransparent);
    // The pen is selected inside the text block, so ending the block must bring back the earlier
    // pen as well as the background mode.
    selectPortPen(context, 3);
    EXPECT_NE(port.deviceContext->selectedPen(), pen);
    endTextDrawing(context);
    EXPECT_EQ(port.deviceContext->backgroundMode(), kBackgroundOpaque);
    EXPECT_EQ(port.deviceContext->selectedPen(), pen);
    EXPECT_EQ(port.mode, kPortModeGdi);
}

TEST_F(PortLevelsTest, PensAreCachedByColourWidthAndDeviceContext) {
    beginPortDrawing(&port);
    const int created = createdObjects();
    selectPortPen(context, 2);
    selectPortPen(context, 2);
    EXPECT_EQ(createdObjects() - created, 1);
    // 2.4 rounds to 2 and finds the cached pen, while 2.5 below rounds to 3 and needs a new one.
    selectPortPenRounded(context, 2.4f);
    EXPECT_EQ(createdObjects() - created, 1);
    selectPortPenRounded(context, 2.5f);
    EXPECT_EQ(createdObjects() - created, 2);
    EXPECT_EQ(port.deviceContext->selectedPen()->pen.width(), 3);
    // 0.2 would round to 0, but the width is held at 1 or more.
    selectPortPenRounded(context, 0.2f);
    EXPECT_EQ(port.deviceContext->selectedPen()->pen.width(), 1);
    // Widths from documents: NaN and huge values give pens of a sane width.
    selectPortPenRounded(context, NAN);
    EXPECT_EQ(port.deviceContext->selectedPen()->pen.width(), 1);
    selectPortPenRounded(context, 1e30f);
    EXPECT_EQ(port.deviceContext->selectedPen()->pen.width(), kWidestPortPen);
    endPortDrawing(&port);
    // Ending the level must empty the cache, as the pens it could point to belong to that level.
    EXPECT_EQ(drawingState().penCache.pen, nullptr);
}

TEST_F(PortLevelsTest, PushedPensNestWithTheirColours) {
    DrawContext red = context;
    red.style.red = 256;
    DrawContext blue = context;
    blue.style.blue = 256;
    // Half opacity takes blue halfway to the white background: red and green rise from 0 to 127,
    // and blue stays at 255.
    blue.opacity = 0.5f;
    const int live = liveObjects();
    pushPortPen(red);
    EXPECT_EQ(portPenColor(), makeColorRef(255, 0, 0));
    pushPortPen(blue);
    EXPECT_EQ(portPenColor(), makeColorRef(127, 127, 255));
    EXPECT_EQ(port.deviceContext->selectedBrush(), stockObject(StockObject::NullBrush));
    // Popping brings back the colour along with the pen, so portPenColor follows the nesting and
    // is 0 once nothing is pushed.
    popPortPen();
    EXPECT_EQ(portPenColor(), makeColorRef(255, 0, 0));
    popPortPen();
    EXPECT_EQ(portPenColor(), 0u);
    EXPECT_EQ(liveObjects(), live);
    EXPECT_EQ(port.deviceContext->saveLevel(), 0);
}

TEST_F(PortLevelsTest, StyleColoursBlendTowardTheBackgroundTruncated) {
    MfsTextStyle black = styleOfSize(12);
    // Opacity 1 gives the style's own colour and 0 or less the background. Halfway between 0 and
    // 255 is 127.5, cut to 127.
    EXPECT_EQ(colorForStyle(black, 0xFFFFFF, 0.5f), makeColorRef(127, 127, 127));
    EXPECT_EQ(colorForStyle(black, 0xFFFFFF, 1.0f), 0u);
    EXPECT_EQ(colorForStyle(black, 0xFFFFFF, -1.0f), makeColorRef(255, 255, 255));
    EXPECT_EQ(colorForStyle(black, 0xFFFFFF, NAN), 0u);
    MfsTextStyle none = black;
    none.red = 0;
    // The value for no colour passes through as 0x10000 and is not blended.
    EXPECT_EQ(colorForStyle(none, 0xFFFFFF, 1.0f), 0x10000u);
}

TEST_F(PortLevelsTest, OpeningWithAStyleOrTheDeviceContextsFont) {
    DrawPort other;
    DrawContext opened;
    // Without a style, one is made from the font selected in the device context.
    openPortWithTextStyle(nullptr, &other, &opened, canvas.dc.get(), false);
    EXPECT_EQ(opened.port, &other);
    EXPECT_EQ(opened.style.font, 1);  // not in the font list: the default font
    EXPECT_EQ(opened.style.size, 16);
    EXPECT_EQ(opened.style.red, 1);
    EXPECT_EQ(opened.style.scriptLevel, 0);
    EXPECT_FLOAT_EQ(opened.opacity, 1.0f);
    closePortGraphics(&other);

    // The stored font number is one above what the lookup returns, so 7 becomes 8.
    setFontByFaceLookup([](std::u16string_view face) { return face == u"DejaVu Sans" ? 7 : 0; });
    openPortWithTextStyle(nullptr, &other, &opened, canvas.dc.get(), false);
    EXPECT_EQ(opened.style.font, 8);
    closePortGraphics(&other);

    const MfsTextStyle given = styleOfSize(10);
    // With the last argument true, the opened style differs from the given one: size 10 becomes 12
    // and bold becomes 2.
    openPortWithTextStyle(&given, &other, &opened, canvas.dc.get(), true);
    EXPECT_EQ(opened.style.size, 12);
    EXPECT_EQ(opened.style.bold, 2);
    closePortGraphics(&other);
}

class MeasuringPortTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        setSketchServices(&sketches);
        setShellServices(&shell);
        sketches.current = &sketch;
        // Only the target is set. The port has no graphics yet, which marks it as free for
        // measuring.
        view.targetDC = canvas.dc.get();
        shell.activePort = &view;
    }
    TestCanvas canvas;
    DrawPort view;
    FakeSketch sketch;
    FakeSketchServices sketches;
    FakeShellServices shell;
};

TEST_F(MeasuringPortTest, TheViewPortServesUnlessItIsBusyDrawing) {
    // The second pass shows that a release leaves the port in a state from which it can be
    // acquired again.
    for (int pass = 0; pass < 2; ++pass) {
        DrawPort* port = acquireMeasuringPort(nullptr);
        EXPECT_EQ(port, &view);
        EXPECT_EQ(port->mode, kPortModeGdiplus);
        releaseMeasuringPort(port);
        EXPECT_EQ(view.graphics, nullptr);
        EXPECT_EQ(view.deviceContext, nullptr);
    }

    beginGdiScope(&view);  // rendering: the view's port has a graphics
    for (int pass = 0; pass < 2; ++pass) {
        DrawPort* port = acquireMeasuringPort(nullptr);
        // The view's port already has a graphics in use, so measuring falls back to the desktop
        // port and leaves the drawing undisturbed.
        EXPECT_EQ(port, desktopMeasuringPort());
        EXPECT_NE(port->deviceContext, nullptr);
        releaseMeasuringPort(port);
        EXPECT_EQ(port->graphics, nullptr);
        EXPECT_EQ(port->deviceContext, nullptr);
    }
    endGdiScope(&view);

    DrawPort given;
    // A port passed in by the caller comes straight back, even while another one is available.
    EXPECT_EQ(acquireMeasuringPort(&given), &given);
}

TEST_F(MeasuringPortTest, TheCurrentDrawingPortSetsTheXorContext) {
    DrawPort* port = nullptr;
    // The port is found through the shell's active port. The call also records the canvas's device
    // context for XOR drawing and shows the format bar once.
    EXPECT_TRUE(currentDrawingPort(&port, true));
    EXPECT_EQ(port, &view);
    EXPECT_EQ(drawingState().xorDrawingDC, canvas.dc.get());
    EXPECT_EQ(shell.formatBarShown, 1);
}

}  // namespace
}  // namespace trellion
