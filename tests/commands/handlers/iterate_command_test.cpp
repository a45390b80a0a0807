// The Iterate command with a scripted dialog: which selected objects become
// pre-images and the alerts when they cannot, the maps and the number of
// iterations, the status texts, and what OK and Cancel leave in the sketch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../undo_test_support.h"
#include "commands/constructions/construction_programs.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/state_programs/selection_predicates.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iterate_command.h"
#include "compute/iteration/iterate_setup.h"
#include "compute/iteration/iteration_map.h"
#include "compute/parameters/parameters.h"
#include "core/text/string_groups.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/preferences.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"
#include "support/token_rows.h"

namespace trellion::testing {
namespace {

// Drives iterateCommand with a dialog the tests script, on a fixture sketch of a segment from a to
// c and its midpoint. A test selects objects, may store a script, and calls the command; if the
// command opens the dialog, runIterate hands the live IterateSetup to the script, whose return
// value ends it as OK (1) or Cancel (2). Expectations inside a script are reached only when the
// dialog opens, which is what the checks of dialog.runs secure. Two tests fill an IterateSetup by
// hand instead.
class ScriptedIterateDialog final : public IterateDialogs {
  public:
    int runIterate(IterateSetup& setup, int) override {
        // The count and the pre-images are taken before the script can change the setup, so a test
        // can check them after the command has returned. Without a script the answer is Cancel.
        ++runs;
        preImages = setup.preImages;
        return script ? script(setup) : 2;
    }
    std::function<int(IterateSetup&)> script;
    std::vector<GObj*> preImages;
    int runs = 0;
};

// Transform > Iterate… and Iterate to Depth….
constexpr int kIterateRow = 118;

std::u16string text17(int item) {
    return std::u16string(groupStringView(17, item));
}

// The message of an alert as the alert table gives it.
std::u16string alertMessage(int item) {
    return std::u16string(groupStringView(9, item));
}

class IterateCommandTest : public UndoTest {
  protected:
    // The segment has no field of its own, yet it matters: with a as the pre-image, both the
    // segment and the midpoint are made from it, while c is not.
    void SetUp() override {
        UndoTest::SetUp();
        setIterateDialogs(&dialog);
        a = freePointInSketch(100, 100);
        c = freePointInSketch(200, 100);
        midpoint = constructInSketch(constraint::Midpoint, {constructInSketch(constraint::Segment, {a, c})});
    }
    // The command was given the address of a member, so it is taken back before the fixture is
    // destroyed.
    void TearDown() override {
        setIterateDialogs(nullptr);
        UndoTest::TearDown();
    }
    // Objects are selected in the order given, and that order counts: Iterate to Depth takes its
    // depth from the first one.
    static void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
    }
    // Returns a copy in selection order, so a caller may deselect objects while going through it.
    std::vector<GObj*> selection() const {
        std::vector<GObj*> out;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) out.push_back(obj);
        return out;
    }

    ScriptedIterateDialog dialog;
    RecordingAlertPresenter alerts;
    GObj* a = nullptr;
    GObj* c = nullptr;
    GObj* midpoint = nullptr;
};

TEST_F(IterateCommandTest, APointMadeFromAnotherSelectedPointIsDroppedWithAnAlert) {
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {a, c});
    GObj* onCircle = constructInSketch(constraint::PointOnPath, {circle});
    // The point on the circle depends on a through the circle, so only a can stay a pre-image. The
    // alert does not stop the command; the dialog still opens with what is left.
    select({a, onCircle});
    iterateCommand(0);
    ASSERT_EQ(dialog.runs, 1);
    EXPECT_EQ(dialog.preImages, std::vector<GObj*>{a});
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, alertMessage(114));
}

TEST_F(IterateCommandTest, NothingDependingOnThePreImagesGivesTheAlertOfTheirKind) {
    struct Case {
        const char* what;
        bool point;
        bool value;
        int message;
    };
    const Case cases[] = {
        {"points", true, false, 110},
        {"values", false, true, 111},
        {"both", true, true, 112},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The recorder outlives each round, so without this the second round would count two
        // alerts.
        alerts.alerts.clear();
        deselectAll();
        // A fresh point is needed here, since the fixture's a has a segment and a midpoint hanging
        // from it and would open the dialog.
        if (k.point) selectGObj(freePointInSketch(300, 300));
        if (k.value) selectGObj(newParameterFromValue(2));
        iterateCommand(0);
        EXPECT_EQ(dialog.runs, 0);
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].message, alertMessage(k.message));
    }
}

