#include "model/creation/default_position.h"

#include <gtest/gtest.h>

#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "geometric_sketch_test.h"

namespace trellion::testing {
namespace {

class DefaultPositionTest : public GeometricSketchTest {
  protected:
    void SetUp() override {
        GeometricSketchTest::SetUp();
        sketch->view = reinterpret_cast<SketchView*>(&viewStandIn);
        sketch->window = Rect16{100, 1000, 600, 1300};  // scrolled away from the origin
    }
    void TearDown() override {
        sketch->view = nullptr;
        GeometricSketchTest::TearDown();
    }
    GObj* measureAt(int x, int y) {
        GObj* obj = make(kind::Measure, constraint::MeasurementLength, genus::Point);
        obj->screenBox = Rect16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                static_cast<std::int16_t>(x + 60), static_cast<std::int16_t>(y + 15)};
        return obj;
    }
    // A level segment across the whole window: it reaches into every column.
    GObj* segmentAcross(double y) {
        return build(kind::Straight, constraint::Segment, genus::Segment,
                     {point({100, y}), point({600, y})});
    }
    // A point in the window's corner whose label covers the whole window.
    GObj* pointLabelledOverTheWindow() {
        GObj* point = make(kind::Point, constraint::Free, genus::Point);
        pointData(point).location = DPoint{102, 1002};
        point->screenBox = Rect16{100, 1000, 104, 1004};
        point->label.showLabel = 1;
        point->labelBox = LabelBox{0, 0, 500, 300};
        return point;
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

// The figure ends a column as the window's bottom does: a point in the way,
// or a label shown in it, sends the next measurement to the top of the next
// column; a column as wide as the columns' step keeps off what lies right
// of the measurements' own box.
TEST_F(DefaultPositionTest, TheFigureAndItsLabelsEndAColumn) {
    measureAt(110, 1005);
    measureAt(110, 1021);
    measureAt(110, 1037);
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{110, 1053}));
    GObj* point = make(kind::Point, constraint::Free, genus::Point);
    pointData(point).location = DPoint{190, 1065};
    point->screenBox = Rect16{187, 1062, 193, 1068};
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{210, 1005})) << "the point ends the column";
    pointData(point).location = DPoint{500, 1200};
    point->screenBox = Rect16{497, 1197, 503, 1203};
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{110, 1053}));
    point->label.showLabel = 1;
    point->labelBox = LabelBox{-390, -140, 10, 12};  // at (107, 1057)
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{210, 1005})) << "its label ends the column";
}

// A figure over every column leaves the first place free of measurements.
TEST_F(DefaultPositionTest, AFigureOverEveryColumnLeavesThePlaceBelowTheLast) {
    measureAt(110, 1005);
    pointLabelledOverTheWindow();
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{110, 1021}));
}

// A figure across the top of every column still leaves room under it: a new
// measurement goes there, in the column it would have taken or, when that
// column and those right of it have none, in the first one; not over the
// figure at the first place free of measurements.
TEST_F(DefaultPositionTest, AFigureAcrossEveryColumnSendsANewMeasurementUnderIt) {
    const struct {
        const char* what;
        int measuredAt;  // x of a measurement at the window's top; 0: none
        double segmentAt;
        bool lastColumnCut;  // an upright segment down the last column
        Point16 expected;
    } cases[] = {
        {"the first measurement", 0, 1010, false, Point16{110, 1017}},
        {"under the last measurement", 110, 1025, false, Point16{110, 1033}},
        {"the last measurement's column cut", 510, 1025, true, Point16{110, 1033}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.measuredAt != 0) {
            measureAt(c.measuredAt, 1005);
        }
        segmentAcross(c.segmentAt);
        if (c.lastColumnCut) {
            build(kind::Straight, constraint::Segment, genus::Segment,
                  {point({550, 1000}), point({550, 1300})});
        }
        EXPECT_EQ(defaultNewGObjPosition(kind::Measure), c.expected);
        // The next case starts in an empty window.
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            obj->hidden = kHiddenByUser;
        }
    }
}

// A laid-out caption that runs past the window's right is searched for again
// with its own size: under a figure that reaches into every column.
TEST_F(DefaultPositionTest, ACaptionFittedIntoTheWindowKeepsOffAFigureAcrossEveryColumn) {
    segmentAcross(1025);
    GObj* measure = measureAt(560, 1005);
    markPlacedGObj(measure);
    measure->screenBox.right = 640;  // laid out wider than the row's box
    settlePlacedGObjs(nullptr);
    EXPECT_EQ(measure->screenBox, (Rect16{110, 1033, 190, 1048}));
}

// A figure that leaves no room at all: the new measurement goes where it
// covers the fewest parts of it, here under the segment and over the label
// alone, not at the first place free of measurements over both.
TEST_F(DefaultPositionTest, AFigureWithNoRoomLeftTakesTheMeasurementWhereItCoversTheLeast) {
    measureAt(110, 1005);
    pointLabelledOverTheWindow();
    segmentAcross(1025);
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{110, 1033}));
}

// Under a figure across every column, a place that meets a pane floating
// over the window goes on below the pane: the box kept clear of the figure
// reaches above the place, so the place below the pane that the row's gap
// alone gives met the pane again, and the search never ended.
TEST_F(DefaultPositionTest, APaneUnderAFigureAcrossEveryColumnIsPassed) {
    const auto covered = modelServices().coveredWindowParts;
    modelServices().coveredWindowParts = [](const Sketch*, Rect16* parts, int capacity) {
        if (capacity < 1) return 0;
        parts[0] = Rect16{100, 1030, 600, 1035};
        return 1;
    };
    segmentAcross(1010);
    const Point16 placed = defaultNewGObjPosition(kind::Measure);
    modelServices().coveredWindowParts = covered;
    EXPECT_EQ(placed, (Point16{110, 1040}));
}

TEST_F(DefaultPositionTest, ANarrowWindowEndsTheSearch) {
    sketch->window = Rect16{0, 0, 3, 10};
    Point16 point{0, 0};
    EXPECT_FALSE(findFreePosition(point, 0, sketch->window));
    EXPECT_EQ(defaultNewGObjPosition(kind::Measure), (Point16{10, 5}));
}

}  // namespace
}  // namespace trellion::testing
