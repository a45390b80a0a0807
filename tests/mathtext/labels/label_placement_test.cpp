// Where labels sit: the widest free direction around the anchor, the band
// that keeps a label near its anchor, and dragging a label along its object.
#include <cmath>

#include "core/math_constants.h"
#include "label_fixture.h"
#include "mathtext/labels/label_placement.h"

namespace trellion {
namespace {

using testing::LabelTest;

struct GapCase {
    const char* name;
    std::vector<double> directions;
    double halfWidth;
    double halfHeight;
    double x;
    double y;
};

TEST(WidestGapOffset, TheLabelGoesWhereNothingLeavesTheAnchor) {
    const GapCase cases[] = {
        {"nothing nearby", {}, 3, 6, 8, 5},
        {"a horizontal line: below, centred", {0, kPi}, 3, 6, -3, 5},
        {"a vertical line: right, centred", {kPi / 2, -kPi / 2}, 3, 6, 8, -6},
        {"one ray to the right: left, centred", {0}, 3, 6, -14, -6},
        {"three rays: in the widest gap", {kPi * 3 / 4, 0, kPi / 2}, 5, 5,
         13 * std::cos(kPi * 11 / 8) - 5, 10 * std::sin(kPi * 11 / 8) - 5},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelOffset offset = widestGapOffset(c.directions, c.halfWidth, c.halfHeight);
        EXPECT_NEAR(offset.x, c.x, 1e-9);
        EXPECT_NEAR(offset.y, c.y, 1e-9);
    }
}

TEST(AngleMarkerLabelAnchor, RunsAlongTheBisectorPastTheOuterArc) {
    const DPoint vertex{100, 100};
    EXPECT_NEAR(angleMarkerLabelAnchor(vertex, 0, 20, 1, 5, 0).x, 75, 1e-12);
    EXPECT_NEAR(angleMarkerLabelAnchor(vertex, 0, 20, 1, 5, 1).x, 135, 1e-12);
    // Three arcs: the outer end lies 1.75 times the outer radius (30) out.
    const DPoint fresh = angleMarkerLabelAnchor(vertex, 0, 20, 3, 5, 0.9);
    EXPECT_NEAR(fresh.x, 75 + 0.9 * 77.5, 1e-12);
    EXPECT_NEAR(fresh.y, 100, 1e-12);
    const DPoint down = angleMarkerLabelAnchor(vertex, kPi / 2, 20, 1, 5, 1);
    EXPECT_NEAR(down.x, 100, 1e-9);
    EXPECT_NEAR(down.y, 135, 1e-9);
}

TEST_F(LabelTest, ALonePointsLabelSitsBelowRight) {
    GObj* a = freePoint(100, 100);
    showObjectLabel(a, true, nullptr, true);
    const Rect16 rect = box(a);
    EXPECT_EQ(rect.left, 108);
    EXPECT_EQ(rect.top, 105);
    // An italic A: its advance and the slant's overhang.
    EXPECT_EQ(rect.right - rect.left, 8);
    EXPECT_EQ(rect.bottom - rect.top, 12);
    EXPECT_TRUE(hitObjectLabel(a, Point16{116, 117}));
    EXPECT_FALSE(hitObjectLabel(a, Point16{117, 117}));
}

TEST_F(LabelTest, APointOnAHorizontalLineIsLabelledBelowIt) {
    GObj* a = freePoint(100, 100);
    construct(constraint::Line, {a, freePoint(200, 100)});
    showObjectLabel(a, true, nullptr, true);
    const Rect16 rect = box(a);
    EXPECT_EQ(rect.left, 96) << "centred on the point";
    EXPECT_EQ(rect.top, 105) << "its top 5 pixels below";
}

TEST_F(LabelTest, AHiddenObjectsLabelHasNoRectangle) {
    GObj* a = freePoint(100, 100);
    showObjectLabel(a, true, nullptr, true);
    a->hidden = kHiddenByUser;
    Rect16 rect;
    EXPECT_FALSE(getLabelRect(a, &rect));
    a->hidden = kShown;
    a->labelBox.width = kStaleLabelWidth;
    EXPECT_TRUE(getLabelRect(a, &rect)) << "a stale box is measured when asked";
    EXPECT_EQ(rect.right - rect.left, 8);
}

TEST_F(LabelTest, ADraggedLabelSlidesAlongItsSegmentWithinTheBand) {
    GObj* segment = construct(constraint::Segment, {freePoint(100, 100), freePoint(300, 100)});
    showObjectLabel(segment, true, nullptr, true);
    const Rect16 start = box(segment);
    beginLabelDrag(segment, Point16{start.left, start.top});
    EXPECT_EQ(labelDragObject(), segment);
    // Far above the middle: the anchor follows along, the label stops at the band.
    trackLabelDrag(Point16{250, 40});
    EXPECT_DOUBLE_EQ(segment->label.labelParam, 0.75);
    EXPECT_EQ(box(segment).left, 250);
    EXPECT_EQ(box(segment).bottom, 95);
    // Beyond the end: the anchor stays at the end, the label just clears it.
    endLabelDrag(Point16{400, 130});
    EXPECT_EQ(labelDragObject(), nullptr);
    EXPECT_EQ(box(segment).left, 308);
    EXPECT_EQ(box(segment).top, 105);
    // Moving the segment carries the label along at the same place.
    GObj* end = listPointer<GObj>(segment->parents, 1);
    setPointLocation(nullptr, end, true, 500, 100);
    recomputeDependents(end);
    EXPECT_EQ(box(segment).left, 508);
}

}  // namespace
}  // namespace trellion