TEST_F(IterateCommandTest, ASecondMapLowersTheIterationsToThreeAndTheMaximumToTwenty) {
    select({a});
    dialog.script = [&](IterateSetup& setup) {
        EXPECT_EQ(setup.status, text17(62));
        // Held by reference, so the checks below read what each dialog update has written.
        IterateOptionRecord& iterations = setup.records[iterate_record::Iterations];
        EXPECT_EQ(iterations.value, 3);
        EXPECT_EQ(iterations.maximum, globalPreferences().maxIterationSamples);
        // Ten is below the later maximum of 20, so finding 3 after the second map shows that the
        // value was lowered on its own account and not just cut to the maximum.
        iterations.value = 10;
        EXPECT_TRUE(setIterateDialogOption(setup, iterate_option::AddMap));
        iterateDialogUpdate(setup);
        EXPECT_EQ(setup.maps.size(), 2u);
        EXPECT_EQ(setup.maps[0][0], a) << "the unassigned image is given its pre-image";
        EXPECT_EQ(setup.selectedMap, 1);
        EXPECT_EQ(iterations.value, 3);
        EXPECT_EQ(iterations.maximum, 20);
        EXPECT_TRUE(setIterateDialogOption(setup, iterate_option::RemoveMap));
        iterateDialogUpdate(setup);
        EXPECT_EQ(setup.maps.size(), 1u);
        EXPECT_EQ(iterations.maximum, globalPreferences().maxIterationSamples);
        // With one map left, removing is switched off, so the table keeps at least one.
        EXPECT_FALSE(setup.records[iterate_record::RemoveMap].enabled());
        return 2;
    };
    iterateCommand(0);
    EXPECT_EQ(dialog.runs, 1);
}

