#include "model/creation/default_position.h"

#include <gtest/gtest.h>

#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/kind_class.h"
#include "model_test_support.h"

namespace trellion::testing {
namespace {

class DefaultPositionTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        sketch->view = reinterpret_cast<SketchView*>(&viewStandIn);
        sketch->window = Rect16{100, 1000, 600, 1300};  // scrolled away from the origin
    }
    void TearDown() override {
        sketch->view = nullptr;
        SketchTest::TearDown();
    }
    GObj* measureAt(int x, int y) {
        GObj* obj = make(kind::Measure, constraint::MeasurementLength, genus::Point);
        obj->screenBox = Rect16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                static_cast<std::int16_t>(x + 60), static_cast<std::int16_t>(y + 15)};
        return obj;
    }
    int viewStandIn = 0;
};

TEST_F(DefaultPositionTest, RowsGiveTheFirstPlaceGapAndBox) {
    const PlacementRow* text = placementRow(0);
    const PlacementRow* button = placementRow(1);
    ASSERT_TRUE(text && button);
    EXPECT_EQ(text->first, (Point16{10, 5}));
    EXPECT_EQ(text->gap, 1);
    EXPECT_EQ(text->width, 60);
    EXPECT_EQ(button->gap, 3);
    EXPECT_EQ(button->width, 50);
    EXPECT_EQ(placementRow(kNotPlaced), nullptr);
}

TEST_F(DefaultPositionTest, ANewMeasurementGoesUnderTheLastOneInTheWindow) {
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{110, 1005}));
    measureAt(110, 1005);
    measureAt(400, 1100);
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{400, 1116}));
    // Without a view the first position stands.
    sketch->view = nullptr;
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{10, 5}));
}

TEST_F(DefaultPositionTest, AFullColumnStartsTheNextAFifthOfTheWindowRight) {
    int y = 1005;
    for (; y + 15 + 16 <= 1300; y += 16) {
        measureAt(110, y);
    }
    measureAt(110, y);
    // The next column starts at the top of the scrolled window.
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{210, 1005}));
}

TEST_F(DefaultPositionTest, ANarrowWindowEndsTheSearch) {
    sketch->window = Rect16{0, 0, 3, 10};
    Point16 point{0, 0};
    EXPECT_FALSE(findFreePosition(point, 0, sketch->window));
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{10, 5}));
}

}  // namespace
}  // namespace trellion::testing
