// Whatever a save would write differently leaves the document modified, by
// every road: each command row of the table, on each selection of the
// figure where it is enabled, and each key the sketch takes. A road that
// changes nothing a save writes (view state left out: the selection, the
// scroll position and the window's size, which every road may change)
// leaves the document unmodified. Each road starts from the figure just
// saved. The program writes nothing to decide; the tests compare the bytes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/command_sequence_steps.h"
#include "../commands_fixture.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/command_rows.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/iteration/iteration.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/sampler_data.h"
#include "compute/tables/table_commands.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/files/embedding_stream.h"
#include "document/open_document/document_record.h"
#include "interact/keyboard/keyboard_commands.h"
#include "interact/keyboard/nudge.h"
#include "interact/toolbox/tool_palette.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/order/point_glide.h"
#include "model/update/propagation.h"
#include "support/manual_clock.h"

namespace trellion::testing {
namespace {

constexpr int kPointOnObjectRow = 0;

// What a road starts with selected.
enum class Pick { Nothing, Point, TwoPoints, Segment, Circle, Parameter, IteratedEdge, Plot, Function, Table };

struct Figure {
    GObj* a = nullptr;
    GObj* c = nullptr;
    GObj* segment = nullptr;
    GObj* circle = nullptr;
    GObj* parameter = nullptr;
    GObj* iteratedEdge = nullptr;
    GObj* plot = nullptr;
    GObj* function = nullptr;
    GObj* table = nullptr;
};

class UnsavedChangesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        setMenuHost(&host);
        ASSERT_EQ(reserveCommandEntries(kCommandRowCount + 1), 1);
        for (int row = 0; row < kCommandRowCount; ++row) {
            ASSERT_GE(newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row), 0);
        }
    }
    void TearDown() override {
        closeFigure();
        freeCommandEntries();
        setMenuHost(nullptr);
        EngineTest::TearDown();
    }

    // The figure on the one page of a new document, saved: two points and
    // their segment, a circle, a parameter, an iteration of the segment (its
    // end mapped to the midpoint, depth 4), a function's plot, a table, the
    // circle's interior made by its command and a point on the segment made
    // and undone.
    void openFigure() {
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
        page->window = {0, 0, 800, 600};
        setCurrentSketch(page);
        activateFrontSketch();
        figure.a = freePointInSketch(100, 100);
        figure.c = freePointInSketch(300, 140);
        figure.segment = constructInSketch(constraint::Segment, {figure.a, figure.c});
        figure.circle = constructInSketch(constraint::CircleFromTwoPoints, {figure.c, freePointInSketch(360, 140)});
        figure.parameter = newParameterFromValue(3);
        ASSERT_NE(figure.parameter, nullptr);
        GObj* middle = constructInSketch(constraint::Midpoint, {figure.segment});
        GObj* pairs[] = {figure.a, middle};
        GObj* map = makeIteration(1, 1, pairs, nullptr, 4, IterationOptions{.recordUndo = false});
        ASSERT_NE(map, nullptr);
        recomputeDependents(map);
        for (GObj* child : listPointers<GObj>(map->children)) {
            if (child->kind == kind::IterateImage && figure.iteratedEdge == nullptr) {
                figure.iteratedEdge = child;
            }
        }
        ASSERT_NE(figure.iteratedEdge, nullptr);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        ASSERT_NE(system, nullptr);
        std::vector<ExprToken> tokens = {kTokenVariable, kOpMultiply, kTokenVariable};
        StagedExpression staged;
        staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        figure.function = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
        ASSERT_NE(figure.function, nullptr);
        recomputeGObj(figure.function, nullptr, false);
        figure.plot = constructInSketch(constraint::FunctionPlot, {figure.function, system});
        figure.table = constructInSketch(constraint::UserTabulation, {figure.parameter});
        ASSERT_TRUE(addTableEntryNow(figure.table));
        // Two steps made by commands, the second undone: Undo and Redo are
        // roads too.
        const std::pair<GObj*, int> steps[] = {{figure.circle, command_row::Interior},
                                               {figure.segment, kPointOnObjectRow}};
        for (const auto& [given, row] : steps) {
            deselectAll();
            selectGObj(given);
            ASSERT_TRUE(rowEnabled(row));
            runCommandRow(row);
        }
        ASSERT_TRUE(rowEnabled(command_row::Undo));
        runCommandRow(command_row::Undo);
        ASSERT_TRUE(rowEnabled(command_row::Redo));
        deselectAll();
        saved = command_sequences::markSaved(document);
        ASSERT_FALSE(isDocumentModified(document));
    }
    void closeFigure() {
        if (document == nullptr) {
            return;
        }
        finishPointGlide();
        selectDefaultTool();
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeDocument(document);
        document = nullptr;
        page = nullptr;
        figure = {};
    }
    void pick(Pick which) {
        CurrentSketchScope scope(page);
        deselectAll();
        const auto select = [](std::initializer_list<GObj*> objects) {
            for (GObj* obj : objects) {
                selectGObj(obj);
            }
        };
        switch (which) {
            case Pick::Nothing: break;
            case Pick::Point: select({figure.a}); break;
            case Pick::TwoPoints: select({figure.a, figure.c}); break;
            case Pick::Segment: select({figure.segment}); break;
            case Pick::Circle: select({figure.circle}); break;
            case Pick::Parameter: select({figure.parameter}); break;
            case Pick::IteratedEdge: select({figure.iteratedEdge}); break;
            case Pick::Plot: select({figure.plot}); break;
            case Pick::Function: select({figure.function}); break;
            case Pick::Table: select({figure.table}); break;
        }
    }
    // Half a second on the engine's clock, as a user takes before saving:
    // a nudge's step, a merge's glide and an animation's first steps are
    // taken, and the nudge ends as its key comes up.
    void letTimePass() {
        for (int pass = 0; pass < 10; ++pass) {
            clock.advance(50);
            runDueTasks();
        }
        endNudge();
        finishPointGlide();
    }
    // Whether a save would write something else now than it saved, view
    // state aside.
    bool changedSinceSave() {
        setCurrentSketch(page);
        return command_sequences::bytesLessViewState(document, saved.view) != saved.bytes;
    }
    bool rowEnabled(int row) {
        setCurrentSketch(page);
        flushCommandStates();
        return isCommandEntryEnabled(getCommandEntry(row));
    }

    ManualClock clock;
    FakeMenuHost host;
    DocumentRecord* document = nullptr;
    Sketch* page = nullptr;
    Figure figure;
    command_sequences::SavedDocument saved;
};

