// The command handlers the engine carries out itself: what each builds or
// changes, the arguments they take (context bits masked), which slots stay
// empty and keep their items disabled, and the special keys.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../undo_test_support.h"
#include "commands/commands_state.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/handler_services.h"
#include "commands/handlers/online_collection.h"
#include "commands/handlers/special_keys.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "compute/calculations/expression_object.h"
#include "compute/calculator/calc_commands.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "compute/coordinates/graph_dialogs.h"
#include "compute/parameters/parameters.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/tasks/task_list.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "draw/view_services.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

namespace c = constraint;

// Follows the selection chain, so the result has the chain's order. Tests that do not care about
// the order put it into a set. Most construction checks use this to find what a handler made,
// since the new objects are left selected.
std::vector<GObj*> selection(const Sketch* sketch) {
    std::vector<GObj*> selected;
    for (GObj* obj = sketch->firstSelected; obj; obj = obj->nextSelected) {
        selected.push_back(obj);
    }
    return selected;
}

// Counts what is in the sketch's chain now. Objects taken out by a delete are not counted, even
// while an undo record can still bring them back.
int objectCount(const Sketch* sketch) {
    int n = 0;
    for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
        ++n;
    }
    return n;
}

// Starts from an empty selection, because a handler often leaves its own results selected and
// these would otherwise join the next case.
void selectInOrder(std::initializer_list<GObj*> objects) {
    deselectAll();
    for (GObj* obj : objects) {
        selectGObj(obj);
    }
}

// Calls the handler directly from its slot, past the enabled state and the checks made before a
// normal run. An empty slot fails the test and yields -1 instead of a call through a null pointer.
std::int32_t run(int slot, std::int32_t argument) {
    const CommandHandler handler = commandHandler(slot);
    EXPECT_NE(handler, nullptr) << "slot " << slot;
    return handler != nullptr ? handler(argument) : -1;
}

// The row's evaluated handler and argument, as a refresh gives them.
EvaluatedState evaluated(int row) {
    // The evaluators look at the census and not at the selection chain, so it is taken again here;
    // an older one would describe the previous selection.
    computeSelectionCensus();
    int entry = getCommandEntry(row);
    // A row may already have an entry from an earlier evaluation in the same test, so a new one is
    // made when the lookup finds none.
    if (entry < 0) {
        entry = newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row);
    }
    EvaluatedState state;
    EXPECT_TRUE(evaluateRow(entry, row, &state)) << "row " << row;
    return state;
}

// The handlers work on the current sketch and the front one, so SetUp makes the test's sketch
// both. TearDown drops the front sketch before the base fixture is taken down, so it is not left
// pointing at it.
class CommandHandlerTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        setCurrentSketch(sketch);
        activateFrontSketch();
    }
    void TearDown() override {
        dropFrontSketch();
        UndoTest::TearDown();
    }
    // Gives the wording of the Undo item for the latest record, which tells both the command and
    // the kind and number of objects it recorded.
    std::u16string undoText() const {
        return formatUndoMenuText(sketch, evalUndoRedoRow(0, false).text, 0);
    }
};

// Segment, Line and Ray around the selected points: a closed chain, one
// object for two points.
TEST_F(CommandHandlerTest, StraightObjectsCloseTheChainOfTheSelectedPoints) {
    struct Case {
        int points;
        std::int32_t argument;
        std::int32_t constraint;
        int made;
    };
    const Case cases[] = {
        {2, c::Segment, c::Segment, 1},
        {3, c::Segment, c::Segment, 3},
        {4, c::Line, c::Line, 4},
        {3, c::Ray | 0x4000, c::Ray, 3},  // a context bit does not change the constraint
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.points);
        std::vector<GObj*> points;
        deselectAll();
        for (int i = 0; i < k.points; ++i) {
            // For i from 0 to 3 this gives (0, 0), (40, 40), (80, 40) and (120, 120), so no two
            // points coincide and every side has a length.
            points.push_back(freePointInSketch(40.0 * i, 30.0 * (i % 2) + 10 * i * i));
            selectGObj(points.back());
        }
        const int records = undoCount();
        ASSERT_EQ(run(handler_slot::StraightObjects, k.argument), 0);
        // However many sides are built, the command adds one record, so a single Undo takes the
        // whole chain away.
        EXPECT_EQ(undoCount(), records + 1);
        const std::vector<GObj*> made = selection(sketch);
        ASSERT_EQ(static_cast<int>(made.size()), k.made);
        // Counts how often a point serves as an end. Four lines have eight ends, two for each of
        // the four points; an open chain would leave its first and last point with one.
        std::multiset<GObj*> ends;
        for (GObj* s : made) {
            EXPECT_EQ(s->constraint, k.constraint);
            ends.insert(listPointer<GObj>(s->parents, 0));
            ends.insert(listPointer<GObj>(s->parents, 1));
        }
        // Every point ends two sides of a closed chain (one side for two points).
        for (GObj* p : points) {
            EXPECT_EQ(ends.count(p), k.points == 2 ? 1u : 2u);
        }
    }
    // The text belongs to the last case, which made three rays, hence the plural.
    EXPECT_EQ(undoText(), u"&Undo Construct Rays");
}

