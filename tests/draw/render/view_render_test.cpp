// A view's render pass: background, trace layers composited between the
// drawing layers, traces drawn into a layer, and redraw requests reaching
// every view of a document.
#include <gtest/gtest.h>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/render/view_redraw.h"
#include "draw/render/view_render.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::FakeObject;
using testing::FakeShellServices;
using testing::FakeSketch;
using testing::FakeSketchServices;
using testing::FakeView;

// No record lies behind the pointer: the number itself is the address, good only for telling one
// document from another. It must not be dereferenced.
DocumentRecord* documentNumber(std::uintptr_t n) {
    return reinterpret_cast<DocumentRecord*>(n);
}

// Fills its bounds in a colour on whatever graphics the port has.
std::function<void(DrawPort*)> fillBounds(Rect16 bounds, QColor color) {
    // Bounds and colour are captured by value, because a test may copy or change the object after
    // giving it this callback. An object whose bounds change therefore needs a new callback too,
    // or it goes on painting the old place.
    return [bounds, color](DrawPort* port) {
        GdiplusModeScope scope;
        openGdiplusModeScope(&scope, port);
        // The half-pixel shift turns bounds of 20 to 30 into 19.5 to 29.5. Where pixel centres lie
        // on whole coordinates, as in GDI+ by default, that covers pixels 20 to 29 whole and
        // leaves no half-covered edge.
        fillRectangleF(&scope, QBrush(color), bounds.left - 0.5, bounds.top - 0.5,
                       bounds.right - 0.5, bounds.bottom - 0.5);
        closeGdiplusModeScope(&scope);
    };
}

class ViewRenderTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        // The sketch belongs to document 1, so a view made for document 2 shows something else.
        // The services are registered as pointers to members of the fixture and are reached from
        // the shell through the sketch services to the current sketch.
        sketch.document = documentNumber(1);
        sketches.current = &sketch;
        shell.sketches = &sketches;
        setSketchServices(&sketches);
        setShellServices(&shell);
    }
    FakeSketch sketch;
    FakeSketchServices sketches;
    FakeShellServices shell;
};

TEST_F(ViewRenderTest, ARedrawRequestRendersTheInvalidRectangleInEveryViewOfTheDocument) {
    FakeView first(100, 80, documentNumber(1));
    FakeView second(100, 80, documentNumber(1));
    FakeView elsewhere(100, 80, documentNumber(2));
    shell.views = {&first, &second, &elsewhere};
    FakeObject square;
    square.bounds = {20, 20, 30, 30};
    square.draw = fillBounds(square.bounds, Qt::blue);
    sketch.objects = {&square};

    requestViewRedraw(false);  // nothing invalid yet
    EXPECT_EQ(shell.refreshRequests, 0);
    sketch.invalid = {0, 0, 50, 50};
    requestViewRedraw(true);
    // The count is of requests, not of views: one request gives the two renders checked below.
    EXPECT_EQ(shell.refreshRequests, 1);
    EXPECT_EQ(first.renders, 1);
    EXPECT_EQ(second.renders, 1);
    EXPECT_EQ(elsewhere.renders, 0);
    EXPECT_EQ(first.buffer.pixel(25, 25), qRgb(0, 0, 255));
    EXPECT_EQ(second.buffer.pixel(25, 25), qRgb(0, 0, 255));
    // The pass must hand the port back without a mode or graphics, so that nothing later draws
    // through graphics that belonged to a finished pass.
    EXPECT_EQ(first.port.mode, kPortModeNone);
    EXPECT_EQ(first.port.graphics, nullptr);

    drawingState().print.printing = true;
    // The rectangle is made invalid again so that only the printing flag can hold the request
    // back. With an empty rectangle the count would stay at 1 for the reason tested at the start.
    sketch.invalid = {0, 0, 50, 50};
    requestViewRedraw(true);
    EXPECT_EQ(shell.refreshRequests, 1);
}

