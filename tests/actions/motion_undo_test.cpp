// The undo record an Animate start leaves: undo puts every moved object
// back, redo brings the moved state, and the saved page comes out the same.
#include <gtest/gtest.h>

#include "actions/motions/motion_starts.h"
#include "actions/motions/stopped_motions.h"
#include "commands/undo/undo_list.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "motion_fixture.h"
#include "support/saved_page.h"

namespace trellion {
namespace {

using testing::constructInSketch;
using testing::freePointInSketch;

class MotionUndoTest : public testing::MotionTest {
  protected:
    void TearDown() override {
        freeUndoHistory(sketch);
        MotionTest::TearDown();
    }
};

TEST_F(MotionUndoTest, UndoRedoUndoLeavesTheSavedPageAsItWas) {
    GObj* circle = circleThrough({200, 200}, {300, 200});
    GObj* onCircle = constructInSketch(constraint::PointOnPath, {circle});
    setPointLocation(nullptr, onCircle, true, 200, 300);
    GObj* free = freePointInSketch(120, 330);
    GObj* segment = constructInSketch(constraint::Segment, {free, onCircle});
    constructInSketch(constraint::Midpoint, {segment});
    const std::string before = testing::savedObjectRecords(sketch);
    const DPoint startOnCircle = at(onCircle);
    const DPoint startFree = at(free);

    select({onCircle, free});
    ASSERT_TRUE(animateSelection());
    ASSERT_NE(currentUndoRecord(sketch), nullptr);
    for (int i = 0; i < 5; ++i) {
        tick();
    }
    stopMotions(0);
    const std::string moved = testing::savedObjectRecords(sketch);
    ASSERT_NE(moved, before);

    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(at(onCircle), startOnCircle);
    EXPECT_EQ(at(free), startFree);
    EXPECT_EQ(testing::savedObjectRecords(sketch), before);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(testing::savedObjectRecords(sketch), moved);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(testing::savedObjectRecords(sketch), before);
}

TEST_F(MotionUndoTest, RestartingMotionsOnMovingObjectsLeavesNoRecord) {
    GObj* free = freePointInSketch(120, 330);
    select({free});
    ASSERT_TRUE(animateSelection());
    UndoRecord* first = currentUndoRecord(sketch);
    ASSERT_NE(first, nullptr);
    tick();
    ASSERT_TRUE(animateSelection());
    EXPECT_EQ(currentUndoRecord(sketch), first);
}

TEST_F(MotionUndoTest, UndoWhileRunningStopsTheMotionsOfTheObjectsItPutsBack) {
    GObj* free = freePointInSketch(120, 330);
    select({free});
    ASSERT_TRUE(animateSelection());
    tick();
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(at(free), (DPoint{120, 330}));
    EXPECT_EQ(sketchMotions(sketch).first, nullptr);
    tick();
    EXPECT_EQ(at(free), (DPoint{120, 330}));
}

// A start whose first tick's work the user stopped is taken back as though
// never made: the selection stays, in the order it was made, since commands
// take the selected objects in turn.
TEST_F(MotionUndoTest, AStoppedStartTakenBackKeepsTheSelectionInItsOrder) {
    GObj* first = freePointInSketch(120, 330);
    GObj* second = freePointInSketch(220, 130);
    select({first, second});
    ASSERT_TRUE(animateSelection());
    tick();
    ModelServices& services = modelServices();
    const ModelServices kept = services;
    services.changeWorkStopped = [] { return true; };
    // The take-back's Undo selects what it puts back, its own way.
    services.takeBackStoppedChange = [](Sketch*, UndoRecord*) {
        replayUndoRecord(1);
        deselectAll();
    };
    const bool stopped = stopMotionsOfStoppedWork(sketch);
    services = kept;
    ASSERT_TRUE(stopped);
    EXPECT_EQ(at(first), (DPoint{120, 330}));
    EXPECT_EQ(sketch->firstSelected, second) << "the latest selected leads the chain";
    EXPECT_EQ(second->nextSelected, first);
    EXPECT_EQ(first->nextSelected, nullptr);
}

}  // namespace
}  // namespace trellion