// A segment from inside the circle to outside meets it once; which of the
// pair's constraints is built follows the side that exists, reversed for an
// arc running the other way.
TEST_F(CommandHandlerTest, OneIntersectionTakesTheConstraintOfItsSideReversedPerNegativeArc) {
    // The circle has its centre at (200, 200) and radius 100. The segment runs from the centre up
    // to (200, 20), so it leaves the circle at (200, 100), which is also the middle point of both
    // arcs.
    GObj* centre = freePointInSketch(200, 200);
    GObj* right = freePointInSketch(300, 200);
    GObj* top = freePointInSketch(200, 100);
    GObj* left = freePointInSketch(100, 200);
    GObj* circle = constructInSketch(c::CircleFromTwoPoints, {centre, right});
    GObj* arcOne = constructInSketch(c::Arc3Points, {right, top, left});
    GObj* arcOther = constructInSketch(c::Arc3Points, {left, top, right});
    GObj* segment = constructInSketch(c::Segment, {centre, freePointInSketch(200, 20)});
    // The arcs go through the same points in opposite order, so their directions have opposite
    // signs. Which of them is negative is read from the data and not assumed.
    ASSERT_EQ(arcData(arcOne).direction, -arcData(arcOther).direction);
    GObj* negativeArc = arcData(arcOne).direction < 0 ? arcOne : arcOther;
    GObj* positiveArc = negativeArc == arcOne ? arcOther : arcOne;

    const auto intersect = [&](GObj* round) {
        selectInOrder({round, segment});
        EXPECT_EQ(run(handler_slot::Intersections, 0), 0);
        const std::vector<GObj*> made = selection(sketch);
        EXPECT_EQ(made.size(), 1u);
        GObj* point = made.empty() ? nullptr : made[0];
        if (point != nullptr) {
            EXPECT_TRUE(point->defined);
            EXPECT_NEAR(pointData(point).location.x, 200, 1e-6);
            EXPECT_NEAR(pointData(point).location.y, 100, 1e-6);
            // The round object was selected first, yet the segment has to be parent 0: the handler
            // orders the parents by what they are, not by the order of selection.
            EXPECT_EQ(listPointer<GObj>(point->parents, 0), segment);
        }
        return point != nullptr ? point->constraint : -1;
    };
    const std::int32_t forCircle = intersect(circle);
    // Either constraint may be the right one for the circle. What is fixed is the relation: the
    // positive arc takes the same one and the negative arc the other.
    EXPECT_TRUE(forCircle == c::Intersection1 || forCircle == c::Intersection2);
    EXPECT_EQ(intersect(positiveArc), forCircle);
    EXPECT_EQ(intersect(negativeArc), forCircle == c::Intersection1 ? c::Intersection2 : c::Intersection1);

    // Through the circle both candidates exist: both points, the pair in order.
    GObj* chord = constructInSketch(c::Segment, {freePointInSketch(200, 350), freePointInSketch(200, 20)});
    selectInOrder({chord, circle});
    ASSERT_EQ(run(handler_slot::Intersections, 0), 0);
    std::set<std::int32_t> made;
    for (GObj* p : selection(sketch)) {
        made.insert(p->constraint);
        EXPECT_EQ(listPointer<GObj>(p->parents, 0), chord);
    }
    EXPECT_EQ(made, (std::set<std::int32_t>{c::Intersection1, c::Intersection2}));
}

TEST_F(CommandHandlerTest, DeleteWithNothingSelectedRecordsNothing) {
    freePointInSketch(10, 10);
    deselectAll();
    // An empty selection is no error: the handler returns 0, the point stays, and no record is
    // added that would make Undo do nothing.
    EXPECT_EQ(run(handler_slot::Delete, 0), 0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(objectCount(sketch), 1);
}

// Dependents go with what they depend on; the parents a construction owns
// go with it only when nothing else still needs them.
TEST_F(CommandHandlerTest, DeleteTakesDependentsAndOwnedParents) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* ab = constructInSketch(c::Segment, {a, b});
    GObj* mid = constructInSketch(c::Midpoint, {ab});
    GObj* keep = freePointInSketch(50, 90);
    GObj* tail = constructInSketch(c::Segment, {mid, keep});
    // Selecting a is enough to take four objects: ab needs a, mid needs ab, and tail needs mid.
    // The points b and keep are parents of what goes but depend on none of it, so they stay.
    selectInOrder({a});
    ASSERT_EQ(run(handler_slot::Delete, 0), 0);
    EXPECT_EQ(undoCount(), 1);
    // The text names the one selected point, although four objects left with it.
    EXPECT_EQ(undoText(), u"&Undo Delete Point");
    for (GObj* gone : {a, ab, mid, tail}) {
        EXPECT_FALSE(isInSketchChain(*gone));
    }
    EXPECT_TRUE(isInSketchChain(*b));
    EXPECT_TRUE(isInSketchChain(*keep));
    ASSERT_EQ(replayUndoRecord(1), 0);
    // The four objects come back to the two that stayed, which makes 6 again.
    EXPECT_EQ(objectCount(sketch), 6);
}

// The record is made from the collected objects before any leaves the
// sketch: when it cannot be made, nothing has moved.
TEST_F(CommandHandlerTest, DeleteThatCannotRecordLeavesTheSketchWhole) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* ab = constructInSketch(c::Segment, {a, b});
    constructInSketch(c::Midpoint, {ab});
    selectInOrder({a, b});
    // The saved page is compared as well as the object count, because a half-done delete could
    // change links or flags without changing the number of objects.
    const std::string before = savedPage();
    // The heap refuses everything just while the handler runs. The refused requests may have used
    // up the memory reserve, so it is built up again before the test goes on.
    setHeapRefusalHook([](std::size_t) { return true; });
    const std::int32_t result = run(handler_slot::Delete, 0);
    setHeapRefusalHook(nullptr);
    rearmMemoryReserve();
    EXPECT_EQ(result, 100);
    EXPECT_EQ(objectCount(sketch), 4);
    EXPECT_EQ(savedPage(), before);
    EXPECT_EQ(undoCount(), 0);
}

