// Next Step and All Steps: the current tool applied to the selection one
// step at a time, each step undoable; the last step pauses, hides the
// tool's intermediate objects in one undo record and selects the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "actions/buttons/button_services.h"
#include "commands/undo/undo_list.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_parents.h"
#include "core/alerts/alert_presenter.h"
#include "core/tasks/time_base.h"
#include "custom_tool_fixture.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_playback.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/model_services.h"
#include "model/objects/hidden_state.h"
#include "model/update/propagation.h"
#include "support/saved_page.h"
#include "support/token_rows.h"

namespace trellion::testing {
namespace {

// p and q are the sketch's own points that tests select to match a tool's two point givens. The
// helpers build tools by hand, select the givens and read back what playback left in the sketch.
class ToolPlaybackTest : public CustomToolTest {
  protected:
    void SetUp() override {
        CustomToolTest::SetUp();
        // The end pause waits on the clock: every reading moves it on 10 ms.
        setTimeSource([now = TimeValue{1000}]() mutable { return now += 10; }, 1000);
        p = freePointInSketch(100, 100);
        q = freePointInSketch(300, 100);
    }
    // Playback is ended and the current tool cleared first, because the base fixture then disposes
    // of the sketch and tools that both refer to.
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
        // installToolArrays takes the complete lists, so the tool's existing givens are copied
        // out, extended and installed again. The givens hold the first places: A is 0 and B is 1.
        std::vector<GObj*> objects(toolObjectArray(*tool).begin(), toolObjectArray(*tool).end());
        std::vector<ToolGivenGenus> givens(toolGivenList(*tool).begin(), toolGivenList(*tool).end());
        GObj* side = constructInSketch(constraint::Segment, {objects[0], objects[1]});
        setGObjHidden(side, kHiddenByUser, false);
        objects.push_back(side);
        objects.push_back(constructInSketch(constraint::Midpoint, {side}));
        if (longer) {
            // Index 3 is the midpoint: A, B, the side and M hold 0 to 3. The new segment takes
            // place 4.
            objects.push_back(constructInSketch(constraint::Segment, {objects[0], objects[3]}));
        }
        EXPECT_EQ(installToolArrays(tool, objects, givens), 0);
        return tool;
    }
    void stepWith(Sketch* tool) {
        // The sketch is made current first because selecting names no sketch. The selection is
        // added to, not replaced, so a test that plays twice has to deselect in between.
        setCurrentSketch(sketch);
        setCurrentTool(nullptr, tool);
        selectGObj(p);
        selectGObj(q);
    }
    // Lists types in the order of the selection chain, which need not be the order of building:
    // the longer ladder ends as segment, midpoint although its midpoint is built first.
    std::vector<ConstraintId> selectedConstraints() const {
        std::vector<ConstraintId> types;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
            types.push_back(obj->constraint);
        }
        return types;
    }
    // New objects join the end of the sketch's list, so this is the one the latest step built. It
    // is null when the sketch is empty.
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
    // The next step is an index into the tool's objects, givens included. A and B are 0 and 1 and
    // the side just built is 2, so 3, the midpoint, is next.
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
    // Two steps built objects 2 and 3, so the last segment, object 4, is still to come and
    // playback keeps running.
    ASSERT_EQ(toolPlaybackNextStep(), 4);

    // An argument of 1 undoes and 0 redoes. Playback has to follow the undo list in both
    // directions, or the next step would build an object twice or leave one out.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(toolPlaybackNextStep(), 3);
    EXPECT_EQ(savedObjectRecords(sketch), oneStep);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(toolPlaybackNextStep(), 4) << "redo moves it on again";
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedObjectRecords(sketch), oneStep);

    // This takes back the first step, so no step is left to continue from and playback ends.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_FALSE(toolPlaybackRunning());
    EXPECT_EQ(savedObjectRecords(sketch), before);
}