TEST_F(ViewRenderTest, TracesLieInTranslucentLayersUnderTheObjectsOfLaterLayers) {
    FakeView view(100, 80, documentNumber(1));
    shell.views = {&view};
    // A trace in drawing layer 1 (into layer 0) and one in layer 3 (into
    // layer 1), both half transparent; an opaque object in layer 5 over them.
    FakeObject lowTrace;
    lowTrace.layer = 1;
    // The extra bit 0x01 is there to be masked: the object must see only the trace flag while it
    // is drawn, and have both bits again afterwards.
    lowTrace.drawFlags = kTraceDrawFlag | 0x01;
    lowTrace.bounds = {10, 10, 40, 40};
    lowTrace.draw = fillBounds(lowTrace.bounds, QColor(255, 0, 0, 128));
    // The copy brings the callback of the low trace with it, so layer, bounds and callback are all
    // set anew. Left alone, the callback would paint red at the old bounds.
    FakeObject highTrace = lowTrace;
    highTrace.layer = 3;
    highTrace.bounds = {30, 10, 60, 40};
    highTrace.draw = fillBounds(highTrace.bounds, QColor(0, 0, 255, 128));
    FakeObject cover;
    cover.layer = 5;
    cover.bounds = {50, 30, 70, 50};
    cover.draw = fillBounds(cover.bounds, QColor(0, 128, 0));
    sketch.objects = {&lowTrace, &highTrace, &cover};

    sketch.invalid = {0, 0, 100, 80};
    requestViewRedraw(true);

    // One entry in the list also shows that the trace was drawn just once in the pass.
    EXPECT_EQ(lowTrace.flagsSeenWhileDrawing, (std::vector<std::uint8_t>{kTraceDrawFlag}));
    EXPECT_EQ(lowTrace.drawFlags, kTraceDrawFlag | 0x01);
    EXPECT_EQ(view.port.traceFadeCountdown, kTraceFadeStart);
    // The left edges of the two traces, 10 and 30, tell which layer each went into; the third
    // layer has to stay untouched.
    EXPECT_EQ(view.layers[0].dirtyX, 10);
    EXPECT_EQ(view.layers[1].dirtyX, 30);
    EXPECT_TRUE(view.layers[2].dirtyIsEmpty());

    // Traces show once the trace rectangle says there are any: redraw.
    sketch.invalid = {0, 0, 100, 80};
    requestViewRedraw(true);
    const QRgb red = view.buffer.pixel(15, 15);
    // Red at alpha 128 over white keeps red at 255 and lets about 255 x 127 / 255 = 127 of the
    // green through. The tolerance of 2 allows for rounding in the blends.
    EXPECT_EQ(qRed(red), 255);
    EXPECT_NEAR(qGreen(red), 127, 2);
    const QRgb both = view.buffer.pixel(35, 15);  // blue layer over red layer
    // Blue at alpha 128 over that pink gives about 127 red and 191 blue. With the layers in the
    // other order red would be the stronger, so the comparison checks the order as well as the
    // blending.
    EXPECT_GT(qBlue(both), qRed(both));
    EXPECT_GT(qRed(both), 100);
    EXPECT_EQ(view.buffer.pixel(55, 35), qRgb(0, 128, 0));  // the object covers the trace
    EXPECT_EQ(view.buffer.pixel(80, 70), qRgb(255, 255, 255));
}

TEST_F(ViewRenderTest, LayersAreCompositedBeforeTheObjectsAboveThem) {
    FakeView view(40, 40, documentNumber(1));
    FakeObject object;
    object.layer = 5;
    sketch.objects = {&object};

    view.render({0, 0, 40, 40}, sketches);  // empty trace rectangle: nothing composited
    // Each entry tells how many layers had been composited by the time an object was drawn, one
    // entry per object in drawing order.
    EXPECT_EQ(view.layersCompositedBeforeObjects, (std::vector<int>{0}));

    sketch.trace = {0, 0, 5, 5};
    // The list grows over successive renders, so it is emptied before each one whose result is
    // compared.
    view.layersCompositedBeforeObjects.clear();
    view.render({0, 0, 40, 40}, sketches);
    EXPECT_EQ(view.layersCompositedBeforeObjects, (std::vector<int>{2}));

    FakeObject low;
    low.layer = 1;
    sketch.objects = {&low, &object};
    view.layersCompositedBeforeObjects.clear();
    view.render({0, 0, 40, 40}, sketches);
    // The object in layer 1 already has the first trace layer beneath it, and the one in layer 5
    // has the second as well. Compositing thus goes on step by step between the objects and not in
    // one go at the start.
    EXPECT_EQ(view.layersCompositedBeforeObjects, (std::vector<int>{1, 2}));
}