// Some traced: all trace. All traced: all stop. No record either way, the
// document is marked changed.
TEST_F(CommandHandlerTest, TraceOnAMixedSelectionTracesAll) {
    static int modified = 0;
    modified = 0;
    // Replaces the service with a counter. The two runs below have to report one change each,
    // since there is no undo record that would show them.
    modelServices().markDocumentModified = [](Sketch*) { ++modified; };
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(10, 0);
    // p starts traced and q does not, so the first run must set q without clearing p. A handler
    // that flipped each object by itself would swap the two.
    p->traced = 1;
    selectInOrder({p, q});
    ASSERT_EQ(run(handler_slot::Trace, 0), 0);
    EXPECT_EQ(p->traced, 1);
    EXPECT_EQ(q->traced, 1);
    ASSERT_EQ(run(handler_slot::Trace, 0), 0);
    EXPECT_EQ(p->traced, 0);
    EXPECT_EQ(q->traced, 0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(modified, 2);
}

TEST_F(CommandHandlerTest, HideRecordsAndShowAllHiddenBringsBackOnlyUserHidden) {
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(10, 0);
    GObj* r = freePointInSketch(20, 0);
    // r is hidden for a reason other than the user's and has to stay so. The field is written
    // directly, which leaves hiddenCount alone, so the 2 below stands for p and q.
    r->hidden = kHiddenAsFirstParent;
    selectInOrder({p, q});
    ASSERT_EQ(run(handler_slot::Hide, 0), 0);
    EXPECT_EQ(p->hidden, kHiddenByUser);
    EXPECT_EQ(q->hidden, kHiddenByUser);
    EXPECT_EQ(sketch->hiddenCount, 2);
    EXPECT_EQ(undoText(), u"&Undo Hide Points");
    ASSERT_EQ(run(handler_slot::ShowAllHidden, 0), 0);
    EXPECT_EQ(p->hidden, kShown);
    EXPECT_EQ(r->hidden, kHiddenAsFirstParent);
    EXPECT_EQ(sketch->hiddenCount, 0);
    // The objects brought back are left selected, p and q but not r, and the undo text counts
    // these two.
    EXPECT_EQ(selection(sketch).size(), 2u);
    EXPECT_EQ(undoText(), u"&Undo Show Points");
    // Undoing the show puts back the state before it, in which the user had hidden p.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(p->hidden, kHiddenByUser);
}

// Only objects whose kind has the attribute take it; without the Shift bit
// the value becomes the default for new objects.
TEST_F(CommandHandlerTest, StyleSetsTheAttributeAndTheDefault) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* ab = constructInSketch(c::Segment, {a, b});
    // A point and a segment are selected together, so each style command meets one object that
    // takes the attribute and one that does not.
    selectInOrder({a, ab});
    ASSERT_EQ(run(handler_slot::Style, 0xC0 | kThickLine), 0);
    EXPECT_EQ(ab->lineWidth, kThickLine);
    // A segment made after the command is thick too, which shows that this argument also changed
    // the default.
    EXPECT_EQ(constructInSketch(c::Segment, {a, freePointInSketch(5, 50)})->lineWidth, kThickLine);
    selectInOrder({a, ab});
    ASSERT_EQ(run(handler_slot::Style, 0x100 | kLargePoint), 0);
    EXPECT_EQ(a->pointSize, kLargePoint);
    // The segment keeps its small point size, because its kind has no use for the attribute. The
    // argument also leaves the default alone, so the next new point is not large.
    EXPECT_EQ(ab->pointSize, kSmallPoint);
    EXPECT_NE(freePointInSketch(9, 9)->pointSize, kLargePoint);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(CommandHandlerTest, SelectParentsAndChildren) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* ab = constructInSketch(c::Segment, {a, b});
    GObj* lone = freePointInSketch(5, 70);
    selectInOrder({ab, lone});
    // Argument 0 replaces objects by their parents: ab gives way to a and b. lone has no parents
    // and stays selected itself.
    ASSERT_EQ(run(handler_slot::SelectParentsChildren, 0), 0);
    EXPECT_EQ((std::set<GObj*>{a, b, lone}), [&] {
        const auto s = selection(sketch);
        return std::set<GObj*>(s.begin(), s.end());
    }());
    selectInOrder({a});
    // Argument 1 goes the other way: the one child of a is ab, and a itself leaves the selection.
    ASSERT_EQ(run(handler_slot::SelectParentsChildren, 1), 0);
    EXPECT_EQ(selection(sketch), std::vector<GObj*>{ab});
}

TEST_F(CommandHandlerTest, SelectAllOfAGenus) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* ab = constructInSketch(c::Segment, {a, b});
    GObj* hidden = freePointInSketch(7, 7);
    // The hidden point must be passed over by both commands. The first selects a and b, which
    // makes 2; gObject takes in the other kinds too, so ab joins them and makes 3.
    hidden->hidden = kHiddenByUser;
    deselectAll();
    ASSERT_EQ(run(handler_slot::SelectAll, genus::Point), 0);
    EXPECT_EQ(selection(sketch).size(), 2u);
    ASSERT_EQ(run(handler_slot::SelectAll, genus::gObject), 0);
    EXPECT_EQ(selection(sketch).size(), 3u);
    EXPECT_TRUE(isSelectedGObj(*ab));
    EXPECT_FALSE(isSelectedGObj(*hidden));
}

