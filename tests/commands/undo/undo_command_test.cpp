// The Undo and Redo items' texts and the timed Undo All / Redo All.
#include <string>

#include "../undo_test_support.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "commands/undo/undo_redo_command.h"
#include "compute/calculations/expression_object.h"
#include "compute/calculations/expression_redefinition.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/model_services.h"
#include "model/objects/hidden_state.h"
#include "support/manual_clock.h"
#include "support/token_rows.h"

namespace trellion::testing {
namespace {

// Checks the state and text of the Undo and Redo items straight from evalUndoRedoRow and
// formatUndoMenuText, and the timed replay of the whole history. The tests make real records by
// constructing, hiding and redefining, then replay them with OnUndoRedo. For Undo All and Redo All
// a ManualClock stands in for real time: the first step runs inside OnUndoRedo, and a later one
// runs when the test has advanced the clock and then called runDueTasks, in that order. The undo
// count shows how many steps were taken.
class UndoCommandTest : public UndoTest {
  protected:
    // `parameter` picks the side, 0 for Undo and 1 for Redo. The row supplies the text pattern,
    // and formatting fills in the name of the record that would be replayed.
    std::u16string itemText(int parameter, bool shift) {
        const UndoRowState row = evalUndoRedoRow(parameter, shift);
        return formatUndoMenuText(sketch, row.text, parameter);
    }
    // Three segments of a triangle as one construction.
    void constructTriangle() {
        // Set before the batch starts, since makeSide reads the points back through the context
        // pointer.
        points = {freePointInSketch(0, 0), freePointInSketch(100, 0), freePointInSketch(50, 80)};
        ASSERT_NE(makeGObjsWithUndo(3, true, false, makeSide, unmakeGObj, this, kDeriveNoun),
                  nullptr);
    }
    // Makes one side for the batch. It is static because the batch takes a callback with a context
    // pointer, through which the fixture comes back.
    static GObj* makeSide(int index, void* context, std::int16_t* status) {
        auto* self = static_cast<UndoCommandTest*>(context);
        ListRef parents = 0;
        listAppendPointer(&parents, self->points[static_cast<std::size_t>(index)]);
        // The remainder closes the triangle: side 0 joins points 0 and 1, side 2 joins points 2
        // and 0.
        listAppendPointer(&parents, self->points[static_cast<std::size_t>((index + 1) % 3)]);
        return newGObjOfConstraint(kShown, parents, constraint::Segment, nullptr, 0, true, false,
                                   status);
    }
    std::vector<GObj*> points;
};

TEST_F(UndoCommandTest, TextsNameTheRecordToReplay) {
    EXPECT_EQ(itemText(0, false), u"&Undo");
    EXPECT_FALSE(evalUndoRedoRow(0, false).enabled);
    constructTriangle();

    const UndoRowState undo = evalUndoRedoRow(0, false);
    EXPECT_TRUE(undo.enabled);
    EXPECT_EQ(undo.state, kUndoNamedState);
    EXPECT_EQ(undo.handler, 14);
    EXPECT_EQ(undo.argument, 0);
    EXPECT_EQ(itemText(0, false), u"&Undo Construct Segments");
    // Nothing to redo: the plain text, state 0.
    EXPECT_FALSE(evalUndoRedoRow(1, false).enabled);
    EXPECT_EQ(evalUndoRedoRow(1, false).state, 0);
    EXPECT_EQ(itemText(1, false), u"&Redo");

    // With shift the item no longer names a record, so the state drops to 0 and the argument alone
    // tells the handler to replay everything.
    const UndoRowState all = evalUndoRedoRow(0, true);
    EXPECT_EQ(itemText(0, true), u"&Undo All");
    EXPECT_EQ(all.argument, 0x200);
    EXPECT_EQ(all.state, 0);

    OnUndoRedo(0);
    EXPECT_EQ(itemText(1, false), u"&Redo Construct Segments");
    EXPECT_EQ(itemText(0, false), u"&Undo");

    // One hidden point: a singular noun; an inline name stands for the action.
    OnUndoRedo(1);
    setGObjHidden(points[0], kHiddenByUser, true);
    EXPECT_EQ(itemText(0, false), u"&Undo Hide Point");
    UndoName named;
    named.inlineText = u"Kite";
    named.noun = kNoNoun;
    // An empty payload is enough, as the text is made from the record's name; false pushes it
    // without performing it.
    std::byte* first = nullptr;
    pushUndoRecord(allocUndoRecord(named, 0, &first), false);
    EXPECT_EQ(itemText(0, false), u"&Undo Kite");
}

// Editing a definition is one step named by what it did, "Undo Edit ...",
// not the noun alone behind an empty action.
TEST_F(UndoCommandTest, ARedefinitionIsAnEdit) {
    // The staged tokens hold a pointer into this vector, so it has to outlive the call that
    // creates the object.
    std::vector<ExprToken> two = tokensOf("2");
    StagedExpression staged;
    staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(two.size()), two.data()};
    GObj* calculation =
        createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, 0);
    ASSERT_NE(calculation, nullptr);
    const std::vector<ExprToken> five = tokensOf("5");
    ExpressionRedefinition redefinition;
    redefinition.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(five.size()),
                           const_cast<ExprToken*>(five.data())};
    ASSERT_EQ(redefineObject(calculation, redefinition, true), 0);
    const std::u16string text = itemText(0, false);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // The double-space check below catches an empty part in the name.
    EXPECT_EQ(text.rfind(u"&Undo Edit ", 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_EQ(text.find(u"  "), std::u16string::npos);
}

TEST_F(UndoCommandTest, UndoAllStepsEveryFiftyMillisecondsAndStopsOnEscape) {
    ManualClock clock;
    GObj* a = freePointInSketch(0, 0);
    for (int i = 0; i < 20; ++i) {
        // Even turns hide and odd turns show, so each call changes the point and leaves one
        // record. The last turn, 19, leaves it shown.
        setGObjHidden(a, i % 2 == 0 ? kHiddenByUser : kShown, true);
    }
    ASSERT_EQ(undoCount(), 20);

    OnUndoRedo(kUndoRedoAllBit);  // the first step at once
    EXPECT_EQ(undoCount(), 19);
    EXPECT_TRUE(undoAllRunning());
    // One millisecond short of the interval nothing is due; the next one completes the 50.
    clock.advance(49);
    runDueTasks();
    EXPECT_EQ(undoCount(), 19);
    clock.advance(1);
    runDueTasks();
    EXPECT_EQ(undoCount(), 18);
    for (int step = 0; step < 5; ++step) {
        clock.advance(50);
        runDueTasks();
    }
    EXPECT_EQ(undoCount(), 13);

    interruptUndoAll();
    EXPECT_FALSE(undoAllRunning());
    // Time for ten more steps, had the task outlived the interrupt.
    clock.advance(500);
    runDueTasks();
    EXPECT_EQ(undoCount(), 13);

    // Redo All runs to the end: seven steps, 50 ms apart.
    OnUndoRedo(kUndoRedoAllBit | kUndoRedoRedoBit);
    // OnUndoRedo has already taken the count from 13 to 14, so six ticks reach 20.
    for (int step = 0; step < 6; ++step) {
        clock.advance(50);
        runDueTasks();
    }
    EXPECT_EQ(undoCount(), 20);
    EXPECT_FALSE(undoAllRunning());
    EXPECT_EQ(a->hidden, kShown);
}

TEST_F(UndoCommandTest, UndoAllStopsWhenTheUserInterrupts) {
    ManualClock clock;
    GObj* a = freePointInSketch(0, 0);
    for (int i = 0; i < 4; ++i) {
        setGObjHidden(a, i % 2 == 0 ? kHiddenByUser : kShown, true);
    }
    // A static can be read by a lambda without captures. It keeps its value between runs, hence
    // the reset below.
    static bool escape = false;
    escape = false;
    modelServices().checkUserInterrupt = [] { return escape; };
    OnUndoRedo(kUndoRedoAllBit);
    // Raised after the immediate first step (4 to 3) and before the tick, so the tick must stop
    // without undoing another record.
    escape = true;
    clock.advance(50);
    runDueTasks();
    EXPECT_EQ(undoCount(), 3);
    EXPECT_FALSE(undoAllRunning());
}

}  // namespace
}  // namespace trellion::testing
