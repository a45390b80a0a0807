/*
 * Checks which object a pointer position hits and how that choice is made. The search reaches as
 * far as a tolerance worked out from the magnetism, the zoom and an extra margin, and prefers
 * points to the paths under them. Selection, filters and callbacks can turn it to another object,
 * and flags tell whether a path, a crossing or a label was hit. When two paths cross near the
 * position, the crossing is kept as the last intersection for later use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../interact_fixture.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "interact/interact_services.h"
#include "interact/pointer/hit_test.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/sketch/preferences.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// The margin callback reads this at each call, so a case can change the margin after the callback
// is installed.
double gExtraMargin = 0;

class HitTest : public InteractTest {};

TEST_F(HitTest, RepeatedSearchesCycleThroughAStack) {
    GObj* lower = freePointInSketch(100, 100);
    GObj* upper = freePointInSketch(100, 100);
    GObj* selectedUnder = nullptr;
    EXPECT_EQ(hitTestSketch(at(100, 100), &selectedUnder, false, nullptr, nullptr), upper);
    EXPECT_EQ(selectedUnder, nullptr);
    selectGObj(upper);
    // With the top point selected, the same position gives the one below it and reports the
    // selected one through selectedUnder. Once the lower point is selected as well, the search
    // comes round to the top again.
    EXPECT_EQ(hitTestSketch(at(100, 100), &selectedUnder, false, nullptr, nullptr), lower);
    EXPECT_EQ(selectedUnder, upper);
    selectGObj(lower);
    EXPECT_EQ(hitTestSketch(at(100, 100), nullptr, false, nullptr, nullptr), upper);
}

TEST_F(HitTest, ToleranceIsMagnetismOverZoomPlusTheMargin) {
    struct Case {
        int magnetism;
        double zoom;
        double margin;
        int tolerance;
    };
    // The sum is cut off, not rounded: 5 / 2.0 = 2.5 gives 2, and 2 / 1.0 + 1.5 = 3.5 gives 3. In
    // the last case 5 / 3.0 + 0.4 is about 2.07, which gives 2.
    const Case cases[] = {{2, 1.0, 0, 2}, {5, 2.0, 0, 2}, {9, 0.5, 0, 18}, {2, 1.0, 1.5, 3},
                          {5, 3.0, 0.4, 2}};
    interactServices().extraPickMargin = [] { return gExtraMargin; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnetism);
        globalPreferences().magnetism = c.magnetism;
        sketch->zoom = c.zoom;
        gExtraMargin = c.margin;
        EXPECT_EQ(pickTolerance(), c.tolerance);
    }
}

// The start-up's margin is half the default pen: at the sketch's own scale
// the magnetism alone decides; scaled metrics and zoom shift it.
TEST_F(HitTest, ThePensMarginLeavesTheMagnetismWholeAtTheSketchsScale) {
    struct Case {
        int magnetism;
        double zoom;
        double metricsScale;
        int tolerance;
    };
    // At zoom 1 the margin adds less than 1, so 3 stays 3. At zoom 2 the magnetism gives 3 / 2 =
    // 1.5, and the margin lifts it to 2. With doubled metrics the margin is large enough to turn 3
    // into 4.
    const Case cases[] = {{3, 1.0, 1.0, 3}, {1, 1.0, 1.0, 1}, {3, 2.0, 1.0, 2}, {3, 1.0, 2.0, 4},
                          {9, 0.5, 1.0, 18}};
    interactServices().extraPickMargin = penPickMargin;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.magnetism << " at zoom " << c.zoom << ", metrics x" << c.metricsScale);
        globalPreferences().magnetism = c.magnetism;
        sketch->zoom = c.zoom;
        scaleStyleMetrics(c.metricsScale);
        EXPECT_EQ(pickTolerance(), c.tolerance);
    }
    // The metrics scale is set outside the sketch, so it is put back to 1.0 whatever value the
    // table ends with.
    scaleStyleMetrics(1.0);
}

TEST_F(HitTest, NearerCrossingWinsAndTheFirstOnATie) {
    GObj* left = freePointInSketch(0, 100);
    GObj* right = freePointInSketch(200, 100);
    GObj* line = constructInSketch(constraint::Segment, {left, right});
    GObj* centre = freePointInSketch(100, 100);
    GObj* rim = freePointInSketch(102, 100);
    // The circle has its centre at x = 100 and radius 2, so it crosses the line at 98 and 102. At
    // 99 the left crossing is 1 away and the right one 3; at 100 both are 2 away and the first
    // wins. On the right, 107 is 5 from the crossing and still finds it, while 108 is 6 away and
    // does not.
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
    struct Case {
        int x;
        bool found;
        ConstraintId constraint;
        double crossingX;
    };
    const Case cases[] = {
        {99, true, constraint::Intersection1, 98},   {101, true, constraint::Intersection2, 102},
        {100, true, constraint::Intersection1, 98},  {106, true, constraint::Intersection2, 102},
        {107, true, constraint::Intersection2, 102}, {108, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The record is cleared so that a crossing left by the case before cannot pass for this
        // one's result.
        interactState().lastIntersection = {};
        // The circle goes second whichever path comes first.
        EXPECT_EQ(intersectionNear(circle, line, at(c.x, 100)), c.found);
        if (c.found) {
            EXPECT_EQ(lastIntersection().first, line);
            EXPECT_EQ(lastIntersection().second, circle);
            EXPECT_EQ(lastIntersection().constraint, c.constraint);
            EXPECT_NEAR(lastIntersection().point.x, c.crossingX, 1e-9);
        }
    }
}

TEST_F(HitTest, HitFlagsOfPathsCrossingsAndPoints) {
    GObj* a = freePointInSketch(50, 50);
    GObj* b = freePointInSketch(150, 150);
    GObj* c = freePointInSketch(50, 150);
    GObj* d = freePointInSketch(150, 50);
    GObj* ab = constructInSketch(constraint::Segment, {a, b});
    GObj* cd = constructInSketch(constraint::Segment, {c, d});
    struct Case {
        Point16 point;
        GObj* hit;
        int flags;
    };
    // The segments cross at (100, 100), where cd, built later, is the one hit. At (50, 50) the
    // point a wins over the end of ab, and a point sets no flags.
    const Case cases[] = {
        {at(70, 70), ab, kHitPath},
        {at(70, 130), cd, kHitPath},
        {at(100, 100), cd, kHitPath | kHitIntersection},
        {at(50, 50), a, 0},
        {at(300, 300), nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.point.x << "," << k.point.y);
        // Starting from -1 shows that the search writes the flags even when the result is 0.
        int flags = -1;
        EXPECT_EQ(hitTestSketch(k.point, nullptr, false, &flags, nullptr), k.hit);
        EXPECT_EQ(flags, k.flags);
    }
    // Two straight paths meet once, so the constraint is the plain Intersection, not one of the
    // numbered pair used for a circle. The last two cases hit no crossing and leave this record as
    // it was.
    EXPECT_EQ(lastIntersection().constraint, constraint::Intersection);
    EXPECT_NEAR(lastIntersection().point.x, 100, 1e-9);
}

TEST_F(HitTest, ObjectsThatAreNotArrowSelectableAnswerOnTheirActivePart) {
    GObj* p = freePointInSketch(100, 100);
    // An object that is not selectable is passed over, unless the third argument asks for such
    // objects too or the onActivePart callback claims the position. The callback here claims x =
    // 100 alone, so 101 misses.
    p->selectable = 0;
    EXPECT_EQ(hitTestSketch(at(100, 100), nullptr, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(hitTestSketch(at(100, 100), nullptr, true, nullptr, nullptr), p);
    interactServices().onActivePart = [](GObj*, Point16 point) { return point.x == 100; };
    EXPECT_EQ(hitTestSketch(at(100, 100), nullptr, false, nullptr, nullptr), p);
    EXPECT_EQ(hitTestSketch(at(101, 100), nullptr, false, nullptr, nullptr), nullptr);
}

TEST_F(HitTest, FilterNarrowsByGenusAndCallbacks) {
    GObj* p = freePointInSketch(100, 100);
    GObj* q = freePointInSketch(100, 200);
    GObj* pq = constructInSketch(constraint::Segment, {p, q});
    PickFilter segments;
    segments.genus = genus::Straight;
    // The point p lies at this end of the segment and would be hit first; the genus filter skips
    // it and the search goes on to pq.
    EXPECT_EQ(hitTestSketch(at(100, 100), nullptr, false, nullptr, &segments), pq);
    PickFilter refuseAll;
    // The confirm callback has the last word: returning 0 refuses pq, although the position is in
    // the middle of it.
    refuseAll.confirm = [](GObj*, Point16, void*) { return 0; };
    EXPECT_EQ(hitTestSketch(at(100, 150), nullptr, false, nullptr, &refuseAll), nullptr);
}

}  // namespace
}  // namespace trellion::testing

namespace trellion::testing {
namespace {

class LabelHitTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
    }
    FakeMetricsPort port;
};

TEST_F(LabelHitTest, ShownLabelIsHitWhenNoObjectIs) {
    GObj* p = freePointInSketch(100, 100);
    setUserLabel(p, u"Q", false);
    showObjectLabel(p, true, nullptr, false);
    Rect16 label{};
    ASSERT_TRUE(getLabelRect(p, &label));
    const Point16 onLabel = rectCenter(label);
    // The label's centre must lie beyond the point's own reach, or the hit below could come from
    // the point and not from its label.
    ASSERT_FALSE(pointInRect16(grownRect(p->screenBox, pickTolerance()), onLabel));
    int flags = 0;
    EXPECT_EQ(hitTestSketch(onLabel, nullptr, false, &flags, nullptr), p);
    EXPECT_EQ(flags, kHitLabel);
    // A label hit can only be told from an object hit by its flag, so a caller that passes no
    // flags gets no label.
    EXPECT_EQ(hitTestSketch(onLabel, nullptr, false, nullptr, nullptr), nullptr);
    move(onLabel.x, onLabel.y);
    EXPECT_EQ(pointerShape(), 11);
    press(onLabel.x, onLabel.y);
    // The press on the label starts label tracking rather than a press on the object, and the
    // release at the same place returns to idle.
    EXPECT_EQ(mode(), kTrackLabel);
    release(onLabel.x, onLabel.y);
    EXPECT_EQ(mode(), kTrackIdle);
}

}  // namespace
}  // namespace trellion::testing