// Rows 46 and 127 hand their handlers bit 14; the handlers read only their
// own bits.
TEST_F(CommandHandlerTest, RowArgumentsWithContextBitsRunTheirHandlers) {
    GObj* p = freePointInSketch(30, 40);
    selectInOrder({p});
    // Shift mode offers the pair of measurements.
    setShiftMenuMode(true);
    const EvaluatedState pairs = evaluated(46);
    setShiftMenuMode(false);
    ASSERT_EQ(pairs.handler, handler_slot::CoordinatePairs);
    // Asserted before the run, so the test really covers an argument that carries the extra bit.
    ASSERT_EQ(pairs.argument & 0x4000, 0x4000);
    ASSERT_EQ(run(pairs.handler, pairs.argument), 0);
    std::multiset<std::int32_t> made;
    // The new measurements are found as children of the point. A multiset would show a measurement
    // made twice, which a set would hide.
    for (GObj* m : listPointers<GObj>(p->children)) {
        made.insert(m->constraint);
    }
    EXPECT_EQ(made, (std::multiset<std::int32_t>{c::MeasurementAbscissa, c::MeasurementOrdinate}));

    GObj* a = freePointInSketch(0, 300);
    GObj* ab = constructInSketch(c::Segment, {a, freePointInSketch(100, 300)});
    GObj* on = constructInSketch(c::PointOnPath, {ab});
    selectInOrder({on});
    const EvaluatedState value = evaluated(127);
    ASSERT_EQ(value.handler, handler_slot::ValueOfPoint);
    ASSERT_EQ(value.argument & 0x4000, 0x4000);
    ASSERT_EQ(run(value.handler, value.argument), 0);
    std::vector<GObj*> measured;
    for (GObj* m : listPointers<GObj>(on->children)) {
        measured.push_back(m);
    }
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0]->constraint, c::MeasurementValueOfPointOnPath);
    // The measurement depends on the path as well as on the point, and the path is its second
    // parent.
    EXPECT_EQ(listPointer<GObj>(measured[0]->parents, 1), ab);

    // Row 119 hands bit 14 to the calculator, which reads the mode bits:
    // Edit Function opens it titled "Edit Function" (cancelled here).
    struct TitleOnly : CalculatorDialogs {
        bool runCalculator(int titleItem) override {
            titles.push_back(titleItem);
            return false;
        }
        bool enterParameterValue(ParameterEntry&) override { return false; }
        std::vector<int> titles;
    } dialog;
    setCalculatorDialogs(&dialog);
    ExprToken variable[] = {kTokenVariable};
    StagedExpression staged;
    // The expression is a single token, the variable itself; 1 is the number of tokens in the
    // array.
    staged.tokens = {kFormYOfX, 1, variable};
    GObj* f = createExpressionObject(c::Function, genus::Function, &staged, 0);
    ASSERT_NE(f, nullptr);
    selectInOrder({f});
    const EvaluatedState edit = evaluated(119);
    ASSERT_EQ(edit.handler, handler_slot::Calculator);
    ASSERT_EQ(edit.argument & 0x4000, 0x4000);
    EXPECT_NE(run(edit.handler, edit.argument), 0);
    EXPECT_EQ(dialog.titles, std::vector<int>{43});
    // dialog is local to this test, so the pointer to it is taken back before it goes out of
    // scope.
    setCalculatorDialogs(nullptr);
}

// Mark code 10, the angle of two rays or segments, marks their three points
// as a three-point angle (vertex in the middle); other selections mark
// nothing.
TEST_F(CommandHandlerTest, MarkCodeTenMarksTheAngleOfTwoStraights) {
    GObj* vertex = freePointInSketch(100, 100);
    GObj* a = freePointInSketch(200, 100);
    GObj* b = freePointInSketch(100, 0);
    // The shared point is the first end of one segment and the second end of the other, so the
    // handler has to compare all ends to find the vertex.
    GObj* first = constructInSketch(c::Segment, {vertex, a});
    GObj* second = constructInSketch(c::Segment, {b, vertex});
    selectInOrder({first, second});
    ASSERT_EQ(run(handler_slot::Mark, 10 | 0x4000), 0);
    EXPECT_EQ(markSlotObject(kMarkAngleVertex), vertex);
    // The slots on either side of the vertex may hold a and b in either order, so they are
    // compared as a set.
    EXPECT_EQ((std::set<GObj*>{markSlotObject(kMarkAngleVertex - 1), markSlotObject(kMarkAngleLast)}),
              (std::set<GObj*>{a, b}));

    GObj* apart = constructInSketch(c::Segment, {freePointInSketch(300, 300), freePointInSketch(350, 300)});
    selectInOrder({first, apart});
    // These segments have no end in common, so there is no angle to mark. The handler returns 1
    // and leaves the selection as it was.
    EXPECT_EQ(run(handler_slot::Mark, 10), 1);
    const std::vector<GObj*> kept = selection(sketch);
    EXPECT_EQ((std::set<GObj*>(kept.begin(), kept.end())), (std::set<GObj*>{first, apart}));
}

// Define Coordinate System and Show/Hide Grid are the Graph menu's commands:
// the same question before a second system, bit 14 ignored.
TEST_F(CommandHandlerTest, GraphHandlersRunTheCoordinateCommands) {
    RecordingAlertPresenter alerts;
    // No system exists yet, so the first call makes one without asking.
    ASSERT_EQ(run(handler_slot::DefineCoordinateSystem, 0x4000), 0);
    GObj* system = definedMarkedCoordSys();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(alerts.questions.empty());
    // Now a system exists and the handler asks first. Answering No is not an error: the result is
    // 0 and the marked system is still the first one.
    alerts.questionAnswer = kAlertButtonNo;
    ASSERT_EQ(run(handler_slot::DefineCoordinateSystem, 0), 0);
    EXPECT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(definedMarkedCoordSys(), system);

    // The hide bit decides the direction: with it the system disappears, and the same argument
    // without it shows the system again. Bit 14 is set in both calls and must change nothing.
    ASSERT_EQ(run(handler_slot::Grid, 0x4000 | kGridHide | kGridWithAxes), 0);
    EXPECT_FALSE(isCoordinateSystemShown(system));
    ASSERT_EQ(run(handler_slot::Grid, 0x4000 | kGridWithAxes), 0);
    EXPECT_TRUE(isCoordinateSystemShown(system));
}

