// The Motion Controller's eight control states from the census, its speed
// text, its target label, and its commands on the front sketch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "actions/actions_state.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/motion_controller/motion_controller_states.h"
#include "commands/motion_controller/motion_speed_text.h"
#include "core/tasks/task_list.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "../commands_fixture.h"

namespace trellion {
namespace {

using testing::freePointInSketch;
using States = std::array<std::uint8_t, motion_control::Count>;

TEST(MotionSpeedTextTest, EachNumberHasTheDecimalsItNeeds) {
    struct Case {
        double lowest, highest;
        std::u16string text;
    } cases[] = {
        {1, 1, u"1.0"},
        {0.5, 2, u"0.50…2.0"},
        {0.005, 0.005, u"0.0050"},
        {0, 0, u""},
        {1, 1.00009, u"1.0"},           // under 0.0001 apart: one speed
        {1, 1.0002, u"1.0…1.0"},
        {0.05, 0.099, u"0.050…0.099"},
        {0.00003, 12.5, u"0.0000…12.5"},
        {-0.5, -0.5, u"-0.5000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatMotionSpeedText(c.lowest, c.highest), c.text) << c.lowest << " " << c.highest;
    }
}

// Offers two ways to the control states: compute() feeds in a made-up census, computeFromSketch()
// takes the real one from the selection. The updates meant for the bar are collected as entry
// numbers.
class MotionControllerStatesTest : public testing::CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // The list outlives each test, so entries from the one before must go.
        updates().clear();
        commandServices().updateMotionControllerEntry = [](int entry) { updates().push_back(entry); };
    }
    // The motions are stopped and the heartbeat task unlinked while `sketch` can still be used, so
    // both come before the base fixture's own teardown.
    void TearDown() override {
        stopMotions(0);
        unlinkTask(&sketch->heartbeat);
        CommandsTest::TearDown();
    }
    // Static, so that the callback lambda can reach the list without capturing the fixture.
    static std::vector<int>& updates() {
        static std::vector<int> list;
        return list;
    }
    static States compute(std::uint32_t count, std::initializer_list<int> flags) {
        SelectionCensus census;
        census.count = count;
        // The flags are bit numbers, not masks: a flag numbered 3 sets the value 8.
        for (int f : flags) census.flags |= 1u << f;
        computeMotionControllerStates(census);
        return motionControllerStates().state;
    }
    static States computeFromSketch() {
        // The states are computed from the stored census, so it has to be taken again first or a
        // change of selection would be missed.
        computeSelectionCensus();
        computeMotionControllerStates(selectionCensus());
        return motionControllerStates().state;
    }
};

// Entries: Animate, Stop, Pause, faster, slower, speed edit, target, Reverse.
TEST_F(MotionControllerStatesTest, StatesFollowTheCensusFlags) {
    using namespace census_flag;
    // The rows differ in few flags, so each shows what a flag decides. SomeAnimatable turns
    // Animate and the target from 2 to 0 while motions run. A marked motion turns Stop to 0. Pause
    // reads 1 when paused and 0 when running. NoSketch overrules the other flags given with it.
    // The speed controls and Reverse stay at 2 throughout, as no real motion exists here; the next
    // test covers them.
    struct Case {
        const char* name;
        std::uint32_t count;
        std::initializer_list<int> flags;
        States states;
    } cases[] = {
        {"no sketch", 1, {NoSketch, MotionsRunning, SomeAnimatable}, {2, 2, 2, 2, 2, 2, 2, 2}},
        {"nothing to animate", 1, {}, {2, 2, 2, 2, 2, 2, 2, 2}},
        {"something to animate", 1, {SomeAnimatable}, {0, 2, 2, 2, 2, 2, 0, 2}},
        {"paused, nothing selected", 0, {MotionsRunning, MotionsPaused, AllMotionMarked},
         {2, 0, 1, 2, 2, 2, 1, 2}},
        {"paused, a moving object and another selected", 2, {MotionsRunning, MotionsPaused, SomeMotionMarked},
         {0, 0, 1, 2, 2, 2, 0, 2}},
        {"running, a still object that can be animated", 1, {MotionsRunning, SomeAnimatable},
         {0, 2, 0, 2, 2, 2, 0, 2}},
        {"running, a still object", 1, {MotionsRunning}, {2, 2, 0, 2, 2, 2, 2, 2}},
        // Running by the flag, but no motion has a speed to show.
        {"running without speeds", 0, {MotionsRunning, AllMotionMarked}, {2, 0, 0, 2, 2, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compute(c.count, c.flags), c.states) << c.name;
    }
}

TEST_F(MotionControllerStatesTest, RunningMotionsShowTheirSpeedsAndOnlyChangesReachTheBar) {
    GObj* circle = testing::constructInSketch(
        constraint::CircleFromTwoPoints, {freePointInSketch(200, 200), freePointInSketch(300, 200)});
    GObj* onCircle = testing::constructInSketch(constraint::PointOnPath, {circle});
    GObj* wandering = freePointInSketch(50, 50);
    selectOnly({onCircle, wandering});
    ASSERT_TRUE(animateSelection());
    // Both motions are selected here and end up at speed 1. The second call, with only the
    // wandering point selected, brings that one to 0.5, so the two speeds form a range.
    changeMotionSpeed(false, 1, false);
    selectOnly({wandering});
    changeMotionSpeed(true, 0.5, false);
    deselectAll();
    // Drops whatever the setup above reported, so the count below sees only updates from this
    // computation.
    updates().clear();
    EXPECT_EQ(computeFromSketch(), (States{2, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(motionControllerStates().speedText, u"0.50…1.0");
    EXPECT_NE(std::count(updates().begin(), updates().end(), motion_control::Speed), 0);

    // Nothing changed: the bar hears nothing.
    updates().clear();
    computeFromSketch();
    EXPECT_TRUE(updates().empty());

    // Three steps faster double every speed.
    for (int i = 0; i < 3; ++i) motionBarCommand(motion_bar::Faster);
    computeFromSketch();
    // With nothing selected, the command reached both motions: 0.5 became 1 and 1 became 2.
    EXPECT_EQ(motionControllerStates().speedText, u"1.0…2.0");

    // The wandering point alone: its speed, no Reverse, and the target
    // button (told every time, so its label follows the selection).
    selectOnly({wandering});
    updates().clear();
    // Reverse was 0 with both motions as the target and is 2 for the wandering point alone.
    EXPECT_EQ(computeFromSketch(), (States{2, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(motionControllerStates().speedText, u"1.0");
    EXPECT_NE(std::count(updates().begin(), updates().end(), motion_control::Target), 0);

    motionBarCommand(motion_bar::Pause);
    // Pausing turns faster, slower and the speed edit from 0 to 2, while Stop and the target stay
    // at 0.
    EXPECT_EQ(computeFromSketch(), (States{2, 0, 1, 2, 2, 2, 0, 2}));
}

TEST_F(MotionControllerStatesTest, TheTargetLabelNamesWhatTheCommandsActOn) {
    GObj* a = freePointInSketch(50, 50);
    GObj* b = freePointInSketch(80, 50);
    setUserLabel(a, u"Q", false);
    selectOnly({a});
    ASSERT_TRUE(animateSelection());
    deselectAll();
    // A motion is running and nothing is selected, so the target is all motions rather than an
    // object.
    computeFromSketch();
    EXPECT_EQ(motionTargetLabel().text, u"Target: All motions");
    selectOnly({a});
    computeFromSketch();
    EXPECT_EQ(motionTargetLabel().text, u"Target: Point Q");
    // The shorter form leaves out the object's label and keeps its noun.
    EXPECT_EQ(motionTargetLabel().nounOnly, u"Target: Point");
    selectOnly({a, b});
    computeFromSketch();
    // Several objects of one kind share a plural noun, and the label Q no longer appears. The
    // second point has no motion, yet it counts.
    EXPECT_EQ(motionTargetLabel().text, u"Target: Points");
    // Written straight into the stored states with both points still selected: the label follows
    // the stored target state before it looks at the selection.
    motionControllerStates().state[motion_control::Target] = kControlDisabled;
    EXPECT_EQ(motionTargetLabel().text, u"Target: None");
}

// Objects without labels of their own are named by the letters the Animate
// dialog shows them with, never by their numbers.
TEST_F(MotionControllerStatesTest, UnlabelledTargetsAreNamedByTheirLetters) {
    GObj* a = freePointInSketch(50, 50);
    GObj* b = freePointInSketch(80, 50);
    selectOnly({a});
    computeFromSketch();
    EXPECT_EQ(motionTargetLabel().text, u"Target: Point A");
    EXPECT_EQ(motionTargetItemText(a), u"Point A");
    // This point is not selected, so its letter does not depend on the selection.
    EXPECT_EQ(motionTargetItemText(b), u"Point B");
}

TEST_F(MotionControllerStatesTest, BarCommandsActOnTheSelectionOrOnEverything) {
    GObj* a = freePointInSketch(50, 50);
    GObj* b = freePointInSketch(80, 50);
    selectOnly({a, b});
    ASSERT_TRUE(animateSelection());
    // Stop with a selection stops only its motions.
    selectOnly({a});
    motionBarCommand(motion_bar::Stop);
    // The lines below read through this pointer, so the test must end here if the list is empty.
    ASSERT_NE(sketchMotions(sketch).first, nullptr);
    EXPECT_EQ(sketchMotions(sketch).first->target, b);
    EXPECT_EQ(sketchMotions(sketch).first->next, nullptr);
    // Play while paused resumes and animates the selection.
    motionBarCommand(motion_bar::Pause);
    EXPECT_TRUE(sketchMotions(sketch).paused);
    motionBarCommand(motion_bar::Play);
    EXPECT_FALSE(sketchMotions(sketch).paused);
    // The motion of `b` was kept through the pause, and Play added one for the selected `a`, which
    // makes two.
    EXPECT_EQ(actionsState().runningMotions, 2);
    // Stop without a selection stops everything and selects what moved.
    deselectAll();
    motionBarCommand(motion_bar::Stop);
    EXPECT_EQ(actionsState().runningMotions, 0);
    // Nothing was selected before Stop, so these selections come from the command itself.
    EXPECT_TRUE(isSelectedGObj(*a));
    EXPECT_TRUE(isSelectedGObj(*b));
}

}  // namespace
}  // namespace trellion
