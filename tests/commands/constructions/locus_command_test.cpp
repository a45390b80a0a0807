// The Locus item and command: predicate 0 schedules the idle check, the
// check corrects the items, and handler 10 builds the locus it found.
#include <vector>

#include "../undo_test_support.h"
#include "commands/commands_state.h"
#include "commands/constructions/locus_check.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "commands/undo/undo_list.h"
#include "compute/parameters/parameters.h"
#include "core/tasks/task_list.h"
#include "document/open_document/page_switching.h"
#include "interact/interact_services.h"
#include "model/constraints/constraint.h"
#include "model/objects/object_kind.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

// Drives the Locus item from selection to built object. Evaluating row 21 starts a check whose
// state lives in commandsState(), idle passes carry it forward, and the command handler builds
// from what it found. The figure is a chain: a point on a circle, a segment from it to a free
// point, and that segment's midpoint, so moving the first point moves the last. A test must select
// before it evaluates the row, because the check belongs to the selection it was started for.
class LocusCommandTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        setCurrentSketch(sketch);
        activateFrontSketch();
        circle = constructInSketch(constraint::CircleFromTwoPoints,
                                   {freePointInSketch(200, 200), freePointInSketch(250, 200)});
        driver = constructInSketch(constraint::PointOnPath, {circle});
        other = freePointInSketch(100, 100);
        joining = constructInSketch(constraint::Segment, {driver, other});
        traced = constructInSketch(constraint::Midpoint, {joining});
    }
    void TearDown() override {
        // The hook outlives a single test, so it is cleared here; the mode 2 test begins by
        // relying on its absence.
        interactServices().openProperties = nullptr;
        dropFrontSketch();
        UndoTest::TearDown();
    }
    static void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) {
            selectGObj(obj);
        }
    }
    // Row 21 as a refresh evaluates it, which schedules the check.
    static int locusEntry() {
        // The census summarises the current selection for the evaluator, so it has to be taken
        // again after every selection change.
        computeSelectionCensus();
        int entry = getCommandEntry(21);
        if (entry < 0) {
            entry = newCommandEntry({.kind = 0, .menu = 1, .position = 21}, 21);
        }
        evaluateCommandEntryNow(entry);
        return entry;
    }
    static void runIdlePasses() {
        // The cap of 20 passes turns a check that never finishes into a failed expectation instead
        // of a hung test.
        for (int i = 0; i < 20 && idleTaskWaiting(); ++i) {
            runDueTasks();
        }
    }
    // Follows the sketch's own list, where new objects are appended, so back() is the newest one.
    std::vector<GObj*> objects() const {
        std::vector<GObj*> out;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            out.push_back(obj);
        }
        return out;
    }
    static std::vector<GObj*> parentsOf(GObj* obj) {
        std::vector<GObj*> out;
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            out.push_back(parent);
        }
        return out;
    }

    GObj* circle = nullptr;
    GObj* driver = nullptr;
    GObj* other = nullptr;
    GObj* joining = nullptr;
    GObj* traced = nullptr;
};

TEST_F(LocusCommandTest, APointOnACircleAndAPointMadeFromItGiveOneLocusWithOneUndoStep) {
    select({driver, traced});
    const int entry = locusEntry();
    EXPECT_TRUE(commandsState().locusCheck.active);
    runIdlePasses();
    EXPECT_FALSE(commandsState().locusCheck.active);
    EXPECT_TRUE(commandsState().locusCheck.valid);
    EXPECT_NE(commandEntryAt(entry)->enabled, 0);
    EXPECT_EQ(commandEntryAt(entry)->text, 44);

    const int before = undoCount();
    const std::size_t count = objects().size();
    ASSERT_EQ(commandHandler(handler_slot::Locus)(0), 0);
    ASSERT_EQ(objects().size(), count + 1);
    GObj* locus = objects().back();
    EXPECT_EQ(locus->constraint, constraint::GeomLocus);
    EXPECT_EQ(locus->kind, kind::Sampler);
    // The traced point comes first, then the path and the driver, then the objects that lead from
    // the driver to the traced point, each after the one it depends on. That chain ends with the
    // traced point itself, which is why it is listed twice.
    EXPECT_EQ(parentsOf(locus), (std::vector<GObj*>{traced, circle, driver, joining, traced}));
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(sketch->firstSelected, locus);
    EXPECT_EQ(locus->nextSelected, nullptr);

    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(objects().size(), count);
}