// Slots nobody filled stay empty and their items disabled.
TEST_F(CommandHandlerTest, ItemsOfEmptySlotsAreDisabled) {
    for (int slot : {handler_slot::Unused, handler_slot::Open}) {
        EXPECT_EQ(commandHandler(slot), nullptr) << slot;
    }
    // Show Motion Controller evaluates enabled, but without the bar's
    // service its handler slot is empty.
    const int entry = newCommandEntry({.kind = 0, .menu = 1, .position = 105}, 105);
    evaluateCommandEntry(entry);
    EXPECT_FALSE(isCommandEntryEnabled(entry));
    // Installing the service fills the slot, but the entry keeps the state of its last evaluation,
    // so it has to be evaluated again before it reads as enabled.
    installShellCommandHandlers({.setMotionControllerVisible = [](bool) {}});
    evaluateCommandEntry(entry);
    EXPECT_TRUE(isCommandEntryEnabled(entry));
    // Installing one service fills the slot that needs it and leaves the others empty, Open among
    // them.
    EXPECT_EQ(commandHandler(handler_slot::Open), nullptr);
}

// A handler whose work ends in a dialog the program has not installed could
// only cancel itself: its items stay disabled until the dialog is there.
// The Save slot serves three frame commands and is enabled for each only
// when the frame carries it out.
TEST_F(CommandHandlerTest, ItemsWhoseDialogsAreNotInstalledAreDisabled) {
    GObj* value = newParameterFromValue(2);
    ASSERT_NE(value, nullptr);
    // Takes the census just before evaluating, because the checks change the selection between
    // rows and an item's state depends on it.
    const auto enabled = [](int row) {
        const int entry = newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row);
        computeSelectionCensus();
        evaluateCommandEntry(entry);
        return commandEntryAt(entry)->enabled != 0;
    };
    // These dialogs do nothing but exist. Being installed is what enables the items, whatever the
    // dialogs would answer.
    struct Cancelling : CalculatorDialogs {
        bool runCalculator(int) override { return false; }
        bool enterParameterValue(ParameterEntry&) override { return false; }
    } calculator;
    struct CancellingPlots : GraphDialogs {
        void plotPoints(PlotPointsRecord&, const PlotPointsApply&) override {}
        bool plotValue(PlotValueRecord&) override { return false; }
        bool plotCurve(PlotCurveRecord&) override { return false; }
    } plots;
    // Calculate, New Parameter, New Function, Plot New Function; then Edit
    // Definition and Plot Value of the selected parameter.
    const std::vector<int> calculatorRows{45, 122, 106, 64};
    // Runs the same checks without and with the dialogs. The previous round leaves the parameter
    // selected, so the selection is emptied first for the four rows that need none.
    const auto check = [&](bool installed) {
        deselectAll();
        for (int row : calculatorRows) EXPECT_EQ(enabled(row), installed) << "row " << row;
        selectInOrder({value});
        EXPECT_EQ(enabled(119), installed) << "Edit Definition";
        // The evaluation gives the same handler in both rounds; what differs is whether that
        // handler can run.
        EXPECT_EQ(evaluated(63).handler, handler_slot::PlotValue);
        EXPECT_EQ(enabled(63), installed) << "Plot Value";
        EXPECT_EQ(commandHandlerCanRun(handler_slot::PlotParametricCurve, 0), installed) << "Plot Parametric Curve";
    };
    check(false);
    setCalculatorDialogs(&calculator);
    setGraphDialogs(&plots);
    check(true);
    setCalculatorDialogs(nullptr);
    setGraphDialogs(nullptr);

    // The frame admits Save and Save As and nothing else, so argument 2 is refused although the
    // slot itself is filled.
    installShellCommandHandlers({.frameCommand = [](std::int32_t) {},
                                 .hasFrameCommand = [](std::int32_t id) {
                                     return id == frame_command::Save || id == frame_command::SaveAs;
                                 }});
    EXPECT_TRUE(commandHandlerCanRun(handler_slot::Save, 0));
    EXPECT_TRUE(commandHandlerCanRun(handler_slot::Save, 1)) << "Save As";
    EXPECT_FALSE(commandHandlerCanRun(handler_slot::Save, 2)) << "Save as a web page";
    // Installing an empty set replaces the earlier services, so a frame that has gone away leaves
    // no command behind that would still call it.
    installShellCommandHandlers({});
    EXPECT_FALSE(commandHandlerCanRun(handler_slot::Save, 0));

    // Translate, Rotate and Dilate run a dialog; Reflect does not.
    for (std::int32_t type : {0, 1, 2}) EXPECT_FALSE(commandHandlerCanRun(handler_slot::Transform, type)) << type;
    EXPECT_TRUE(commandHandlerCanRun(handler_slot::Transform, 3));
}