struct Selection {
    const char* name;
    Pick pick;
};
const Selection kSelections[] = {
    {"nothing", Pick::Nothing},       {"a point", Pick::Point},
    {"two points", Pick::TwoPoints},  {"the segment", Pick::Segment},
    {"the circle", Pick::Circle},     {"the parameter", Pick::Parameter},
    {"an iterated edge", Pick::IteratedEdge}, {"the plot", Pick::Plot},
    {"the function", Pick::Function}, {"the table", Pick::Table},
};

TEST_F(UnsavedChangesTest, EveryCommandRowMarksTheDocumentExactlyWhenItChangesWhatASaveWrites) {
    std::vector<std::string> faults;
    for (const Selection& selection : kSelections) {
        for (int row = 0; row < kCommandRowCount; ++row) {
            // Files, printing, windows, quitting, a new page, preferences:
            // the shell runs them.
            if (command_sequences::leavesThePage(row)) {
                continue;
            }
            openFigure();
            pick(selection.pick);
            if (rowEnabled(row)) {
                runCommandRow(row);
                letTimePass();
                const bool modified = isDocumentModified(document);
                const bool changed = changedSinceSave();
                if (modified != changed) {
                    faults.push_back("row " + std::to_string(row) + " on " + selection.name +
                                     (changed ? ": changed what a save writes, unmarked"
                                              : ": marked, with nothing a save writes changed"));
                }
            }
            closeFigure();
        }
    }
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string text;
        for (const std::string& fault : faults) text += fault + '\n';
        return text;
    }();
}

