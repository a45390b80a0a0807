// Undo and redo of every kind of step the engine records: the page's saved
// object records read exactly as before the step after Undo, and as after
// it after Redo.
#include <cctype>
#include <functional>
#include <string>

#include "../undo_test_support.h"
#include "commands/constructions/construction_programs.h"
#include "commands/rows/command_handlers.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/parameters/parameters.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/duplicate_search.h"
#include "model/creation/new_gobj.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/hidden_state.h"
#include "model/order/merge_command.h"
#include "model/order/merge_points.h"
#include "model/order/point_split.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

using Mark = std::function<void()>;
// One row of the table: a name, which also becomes the test's name, and a function that builds a
// page and changes it. `run` must call the mark once, after the page is built and before the
// change, because the test takes the saved page and the undo count inside that call. What follows
// the mark has to add exactly one undo record and alter the saved page.
struct Step {
    const char* name;
    // Builds the page, calls the mark right before the step, then carries
    // out the step.
    std::function<void(const Mark&)> run;
};

GObj* point(double x, double y) {
    return freePointInSketch(x, y);
}

// A parameter with the value, made as the New Parameter command makes one.
GObj* parameter(double value) {
    // `staged` points into this array and doesn't own it, so the array must live until the object
    // has been created.
    ExprToken room[40];
    StagedExpression staged;
    std::int32_t count = 0;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and can't be used
    // in a function that returns a pointer.
    EXPECT_TRUE(numberToTokens(40, genus::ScalarParameter, value, room, &count));
    staged.tokens = {kFormPlainCalculation, count, room};
    GObj* obj = createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, 0);
    EXPECT_NE(obj, nullptr);
    recomputeGObj(obj, nullptr, false);
    return obj;
}

// Clears the old selection first, then selects in the order given.
void selectOnly(std::initializer_list<GObj*> objects) {
    deselectAll();
    for (GObj* obj : objects) {
        selectGObj(obj);
    }
}

