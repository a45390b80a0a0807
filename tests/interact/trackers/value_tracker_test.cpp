// The parameter value tracker on an injected clock: a click or a still
// press of 300 ms opens the value for typing, a flick steps it by one unit,
// holding the pointer off the value repeats the step faster the farther it
// is, and no more than six arrows fly at once.
#include <gtest/gtest.h>

#include <cmath>

#include "../interact_fixture.h"
#include "compute/calculations/expression_object.h"
#include "compute/parameters/parameters.h"
#include "core/tasks/task_list.h"
#include "interact/trackers/value_tracker.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// The value's box: 40 by 12 at (100, 100); the band without a direction
// runs from 94 to 118.
constexpr Rect16 kValueBox{100, 100, 140, 112};

// Checks the plain functions behind the tracker with no sketch or clock: direction from the press
// point a and the pointer p, speed from distance, frame count from speed, and opacity from an
// arrow's progress.
TEST(ValueTrackerRules, DirectionSpeedAndArrows) {
    struct Direction {
        Point16 a, p;
        int expected;
    };
    // Y grows downward, so 93 is just above the band and 119 just below it. In the fourth case
    // |dx| / 2 = 30 exceeds |dy| = 26, which makes the movement sideways.
    const Direction directions[] = {
        {{120, 106}, {120, 94}, kFlickNone},   // the band's top edge
        {{120, 106}, {120, 93}, kFlickUp},
        {{120, 106}, {120, 119}, kFlickDown},
        {{120, 106}, {180, 80}, kFlickNone},   // mostly sideways
        {{120, 106}, {170, 80}, kFlickUp},     // |dx| / 2 = 25 is not above |dy| = 26
    };
    for (const Direction& c : directions) {
        SCOPED_TRACE(c.p.y);
        EXPECT_EQ(flickDirection(kValueBox, c.a, c.p), c.expected);
    }
    struct Speed {
        int distance;
        double speed;
        int frames;
    };
    // Speed falls as 1 − distance / 400 and stops at 0.2: 100 gives 0.75, 320 gives 0.2, and 1000
    // stays there. Frames follow 30 × speed, so 0.75 gives 22.5 and is expected as 22.
    const Speed speeds[] = {{0, 1.0, 30}, {100, 0.75, 22}, {320, 0.2, 6}, {1000, 0.2, 6}};
    for (const Speed& c : speeds) {
        SCOPED_TRACE(c.distance);
        const double speed = flickSpeed({0, static_cast<std::int16_t>(c.distance)}, {0, 0});
        EXPECT_DOUBLE_EQ(speed, c.speed);
        EXPECT_EQ(arrowFrames(speed), c.frames);
    }
    // Here 30 × 0.05 is 1.5 yet 2 is expected, so simply cutting off the fraction would not do for
    // very fast arrows.
    EXPECT_EQ(arrowFrames(0.05), 2);
    FlyingArrow arrow;
    arrow.frames = 3;
    arrow.progress = 2;
    // Two of three frames done is half opacity, not the third that 1 − 2 / 3 would give.
    EXPECT_FLOAT_EQ(arrowOpacity(arrow), 0.5f);
}

// Sends messages directly to the tracker's event function for a parameter that starts at 2.0. The
// tracker handle is passed by address and becomes null when tracking ends, which the tests use as
// the sign of an ended gesture.
class ValueTrackerTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        savedBox = textReferenceHooks().valueReferenceBox;
        // A fixed box makes the distances in the tests independent of text layout. The hook is
        // shared state, so the previous one is saved above and put back in TearDown.
        textReferenceHooks().valueReferenceBox = [](GObj*, Rect16* box) {
            *box = kValueBox;
            return true;
        };
        parameter = newParameterFromValue(2.0);
        ASSERT_NE(parameter, nullptr);
        tracker = newValueTracker(parameter);
        ASSERT_NE(tracker, nullptr);
    }
    void TearDown() override {
        if (tracker != nullptr) send(kTrackerEnd, {120, 106});
        // Arrows still in flight land.
        for (int i = 0; i < 40; ++i) tick();
        textReferenceHooks().valueReferenceBox = savedBox;
        // A test may end with the value still open for typing; the edit is closed while the sketch
        // still exists.
        commitInPlaceEdit();
        InteractTest::TearDown();
    }
    int send(int message, Point16 point, int flags = 0) {
        int shape = 0;
        return valueTrackerEvent(point, flags, message, &tracker, &shape);
    }
    void tick() {
        // Time moves first, so a task falling due within this tick runs in it rather than in the
        // next.
        clock->advance(kValueTrackerTickMs);
        runDueTasks();
    }
    double value() const { return expressionData(parameter).measure.value; }
    ValueTracker* record() const { return static_cast<ValueTracker*>(tracker); }

    FakeMetricsPort port;
    bool (*savedBox)(GObj*, Rect16*) = nullptr;
    GObj* parameter = nullptr;
    void* tracker = nullptr;
};

