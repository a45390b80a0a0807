// Without a display there are no fonts, and the drawing layer hands out no
// measuring port. Laying out text and showing labels then leave the text
// unmeasured, to be measured on a port later, instead of measuring on none.
#include <gtest/gtest.h>

#include "../mfs_markup_fixture.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/layout/mfs_layout.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_port_interface.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class TextWithoutFontsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The drawing layer the engine starts with, in a program without a display.
        ASSERT_NE(drawPortServices(), nullptr);
        ASSERT_EQ(drawPortServices()->acquireMeasuringPort(nullptr), nullptr);
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, 400, 300};
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }
    Sketch* sketch = nullptr;
};

TEST_F(TextWithoutFontsTest, LayoutLeavesTheTreeUnmeasured) {
    testing::MfsTreePtr tree = testing::parseOrNull(u"<VL<H<T2xab></<T1x1><T1x2>>><T1xc>>");
    ASSERT_NE(tree, nullptr);
    layoutMfsTree(DrawContext{}, tree.get());
    EXPECT_NE(tree->dirty, kMfsMeasured);
    drawMfsTree(DrawContext{}, tree.get(), nullptr);
    EXPECT_NE(tree->dirty, kMfsMeasured);
}

TEST_F(TextWithoutFontsTest, ShowingALabelLeavesItsBoxToBeMeasured) {
    GObj* point = testing::freePointInSketch(50, 60);
    ASSERT_NE(point, nullptr);
    showObjectLabel(point, true, nullptr, true);
    EXPECT_TRUE(isObjectLabelShown(point));
    Rect16 rect{};
    EXPECT_FALSE(getLabelRect(point, &rect)) << "no box without a measure";
    showObjectLabel(point, false, nullptr, true);
    EXPECT_FALSE(isObjectLabelShown(point));
}

}  // namespace
}  // namespace trellion
