/*
 * Follows a drag carried over a sketch, from entering drop tracking to leaving it. Tracking must
 * be begun before a position is accepted; each position then highlights the point under it, or
 * clears the highlight. Beginning depends on the pointer's tracking mode, and both an explicit end
 * and stopping the sketch's pointer activity return that mode to idle.
 */
#include <gtest/gtest.h>

#include "../interact_fixture.h"
#include "interact/interact_services.h"
#include "interact/pointer/drop_tracking.h"

namespace trellion::testing {
namespace {

int gToolStops = 0;

class DropTrackingTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        sketch->window = Rect16{0, 0, 400, 300};
        gToolStops = 0;
        // The callback only counts, so a test can tell whether a running tool was stopped without
        // having a real one.
        interactServices().stopTool = [] { ++gToolStops; };
    }
};

TEST_F(DropTrackingTest, TopmostPointUnderTheDragIsHighlightedInsideTheVisibleRectangle) {
    GObj* point = freePointInSketch(400, 300);
    ASSERT_EQ(beginDropTracking(sketch), 1);
    EXPECT_EQ(mode(), kTrackDrop);
    EXPECT_EQ(dropSketch(), sketch);

    GObj* target = nullptr;
    EXPECT_EQ(trackDropOver(at(400, 300), true, &target), 1);  // the corner is inside
    EXPECT_EQ(target, point);
    EXPECT_TRUE(point->highlightBits & kHighlighted);

    EXPECT_EQ(trackDropOver(at(200, 100), true, &target), 1);
    EXPECT_EQ(target, nullptr);
    EXPECT_FALSE(point->highlightBits & kHighlighted);

    // The position is still accepted, but with no target wanted the point under it is neither
    // reported nor highlighted.
    EXPECT_EQ(trackDropOver(at(400, 300), false, &target), 1);  // no target wanted
    EXPECT_EQ(target, nullptr);
    EXPECT_FALSE(point->highlightBits & kHighlighted);

    // One unit past the right edge of the 400 by 300 window is outside, so the position is
    // refused.
    EXPECT_EQ(trackDropOver(at(401, 300), true, &target), 0);
    EXPECT_EQ(trackDropOver(at(400, 300), true, &target), 1);
    // No position is passed: the last one tracked is used again and finds the same point.
    EXPECT_EQ(retrackDrop(&target), 1);
    EXPECT_EQ(target, point);

    endDropTracking();
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_EQ(dropSketch(), nullptr);
    EXPECT_FALSE(point->highlightBits & kHighlighted);
    EXPECT_EQ(trackDropOver(at(400, 300), true, &target), 0);
}

TEST_F(DropTrackingTest, ConstructionToolIsStoppedAndBusyModesRefuse) {
    struct Case {
        int mode;
        int entered;
        int stops;
    };
    const Case cases[] = {{kTrackIdle, 1, 0},     {kTrackArmed, 1, 0},   {kTrackDrop, 1, 0},
                          {kTrackTool, 1, 1},     {kTrackMarquee, 0, 0}, {kTrackLabel, 0, 0},
                          {kTrackFollowing, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gToolStops = 0;
        // The mode is set by hand in place of a real press or tool. It is put back to idle after
        // each case, so an entered drop does not carry over to the next.
        pointerState().trackingMode = c.mode;
        EXPECT_EQ(beginDropTracking(sketch), c.entered);
        EXPECT_EQ(gToolStops, c.stops);
        EXPECT_EQ(mode(), c.entered ? kTrackDrop : c.mode);
        pointerState().trackingMode = kTrackIdle;
    }
}

TEST_F(DropTrackingTest, StoppingTheSketchEndsTheDrop) {
    GObj* point = freePointInSketch(50, 50);
    ASSERT_EQ(beginDropTracking(sketch), 1);
    // The target pointer may be null; the highlight is still drawn.
    ASSERT_EQ(trackDropOver(at(50, 50), true, nullptr), 1);
    stopPointerActivity(sketch);
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_EQ(dropSketch(), nullptr);
    EXPECT_FALSE(point->highlightBits & kHighlighted);
}

}  // namespace
}  // namespace trellion::testing
