// The shape-drawn notation symbols: their widths and where their strokes go.
#include <gtest/gtest.h>

#include <algorithm>

#include "mathtext/symbols/symbol_shapes.h"
#include "support/engine_fixture.h"
#include "support/fake_metrics_port.h"

namespace trellion {
namespace {

class SymbolShapesTest : public testing::FakeMetricsTest {
  protected:
    DrawContext context;
};

TEST_F(SymbolShapesTest, WidthsAtAPixelSize) {
    struct Case {
        int code;
        int size;
        int width;
    } cases[] = {{256, 32, 32}, {258, 20, 20}, {259, 32, 24}, {259, 20, 14}, {259, 65, 47}};
    for (const Case& c : cases) {
        int width = -1;
        EXPECT_TRUE(symbolShapeWidth(c.code, &width, c.size));
        EXPECT_EQ(width, c.width) << c.code << " at " << c.size;
    }
    int width = -1;
    EXPECT_FALSE(symbolShapeWidth(257, &width, 32));
    EXPECT_FALSE(symbolShapeWidth(97, &width, 32));
    EXPECT_EQ(width, -1);
    EXPECT_FALSE(drawSymbolShape(context, 163, 24, 0, 40, 32));
    EXPECT_TRUE(port.drawn.empty());
}

TEST_F(SymbolShapesTest, ShapesStandOnTheBaselineWithThePenOfTheirSize) {
    // Size 32: pen 32 / 16 + 1 = 3.
    port.currentDrawingState().penWidth = 1.5f;
    ASSERT_TRUE(drawSymbolShape(context, 256, 24, 0, 40, 32));
    ASSERT_TRUE(drawSymbolShape(context, 258, 24, 0, 40, 32));
    ASSERT_TRUE(drawSymbolShape(context, 259, 24, 0, 40, 32));
    EXPECT_EQ(port.currentDrawingState().penWidth, 1.5f);
    ASSERT_EQ(port.drawn.size(), 4u);
    // A ring of radius 13 centred 13 above the baseline, a dot of radius 3.
    EXPECT_EQ(port.drawn[0].what, "ring");
    EXPECT_EQ((std::pair{port.drawn[0].x, port.drawn[0].y}), (std::pair{3, 14}));
    EXPECT_EQ(port.drawn[1].what, "disc");
    EXPECT_EQ((std::pair{port.drawn[1].x, port.drawn[1].y}), (std::pair{13, 24}));
    // The triangle's base starts at the pen width, 3 / 2 + 1 above the baseline.
    EXPECT_EQ(port.drawn[2].what, "polygon");
    EXPECT_EQ((std::pair{port.drawn[2].x, port.drawn[2].y}), (std::pair{3, 38}));
    // The minus sign: from a tenth of 32 on, its top 24 x 0.3125 + 1.5 (9)
    // up, so that its middle stands a third of the ascent above the baseline.
    EXPECT_EQ(port.drawn[3].what, "rect");
    EXPECT_EQ((std::pair{port.drawn[3].x, port.drawn[3].y}), (std::pair{4, 31}));
}

// Between the minus bar and the characters beside it stays clear space, the
// same on both sides, at the sizes text is shown in: "(–57.2958)" keeps its
// bar off the 5.
TEST_F(SymbolShapesTest, TheMinusBarStandsClearOfBothNeighbours) {
    for (const int size : {8, 10, 12, 13, 16, 20, 24, 31, 32, 48}) {
        port.drawn.clear();
        int width = 0;
        ASSERT_TRUE(symbolShapeWidth(kMinusSymbol, &width, size));
        ASSERT_TRUE(drawSymbolShape(context, kMinusSymbol, size * 3 / 4, 0, 40, size));
        ASSERT_EQ(port.drawn.size(), 1u);
        const int left = port.drawn[0].x;
        const int right = width - left - (size + 1) / 2;
        EXPECT_GE(left, std::max(1, size / 10)) << "at " << size;
        EXPECT_EQ(right, left) << "at " << size;
    }
}

}  // namespace
}  // namespace trellion