TEST_F(ValueTrackerTest, HoverAnswersOnTheValueOnly) {
    EXPECT_EQ(send(kTrackerHover, {140, 112}), 1) << "edges included";
    EXPECT_EQ(send(kTrackerHover, {141, 112}), 0);
    EXPECT_EQ(send(kTrackerHover + 4, {120, 106}), 1) << "the same messages plus 4";
}

// The move already makes the step. Releasing at the same point must not add another, so the final
// value is compared with the one after the move.
TEST_F(ValueTrackerTest, AFlickUpAndReleaseStepsByExactlyOne) {
    const double before = value();
    ASSERT_EQ(send(kTrackerPress, {120, 106}), 1);
    send(kTrackerMove, {120, 60});
    const double step = value() - before;
    EXPECT_GT(step, 0);
    EXPECT_EQ(record()->state, value_tracker_state::Stepping);
    send(kTrackerRelease, {120, 60});
    EXPECT_EQ(tracker, nullptr);
    EXPECT_DOUBLE_EQ(value(), before + step);
}

TEST_F(ValueTrackerTest, AFlickDownOnReleaseAloneStepsDown) {
    const double before = value();
    send(kTrackerPress, {120, 106});
    // With no move before it, the release has to find the direction itself: y 160 lies below the
    // band, and |dx| / 2 = 1 is far less than |dy| = 54.
    send(kTrackerRelease + 4, {122, 160});
    EXPECT_LT(value(), before);
}

TEST_F(ValueTrackerTest, MovingSidewaysNeitherStepsNorEdits) {
    const double before = value();
    send(kTrackerPress, {120, 106});
    // Half of dx is 90 against a dy of 16, so there is no direction although the pointer has left
    // the band. The five ticks add up to 165 ms, short of a hold.
    send(kTrackerMove, {300, 90});
    for (int i = 0; i < 5; ++i) tick();
    send(kTrackerRelease, {300, 90});
    EXPECT_DOUBLE_EQ(value(), before);
    EXPECT_EQ(sketch->activeTextEdit, nullptr);
}