// Print, Print Preview and Page Setup send the main window its own commands
// through the drawing layer, the road the Script View's Page Setup takes too;
// a frame without them leaves the items empty.
TEST_F(CommandHandlerTest, PrintItemsSendTheMainWindowItsPrintingCommands) {
    // sendMainWindowCommand is the part under test and logs the command numbers. The other
    // overrides give neutral answers, so the handlers do not need a real window.
    struct RecordingShell : ShellServices {
        void refreshDocumentViews(DocumentRecord*, bool) override {}
        bool getActiveViewPort(DocumentRecord*, DrawPort**) override { return false; }
        bool syncVisibleRectFromMainView(DocumentRecord*) override { return false; }
        DeviceRect viewClientRect(void*) override { return {}; }
        void sendMainWindowCommand(int command) override { commands.push_back(command); }
        void showFormatBarIfWanted() override {}
        std::vector<int> commands;
    } shell;
    ShellServices* const previous = shellServices();
    setShellServices(&shell);
    installShellCommandHandlers({.frameCommand = [](std::int32_t) {},
                                 .hasFrameCommand = [](std::int32_t) { return true; }});
    EXPECT_EQ(run(handler_slot::Print, 0), 0);
    EXPECT_EQ(run(handler_slot::PrintPreview, 0), 0);
    EXPECT_EQ(run(handler_slot::PageSetup, 0), 0);
    // Print sends 57607, Print Preview 57609 and Page Setup 57606. The order in the list is the
    // order of the three calls.
    EXPECT_EQ(shell.commands, (std::vector<int>{57607, 57609, 57606}));
    installShellCommandHandlers({});
    // The slots must be emptied, not left with the handlers of the earlier installation, since
    // these would send commands to a frame that does not carry them out.
    for (int slot : {handler_slot::Print, handler_slot::PrintPreview, handler_slot::PageSetup}) {
        EXPECT_EQ(commandHandler(slot), nullptr) << slot;
    }
    // shell is a local object, so the earlier services are put back before it is destroyed.
    setShellServices(previous);
}

// The Grid Form rows and Dotted Grid show the marked system's form, its
// trigonometric axes and its dotted look; Dotted Grid needs a system.
TEST_F(CommandHandlerTest, GridFormRowsAreCheckedByTheMarkedSystem) {
    const auto entryOf = [](int row) {
        return newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row);
    };
    const int polar = entryOf(65), square = entryOf(66), rectangular = entryOf(67), trig = entryOf(68),
              dotted = entryOf(148);
    // An entry shows the state of its last evaluation, so it is evaluated again before the check
    // mark is read. Otherwise a change of the system just made would not show.
    const auto checked = [](int entry) {
        evaluateCommandEntry(entry);
        return commandEntryAt(entry)->state == menu_state::Checked;
    };
    EXPECT_FALSE(isCommandEntryEnabled(dotted)) << "no coordinate system";
    EXPECT_TRUE(isCommandEntryEnabled(square)) << "a grid form makes one";
    RecordingAlertPresenter alerts;
    ASSERT_EQ(run(handler_slot::DefineCoordinateSystem, 0), 0);
    GObj* system = definedMarkedCoordSys();
    ASSERT_NE(system, nullptr);
    // The test does not assume which form a new system has. Whichever it is, the row of that form
    // must be checked and the other two not.
    const int form = coordSysData(system).gridForm;
    EXPECT_EQ(checked(polar), form == kPolarGrid);
    EXPECT_EQ(checked(square), form == kSquareGrid);
    EXPECT_EQ(checked(rectangular), form == kRectangularGrid);
    EXPECT_FALSE(checked(trig));
    EXPECT_TRUE(isCommandEntryEnabled(dotted));
    EXPECT_FALSE(checked(dotted));

    ASSERT_EQ(run(handler_slot::GridForm, kPolarGrid), 0);
    EXPECT_TRUE(checked(polar));
    EXPECT_FALSE(checked(square));
    // The trigonometric axes go through the same handler as the grid forms, but their row has a
    // check mark of its own.
    ASSERT_EQ(run(handler_slot::GridForm, kToggleTrigAxes), 0);
    EXPECT_TRUE(checked(trig));
    ASSERT_EQ(run(handler_slot::DottedGrid, 1), 0);
    EXPECT_TRUE(checked(dotted));
    // The argument is the same as in the call before, yet the effect is the opposite: the handler
    // toggles the dotted look and does not set it.
    ASSERT_EQ(run(handler_slot::DottedGrid, 1), 0);
    EXPECT_FALSE(checked(dotted)) << "the item turns the look back";
}

// Interiors draw in order-number order; the selected ones move above (below)
// all the others keeping their own order, and the item is disabled once
// they are there.
TEST_F(CommandHandlerTest, BringToFrontAndSendToBackReorderAndThenDisable) {
    std::vector<GObj*> discs;
    for (int i = 0; i < 4; ++i) {
        GObj* circle = constructInSketch(
            c::CircleFromTwoPoints, {freePointInSketch(50.0 * i, 50), freePointInSketch(50.0 * i + 30, 50)});
        discs.push_back(constructInSketch(c::CircleInterior, {circle}));
    }
    // The layer is a ring without an end, so the walk stops when it is back at the head. The body
    // runs before the test, which puts the head itself into the list; the ring must hold at least
    // one object.
    const auto ringOrder = [&] {
        std::vector<GObj*> order;
        GObj* head = sketch->layerRings[kOrderedLayer];
        GObj* at = head;
        do {
            order.push_back(at);
            at = at->ringNext;
        } while (at != head);
        return order;
    };
    ASSERT_EQ(ringOrder(), discs);
    // Makes an entry for the one check and gives it back, so the repeated checks of rows 128 and
    // 129 do not pile up entries.
    const auto itemState = [](int row) {
        const int entry = newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row);
        computeSelectionCensus();
        evaluateCommandEntry(entry);
        const bool enabled = isCommandEntryEnabled(entry);
        releaseCommandEntry(entry);
        return enabled;
    };
    selectInOrder({discs[0], discs[1]});
    EXPECT_TRUE(itemState(128));
    EXPECT_FALSE(itemState(129));  // already at the back
    // Argument 0 brings to the front, which is the end of the ring: 0, 1, 2, 3 becomes 2, 3, 0, 1.
    // Discs 0 and 1 keep their order to each other.
    ASSERT_EQ(run(handler_slot::Arrange, 0), 0);
    EXPECT_EQ(ringOrder(), (std::vector<GObj*>{discs[2], discs[3], discs[0], discs[1]}));
    EXPECT_FALSE(itemState(128));
    EXPECT_TRUE(itemState(129));
    selectInOrder({discs[3]});
    // Argument 1 sends to the back, the start of the ring: disc 3 moves ahead of disc 2, and the
    // rest stay as they were.
    ASSERT_EQ(run(handler_slot::Arrange, 1), 0);
    EXPECT_EQ(ringOrder(), (std::vector<GObj*>{discs[3], discs[2], discs[0], discs[1]}));
    EXPECT_FALSE(itemState(129));
    EXPECT_EQ(undoCount(), 0);
}