// The lambdas capture nothing and work on the current sketch, so each step starts from the empty
// page of its own fixture. A failing ASSERT leaves only the lambda, so the test checks for it
// afterwards.
const Step kSteps[] = {
    {"construction program: midpoints of three segments",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         GObj* b = point(100, 0);
         GObj* c = point(50, 80);
         GObj* d = point(300, 300);
         GObj* ab = constructInSketch(constraint::Segment, {a, b});
         GObj* bc = constructInSketch(constraint::Segment, {b, c});
         // Left out of the selection, and made between bc and ca, so the three segments the
         // program works on are not neighbours in order of creation.
         constructInSketch(constraint::Segment, {c, d});
         GObj* ca = constructInSketch(constraint::Segment, {c, a});
         mark();
         selectOnly({ab, bc, ca});
         ASSERT_NE(runConstructionProgram(nullptr, 10), nullptr);
     }},
    {"one object with its creation record",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         // An unrelated point between the two parents, so that they are not neighbours in order of
         // creation.
         point(40, 40);
         GObj* b = point(100, 0);
         mark();
         selectOnly({a});
         ListRef parents = 0;
         listAppendPointer(&parents, a);
         listAppendPointer(&parents, b);
         std::int16_t status = 0;
         // The last argument asks for the creation record; without it the undo count would not
         // rise and the test would fail.
         GObj* ab = newGObjOfConstraint(kShown, parents, constraint::Segment, nullptr, 0, true,
                                        true, &status);
         ASSERT_NE(ab, nullptr);
         recomputeGObj(ab, nullptr, true);
     }},
    {"hiding",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         point(10, 10);
         mark();
         setGObjHidden(a, kHiddenByUser, true);
     }},
    {"splitting a shared point",
     [](const Mark& mark) {
         // p is an end of the segment and the second parent of the circle, so the split has two
         // users to separate and undo has to join them again.
         GObj* p = point(100, 100);
         GObj* q = point(200, 100);
         GObj* r = point(100, 200);
         constructInSketch(constraint::Segment, {p, q});
         constructInSketch(constraint::CircleFromTwoPoints, {r, p});
         point(5, 5);
         mark();
         selectOnly({p});
         ASSERT_EQ(splitMergeCommand(false), 0);
     }},
    {"detaching a midpoint from its definition",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         GObj* b = point(100, 0);
         GObj* ab = constructInSketch(constraint::Segment, {a, b});
         GObj* mid = constructInSketch(constraint::Midpoint, {ab});
         // Gives the midpoint a dependent, so the detachment happens to an object that others are
         // built on.
         constructInSketch(constraint::Segment, {mid, point(50, 90)});
         mark();
         ASSERT_EQ(detachFromDefinition(mid), 0);
     }},
    {"merging points through duplicates",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         GObj* b = point(100, 0);
         GObj* c = point(50, 80);
         // Once a and b are one point, ac and bc have the same parents, and so in turn do their
         // midpoints, while ab would have the same point at both ends. Undo has to bring back all
         // that the merge folds together.
         GObj* ac = constructInSketch(constraint::Segment, {a, c});
         GObj* bc = constructInSketch(constraint::Segment, {b, c});
         constructInSketch(constraint::Midpoint, {ac});
         constructInSketch(constraint::Midpoint, {bc});
         GObj* ab = constructInSketch(constraint::Segment, {a, b});
         constructInSketch(constraint::Midpoint, {ab});
         mark();
         ASSERT_EQ(mergePointOnto(0, b, a, true), 0);
     }},
    {"merging a point onto a segment",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         GObj* b = point(100, 0);
         GObj* ab = constructInSketch(constraint::Segment, {a, b});
         GObj* p = point(30, 20);
         mark();
         selectOnly({ab, p});
         // The operation is worked out from the selection, so the segment and the point must be
         // selected before this call.
         MergeCommandState state;
         ASSERT_TRUE(mergeCommandState(state));
         ASSERT_EQ(mergeCommand(state.operation), 0);
     }},
    {"dragging a point",
     [](const Mark& mark) {
         GObj* a = point(10, 20);
         GObj* b = point(30, 40);
         GObj* ab = constructInSketch(constraint::Segment, {a, b});
         constructInSketch(constraint::Midpoint, {ab});
         mark();
         DragPlan plan;
         // The plan is moved into the drag on the next line and must not be used after that.
         ASSERT_TRUE(planDrag(kDragTranslate, &a, 1, plan));
         ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{10, 20}, 22));
         trackDragTo(DPoint{70, 5});
         // Runs one tick by hand after the new target is set; the drag then ends. However many
         // objects moved, the whole drag must count as one step.
         runTrackedDragTick(currentSketch());
         endTrackedDrag();
     }},
    {"redefining a parameter",
     [](const Mark& mark) {
         GObj* p = parameter(2);
         point(0, 0);
         mark();
         ASSERT_EQ(setParameterValue(p, 7, true), 0);
     }},
    {"stepping parameters by keys",
     [](const Mark& mark) {
         GObj* p = parameter(2);
         GObj* q = parameter(-1);
         selectOnly({p, q});
         mark();
         // Both parameters change in one call, which must leave one record and not one for each.
         ASSERT_EQ(stepSelectedParameters(1), 0);
     }},
    {"segments around three points",
     [](const Mark& mark) {
         selectOnly({point(0, 0), point(100, 0), point(50, 80)});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::StraightObjects)(constraint::Segment), 0);
     }},
    {"intersections of a segment and a circle",
     [](const Mark& mark) {
         // The circle has radius 50 about the origin and the segment runs along y = 10, so they
         // cross twice, near x = -49 and x = 49, both within the segment's -80 to 80.
         GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {point(0, 0), point(50, 0)});
         GObj* s = constructInSketch(constraint::Segment, {point(-80, 10), point(80, 10)});
         selectOnly({circle, s});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::Intersections)(0), 0);
     }},
    {"the Delete command with dependents and owned parents",
     [](const Mark& mark) {
         // The segment, its midpoint and the segment drawn from that midpoint all rest on a,
         // directly or through one another. The point at (7, 7) does not.
         GObj* a = point(0, 0);
         GObj* ab = constructInSketch(constraint::Segment, {a, point(100, 0)});
         GObj* mid = constructInSketch(constraint::Midpoint, {ab});
         constructInSketch(constraint::Segment, {mid, point(50, 90)});
         point(7, 7);
         selectOnly({a});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::Delete)(0), 0);
     }},
    {"the Hide command",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         GObj* b = point(40, 0);
         selectOnly({a, b});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::Hide)(0), 0);
     }},
    {"Show All Hidden",
     [](const Mark& mark) {
         GObj* a = point(0, 0);
         point(40, 0);
         // Hidden without a record, so the point is already hidden in the page that the mark
         // saves.
         setGObjHidden(a, kHiddenByUser, false);
         mark();
         ASSERT_EQ(commandHandler(handler_slot::ShowAllHidden)(0), 0);
     }},
    {"coordinate pairs of a point",
     [](const Mark& mark) {
         GObj* p = point(30, 40);
         // Asked for before the mark, so that whatever this call adds to the page belongs to the
         // state before the step.
         ASSERT_NE(commandCoordSys(), nullptr);
         selectOnly({p});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::CoordinatePairs)(1 | 0x4000), 0);
     }},
    {"the value of a point on a segment",
     [](const Mark& mark) {
         GObj* ab = constructInSketch(constraint::Segment, {point(0, 0), point(100, 0)});
         GObj* on = constructInSketch(constraint::PointOnPath, {ab});
         selectOnly({on});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::ValueOfPoint)(0x4000), 0);
     }},
    {"a polar grid",
     [](const Mark& mark) {
         point(30, 40);
         ASSERT_NE(commandCoordSys(), nullptr);
         mark();
         ASSERT_EQ(commandHandler(handler_slot::GridForm)(0), 0);
     }},
    {"the dotted grid",
     [](const Mark& mark) {
         ASSERT_NE(commandCoordSys(), nullptr);
         mark();
         ASSERT_EQ(commandHandler(handler_slot::DottedGrid)(1), 0);
     }},
    {"equations of a line and a circle",
     [](const Mark& mark) {
         GObj* line = constructInSketch(constraint::Line, {point(0, 0), point(100, 30)});
         GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {point(200, 200), point(250, 200)});
         // Needed before the mark here too, so the step covers the equations alone.
         ASSERT_NE(commandCoordSys(), nullptr);
         selectOnly({line, circle});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::Equation)(0), 0);
     }},
    {"points on two paths",
     [](const Mark& mark) {
         GObj* s = constructInSketch(constraint::Segment, {point(0, 0), point(100, 30)});
         GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {point(200, 200), point(250, 200)});
         // Two paths are selected, yet the one command must leave a single record for both.
         selectOnly({s, circle});
         mark();
         ASSERT_EQ(commandHandler(handler_slot::PointsOnPaths)(0), 0);
     }},
};