TEST_F(IterateCommandTest, AMapEqualToThePreImagesOrToAnEarlierMapCountsNot) {
    IterateSetup setup;
    setup.preImages = {a, c};
    struct Case {
        const char* what;
        std::vector<std::vector<GObj*>> maps;
        std::int32_t expected;
    };
    // An unassigned image stands for its own pre-image. In the fourth case {midpoint, nullptr}
    // therefore means {midpoint, c}, the same as the second map, and one map is counted.
    const Case cases[] = {
        {"unassigned", {{nullptr, nullptr}}, 0},
        {"the pre-images themselves", {{a, c}}, 0},
        {"one image", {{midpoint, nullptr}}, 1},
        {"the same images twice", {{midpoint, nullptr}, {midpoint, c}}, 1},
        {"two different maps", {{midpoint, nullptr}, {c, a}}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setup.maps = k.maps;
        // Starts at a number no case expects, so a count that was never written shows up.
        std::int32_t maps = -1;
        const std::vector<GObj*> pairs = iterateMapPairs(setup, &maps);
        EXPECT_EQ(maps, k.expected);
        // The pairs begin with the two pre-images, followed by two images for each map that
        // counts: two maps give 2 * (2 + 1) = 6 entries, with the first map's images from index 2.
        // The assertion also guards the indexing below.
        ASSERT_EQ(pairs.size(), static_cast<std::size_t>(2 * (k.expected + 1)));
        EXPECT_EQ(pairs[0], a);
        if (k.expected > 0) {
            EXPECT_EQ(pairs[2], midpoint);
        }
    }
    // A map that counts for nothing yields no preview object, only the status text.
    setup.maps = {{nullptr, nullptr}};
    rebuildIteratePreview(setup, false);
    EXPECT_EQ(setup.preview, nullptr);
    EXPECT_EQ(setup.status, u"Iterating this mapping produces no new images.");
}

TEST_F(IterateCommandTest, TheDialogsCommandsMoveAboutTheTableAndKeepTheirBounds) {
    select({a, c});
    dialog.script = [&](IterateSetup& setup) {
        EXPECT_EQ(setup.preImages.size(), 2u);
        IterateOptionRecord& iterations = setup.records[iterate_record::Iterations];
        iterations.value = iterations.maximum;
        // The option answers false when it changed nothing, here and at the lower bound of 1.
        EXPECT_FALSE(setIterateDialogOption(setup, iterate_option::MoreIterations));
        EXPECT_EQ(iterations.value, iterations.maximum) << "at the maximum \"+\" changes nothing";
        iterations.value = 1;
        EXPECT_FALSE(setIterateDialogOption(setup, iterate_option::FewerIterations));
        EXPECT_EQ(iterations.value, 1);
        EXPECT_TRUE(setIterateDialogOption(setup, iterate_option::Up));
        EXPECT_EQ(setup.selectedRow, 1) << "up from the first row wraps";
        EXPECT_EQ(selection(), std::vector<GObj*>{setup.preImages[1]}) << "the selected pre-image is the selection";
        setIterateDialogOption(setup, iterate_option::NextCell);
        EXPECT_EQ(setup.selectedRow, 0);
        // The selection is back on row 0 after NextCell, so Down moves to row 1, the row whose
        // image is filled next and which Clear then empties.
        setIterateDialogOption(setup, iterate_option::Down);
        setup.maps[0][1] = midpoint;
        EXPECT_TRUE(setIterateDialogOption(setup, iterate_option::Clear));
        EXPECT_EQ(setup.maps[0][1], nullptr);
        EXPECT_FALSE(setIterateDialogOption(setup, iterate_option::Clear)) << "nothing left to clear";
        return 2;
    };
    iterateCommand(0);
    EXPECT_EQ(dialog.runs, 1);
}

TEST_F(IterateCommandTest, IterateToDepthTakesTheFirstSelectedValueAsItsDepth) {
    GObj* depth = newParameterFromValue(4);
    select({depth, a});
    dialog.script = [&](IterateSetup& setup) {
        EXPECT_EQ(setup.depthParameter, depth);
        EXPECT_EQ(setup.preImages, std::vector<GObj*>{a});
        // The depth comes from the parameter, so the number of iterations cannot be edited, and
        // asking for more only puts up a status text.
        EXPECT_FALSE(setup.records[iterate_record::Iterations].enabled());
        setIterateDialogOption(setup, iterate_option::MoreIterations);
        EXPECT_EQ(setup.status, text17(68));
        return 2;
    };
    iterateCommand(kIterateToDepth);
    EXPECT_EQ(dialog.runs, 1);
}

// Three parameters and a sum of them, as a Riemann sum's n, k and S: whatever
// the order, the first one selected is the depth, the others the pre-images
// in the order they were selected, and the menu row offers the command.
TEST_F(IterateCommandTest, EachSelectionOrderMakesItsFirstValueTheDepth) {
    GObj* n = newParameterFromValue(4);
    GObj* k = newParameterFromValue(1);
    GObj* s = newParameterFromValue(0);
    std::vector<ExprToken> sum = tokensOf("m0+m1+m2");
    StagedExpression staged;
    // The staged tokens point into the vector sum, which must stay alive and unchanged until the
    // object has been created from them.
    staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(sum.size()), sum.data()};
    ListRef parents = 0;
    for (GObj* parent : {n, k, s})
        listAppendPointer(&parents, parent);
    // The sum depends on all three parameters, so whichever one becomes the depth, the other two
    // still have something made from them. Without it the command would end in the alert for
    // values and open no dialog.
    GObj* total =
        createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
    ASSERT_NE(total, nullptr);
    recomputeGObj(total, nullptr, false);
    struct Case {
        const char* order;
        std::vector<GObj*> selected;
        GObj* depth;
        std::vector<GObj*> preImages;
    };
    const Case cases[] = {
        {"n, k, S", {n, k, s}, n, {k, s}},
        {"S, n, k", {s, n, k}, s, {n, k}},
        {"k, S, n", {k, s, n}, k, {s, n}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        deselectAll();
        for (GObj* obj : c.selected)
            selectGObj(obj);
        EXPECT_TRUE(selectionPredicate(15, kIterateRow));
        // Reset for each round, so that the check for one run applies to this order alone.
        dialog.runs = 0;
        // Here c is the loop's case and hides the fixture's point c. It is captured by reference,
        // so the script has to run within this round.
        dialog.script = [&](IterateSetup& setup) {
            EXPECT_EQ(setup.depthParameter, c.depth);
            EXPECT_EQ(setup.preImages, c.preImages);
            return 2;
        };
        iterateCommand(kIterateToDepth);
        EXPECT_EQ(dialog.runs, 1);
    }
    // A point selected first cannot be the depth: the row does not offer it.
    select({a, s});
    EXPECT_FALSE(selectionPredicate(15, kIterateRow));
    select({s, a});
    EXPECT_TRUE(selectionPredicate(15, kIterateRow));
}

TEST_F(IterateCommandTest, TheStatusTellsTheNumberOfIterationsOrThatMemoryRanShort) {
    select({a});
    dialog.script = [&](IterateSetup& setup) {
        assignIterateImage(setup, midpoint);
        EXPECT_NE(setup.preview, nullptr);
        EXPECT_EQ(setup.status, u"Number of iterations: 3.");
        return 2;
    };
    iterateCommand(0);
    // The first run was cancelled, so the second starts from the same sketch. The limit of 2 lies
    // below the 3 iterations the dialog begins with, which forces the value down to 2 and brings
    // up the memory text.
    globalPreferences().maxIterationSamples = 2;
    dialog.script = [&](IterateSetup& setup) {
        assignIterateImage(setup, midpoint);
        EXPECT_EQ(setup.status, u"There's not enough memory for more iterations.");
        EXPECT_EQ(setup.records[iterate_record::Iterations].value, 2);
        return 2;
    };
    iterateCommand(0);
    EXPECT_EQ(dialog.runs, 2);
}

TEST_F(IterateCommandTest, HoveringOverWhatCannotBeTakenSaysWhy) {
    GObj* other = freePointInSketch(400, 400);
    GObj* parameter = newParameterFromValue(1);
    IterateSetup setup;
    setup.preImages = {a};
    setup.maps = {{nullptr}};
    setup.promptKind = kIteratePointsPrompt;
    // The marks spread from the pre-images, so those are set first, and isIterateCandidate is
    // asked only after the marking.
    markIterationCandidates(setup);
    EXPECT_TRUE(isIterateCandidate(setup, midpoint));
    EXPECT_TRUE(isIterateCandidate(setup, a)) << "a pre-image may be an image";
    EXPECT_FALSE(isIterateCandidate(setup, other));
    // A point that is no candidate gets a reason of its own; a parameter, being no point at all,
    // gets the prompt to pick points again; hovering over nothing clears the status.
    iterateHoverPrompt(setup, other);
    EXPECT_EQ(setup.status, text17(69));
    iterateHoverPrompt(setup, parameter);
    EXPECT_EQ(setup.status, text17(62));
    iterateHoverPrompt(setup, nullptr);
    EXPECT_TRUE(setup.status.empty());
}

TEST_F(IterateCommandTest, CancelLeavesThePageAsItWasAndOkKeepsTheIterationSelected) {
    select({a});
    const std::string before = writtenPage();
    const int undoBefore = undoCount();
    dialog.script = [&](IterateSetup& setup) {
        assignIterateImage(setup, midpoint);
        // Shows that the map was really filled before Cancel, so the unchanged page below is not
        // just the result of an idle dialog.
        EXPECT_EQ(setup.maps[0][0], midpoint);
        return 2;
    };
    iterateCommand(0);
    EXPECT_EQ(writtenPage(), before);
    EXPECT_EQ(undoCount(), undoBefore);
    EXPECT_EQ(selection(), std::vector<GObj*>{a});

    dialog.script = [&](IterateSetup& setup) {
        assignIterateImage(setup, midpoint);
        // OK is given only if a preview exists. Otherwise the run is cancelled and the count of
        // images below fails.
        return setup.preview != nullptr ? 1 : 2;
    };
    iterateCommand(0);
    int images = 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) images += obj->kind == kind::IterateImage;
    EXPECT_EQ(images, 2) << "the images of the midpoint and the segment";
    EXPECT_EQ(undoCount(), undoBefore + 1);
    const std::vector<GObj*> selected = selection();
    ASSERT_FALSE(selected.empty());
    for (GObj* obj : selected) EXPECT_EQ(obj->kind, kind::IterateImage);
}

