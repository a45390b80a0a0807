// The census flags and rows of the motion commands, with motions really
// running in the front sketch.
#include <gtest/gtest.h>

#include "actions/motions/motion_list.h"
#include "actions/motions/motion_starts.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "../commands_fixture.h"

namespace trellion {
namespace {

using testing::freePointInSketch;

class MotionCensusTest : public testing::CommandsTest {
  protected:
    void TearDown() override {
        stopMotions(0);
        unlinkTask(&sketch->heartbeat);
        CommandsTest::TearDown();
    }
    static bool flag(int f) {
        computeSelectionCensus();
        return selectionCensus().flag(f);
    }
};

TEST_F(MotionCensusTest, FlagsFollowTheMotionsAndTheirMarks) {
    using namespace census_flag;
    GObj* moving = freePointInSketch(10, 10);
    GObj* other = freePointInSketch(50, 10);
    GObj* segment = testing::constructInSketch(constraint::Segment, {moving, other});
    EXPECT_FALSE(flag(MotionsRunning));
    EXPECT_FALSE(flag(MotionsAnywhere));
    selectOnly({moving});
    EXPECT_FALSE(flag(SomeMotionMarked));
    EXPECT_FALSE(flag(AllMotionMarked));
    EXPECT_EQ(evaluate(28).text, u"&Animate Point");

    ASSERT_TRUE(animateSelection());
    EXPECT_TRUE(flag(MotionsRunning));
    EXPECT_TRUE(flag(MotionsAnywhere));
    EXPECT_TRUE(flag(SomeMotionMarked));
    EXPECT_TRUE(flag(AllMotionMarked));
    EXPECT_FALSE(evaluate(28).enabled);  // already moving
    EXPECT_EQ(evaluate(30).text, u"&Increase Speed");
    EXPECT_EQ(evaluate(72).text, u"&Stop Animation");
    // The segment moves with its end; the other end does not.
    selectOnly({segment, other});
    EXPECT_TRUE(flag(SomeMotionMarked));
    EXPECT_FALSE(flag(AllMotionMarked));
    // A segment following one moving end is marked, but does not move as a
    // whole: Animate stays offered for it.
    selectOnly({segment});
    EXPECT_TRUE(flag(SomeMotionMarked));
    EXPECT_FALSE(flag(AllMotionMarked));

    togglePauseMotions();
    EXPECT_TRUE(flag(MotionsPaused));
    EXPECT_FALSE(evaluate(30).enabled);
    deselectAll();
    EXPECT_EQ(evaluate(28).text, u"&Resume Animation");
    EXPECT_EQ(evaluate(72).text, u"&Stop Animation");

    stopMotions(0);
    EXPECT_FALSE(flag(MotionsRunning));
    EXPECT_FALSE(flag(MotionsPaused));
    EXPECT_FALSE(flag(MotionsAnywhere));
}

TEST_F(MotionCensusTest, ASegmentWhoseEndsBothMoveMovesAsAWhole) {
    using namespace census_flag;
    GObj* a = freePointInSketch(10, 10);
    GObj* b = freePointInSketch(50, 10);
    GObj* segment = testing::constructInSketch(constraint::Segment, {a, b});
    selectOnly({a, b});
    ASSERT_TRUE(animateSelection());
    selectOnly({segment});
    EXPECT_TRUE(flag(SomeMotionMarked));
    EXPECT_TRUE(flag(AllMotionMarked));
}

}  // namespace
}  // namespace trellion