// Escape ends the first thing that is going on, in this order.
class EscapeKeyTest : public CommandHandlerTest {
  protected:
    // The services below capture nothing, so the log and the switches are statics reached through
    // functions. They outlast a test, which is why SetUp resets them all before it installs the
    // services.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> log;
        return log;
    }
    static std::uint32_t& modes() {
        static std::uint32_t m = 0;
        return m;
    }
    static bool& stroke() {
        static bool on = false;
        return on;
    }
    static bool& toolChanges() {
        static bool on = false;
        return on;
    }
    static bool& soundPlaying() {
        static bool on = false;
        return on;
    }
    void SetUp() override {
        CommandHandlerTest::SetUp();
        calls().clear();
        modes() = 0;
        stroke() = toolChanges() = soundPlaying() = false;
        commandServices().activeModes = [] { return modes(); };
        modelServices().closeAllBalloons = [](Sketch*, bool) { calls().push_back("balloons"); };
        installShellCommandHandlers({
            .freehandStrokeActive = [] { return stroke(); },
            .cancelFreehandStroke = [] { calls().push_back("stroke"); },
            .endPendingToolAction = [] { calls().push_back("tool action"); },
            .selectDefaultTool =
                [] {
                    // The result tells whether the tool really changed. True ends the key's work
                    // there; false lets Escape go on to the selection.
                    calls().push_back("default tool");
                    return toolChanges();
                },
            .stopSoundButtons =
                [] {
                    // Logged when the service is asked, whether or not a sound plays, so "sounds"
                    // in the log does not mean that something was stopped.
                    calls().push_back("sounds");
                    return soundPlaying();
                },
            .stopAllMotions = [] { calls().push_back("motions"); },
        });
    }
};

TEST_F(EscapeKeyTest, EndsTheFirstThingGoingOn) {
    using Log = std::vector<std::string>;
    // Balloons are open and a stroke is under way. One key press closes the balloons and leaves
    // the stroke for the next.
    modes() = kModeBalloons;
    stroke() = true;
    onEscapeKey();
    EXPECT_EQ(calls(), Log{"balloons"});

    calls().clear();
    modes() = 0;
    onEscapeKey();
    EXPECT_EQ(calls(), Log{"stroke"});

    calls().clear();
    stroke() = false;
    // The pending tool action is ended first in any case. Because the tool then changes, Escape
    // stops there.
    toolChanges() = true;
    onEscapeKey();
    EXPECT_EQ(calls(), (Log{"tool action", "default tool"}));

    // With the default tool: a selection is emptied first.
    calls().clear();
    toolChanges() = false;
    GObj* p = freePointInSketch(1, 1);
    selectInOrder({p});
    onEscapeKey();
    EXPECT_EQ(calls(), (Log{"tool action", "default tool"}));
    // Emptying the selection calls no service, so the log looks the same as when the tool changed;
    // the sketch has to be asked.
    EXPECT_EQ(sketch->firstSelected, nullptr);

    // Then a playing sound button stops alone; else the motions; else the
    // traces go.
    calls().clear();
    soundPlaying() = true;
    modes() = kModeMotionsRunning;
    onEscapeKey();
    EXPECT_EQ(calls(), (Log{"tool action", "default tool", "sounds"}));
    calls().clear();
    soundPlaying() = false;
    onEscapeKey();
    EXPECT_EQ(calls().back(), "motions");
    calls().clear();
    modes() = 0;
    // A trace area that is not empty stands for traces on the page. With no motions running, the
    // sounds service is the last one asked, and then the area is emptied.
    sketch->traceBounds = Rect16{0, 0, 10, 10};
    onEscapeKey();
    EXPECT_EQ(calls().back(), "sounds");
    EXPECT_TRUE(rectIsEmpty(sketch->traceBounds));
}

// The page keys ask for a switch and beep when the page stays.
class PageKeyTest : public EngineTest {
  protected:
    static int& beeps() {
        static int n = 0;
        return n;
    }
    void SetUp() override {
        EngineTest::SetUp();
        beeps() = 0;
        installShellCommandHandlers({.beep = [] { ++beeps(); }});
    }
    // The front and current sketch belong to the document, so both are dropped before it is freed.
    // The document may be null when a test stops before making one.
    void TearDown() override {
        dropFrontSketch();
        setCurrentSketch(nullptr);
        if (document != nullptr) {
            freeDocument(document);
        }
        EngineTest::TearDown();
    }
    void threePages() {
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        for (int i = 0; i < 3; ++i) {
            Sketch* page = nullptr;
            ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
        }
        show(0);
    }
    // goToPage changes the document's page, while the page keys start from the front sketch. The
    // new page is therefore made current and brought to the front by hand.
    void show(int index) {
        ASSERT_EQ(goToPage(index, document, false), 0);
        setCurrentSketch(document->currentPage);
        activateFrontSketch();
    }
    // The key asks for the switch and a task carries it out, so the due tasks are run before the
    // index is read. Without that the old page would still be current.
    int afterKey(int which) {
        goToRelativePage(which);
        runDueTasks();
        return currentPageIndex(document);
    }
    DocumentRecord* document = nullptr;
};