TEST_F(IterateCommandTest, TheKeptIterationsImagesAnswerTheMenuRowsTestsAndChangeDepth) {
    select({a});
    dialog.script = [&](IterateSetup& setup) {
        assignIterateImage(setup, midpoint);
        return 1;
    };
    iterateCommand(0);
    const std::vector<GObj*> images = selection();
    ASSERT_EQ(images.size(), 2u);
    GObj* map = iterationMapOf(images[0]);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(mapRecord(map).depth, 3);
    // Predicate 13: every selected object an image of a point.
    EXPECT_FALSE(selectionPredicate(13, 118)) << "the segment's image is selected too";
    // Leaves only the midpoint's image selected, found by its first parent. The loop goes through
    // a copy, so deselecting does not disturb it.
    for (GObj* image : images)
        if (listPointer<GObj>(image->parents, 0) != midpoint) deselectGObj(image);
    EXPECT_TRUE(selectionPredicate(13, 118));
    EXPECT_TRUE(selectionPredicate(14, 134));
    EXPECT_TRUE(selectionPredicate(14, 135));
    // Argument 0 deepens the iteration by one and 1 makes it shallower: 3 goes up to 4, then three
    // calls bring it down to 1.
    EXPECT_EQ(iterationsHandler(0), 0);
    EXPECT_EQ(mapRecord(map).depth, 4);
    EXPECT_EQ(iterationsHandler(1), 0);
    EXPECT_EQ(iterationsHandler(1), 0);
    EXPECT_EQ(iterationsHandler(1), 0);
    EXPECT_EQ(mapRecord(map).depth, 1);
    EXPECT_FALSE(selectionPredicate(14, 135)) << "an iteration of depth 1 cannot be made shallower";
    EXPECT_TRUE(selectionPredicate(14, 134));

    // Terminal Point (program 143): a point where the last image stands.
    GObj* terminal = runConstructionProgram(nullptr, 143);
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->constraint, constraint::PointTerminalIteration);
    EXPECT_NE(terminal->defined, 0);
    // A steps to the midpoint (150), so the midpoint's one image is halfway from 150 to C.
    EXPECT_DOUBLE_EQ(pointData(terminal).location.x, 175);
    EXPECT_DOUBLE_EQ(pointData(terminal).location.y, 100);
}

}  // namespace
}  // namespace trellion::testing