TEST_F(ToolPlaybackTest, AllStepsRunsToTheEnd) {
    stepWith(ladderTool(true));
    runToolPlayback(true);
    EXPECT_FALSE(toolPlaybackRunning());
    // The hidden side AB is missing here: it is an intermediate object, not a result.
    EXPECT_EQ(selectedConstraints(),
              (std::vector<ConstraintId>{constraint::Segment, constraint::Midpoint}));
}

TEST_F(ToolPlaybackTest, DeletingWhileSteppingAsksAndNoChangesNothing) {
    stepWith(ladderTool(true));
    runToolPlayback(false);
    const std::string stepped = savedObjectRecords(sketch);
    // Answering No must leave the playback running and the sketch as it was; the caller reads the
    // false result as leave refused.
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

TEST_F(ToolPlaybackTest, IntermediatesBlinkBeforeTheyHideUnlessADeletionWaits) {
    struct Blink {
        std::vector<GObj*> objects;
        int style = -1;
        std::function<void()> then;
    };
    // Static so that the replacement hook below can reach it without capturing anything.
    static Blink blink;
    blink = {};
    // The services are global, so the real hook is kept and put back at the end of the test.
    const auto realBlink = buttonServices().blinkObjects;
    buttonServices().blinkObjects = [](GObj* const* objects, int count, int style, bool,
                                       std::function<void()> then) {
        blink = {std::vector<GObj*>(objects, objects + count), style, std::move(then)};
    };
    // All Steps to the end: the side blinks from the middle up, shown until
    // the blink is over.
    stepWith(ladderTool(true));
    runToolPlayback(true);
    EXPECT_FALSE(toolPlaybackRunning());
    ASSERT_EQ(blink.objects.size(), 1U);
    GObj* side = blink.objects[0];
    EXPECT_EQ(side->constraint, constraint::Segment);
    EXPECT_EQ(blink.style, 1);
    EXPECT_EQ(side->hidden, kShown);
    const std::vector<ConstraintId> selected = selectedConstraints();
    EXPECT_EQ(std::count(selected.begin(), selected.end(), constraint::Segment), 1)
        << "only the last segment is selected, not the blinking side";
    // The captured continuation is called by hand, which plays the part of the blink coming to its
    // end. Hiding must wait for this call.
    blink.then();
    EXPECT_EQ(side->hidden, kHiddenByUser);

    // A deletion waiting on the end hides the side at once: it may delete it.
    blink = {};
    // The first run left its results selected, and they would otherwise be offered as givens along
    // with p and q.
    deselectAll();
    stepWith(currentScriptTool());
    runToolPlayback(false);
    // The second of three steps. Stopping here leaves the last segment unbuilt, so the midpoint is
    // the newest object and the side stands just before it.
    runToolPlayback(false);
    alerts->questionAnswer = kAlertButtonYes;
    EXPECT_TRUE(confirmStopToolPlayback());
    EXPECT_TRUE(blink.objects.empty());
    EXPECT_EQ(last()->constraint, constraint::Midpoint);
    EXPECT_EQ(last()->previous->constraint, constraint::Segment);
    EXPECT_EQ(last()->previous->hidden, kHiddenByUser);
    buttonServices().blinkObjects = realBlink;
}

TEST_F(ToolPlaybackTest, ASelectionThatLacksAGivenDoesNotStart) {
    setCurrentSketch(sketch);
    setCurrentTool(nullptr, ladderTool(false));
    // The tool needs two points and one is selected. Nothing may be built, not even partly, so the
    // saved text stays the same.
    selectGObj(p);
    const std::string before = savedObjectRecords(sketch);
    runToolPlayback(false);
    EXPECT_FALSE(toolPlaybackRunning());
    EXPECT_EQ(savedObjectRecords(sketch), before);
}

// What the display saw at each refresh while stepping: the next step and
// whether anything was selected.
struct RefreshSeen {
    int next;
    bool selected;
};
// Kept outside the fixture because the redraw hook captures nothing and so cannot reach a member.
std::vector<RefreshSeen>& refreshesSeen() {
    static std::vector<RefreshSeen> seen;
    return seen;
}

class ToolPlaybackRefreshTest : public ToolPlaybackTest {
  protected:
    void SetUp() override {
        ToolPlaybackTest::SetUp();
        redrawWas = modelServices().requestViewRedraw;
        refreshesSeen().clear();
        modelServices().requestViewRedraw = [](Sketch* target, bool) {
            // Redraws outside a playback report a negative next step and are left out, as are
            // those without a sketch.
            const int next = toolPlaybackNextStep();
            if (next >= 0 && target != nullptr) {
                refreshesSeen().push_back({next, target->firstSelected != nullptr});
            }
        };
    }
    void TearDown() override {
        // Restored before the base TearDown, so redraws caused by ending the playback go to the
        // original hook.
        modelServices().requestViewRedraw = redrawWas;
        ToolPlaybackTest::TearDown();
    }
    // Givens A and B, then `steps` distinct steps: a segment from A to the
    // last point, its midpoint, and so on.
    Sketch* chainTool(int steps) {
        Sketch* tool = handMadeTool({genus::Point, genus::Point});
        CurrentSketchScope scope(tool);
        std::vector<GObj*> objects(toolObjectArray(*tool).begin(), toolObjectArray(*tool).end());
        std::vector<ToolGivenGenus> givens(toolGivenList(*tool).begin(), toolGivenList(*tool).end());
        GObj* end = objects[1];
        // Even rounds add a segment from A to the current end, and odd rounds add that segment's
        // midpoint, which becomes the new end. The end moves halfway to A each time, so no step
        // repeats an earlier one.
        for (int i = 0; i < steps; ++i) {
            if (i % 2 == 0) {
                objects.push_back(constructInSketch(constraint::Segment, {objects[0], end}));
            } else {
                end = constructInSketch(constraint::Midpoint, {objects.back()});
                objects.push_back(end);
            }
        }
        EXPECT_EQ(installToolArrays(tool, objects, givens), 0);
        return tool;
    }
    void (*redrawWas)(Sketch*, bool) = nullptr;
};

// All Steps refreshes after every step until the next step passes 99, then
// every 2nd step, every 3rd, and so on; a tool of more than 99 objects
// selects nothing on the way (its results are selected at the end).
TEST_F(ToolPlaybackRefreshTest, AllStepsRefreshesLessOftenInLongTools) {
    struct Case {
        int objects;
        std::vector<int> refreshedAt;
        bool selectsOnTheWay;
    };
    std::vector<int> shortRun;
    // The first step builds object 2, so the first refresh sees 3. With 40 objects the last index
    // is 39; the refresh at 40 belongs to the ending and is filtered out below.
    for (int next = 3; next < 40; ++next) {
        shortRun.push_back(next);
    }
    std::vector<int> longRun;
    for (int next = 3; next <= 100; ++next) {
        longRun.push_back(next);
    }
    // Past 99 the gaps grow by one each time: 100 + 2 is 102, + 3 is 105, + 4 is 109, and so on up
    // to 135 + 9, which is 144. The next would be 154, beyond the 150 objects.
    for (const int next : {102, 105, 109, 114, 120, 127, 135, 144}) {
        longRun.push_back(next);
    }
    for (const Case& c : {Case{40, shortRun, true}, Case{150, longRun, false}}) {
        SCOPED_TRACE(c.objects);
        // The object count of a case includes the two givens, so the chain gets two steps fewer.
        Sketch* tool = chainTool(c.objects - 2);
        stepWith(tool);
        // Drops what the earlier case recorded, so that the comparison covers this run alone.
        refreshesSeen().clear();
        runToolPlayback(true);
        EXPECT_FALSE(toolPlaybackRunning());
        std::vector<int> refreshedAt;
        for (const RefreshSeen& seen : refreshesSeen()) {
            // Refreshes at or past the object count come from the ending, when the results are
            // already selected, and would upset the check on the selection.
            if (seen.next < c.objects) {
                refreshedAt.push_back(seen.next);
                EXPECT_EQ(seen.selected, c.selectsOnTheWay) << "at step " << seen.next;
            }
        }
        EXPECT_EQ(refreshedAt, c.refreshedAt);
        EXPECT_NE(sketch->firstSelected, nullptr) << "the results are selected at the end";
        setCurrentTool(nullptr, nullptr);
        deselectAll();
    }
}

// A step that does not exist warns once per playback, on Next Step only.
TEST_F(ToolPlaybackTest, AMissingStepWarnsOncePerPlaybackOnNextStepOnly) {
    // Givens A, B, C, D; segments AB and CD, their crossing X, segment XA.
    Sketch* tool = handMadeTool({genus::Point, genus::Point, genus::Point, genus::Point});
    {
        CurrentSketchScope scope(tool);
        std::vector<GObj*> objects(toolObjectArray(*tool).begin(), toolObjectArray(*tool).end());
        std::vector<ToolGivenGenus> givens(toolGivenList(*tool).begin(), toolGivenList(*tool).end());
        GObj* ab = constructInSketch(constraint::Segment, {objects[0], objects[1]});
        GObj* cd = constructInSketch(constraint::Segment, {objects[2], objects[3]});
        GObj* crossing = constructInSketch(constraint::Intersection, {ab, cd});
        // The order matters: the crossing needs both segments before it, and the last segment
        // needs the crossing.
        objects.insert(objects.end(),
                       {ab, cd, crossing, constructInSketch(constraint::Segment, {crossing, objects[0]})});
        ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
    }
    // Two parallel segments: the crossing and what hangs on it do not exist.
    GObj* c = freePointInSketch(100, 300);
    GObj* d = freePointInSketch(300, 300);
    const auto warnings = [&] {
        int count = 0;
        for (const auto& question : alerts->questions) {
            count += question.title == u"Step-By-Step Warning" ? 1 : 0;
        }
        return count;
    };
    for (const bool allSteps : {false, true}) {
        SCOPED_TRACE(allSteps ? "All Steps" : "Next Step");
        alerts->questions.clear();
        setCurrentSketch(sketch);
        setCurrentTool(nullptr, tool);
        deselectAll();
        for (GObj* obj : {p, q, c, d}) {
            selectGObj(obj);
        }
        // Next Step needs one call for each of the four steps, while All Steps is done after the
        // first. The first call has to be let through because playback is not yet running.
        for (int step = 0; step < 4 && (step == 0 || toolPlaybackRunning()); ++step) {
            runToolPlayback(allSteps);
        }
        EXPECT_FALSE(toolPlaybackRunning());
        // Two steps lack their object, the crossing and the segment on it, yet Next Step warns
        // once. All Steps passes over both in silence.
        EXPECT_EQ(warnings(), allSteps ? 0 : 1);
        setCurrentTool(nullptr, nullptr);
    }
}

// A coordinate-system given takes the marked system, else the best other
// one, and one is made when the sketch has none.
TEST_F(ToolPlaybackTest, ACoordinateSystemGivenIsTakenOrMade) {
    // The round without a system comes first, because its playback leaves one in the sketch that
    // the two rounds share.
    for (const bool systemExists : {false, true}) {
        SCOPED_TRACE(systemExists ? "an existing system" : "none yet");
        GObj* existing = nullptr;
        if (systemExists) {
            bool made = false;
            existing = chooseCoordSys({}, true, &made, false);
            ASSERT_NE(existing, nullptr);
        }
        // Givens: the system, A and B; one step, the segment AB.
        Sketch* tool = handMadeTool({genus::CoordSys, genus::Point, genus::Point}, {true, false, false});
        {
            CurrentSketchScope scope(tool);
            std::vector<GObj*> objects(toolObjectArray(*tool).begin(), toolObjectArray(*tool).end());
            std::vector<ToolGivenGenus> givens(toolGivenList(*tool).begin(), toolGivenList(*tool).end());
            // The system is object 0, so A and B have moved to 1 and 2.
            objects.push_back(constructInSketch(constraint::Segment, {objects[1], objects[2]}));
            ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
        }
        // Just p and q are selected, so the system given has to be supplied by the playback
        // itself. The tool has one step, so a single Next Step also finishes it.
        stepWith(tool);
        runToolPlayback(false);
        EXPECT_FALSE(toolPlaybackRunning());
        ASSERT_NE(sketch->firstSelected, nullptr);
        EXPECT_EQ(sketch->firstSelected->constraint, constraint::Segment);
        GObj* system = chooseCoordSys({}, false, nullptr, false);
        ASSERT_NE(system, nullptr);
        if (systemExists) {
            EXPECT_EQ(system, existing);
        }
        setCurrentTool(nullptr, nullptr);
        deselectAll();
    }
}

// Builds a function from text or, when given another function, a derivative with that function as
// its parent. The derivative's text is what the caller supplies; it is not worked out here.
// Returns null when something could not be made.
GObj* functionOf(std::string_view text, GObj* of = nullptr) {
    std::vector<ExprToken> tokens = tokensOf(text);
    StagedExpression staged;
    // The staged expression points into the token vector and does not own it, so the vector has to
    // live until the object has been created.
    staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    ListRef parents = 0;
    if (of != nullptr && listAppendPointer(&parents, of) == 0) {
        return nullptr;
    }
    GObj* made = of == nullptr
                     ? createExpressionObject(constraint::Function, genus::Function, &staged, 0)
                     : createExpressionObject(constraint::Derivative_C, genus::ExactDerivative,
                                              &staged, parents);
    if (made != nullptr) {
        // Computed at once, so that a derivative built on this function finds its parent ready.
        recomputeGObj(made, nullptr, false);
    }
    return made;
}

// Derivatives that a step derives anew from the selected function are
// derived again exactly: after each Next Step and when the playback ends.
TEST_F(ToolPlaybackTest, DerivativesMadeByStepsAreDerivedAgainExactly) {
    // Given f(x) = x^2; steps f' and f''.
    Sketch* tool = kept(newSketch(nullptr));
    {
        CurrentSketchScope scope(tool);
        GObj* square = functionOf("x^2");
        ASSERT_NE(square, nullptr);
        // The tool stores 2*x and 2, the derivatives of its own x^2. Copied unchanged to another
        // function, they would be wrong.
        GObj* first = functionOf("2*x", square);
        ASSERT_NE(first, nullptr);
        GObj* second = functionOf("2", first);
        ASSERT_NE(second, nullptr);
        const std::vector<GObj*> objects{square, first, second};
        const std::vector<ToolGivenGenus> givens{{square, genus::Function}};
        ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
    }
    setCurrentSketch(sketch);
    // A different function from the tool's given, so that derivatives taken over as text can be
    // told from ones derived again.
    GObj* cube = functionOf("x^3");
    ASSERT_NE(cube, nullptr);
    setCurrentTool(nullptr, tool);
    selectGObj(cube);

    const auto valueAtTwo = [](GObj* function) {
        double value = 0;
        EXPECT_EQ(evaluateFunctionAt(function, &value, 2.0), 1);
        return value;
    };
    runToolPlayback(false);
    ASSERT_TRUE(toolPlaybackRunning());
    GObj* first = last();
    ASSERT_EQ(first->constraint, constraint::Derivative_C);
    EXPECT_EQ(first->genus, genus::ExactDerivative) << "derived again after the step";
    // For x^3 the first derivative is 3x^2, which is 12 at 2. The tool's own 2*x would give 4.
    EXPECT_DOUBLE_EQ(valueAtTwo(first), 12.0);

    runToolPlayback(false);
    EXPECT_FALSE(toolPlaybackRunning());
    GObj* second = last();
    ASSERT_EQ(second->constraint, constraint::Derivative_C);
    EXPECT_EQ(second->genus, genus::ExactDerivative) << "derived again at the end";
    // The second derivative is 6x, again 12 at 2, where the tool's stored text would give 2. It
    // rests on the first derivative, so that one must already have been derived from the cube.
    EXPECT_DOUBLE_EQ(valueAtTwo(second), 12.0);
}

}  // namespace
}  // namespace trellion::testing