TEST_F(ViewRenderTest, ATraceRectangleIsClippedToTheLayerForTheCaller) {
    FakeView view(40, 30, documentNumber(1));
    view.render({0, 0, 0, 0}, sketches);
    view.port.deviceContext = view.memoryDC.get();
    // The test calls the drawing function directly, so it has to open the pass itself and close it
    // with endViewRender at the end.
    beginViewRender(std::nullopt, nullptr, &view.port);
    FakeObject object;
    Rect16 rect{-10, 20, 50, 60};
    drawObjectIntoTopLayer(FakeSketchServices::asGObj(&object), &rect, &view.port, 4);
    // The view is 40 x 30, so -10 to 50 across becomes 0 to 40, and 20 to 60 down becomes 20 to
    // 30. The caller's rectangle is changed in place, while the layer's dirty width keeps the
    // unclipped 50 + 10 = 60.
    EXPECT_EQ(rect, (Rect16{0, 20, 40, 30}));
    EXPECT_EQ(view.layers[1].dirtyWidth, 60);
    EXPECT_FALSE(isDrawingIntoLayer(&view.port));
    clearPortLayers(&view.port);
    EXPECT_TRUE(view.layers[1].dirtyIsEmpty());
    EXPECT_EQ(view.port.traceFadeCountdown, 0);
    endViewRender(&view.port);
}

TEST_F(ViewRenderTest, WhileATraceIsDrawnThePortDrawsIntoTheLayer) {
    FakeView view(40, 30, documentNumber(1));
    view.port.deviceContext = view.memoryDC.get();
    beginViewRender(std::nullopt, nullptr, &view.port);
    bool seenInLayer = false;
    FakeObject object;
    // The state is sampled inside the callback because the port is switched to the layer only for
    // that call; after it, the port must be back on the pass's own graphics.
    object.draw = [&](DrawPort* port) { seenInLayer = isDrawingIntoLayer(port); };
    Rect16 rect{0, 0, 5, 5};
    drawObjectIntoTopLayer(FakeSketchServices::asGObj(&object), &rect, &view.port, 1);
    EXPECT_TRUE(seenInLayer);
    EXPECT_EQ(view.port.graphics, view.port.renderGraphics);
    EXPECT_EQ(view.port.mode, kPortModeGdiplus);
    endViewRender(&view.port);
}

TEST_F(ViewRenderTest, APassLeavesNoPainterOnTheBufferOrTheLayers) {
    FakeView view(40, 30, documentNumber(1));
    view.port.deviceContext = view.memoryDC.get();
    beginViewRender(std::nullopt, nullptr, &view.port);
    FakeObject object;
    object.draw = [](DrawPort* port) {
        GdiplusModeScope scope;
        openGdiplusModeScope(&scope, port);
        fillRectangleF(&scope, QBrush(QColor(10, 20, 30, 100)), 2, 2, 20, 20);
        closeGdiplusModeScope(&scope);
    };
    Rect16 rect{0, 0, 25, 25};
    drawObjectIntoTopLayer(FakeSketchServices::asGObj(&object), &rect, &view.port, 1);
    // Painting on the view as well as in the layer makes both images busy. The two assertions
    // confirm it, since otherwise the checks after the pass would hold without proving anything.
    view.port.graphics->graphics->clear(Qt::white);
    ASSERT_TRUE(view.buffer.paintingActive());
    ASSERT_TRUE(view.layers[0].bitmap->image().paintingActive());
    endViewRender(&view.port);
    // Nothing paints on them now: the view may replace or resize them, and a
    // copy shares their pixels.
    EXPECT_FALSE(view.buffer.paintingActive());
    EXPECT_FALSE(view.layers[0].bitmap->image().paintingActive());
}

TEST_F(ViewRenderTest, ANonWhiteSketchBackgroundFillsTheFrame) {
    FakeView view(20, 20, documentNumber(1));
    sketch.background = makeColorRef(10, 20, 30);
    view.render({5, 5, 10, 10}, sketches);
    EXPECT_EQ(view.buffer.pixel(7, 7), qRgb(10, 20, 30));
    // Column 12 lies outside the rendered 5 to 10, so the background fill must leave it white.
    EXPECT_EQ(view.buffer.pixel(12, 7), qRgb(255, 255, 255));
}

