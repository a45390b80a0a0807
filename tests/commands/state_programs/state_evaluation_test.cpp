/*
 * Checks what command rows report for a given selection, tool or mode: text, check state, enabled
 * flag, handler and argument. Most tests build objects in the fixture's sketch, select them and
 * compare the result of evaluate(row). Others count the census themselves with
 * computeSelectionCensus and then run a row's program, or a handful of raw bytes, into an
 * EvaluatedState. The census has to be counted after the last change of selection, because a later
 * change makes it stale. A few tests swap the current tool, the front sketch or the service hooks
 * instead of the selection.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/rows/command_execution.h"
#include "commands/commands_state.h"
#include "commands/state_programs/state_program_interpreter.h"
#include "commands/state_programs/state_programs.h"
#include "../commands_fixture.h"
#include "interact/pointer/pointer_tracking.h"
#include "core/alerts/status_prompt.h"
#include "model/constraints/constraint.h"

namespace trellion::testing {
namespace {

using StateEvaluationTest = CommandsTest;

// The selection is a function, not a list of objects, so a case's objects come into being when its
// turn comes and not while the table is built. The expected values stand in the order text, state,
// enabled, handler, argument.
struct SelectionCase {
    const char* name;
    // Builds the objects and selects them.
    std::function<void()> select;
    int row;
    RowResult expected;
};

// Each call makes a new point, so two calls with the same coordinates give two coincident objects,
// not one object selected twice.
GObj* point(double x, double y) {
    return freePointInSketch(x, y);
}
GObj* segment(double x0, double y0, double x1, double y1) {
    return constructInSketch(constraint::Segment, {point(x0, y0), point(x1, y1)});
}

// Runs the makers before it touches the selection, so whatever selection building leaves behind is
// cleared and the objects end up selected in the order of the makers. The end points of a made
// segment stay unselected.
void selectNew(std::initializer_list<std::function<GObj*()>> makers) {
    std::vector<GObj*> made;
    for (const auto& make : makers) {
        made.push_back(make());
    }
    deselectAll();
    for (GObj* obj : made) {
        selectGObj(obj);
    }
}

// The x values step by 10, so no two points coincide. For three points this gives (0,0), (10,7)
// and (20,14), which lie on one line; the rows tested with them are still expected to be enabled.
void selectPoints(int n) {
    std::vector<GObj*> made;
    for (int i = 0; i < n; ++i) {
        made.push_back(point(10.0 * i, 7.0 * (i % 3)));
    }
    deselectAll();
    for (GObj* obj : made) {
        selectGObj(obj);
    }
}

TEST_F(StateEvaluationTest, SelectionsGiveEachRowItsState) {
    const auto seg = [] { return segment(0, 0, 40, 10); };
    const auto pt = [] { return point(5, 5); };
    // Row 9 shows the choice by count: three points give Triangle and six give Hexagon, both with
    // state 9, while seven fall back to Polygon with state 0. Two points at (5,5) turn Segment off
    // but leave Mark Vector on. An argument with the top bit set is written as unsigned and cast,
    // since 0x80000000 does not fit a signed 32-bit literal.
    const std::vector<SelectionCase> cases = {
        {"one segment", [&] { selectNew({seg}); }, 1, {u"&Midpoint", 0, true, 0, 10}},
        {"three segments", [&] { selectNew({seg, seg, seg}); }, 1, {u"&Midpoints", 0, true, 0, 10}},
        {"segment and point", [&] { selectNew({seg, pt}); }, 1, {u"&Midpoint", 0, false, 0, 0}},
        {"two points", [&] { selectNew({pt, [] { return point(9, 9); }}); }, 3, {u"&Segment", 0, true, 1, 2}},
        {"coincident points", [&] { selectNew({pt, pt}); }, 3, {u"&Segment", 0, false, 0, 0}},
        {"three points", [&] { selectPoints(3); }, 3, {u"&Segments", 0, true, 1, 2}},
        {"triangle", [&] { selectPoints(3); }, 9, {u"Triangle I&nterior", 9, true, 0, 37}},
        {"hexagon", [&] { selectPoints(6); }, 9, {u"Hexagon I&nterior", 9, true, 0, 37}},
        {"seven points", [&] { selectPoints(7); }, 9, {u"Polygon I&nterior", 0, true, 0, 37}},
        {"hide a segment", [&] { selectNew({seg}); }, 22, {u"&Hide Segment", 1, true, 11, 0}},
        {"hide nothing", [&] { deselectAll(); }, 22, {u"&Hide Objects", 0, false, 0, 0}},
        {"properties of two", [&] { selectNew({pt, pt}); }, 81, {u"Pr&operties…", 0, false, 0, 0}},
        {"mark vector", [&] { selectNew({pt, pt}); }, 79, {u"Mark &Vector", 0, true, 5, 3}},
        {"calculate, context bit moved", [&] { deselectAll(); }, 45,
         {u"Calc&ulate…", 0, true, 40, static_cast<std::int32_t>(0x80000000u)}},
        {"plot new function", [&] { deselectAll(); }, 64,
         {u"Plot New &Function…", 0, true, 40, static_cast<std::int32_t>(0x80000005u)}},
        {"distance of two points", [&] { selectNew({pt, [] { return point(1, 2); }}); }, 35,
         {u"&Distance", 0, true, 0, 102}},
        {"polar distance program", [&] { selectNew({pt}); }, 83, {u"Abscissa (&x)", 0, true, 0, 90}},
    };
    // The cases share one sketch and earlier objects stay in it, so each case depends on its own
    // deselectAll to be free of the one before.
    for (const SelectionCase& c : cases) {
        c.select();
        const RowResult got = evaluate(c.row);
        EXPECT_EQ(got.text, c.expected.text) << c.name;
        EXPECT_EQ(got.state, c.expected.state) << c.name;
        EXPECT_EQ(got.enabled, c.expected.enabled) << c.name;
        EXPECT_EQ(got.handler, c.expected.handler) << c.name;
        EXPECT_EQ(got.argument, c.expected.argument) << c.name;
    }
}

TEST_F(StateEvaluationTest, MixedTraceIsNeitherCheckedNorUnchecked) {
    GObj* a = point(0, 0);
    GObj* b = point(5, 0);
    a->traced = 1;
    selectOnly({a, b});
    const RowResult mixed = evaluate(29);
    EXPECT_EQ(mixed.text, u"&Trace Points");
    EXPECT_EQ(mixed.state, 4);
    EXPECT_TRUE(mixed.enabled);
    // The flag changes without a new selection, so this holds only if evaluate looks at the
    // objects again.
    b->traced = 1;
    EXPECT_EQ(evaluate(29).state, 3);  // all traced: check-marked
}

TEST_F(StateEvaluationTest, StyleItemsCheckTheValueInUse) {
    GObj* thin = segment(0, 0, 10, 0);
    GObj* hair = segment(0, 5, 10, 5);
    thin->lineWidth = kThinLine;
    hair->lineWidth = kHairline;
    selectOnly({thin});
    EXPECT_EQ(evaluate(91).state, 10);  // thin: checked
    EXPECT_EQ(evaluate(90).state, 0);   // hairline not in use
    EXPECT_TRUE(evaluate(90).enabled);
    // The argument joins the value 1 with the bits 0xC0, giving 0xC1; the pattern row further down
    // carries 0x80 instead.
    EXPECT_EQ(evaluate(91).argument, 1 | 0xC0);
    selectOnly({thin, hair});
    EXPECT_EQ(evaluate(90).state, 11);  // two widths: neither checked
    EXPECT_EQ(evaluate(91).state, 11);
    // Patterns keep the stored values: row 87 is pattern 0, dotted.
    thin->linePattern = kDottedLine;
    selectOnly({thin});
    const RowResult dotted = evaluate(87);
    EXPECT_EQ(dotted.text, u"D&otted");
    EXPECT_EQ(dotted.state, 10);
    EXPECT_EQ(dotted.argument, 0x80);
    EXPECT_EQ(evaluate(89).text, u"&Solid");
    setShiftMenuMode(true);
    // Shift mode adds 0x100 to the same row's argument: 0x80 becomes 0x180.
    EXPECT_EQ(evaluate(87).argument, 0x180);
}

TEST_F(StateEvaluationTest, WithoutADocumentOnlyTheMotionControllerStaysEnabled) {
    setCurrentSketch(nullptr);
    // Counted again after the sketch is taken away, or the programs would run on figures from
    // before.
    computeSelectionCensus();
    for (int row = 0; row < kCommandRowCount; ++row) {
        if (commandRow(row)->kind != row_kind::StateProgram) {
            continue;
        }
        EvaluatedState state;
        const bool enabled = runStateProgram(row, &state);
        EXPECT_EQ(enabled, row == 105) << "row " << row;
    }
    // A disabled row still yields its text, as row 1 shows. The same state object then serves row
    // 105, whose run has to replace what row 1 left there.
    EvaluatedState state;
    runStateProgram(1, &state);
    EXPECT_EQ(evaluatedMenuText(state), u"&Midpoint");
    runStateProgram(105, &state);
    EXPECT_EQ(evaluatedMenuText(state), u"Show &Motion Controller");
    EXPECT_EQ(state.handler, 49);
    EXPECT_EQ(state.argument, 1);
}

TEST_F(StateEvaluationTest, PauseAnimationBelongsToTheBackgroundMenu) {
    // No motion is started here: the running mode comes from the replaced hook alone, and with
    // nothing selected row 28 turns into Pause.
    commandServices().activeModes = [] { return kModeMotionsRunning; };
    deselectAll();
    const RowResult paused = evaluate(28);
    EXPECT_EQ(paused.text, u"&Pause Animation");
    EXPECT_EQ(paused.handler, 34);
    EXPECT_EQ(static_cast<std::uint32_t>(paused.argument), 0x80000000u);
    commandServices().motionControllerVisible = [] { return true; };
    EXPECT_EQ(evaluate(105).text, u"Hide &Motion Controller");
}

TEST_F(StateEvaluationTest, UnknownOpcodesAreSkipped) {
    computeSelectionCensus();
    // The bytes ahead of Result must not swallow any of its operands; if they did, text 5 and
    // argument 7 would be read out of step.
    const std::vector<std::uint8_t> program = {9, 0xEE, state_op::Result, 5, 0, 1, 0, 0, 7};
    EvaluatedState state;
    EXPECT_TRUE(runStateProgramBytes(1, program, &state));
    EXPECT_EQ(state.text, 5);
    EXPECT_EQ(state.argument, 7);
}

TEST_F(StateEvaluationTest, SummaryNamesTheSelection) {
    selectPoints(3);
    computeSelectionCensus();
    EXPECT_EQ(selectionSummaryText(), u"Selected: 3 Points");
    showToolHint();
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    // Stops the test here on null, because the string below is built straight from this pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"Selected: 3 Points");
    // A new selection makes the census stale: no summary until it is counted again.
    deselectAll();
    EXPECT_EQ(selectionSummaryText(), u"");
}

TEST_F(StateEvaluationTest, CountersDoNotWrapAtSixteenBits) {
    std::vector<GObj*> made;
    // 65536 is the first count that 16 bits cannot hold: it would wrap to 0 and Delete would see
    // an empty selection. The points fill rows of 1000, the last one at (535, 65).
    for (int i = 0; i < 65536; ++i) {
        made.push_back(point(i % 1000, i / 1000));
    }
    for (GObj* obj : made) {
        selectGObj(obj);
    }
    computeSelectionCensus();
    EXPECT_EQ(selectionCensus().counter(genus::Object), 65536u);
    EXPECT_TRUE(evaluate(32).enabled);  // Delete
}

TEST_F(StateEvaluationTest, SelectAllFollowsTheCurrentTool) {
    constexpr int kSelectAllRow = 48;
    const struct {
        int tool;
        const char16_t* text;
        int genus;
    } cases[] = {{1, u"Select &All", 1}, {6, u"Select &All Segments", 14}, {13, u"Select &All Text", 17}};
    // The argument is the genus to be selected, so it changes with the tool while the handler
    // stays 23.
    for (const auto& c : cases) {
        setCurrentToolId(c.tool);
        const RowResult row = evaluate(kSelectAllRow);
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.argument, c.genus);
        EXPECT_EQ(row.handler, 23);
        EXPECT_TRUE(row.enabled);
    }
    dropFrontSketch();
    EXPECT_FALSE(evaluate(kSelectAllRow).enabled) << "no front sketch";
    // Puts the front sketch and tool 1 back, so that teardown does not start from tool 13 with no
    // front sketch.
    activateFrontSketch();
    setCurrentToolId(1);
}

}  // namespace
}  // namespace trellion::testing
