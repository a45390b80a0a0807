// Next Step and All Steps: the current tool applied to the selection one
// step at a time, each step undoable; the last step pauses, hides the
// tool's intermediate objects in one undo record and selects the results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/undo_list.h"
#include "core/alert_presenter.h"
#include "core/time_base.h"
#include "custom_tool_fixture.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_playback.h"
#include "model/objects/hidden_state.h"
#include "support/saved_page.h"

namespace trellion::testing {
namespace {

class ToolPlaybackTest : public CustomToolTest {
  protected:
    void SetUp() override {
        CustomToolTest::SetUp();
        // The end pause waits on the clock: every reading moves it on 10 ms.
        setTimeSource([now = TimeValue{1000}]() mutable { return now += 10; }, 1000);
        p = freePointInSketch(100, 100);
        q = freePointInSketch(300, 100);
    }
    void TearDown() override {
        endToolPlayback(false, false, false);
        setCurrentTool(nullptr, nullptr);
        CustomToolTest::TearDown();
    }
    // Givens A and B; a segment AB the tool keeps hidden, its midpoint M,
    // and with `longer` the segment AM as a third step.
    Sketch* ladderTool(bool longer) {
        Sketch* tool = handMadeTool({genus::Point, genus::Point});
        CurrentSketchScope scope(tool);
        std::vector<GObj*> objects(toolObjectArray(*tool).begin(), toolObjectArray(*tool).end());
        std::vector<ToolGivenGenus> givens(toolGivenList(*tool).begin(), toolGivenList(*tool).end());
        GObj* side = constructInSketch(constraint::Segment, {objects[0], objects[1]});
        setGObjHidden(side, kHiddenByUser, false);
        objects.push_back(side);
        objects.push_back(constructInSketch(constraint::Midpoint, {side}));
        if (longer) {
            objects.push_back(constructInSketch(constraint::Segment, {objects[0], objects[3]}));
        }
        EXPECT_EQ(installToolArrays(tool, objects, givens), 0);
        return tool;
    }
    void stepWith(Sketch* tool) {
        setCurrentSketch(sketch);
        setCurrentTool(nullptr, tool);
        selectGObj(p);
        selectGObj(q);
    }
    std::vector<ConstraintId> selectedConstraints() const {
        std::vector<ConstraintId> types;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
            types.push_back(obj->constraint);
        }
        return types;
    }
    GObj* last() const {
        GObj* obj = sketch->firstObject;
        while (obj != nullptr && obj->next != nullptr) {
            obj = obj->next;
        }
        return obj;
    }

    GObj* p = nullptr;
    GObj* q = nullptr;
};

TEST_F(ToolPlaybackTest, NextStepBuildsOneObjectAndTheLastStepFinishes) {
    stepWith(ladderTool(false));
    const std::string before = savedObjectRecords(sketch);
    runToolPlayback(false);
    ASSERT_TRUE(toolPlaybackRunning());
    EXPECT_EQ(toolPlaybackNextStep(), 3);
    GObj* side = last();
    EXPECT_EQ(side->constraint, constraint::Segment);
    EXPECT_EQ(side->hidden, kShown) << "shown while stepping";
    EXPECT_EQ(selectedConstraints(), (std::vector<ConstraintId>{constraint::Segment}));

    runToolPlayback(false);
    EXPECT_FALSE(toolPlaybackRunning());
    EXPECT_EQ(last()->constraint, constraint::Midpoint);
    EXPECT_EQ(side->hidden, kHiddenByUser) << "the intermediate is hidden at the end";
    EXPECT_EQ(selectedConstraints(), (std::vector<ConstraintId>{constraint::Midpoint}));
    EXPECT_TRUE(alerts->questions.empty());

    // Hiding, the midpoint and the segment each undo on their own.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(side->hidden, kShown);
    ASSERT_EQ(replayUndoRecord(1), 0);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedObjectRecords(sketch), before);
}

TEST_F(ToolPlaybackTest, UndoMovesTheNextStepBackAndUndoOfTheFirstEndsIt) {
    stepWith(ladderTool(true));
    const std::string before = savedObjectRecords(sketch);
    runToolPlayback(false);
    const std::string oneStep = savedObjectRecords(sketch);
    runToolPlayback(false);
    ASSERT_EQ(toolPlaybackNextStep(), 4);

    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(toolPlaybackNextStep(), 3);
    EXPECT_EQ(savedObjectRecords(sketch), oneStep);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(toolPlaybackNextStep(), 4) << "redo moves it on again";
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedObjectRecords(sketch), oneStep);

    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_FALSE(toolPlaybackRunning());
    EXPECT_EQ(savedObjectRecords(sketch), before);
}

TEST_F(ToolPlaybackTest, AllStepsRunsToTheEnd) {
    stepWith(ladderTool(true));
    runToolPlayback(true);
    EXPECT_FALSE(toolPlaybackRunning());
    EXPECT_EQ(selectedConstraints(),
              (std::vector<ConstraintId>{constraint::Segment, constraint::Midpoint}));
}

TEST_F(ToolPlaybackTest, DeletingWhileSteppingAsksAndNoChangesNothing) {
    stepWith(ladderTool(true));
    runToolPlayback(false);
    const std::string stepped = savedObjectRecords(sketch);
    alerts->questionAnswer = kAlertButtonNo;
    EXPECT_FALSE(confirmStopToolPlayback());
    ASSERT_EQ(alerts->questions.size(), 1U);
    EXPECT_EQ(alerts->questions[0].title, u"Step-By-Step Warning");
    EXPECT_TRUE(toolPlaybackRunning());
    EXPECT_EQ(savedObjectRecords(sketch), stepped);

    alerts->questionAnswer = kAlertButtonYes;
    EXPECT_TRUE(confirmStopToolPlayback());
    EXPECT_FALSE(toolPlaybackRunning());
}

TEST_F(ToolPlaybackTest, ASelectionThatLacksAGivenDoesNotStart) {
    setCurrentSketch(sketch);
    setCurrentTool(nullptr, ladderTool(false));
    selectGObj(p);
    const std::string before = savedObjectRecords(sketch);
    runToolPlayback(false);
    EXPECT_FALSE(toolPlaybackRunning());
    EXPECT_EQ(savedObjectRecords(sketch), before);
}

}  // namespace
}  // namespace trellion::testing