TEST_F(ValueTrackerTest, StepsRepeatSlowlyNearTheValueAndFastFarFromIt) {
    struct Case {
        int above;       // distance of the pointer above the press
        int periodMs;    // speed × 400
        int fewest;      // repeated steps in 2000 ms on 33 ms ticks
        int most;
    };
    // Near: speed 1 − 20/400 = 0.95; far: speed 0.2.
    const Case cases[] = {{20, 380, 4, 5}, {330, 80, 19, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        // The release at the end of a round ends its tracker, so the next round needs a new one.
        if (tracker == nullptr) tracker = newValueTracker(parameter);
        const Point16 at{120, static_cast<std::int16_t>(106 - c.above)};
        const double before = value();
        send(kTrackerPress, {120, 106});
        send(kTrackerMove, at);
        EXPECT_EQ(record()->deadline - clock->now(), c.periodMs);
        const double first = value();
        const double step = first - before;
        ASSERT_GT(step, 0);
        // The loop makes 61 ticks, 2013 ms in all. A 380 ms wait is first met at 396 ms and an 80
        // ms wait at 99 ms, giving about 5 and 20 repeats when each wait starts at the tick that
        // stepped.
        for (int elapsed = 0; elapsed < 2000; elapsed += kValueTrackerTickMs) tick();
        const long repeated = std::lround((value() - first) / step);
        EXPECT_GE(repeated, c.fewest);
        EXPECT_LE(repeated, c.most);
        EXPECT_LE(record()->arrowCount, kMaxFlyingArrows);
        send(kTrackerRelease, at);
        for (int i = 0; i < 40; ++i) tick();
    }
}

TEST_F(ValueTrackerTest, AReversalWaitsLongerThanAStep) {
    send(kTrackerPress, {120, 106});
    send(kTrackerMove, {120, 86});
    // Stepping measures from the value's centre: 20 below it, speed 0.95.
    send(kTrackerMove, {120, 126});
    EXPECT_EQ(record()->lastDirection, kFlickDown);
    // A change of direction waits 0.95 × 1000 ms, where a repeat in the same direction would wait
    // 0.95 × 400 = 380 ms.
    EXPECT_EQ(record()->deadline - clock->now(), 950);
    send(kTrackerRelease, {120, 126});
}

TEST_F(ValueTrackerTest, ASeventhArrowReplacesTheOldest) {
    send(kTrackerPress, {120, 106});
    send(kTrackerMove, {120, 20});
    Point16 oldest{};
    // At 86 units the speed is 0.785 and the wait 314 ms, so each 400 ms advance is long enough
    // for another step. The limit of 12 keeps the loop finite if arrows stop being added.
    for (int i = 0; i < 12 && record()->arrowCount < kMaxFlyingArrows; ++i) {
        clock->advance(400);
        send(kTrackerMove, {120, 20});
    }
    ASSERT_EQ(record()->arrowCount, kMaxFlyingArrows);
    // Slot 1 holds the second oldest arrow; once the oldest is dropped it should have moved down
    // to slot 0.
    oldest = {record()->arrows[1].box.left, record()->arrows[1].box.top};
    clock->advance(400);
    send(kTrackerMove, {120, 20});
    EXPECT_EQ(record()->arrowCount, kMaxFlyingArrows);
    EXPECT_EQ(record()->arrows[0].box.left, oldest.x);
    EXPECT_EQ(record()->arrows[0].box.top, oldest.y);
    send(kTrackerRelease, {120, 20});
}

TEST_F(ValueTrackerTest, DeletingTheParameterDuringAFlickEndsTheTracking) {
    send(kTrackerPress, {120, 106});
    send(kTrackerMove, {120, 40});
    ASSERT_EQ(record()->state, value_tracker_state::Stepping);
    destroyGObj(parameter, true, true);
    parameter = nullptr;
    // The parameter is gone, so the next message of whatever sort must end the tracking; here it
    // is a move, not a release.
    EXPECT_EQ(send(kTrackerMove, {120, 30}), 0);
    EXPECT_EQ(tracker, nullptr);
    // Its arrows land without it.
    for (int i = 0; i < 40; ++i) tick();
}

TEST_F(ValueTrackerTest, AQuickClickOrAStillPressOpensTheValueForTyping) {
    send(kTrackerPress, {120, 106});
    send(kTrackerRelease, {121, 106});
    EXPECT_NE(sketch->activeTextEdit, nullptr);
    // Closed again so that the second half, which waits for the editor to open, does not begin
    // with it already open.
    commitInPlaceEdit();
    ASSERT_EQ(sketch->activeTextEdit, nullptr);

    tracker = newValueTracker(parameter);
    send(kTrackerPress, {120, 106});
    for (int i = 0; i < 9; ++i) tick();
    EXPECT_EQ(sketch->activeTextEdit, nullptr) << "297 ms is not yet a hold";
    // The tenth tick reaches 330 ms, the first one past the 300 ms hold.
    tick();
    EXPECT_NE(sketch->activeTextEdit, nullptr);
    EXPECT_EQ(record()->state, value_tracker_state::Editing);
    send(kTrackerRelease, {120, 106});
}

}  // namespace
}  // namespace trellion::testing