TEST_F(PageKeyTest, MovesWithinTheDocumentAndBeepsAtItsEnds) {
    goToRelativePage(kNextPage);
    EXPECT_EQ(beeps(), 1);  // no document
    threePages();
    struct Case {
        int from;
        int key;
        int to;
        int beeps;
    };
    // The pages are numbered 0 to 2. A key beeps when it leads to no other page: Next on 2,
    // Previous on 0, and also Last on 2, where the wanted page is already shown.
    const Case cases[] = {
        {0, kNextPage, 1, 0},     {2, kNextPage, 2, 1}, {1, kPreviousPage, 0, 0},
        {0, kPreviousPage, 0, 1}, {0, kLastPage, 2, 0}, {2, kFirstPage, 0, 0},
        {2, kLastPage, 2, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from * 10 + k.key);
        show(k.from);
        // Cleared after show(), so the count covers the one key press that follows.
        beeps() = 0;
        EXPECT_EQ(afterKey(k.key), k.to);
        EXPECT_EQ(beeps(), k.beeps);
    }
}

TEST(CollectionCodes, AreSentPercentEncodedToBothServices) {
    // Characters are encoded by their UTF-8 bytes: é is C3 A9 and becomes %C3%A9. A space becomes
    // %20 and not a plus sign.
    EXPECT_EQ(percentEncodeCode(u"a b/é"), u"a%20b%2F%C3%A9");
    EXPECT_EQ(percentEncodeCode(u"Az09-_.~"), u"Az09-_.~");
    EXPECT_EQ(percentEncodeCode(u"%?#"), u"%25%3F%23");
    // The character takes two UTF-16 units, which have to be joined before encoding; the result is
    // its four UTF-8 bytes.
    EXPECT_EQ(percentEncodeCode(u"\U0001F600"), u"%F0%9F%98%80");
    // Half of a surrogate pair has no UTF-8 form, so it is replaced by U+FFFD, whose bytes are EF
    // BF BD.
    EXPECT_EQ(percentEncodeCode(std::u16string(1, char16_t(0xD800))), u"%EF%BF%BD");
    // The room code no longer reaches another path or a query.
    const std::u16string room = collectionLocation(u"duv://h/roomcode^A_index.duv", u"../x?y#z");
    // The code takes the place of the ^A marker, and the rest of the template follows it
    // unchanged. The dots pass through, but the slash becomes %2F, so ".." does not stand as a
    // path segment of its own.
    EXPECT_EQ(room, u"duv://h/roomcode..%2Fx%3Fy%23z_index.duv");
    EXPECT_EQ(collectionLocation(u"duv://h/bazaarkey^A", u"a b/é"), u"duv://h/bazaarkeya%20b%2F%C3%A9");
    EXPECT_EQ(collectionLocation(u"duv://h/no-marker", u"x"), u"");
}

class OnlineCollectionTest : public CommandHandlerTest {
  protected:
    static std::vector<std::u16string>& opened() {
        static std::vector<std::u16string> locations;
        return locations;
    }
    static std::int32_t& answer() {
        static std::int32_t code = 0;
        return code;
    }
};

TEST_F(OnlineCollectionTest, OpensTheEncodedLocationAndRemembersAGoodCode) {
    opened().clear();
    RecordingAlertPresenter alerts;
    installShellCommandHandlers({
        .askCollectionCode =
            [](int, std::u16string& code, int) {
                // The dialog is handed the remembered code. It enters a first code when there is
                // none and otherwise adds an exclamation mark, so the number of marks in the next
                // location shows which code was remembered.
                code = code.empty() ? u"a b/é" : code + u"!";
                return true;
            },
        .resolveDocumentUrl =
            [](const std::u16string& location) {
                opened().push_back(location);
                return answer();
            },
        .collectionTemplate = [](int row) -> std::u16string {
            return row == kBazaarKeyRow ? u"duv://sharing.test/bazaarkey^A" : u"";
        },
    });
    // Only the row with a template can run.
    EXPECT_TRUE(commandHandlerCanRun(handler_slot::OnlineCollection, kBazaarKeyRow));
    EXPECT_FALSE(commandHandlerCanRun(handler_slot::OnlineCollection, kRoomcodeRow));
    // Called directly, past the disabled item, the handler still refuses a row without a template:
    // it returns 1 and opens nothing.
    EXPECT_EQ(run(handler_slot::OnlineCollection, kRoomcodeRow), 1);
    EXPECT_TRUE(opened().empty());
    answer() = 0;
    EXPECT_EQ(run(handler_slot::OnlineCollection, kBazaarKeyRow | 0x4000), 0);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], u"duv://sharing.test/bazaarkeya%20b%2F%C3%A9");
    // Cancelled downloads say nothing, and the code is not remembered.
    answer() = kResultCancelled;
    run(handler_slot::OnlineCollection, kBazaarKeyRow);
    // The single mark, encoded as %21, shows that the code of the successful run before was
    // remembered and handed back.
    EXPECT_NE(opened()[1].find(u"%C3%A9%21"), std::u16string::npos);
    EXPECT_TRUE(alerts.alerts.empty());
    answer() = 0;
    run(handler_slot::OnlineCollection, kBazaarKeyRow);
    EXPECT_NE(opened()[2].find(u"%C3%A9%21"), std::u16string::npos);
    // The cancelled run had entered a code ending in one mark. Had that been remembered, this
    // location would end in two; one mark shows that the dialog started again from the last good
    // code.
    EXPECT_EQ(opened()[2].find(u"%21%21"), std::u16string::npos);
}

}  // namespace
}  // namespace trellion::testing
