// Scrolling a view's off-screen buffer. The view moves its pixels by
// (dx, dy) (positive dx: the picture moves right) and its logical origin by
// (-dx, -dy), and then tells the engine; the layers' windows move by
// (-dx, -dy) too, so traces stay with the picture, and the strips it
// uncovered, on the left for dx > 0 and at the top for dy > 0, are filled
// and redrawn.
#include <gtest/gtest.h>

#include "draw/render/view_redraw.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::FakeShellServices;
using testing::FakeSketch;
using testing::FakeSketchServices;
using testing::FakeView;

DocumentRecord* const kDocument = reinterpret_cast<DocumentRecord*>(1);

class ViewScrollTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        sketch.document = kDocument;
        sketch.background = makeColorRef(0, 0, 255);
        shell.sketches = &sketches;
        setSketchServices(&sketches);
        setShellServices(&shell);
    }
    // Scrolls a 400 x 300 view as the shell does.
    void scroll(FakeView& view, int dx, int dy) {
        view.scrollBuffer(dx, dy);
        scrollViewBuffer(FakeSketchServices::asSketch(&sketch), &view.port, dx, dy);
    }
    FakeSketch sketch;
    FakeSketch other;
    FakeSketchServices sketches;
    FakeShellServices shell;
};

TEST_F(ViewScrollTest, ScrollingRightFillsTheLeftStripAndRequestsOneRedraw) {
    FakeView view(400, 300, kDocument);
    shell.views = {&view};
    sketches.current = &other;  // the scrolled sketch is current only meanwhile
    view.layers[0].bitmap->pixels()[(5 * 400 + 100) * 4 + 3] = 0xFF;

    sketches.setCurrentSketch(FakeSketchServices::asSketch(&other));
    scroll(view, 10, 0);
    EXPECT_EQ(sketches.current, &other);
    ASSERT_EQ(sketch.invalidated.size(), 1u);
    EXPECT_EQ(sketch.invalidated[0], (Rect16{-10, 0, 0, 300}));
    EXPECT_EQ(shell.refreshRequests, 1);
    EXPECT_EQ(view.renders, 1);
    view.memoryDC->surface()->finish();
    EXPECT_EQ(view.buffer.pixel(5, 100), qRgb(0, 0, 255));
    EXPECT_EQ(view.buffer.pixel(15, 100), qRgb(255, 255, 255));
    // The trace pixel moved with the picture: the same logical place, ten
    // device pixels further right.
    const std::uint8_t* layer = view.layers[0].bitmap->pixels();
    EXPECT_EQ(view.layers[0].originX, -10);
    EXPECT_EQ(layer[(5 * 400 + 110) * 4 + 3], 0xFF);
    EXPECT_EQ(layer[(5 * 400 + 100) * 4 + 3], 0);
}

TEST_F(ViewScrollTest, ASmallDiagonalScrollRedrawsBothStripsWithoutOverlap) {
    FakeView view(400, 300, kDocument);
    shell.views = {&view};
    sketches.current = &other;
    scroll(view, 10, 10);
    ASSERT_EQ(sketch.invalidated.size(), 2u);
    EXPECT_EQ(sketch.invalidated[0], (Rect16{-10, -10, 0, 290}));
    EXPECT_EQ(sketch.invalidated[1], (Rect16{0, -10, 390, 0}));
    EXPECT_EQ(shell.refreshRequests, 2);
    view.memoryDC->surface()->finish();
    EXPECT_EQ(view.buffer.pixel(200, 5), qRgb(0, 0, 255));
    EXPECT_EQ(view.buffer.pixel(5, 200), qRgb(0, 0, 255));

    sketch.invalidated.clear();
    scroll(view, -10, -20);
    // Back by (10, 20) from (-10, -10): the client area is (0, 10)-(400, 310).
    EXPECT_EQ(sketch.invalidated[0], (Rect16{390, 10, 400, 310}));
    EXPECT_EQ(sketch.invalidated[1], (Rect16{0, 290, 390, 310}));
    EXPECT_EQ(shell.refreshRequests, 4);
}

TEST_F(ViewScrollTest, ALargeDiagonalScrollRequestsOneRedraw) {
    FakeView view(400, 300, kDocument);
    shell.views = {&view};
    sketches.current = &other;
    scroll(view, 250, 10);
    ASSERT_EQ(sketch.invalidated.size(), 2u);
    EXPECT_EQ(sketch.invalidated[1], (Rect16{-250, -10, 150, 0}));
    EXPECT_EQ(shell.refreshRequests, 1);
}

TEST_F(ViewScrollTest, NothingHappensWithoutAMemoryContextOrAShift) {
    FakeView view(400, 300, kDocument);
    shell.views = {&view};
    scroll(view, 0, 0);
    view.port.memoryDC = nullptr;
    scroll(view, 5, 5);
    EXPECT_TRUE(sketch.invalidated.empty());
    EXPECT_EQ(view.layers[0].originX, 0);
}

}  // namespace
}  // namespace trellion