// Texts among the steps (equations) are measured, so a metrics port stands in
// for the display.
class UndoReplayTest : public UndoTest, public ::testing::WithParamInterface<Step> {
  protected:
    void SetUp() override {
        // The base fixture is set up first, then the port, so it is in place before a step
        // measures text.
        UndoTest::SetUp();
        port_.install();
    }
    FakeMetricsPort port_;
};

// Runs the step, keeps the saved page from just before and just after it, then replays the record
// both ways and compares the page as text. Any difference in what is saved makes the comparison
// fail, so a new kind of step needs only a row in the table.
TEST_P(UndoReplayTest, UndoGivesBackTheSavedRecordsAndRedoTheNewOnes) {
    std::string before;
    int records = 0;
    // The mark captures by reference and fills `before` and `records` in the middle of the run,
    // between building the page and the step.
    GetParam().run([&] {
        before = savedPage();
        records = undoCount();
    });
    // A fatal failure inside the step returns from its lambda only, so without this check the test
    // would go on to compare a half-built page.
    if (HasFatalFailure()) {
        return;
    }
    // Exactly one new record; with two, the single undo below would take back only part of the
    // step.
    ASSERT_EQ(undoCount(), records + 1);
    const std::string after = savedPage();
    // A step that changed nothing would pass the comparisons below without testing anything.
    ASSERT_NE(after, before);

    // Undo and redo twice: the records stay fit for either direction.
    for (int round = 0; round < 2; ++round) {
        // 1 undoes and 0 redoes. A refused replay ends the test, because the later comparisons
        // would then start from the wrong page.
        ASSERT_EQ(replayUndoRecord(1), 0);
        EXPECT_EQ(savedPage(), before) << "undo, round " << round;
        ASSERT_EQ(replayUndoRecord(0), 0);
        EXPECT_EQ(savedPage(), after) << "redo, round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoReplayTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<Step>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so other characters become underscores: "a polar grid" turns
                             // into "a_polar_grid". Names must also differ after this change, so
                             // two rows may not differ in punctuation alone.
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c) {
                                 // std::isalnum is undefined for negative values other than EOF,
                                 // which a plain char may hold, hence the cast.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace trellion::testing