TEST_F(ViewRenderTest, APrintedPageIsClampedTo30000Pixels) {
    FakeView view(20, 20, documentNumber(1));
    PrintState& print = drawingState().print;
    print.printing = true;
    print.scale = 4.0;
    print.origin = {100, 50};
    view.port.deviceContext = view.memoryDC.get();
    beginViewRender(std::nullopt, nullptr, &view.port);
    clipPortToPrintPage(&view.port, 10000, 1000);
    // At scale 4 the page would be 40000 x 4000; only the width passes the limit and is cut to
    // 30000. The print origin does not move the page, which still starts at 0, 0.
    EXPECT_EQ(view.port.pageRect, (DeviceRect{0, 0, 30000, 4000}));
    EXPECT_EQ(view.port.frameRect, view.port.pageRect);
    EXPECT_TRUE(view.memoryDC->clipRegion().has_value());
    EXPECT_EQ(view.port.mode, kPortModeGdiplus);
    endViewRender(&view.port);
    EXPECT_FALSE(view.memoryDC->clipRegion().has_value());
}

TEST_F(ViewRenderTest, PrintingScalesTheLayersByThePrintScale) {
    FakeView view(40, 40, documentNumber(1));
    // Sketch pixel (5, 5) is set to opaque black straight in the layer's memory. Such a write
    // marks nothing dirty, which is why the dirty rectangle is grown by hand on the next line.
    reinterpret_cast<std::uint32_t*>(view.layers[0].bitmap->pixels())[5 * 40 + 5] = 0xFF000000u;
    growPixelBufferDirtyRect(0, 0, 40, 40, &view.layers[0]);
    PrintState& print = drawingState().print;
    print.printing = true;
    print.scale = 2.0;
    print.origin = {1, 0};
    view.port.deviceContext = view.memoryDC.get();
    beginViewRender(std::nullopt, nullptr, &view.port);
    compositePortLayers(&view.port, 0);
    EXPECT_EQ(view.port.nextLayer, 1);
    endViewRender(&view.port);
    view.memoryDC->surface()->finish();
    // Sketch pixel 5 lands on (5 + 1) x 2 = 12 across and 10 down, two
    // pixels wide and smoothed as scaled images are.
    QRect marked;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (view.buffer.pixel(x, y) != qRgb(255, 255, 255)) {
                // The union grows into the bounding box of the changed pixels, starting from a
                // null rectangle that adds nothing.
                marked |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_FALSE(marked.isEmpty());
    // The allowed box is the expected 12 to 13 by 10 to 11 with one pixel of smoothing on each
    // side.
    EXPECT_TRUE(QRect(11, 9, 4, 4).contains(marked)) << marked.x() << "," << marked.y();
    EXPECT_LT(qRed(view.buffer.pixel(12, 10)), 128);
}

TEST_F(ViewRenderTest, MetafileGroupsAreStandardCommentRecords) {
    FakeView view(20, 20, documentNumber(1));
    DrawPort port;
    openPortOnDC(&port, view.memoryDC.get());
    setPortMode(&port, kPortModeGdiplus);
    std::vector<QByteArray> comments;
    view.memoryDC->setCommentSink([&](const QByteArray& bytes) { comments.push_back(bytes); });
    beginMetafileGroup(&port, {-2, 3, 40, 50});
    endMetafileGroup(&port);
    EXPECT_EQ(port.mode, kPortModeGdiplus);
    closePortGraphics(&port);
    // The size is asserted, not just expected, because the lines below index both records.
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0], QByteArray::fromHex("47444943"
                                               "02000000"
                                               "feffffff"
                                               "03000000"
                                               "28000000"
                                               "32000000"
                                               "00000000"));
    EXPECT_EQ(comments[1], QByteArray::fromHex("4744494303000000"));
}

TEST_F(ViewRenderTest, PrintingCommandsGoToTheMainWindow) {
    printSetup();
    printSketch();
    printPreview();
    // The list is compared as a whole, so the order of the three calls counts as well as the
    // commands.
    EXPECT_EQ(shell.commands, (std::vector<int>{57606, 57607, 57609}));
}

}  // namespace
}  // namespace trellion