// The keys: a character or a special key (with Shift) on a selection, and
// whether it changes what a save writes.
struct KeyRoad {
    const char* what;
    Pick pick;
    char16_t character;  // 0 for a special key
    int code;
    bool shift;
    bool changes;
};
const KeyRoad kKeyRoads[] = {
    {"'-' takes an iteration one level shallower", Pick::IteratedEdge, u'-', 0, false, true},
    {"'+' takes an iteration one level deeper", Pick::IteratedEdge, u'+', 0, false, true},
    {"'!' draws no new seed for an iteration without saved positions", Pick::IteratedEdge, u'!', 0,
     false, false},
    {"'+' doubles a plot's samples", Pick::Plot, u'+', 0, false, true},
    {"'-' halves a plot's samples", Pick::Plot, u'-', 0, false, true},
    {"'+' steps a parameter up", Pick::Parameter, u'+', 0, false, true},
    {"'-' steps a parameter down", Pick::Parameter, u'-', 0, false, true},
    {"'+' adds a table entry", Pick::Table, u'+', 0, false, true},
    {"'-' takes a table's last entry out", Pick::Table, u'-', 0, false, true},
    {"'+' on a segment does nothing", Pick::Segment, u'+', 0, false, false},
    {"a letter presses no button", Pick::Nothing, u'q', 0, false, false},
    {"Escape deselects", Pick::Point, 0, key_code::Escape, false, false},
    {"Left nudges a point", Pick::Point, 0, key_code::Left, false, true},
    {"Right nudges a point", Pick::Point, 0, key_code::Right, false, true},
    {"Up nudges a segment", Pick::Segment, 0, key_code::Up, false, true},
    {"Down nudges a segment", Pick::Segment, 0, key_code::Down, false, true},
    {"Left with nothing selected scrolls the page", Pick::Nothing, 0, key_code::Left, false, false},
    {"Down with nothing selected scrolls the page", Pick::Nothing, 0, key_code::Down, false, false},
    {"Shift+Right cycles the tools", Pick::Nothing, 0, key_code::Right, true, false},
    {"Shift+Down cycles the tools", Pick::Nothing, 0, key_code::Down, true, false},
    {"Delete deletes a point", Pick::Point, 0, key_code::Delete, false, true},
    {"Backspace deletes the plot", Pick::Plot, 0, key_code::Backspace, false, true},
    {"Enter with a parameter", Pick::Parameter, 0, key_code::Enter, false, false},
    {"Shift+Enter", Pick::Nothing, 0, key_code::Enter, true, false},
    {"Tab selects the next object", Pick::Point, 0, key_code::Tab, false, false},
    {"Shift+Tab selects the one before", Pick::Point, 0, key_code::Tab, true, false},
    {"Home goes to the first page", Pick::Nothing, 0, key_code::Home, false, false},
    {"End goes to the last page", Pick::Nothing, 0, key_code::End, false, false},
    {"Page Up", Pick::Nothing, 0, key_code::PageUp, false, false},
    {"Page Down", Pick::Nothing, 0, key_code::PageDown, false, false},
};

class UnsavedChangesKeyTest : public UnsavedChangesTest, public ::testing::WithParamInterface<KeyRoad> {};

TEST_P(UnsavedChangesKeyTest, MarksTheDocumentExactlyWhenItChangesWhatASaveWrites) {
    const KeyRoad& road = GetParam();
    openFigure();
    pick(road.pick);
    if (road.character != 0) {
        onSketchChar(road.character);
    } else {
        onSketchSpecialKey(road.code, road.shift);
    }
    letTimePass();
    const bool modified = isDocumentModified(document);
    const bool changed = changedSinceSave();
    EXPECT_EQ(changed, road.changes);
    EXPECT_EQ(modified, changed);
}

// A key taken while an unsaved step stands, that step then undone: the
// undo position is the saved one again, and the document is modified exactly
// when the key changed what a save writes.
TEST_F(UnsavedChangesTest, AKeyTakenWhileAStepStandsStaysMarkedWhenTheStepIsUndone) {
    struct Case {
        const char* what;
        Pick pick;
        char16_t character;
        bool changes;
    };
    const Case cases[] = {
        {"'-' takes an iteration one level shallower", Pick::IteratedEdge, u'-', true},
        {"'+' takes an iteration one level deeper", Pick::IteratedEdge, u'+', true},
        {"'+' doubles a plot's samples", Pick::Plot, u'+', true},
        {"'+' on a segment does nothing", Pick::Segment, u'+', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFigure();
        ASSERT_TRUE(rowEnabled(command_row::Redo));
        runCommandRow(command_row::Redo);
        ASSERT_TRUE(isDocumentModified(document));
        pick(c.pick);
        onSketchChar(c.character);
        letTimePass();
        ASSERT_TRUE(rowEnabled(command_row::Undo));
        runCommandRow(command_row::Undo);
        const bool changed = changedSinceSave();
        EXPECT_EQ(changed, c.changes);
        EXPECT_EQ(isDocumentModified(document), changed);
        closeFigure();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, UnsavedChangesKeyTest, ::testing::ValuesIn(kKeyRoads),
                         [](const ::testing::TestParamInfo<KeyRoad>& road) {
                             std::string name;
                             for (const char* c = road.param.what; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace trellion::testing