TEST_F(LocusCommandTest, WithoutALocusTheCommandAlertsAndAChangedSelectionDisablesTheItem) {
    RecordingAlertPresenter alerts;
    // The free point lies on no path and the circle is not built from it, so there is nothing to
    // drive and nothing to trace.
    select({other, circle});
    locusEntry();
    runIdlePasses();
    const std::size_t count = objects().size();
    // The handler returns 0 here too, so only the alert and the unchanged object count show that
    // no locus was built.
    ASSERT_EQ(commandHandler(handler_slot::Locus)(0), 0);
    EXPECT_EQ(objects().size(), count);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, u"That selection does not define a locus.");

    // The check's next step after a selection change ends it and disables
    // the item it was asked for.
    select({driver, traced});
    const int entry = locusEntry();
    // The item is already enabled while the check is still pending; a failed check has to disable
    // it afterwards.
    ASSERT_TRUE(isCommandEntryEnabled(entry));
    select({driver});
    LocusCheckState& check = commandsState().locusCheck;
    // The step is called directly, without the idle tasks. It returns 1 while there is more to do
    // and 0 once the check has ended.
    EXPECT_EQ(locusCheckStep(&check, 0), 0);
    EXPECT_EQ(commandEntryAt(entry)->enabled, 0);
    EXPECT_FALSE(check.valid);
}

// A check begun in one sketch holds that sketch's objects: once another
// sketch is activated it ends without reading them, even when the other
// sketch's selection counter happens to be the same, and the command finds
// no locus from it.
TEST_F(LocusCommandTest, AnotherActivatedSketchEndsTheCheck) {
    select({driver, traced});
    locusEntry();
    LocusCheckState& check = commandsState().locusCheck;
    ASSERT_TRUE(check.active);
    ASSERT_EQ(locusCheckStep(&check, 0), 1);  // the candidates, from this sketch
    Sketch* second = newSketch(nullptr);
    ASSERT_NE(second, nullptr);
    setCurrentSketch(second);
    activateFrontSketch();
    // With equal counters, a comparison of selection counters alone would take the check for
    // current, so the change of sketch has to be noticed by itself.
    second->selectionCounter = sketch->selectionCounter;
    check.drivers.assign(1, nullptr);  // read, the check would crash here
    EXPECT_EQ(locusCheckStep(&check, 0), 0);
    EXPECT_FALSE(check.valid);
    EXPECT_FALSE(finishLocusCheck());
    // The second sketch is no longer front or current when it is freed, and the fixture's own
    // sketch is put back so that TearDown finds the state SetUp left.
    dropFrontSketch();
    setCurrentSketch(sketch);
    freeSketch(second);
    activateFrontSketch();
}

TEST_F(LocusCommandTest, ModeTwoWaitsForThePropertiesSheetAndCancelLeavesNoObject) {
    // Mode 2 needs the properties sheet, so without a hook to open it the handler reports that it
    // cannot run.
    EXPECT_FALSE(commandHandlerCanRun(handler_slot::Locus, 2));
    // Static locals can be used by a lambda without a capture, so the hook records the page and
    // reads its answer through them.
    static int sheetPage = 0;
    static bool sheetAnswer = false;
    interactServices().openProperties = [](GObj*, int page) {
        sheetPage = page;
        return sheetAnswer;
    };
    EXPECT_TRUE(commandHandlerCanRun(handler_slot::Locus, 2));

    select({driver, traced});
    locusEntry();
    const std::size_t count = objects().size();
    const int before = undoCount();
    // No idle passes run before the handler in this test, so the handler has to complete the
    // pending check itself.
    ASSERT_EQ(commandHandler(handler_slot::Locus)(2), 0);
    EXPECT_EQ(sheetPage, 4);
    EXPECT_EQ(objects().size(), count);
    EXPECT_EQ(undoCount(), before);

    sheetAnswer = true;
    // Selecting and evaluating again gives the second run its own check, independent of what the
    // cancelled run left behind.
    select({driver, traced});
    locusEntry();
    ASSERT_EQ(commandHandler(handler_slot::Locus)(2), 0);
    // The count was taken before the cancelled run, so exactly one more object also shows that the
    // cancelled locus did not stay in the sketch.
    EXPECT_EQ(objects().size(), count + 1);
    EXPECT_EQ(undoCount(), before + 1);
}

}  // namespace
}  // namespace trellion::testing
