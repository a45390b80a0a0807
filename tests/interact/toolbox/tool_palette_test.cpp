/*
 * Installs tool palettes, selects tools in them and checks the current tool, the positions and the
 * side effects that follow. A palette is a flat list of records, a header followed by nested
 * groups, which setToolPalette validates before it replaces the installed one. Lookups then turn
 * tool ids into group and member positions, and selections by position change the current tool.
 * The service hooks write to one shared event log, so tests clear it before the step whose events
 * they compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../interact_fixture.h"
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// Kept at namespace scope so that the captureless hooks installed in SetUp can append to it.
std::vector<std::string> gEvents;

PaletteEntry tool(int id) {
    return {palette_kind::Tool, static_cast<std::uint16_t>(id), 0, 0};
}
// The number counts direct entries, and a nested group counts as one of them however many members
// it has. In group(2), tool(4), group(2), tool(5), tool(6) the outer group holds tool 4 and the
// inner group.
PaletteEntry group(int entries) {
    return {palette_kind::Group, static_cast<std::uint16_t>(entries), 0, 0};
}
// The default entry is an index into the records, counted from the header as 0. Index 2 is
// therefore the first entry of the top row, after the header and the top group.
PaletteEntry header(int defaultEntry = 2) {
    return {0, static_cast<std::uint16_t>(defaultEntry), kNoPalettePosition, kNoPalettePosition};
}

// Does no checking, so a test can build malformed palettes and leave the verdict to
// setToolPalette.
std::unique_ptr<ToolPalette> paletteOf(std::vector<PaletteEntry> records) {
    auto p = std::make_unique<ToolPalette>();
    p->records = std::move(records);
    return p;
}

class ToolPaletteTest : public InteractTest {
  protected:
    // The hooks go in before the palette, because installing one also chooses its default tool.
    // The log is cleared again afterwards, so that a test sees only its own events.
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        gEvents.clear();
        InteractServices& s = interactServices();
        s.postToolboxUpdate = [] { gEvents.push_back("toolbox"); };
        // Notes whether the text edit is still open at the moment a mode is ended, which lets a
        // test check the order of the two.
        s.endActiveMode = [](int mode) {
            gEvents.push_back("end " + std::to_string(mode) + (isTextEditActive() ? " editing" : ""));
        };
        s.prepareToolConstruction = [](int id) {
            gEvents.push_back("prepare " + std::to_string(id));
            return id != refusedTool;
        };
        // The member is static and outlives a test, so a refusal set by one test must not reach
        // the next.
        refusedTool = 0;
        ASSERT_EQ(setToolPalette(newDefaultToolPalette()).code, 0);
        gEvents.clear();
    }
    void TearDown() override {
        resetToolPalette();
        InteractTest::TearDown();
    }
    // Searches the whole palette, as group 0 asks, and selects at the position found. A failed
    // assertion leaves only this helper and not the calling test, so callers that depend on the
    // change check currentToolId themselves.
    static void select(int toolId) {
        PalettePosition at;
        ASSERT_TRUE(findPaletteTool(toolId, 0, &at)) << toolId;
        selectPaletteTool(at.group, at.member, false);
    }
    static int count(const std::string& event) {
        return static_cast<int>(std::count(gEvents.begin(), gEvents.end(), event));
    }
    static inline int refusedTool = 0;
    FakeMetricsPort port;
};

// Codes 40 and 300 refuse the palette: 40 for a malformed record list, 300 for a well-formed one
// with no usable tool. Codes 0 and 301 install it, 301 meaning that some entries are unusable. For
// example, tools 4, 15 and 5 give 301, while 15 and 16 alone give 300.
TEST_F(ToolPaletteTest, ValidationResults) {
    std::vector<PaletteEntry> hundredAndOne{header(), group(101)};
    hundredAndOne.insert(hundredAndOne.end(), 101, tool(4));
    std::vector<PaletteEntry> hundred{header(), group(100)};
    hundred.insert(hundred.end(), 100, tool(4));
    struct Case {
        const char* what;
        std::vector<PaletteEntry> records;
        int code;
    };
    const Case cases[] = {
        {"the built-in palette", newDefaultToolPalette()->records, 0},
        {"a group of 100 entries", hundred, 0},
        {"a group of 101 entries", hundredAndOne, 40},
        {"a member group of 1 entry", {header(), group(2), tool(4), group(1), tool(5)}, 40},
        {"a header of another format", {{1, 2, 0, 0}, group(2), tool(4), tool(5)}, 40},
        {"a header alone", {header()}, 40},
        {"an unknown kind", {header(), group(2), tool(4), {7, 1, 0, 0}}, 40},
        {"a top row that is a tool", {header(), tool(4), tool(5)}, 40},
        {"a group claiming more entries than the record holds", {header(), group(3), tool(4), tool(5)}, 40},
        {"a member group running past the end", {header(), group(2), tool(4), group(3), tool(5)}, 40},
        {"a third level of groups",
         {header(), group(2), tool(4), group(2), tool(5), group(2), tool(6), tool(7)}, 40},
        {"only invalid tool ids", {header(), group(2), tool(15), tool(16)}, 300},
        {"only disabled member groups", {header(), group(2), tool(0), group(2), tool(18), tool(15)}, 300},
        {"one invalid id among valid ones", {header(), group(3), tool(4), tool(15), tool(5)}, 301},
        {"a custom-tool slot", {header(), group(2), tool(4), {palette_kind::CustomSlot, 7, 1, 0}}, 301},
    };
    for (const Case& c : cases) {
        auto p = paletteOf(c.records);
        // The address of the first record identifies the installed palette, since a replacement
        // would bring its own vector.
        const PaletteEntry* oldFirst = &installedToolPalette()->records[0];
        PaletteInstallResult result = setToolPalette(std::move(p));
        EXPECT_EQ(result.code, c.code) << c.what;
        if (c.code == 40 || c.code == 300) {
            EXPECT_EQ(result.previous, nullptr) << c.what;
            EXPECT_EQ(&installedToolPalette()->records[0], oldFirst) << c.what << ": left installed";
        } else {
            ASSERT_NE(result.previous, nullptr) << c.what;
            // Puts the built-in palette back, so that each row starts from the same one.
            setToolPalette(std::move(result.previous));
        }
    }
}

TEST_F(ToolPaletteTest, BuiltInPaletteLayout) {
    const ToolPalette* p = installedToolPalette();
    // One header, one top group record, nine top entries and three members in each of three groups
    // make 1 + 1 + 9 + 9 = 20.
    ASSERT_EQ(p->records.size(), 20u);
    // The default entry, the Translation Arrow, is current at start.
    EXPECT_EQ(currentToolId(), tool::TranslateArrow);
    PalettePosition at;
    ASSERT_TRUE(currentPalettePosition(&at));
    EXPECT_EQ(at.group, 1);
    EXPECT_EQ(at.member, 1);

    // The top row: tool shown, several members, current.
    struct Row {
        int tool;
        bool several;
        // For a group this is the number of its members, for a single tool its id: the first
        // button gives 3, the second gives 4.
        int value;
    };
    const Row top[] = {{1, true, 3}, {4, false, 4}, {5, false, 5}, {6, true, 3}, {11, true, 3},
                       {13, false, 13}, {17, false, 17}, {12, false, 12}, {14, false, 14}};
    for (int n = 1; n <= 9; ++n) {
        PaletteEntryInfo info;
        ASSERT_TRUE(getPaletteEntry(n, 0, &info)) << n;
        EXPECT_EQ(info.tool, top[n - 1].tool) << n;
        EXPECT_EQ(info.severalMembers, top[n - 1].several) << n;
        EXPECT_EQ(info.current, n == 1) << n;
        EXPECT_EQ(paletteEntryValue(n), top[n - 1].value) << n;
    }
    PaletteEntryInfo info;
    EXPECT_FALSE(getPaletteEntry(10, 0, &info));
    EXPECT_EQ(paletteEntryValue(10), 0);
    // The place comes first and the group second, the reverse of selectPaletteTool. This asks for
    // the third member of the fifth button's group.
    ASSERT_TRUE(getPaletteEntry(3, 5, &info));
    EXPECT_EQ(info.tool, 9);
    EXPECT_TRUE(info.severalMembers);
    EXPECT_FALSE(getPaletteEntry(1, 2, &info)) << "the Point button is no group";

    // Polygon Edges lives in the polygon group, Custom Tool in the top row.
    ASSERT_TRUE(findPaletteTool(9, 0, &at));
    EXPECT_EQ(at.group, 5);
    EXPECT_EQ(at.member, 3);
    ASSERT_TRUE(findPaletteTool(14, 0, &at));
    EXPECT_EQ(at.group, 0);
    EXPECT_EQ(at.member, 9);
    EXPECT_FALSE(findPaletteTool(16, 0, &at));
    EXPECT_FALSE(findPaletteTool(4, 1, &at)) << "searched in the arrow group only";
}

// Positions count enabled entries only. Tool 15 is passed over, so tool 5 moves up to place 2 and
// the nested group to place 3, where it shows tool 6 because its first member, 16, is invalid as
// well.
TEST_F(ToolPaletteTest, InvalidButtonIsSkippedInEveryWalk) {
    auto result = setToolPalette(paletteOf({header(3), group(4), tool(4), tool(15), tool(5), group(2), tool(16), tool(6)}));
    ASSERT_EQ(result.code, 301);
    PaletteEntryInfo info;
    ASSERT_TRUE(getPaletteEntry(2, 0, &info));
    EXPECT_EQ(info.tool, 5);
    ASSERT_TRUE(getPaletteEntry(3, 0, &info));
    EXPECT_EQ(info.tool, 6);
    EXPECT_FALSE(info.severalMembers) << "one enabled member";
    EXPECT_FALSE(getPaletteEntry(4, 0, &info));
    // The default entry (record 3) is the invalid one: the first enabled tool.
    EXPECT_EQ(currentToolId(), 4);
}

// Leaves the arrow group for a tool of the top row and returns through the group's button, which
// must give the member last chosen and not the group's first.
TEST_F(ToolPaletteTest, GroupRemembersItsMember) {
    select(tool::RotateArrow);
    EXPECT_EQ(currentToolId(), tool::RotateArrow);
    EXPECT_EQ(arrowToolTransform(), 1);
    PaletteEntryInfo info;
    ASSERT_TRUE(getPaletteEntry(1, 0, &info));
    EXPECT_EQ(info.tool, tool::RotateArrow) << "the group's button shows its member";
    ASSERT_TRUE(getPaletteEntry(2, 1, &info));
    EXPECT_TRUE(info.current);

    select(tool::Point);
    PalettePosition at;
    ASSERT_TRUE(currentPalettePosition(&at));
    EXPECT_EQ(at.group, 0);
    EXPECT_EQ(at.member, 2);
    ASSERT_TRUE(getPaletteEntry(1, 0, &info));
    EXPECT_FALSE(info.current);
    // The arrow group's button chooses the Rotation Arrow again.
    selectPaletteTool(0, 1, false);
    EXPECT_EQ(currentToolId(), tool::RotateArrow);
    ASSERT_TRUE(currentPalettePosition(&at));
    EXPECT_EQ(at.group, 1);
    EXPECT_EQ(at.member, 2);
}

TEST_F(ToolPaletteTest, ChoosingTheCurrentToolAgainDoesNothing) {
    select(6);
    ASSERT_EQ(gEvents.back(), "toolbox");
    ASSERT_EQ(count("prepare 6"), 1);
    const std::int32_t changes = toolChangeCount();
    gEvents.clear();
    select(6);
    // The segment group's button shows tool 6 by now, so pressing it names the tool already in use
    // by another route.
    selectPaletteTool(0, 4, false);  // the segment group's button
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(toolChangeCount(), changes);
}

TEST_F(ToolPaletteTest, ArrowsLeaveTheChangeCountAndPromptAlone) {
    struct Case {
        int tool;
        bool counted;
    };
    // The order matters: each row names a tool other than the one before it, and the first differs
    // from the default, because choosing the current tool again does nothing.
    const Case cases[] = {{2, false}, {3, false}, {4, true}, {1, false}, {12, true}, {13, true},
                          {14, true}, {17, true}, {9, true}};
    for (const Case& c : cases) {
        // The selection tools' hint is up to date, as an arrow leaves it.
        interactServices().showToolHint();
        const char16_t* text = nullptr;
        // This first reading's result is ignored; it takes up the hint just shown, so that the
        // reading after the selection reports only what the selection did.
        getStatusPrompt(&text);
        const std::int32_t before = toolChangeCount();
        select(c.tool);
        ASSERT_EQ(currentToolId(), c.tool);
        EXPECT_EQ(toolChangeCount(), before + (c.counted ? 1 : 0)) << c.tool;
        EXPECT_EQ(getStatusPrompt(&text) == 1, c.counted) << c.tool << ": the prompt was dropped";
    }
}

// Tools may share a shape, so it does not identify the tool: 4, 11 and 14 all give 8, and 1 and 17
// both give 0.
TEST_F(ToolPaletteTest, PointerShapeFollowsTheTool) {
    const std::pair<int, int> cases[] = {{1, 0}, {4, 8}, {11, 8}, {14, 8}, {12, 18}, {13, 9}, {17, 0}};
    for (auto [id, shape] : cases) {
        chooseTool(id);
        EXPECT_EQ(pointerShape(), shape) << id;
    }
}

// Modes 16 and 1 end while the caption is still being edited, and mode 32 only after the edit has
// closed. The whole log is compared, so an extra event from chooseTool would fail the test too.
TEST_F(ToolPaletteTest, ChooseToolEndsModesInOrder) {
    ASSERT_EQ(createCaption(0, 40, 40, true), 0);
    ASSERT_TRUE(isTextEditActive());
    chooseTool(tool::Text);
    const std::vector<std::string> expected{"end 16 editing", "end 1 editing", "end 32"};
    EXPECT_EQ(gEvents, expected);
    EXPECT_FALSE(isTextEditActive());
}

TEST_F(ToolPaletteTest, RefusedConstructionFallsBackToTheDefaultTool) {
    refusedTool = 7;
    // Point is chosen first so that the fallback is visible: the refusal leads to the default
    // tool, not back to the tool used before.
    select(tool::Point);
    select(7);
    EXPECT_EQ(currentToolId(), tool::TranslateArrow);
    PalettePosition at;
    ASSERT_TRUE(currentPalettePosition(&at));
    EXPECT_EQ(at.group, 1);
    EXPECT_EQ(at.member, 1);
    // The segment group keeps its member: the Ray was never chosen.
    PaletteEntryInfo info;
    ASSERT_TRUE(getPaletteEntry(4, 0, &info));
    EXPECT_EQ(info.tool, 6);
}

// leaveCustomToolIfActive changes the tool only while the custom button is current; with Point
// current it leaves things as they are. Selecting no position still leaves a current tool, the
// Translation Arrow, although no button is marked for it.
TEST_F(ToolPaletteTest, NoPositionAndTheCustomToolButton) {
    select(tool::CustomButton);
    leaveCustomToolIfActive();
    EXPECT_EQ(currentToolId(), tool::TranslateArrow);
    select(tool::Point);
    leaveCustomToolIfActive();
    EXPECT_EQ(currentToolId(), tool::Point);

    gEvents.clear();
    selectPaletteTool(0, kNoPalettePosition, false);
    PalettePosition at;
    EXPECT_FALSE(currentPalettePosition(&at));
    EXPECT_EQ(currentToolId(), tool::TranslateArrow);
    EXPECT_EQ(gEvents.back(), "toolbox");
    gEvents.clear();
    selectPaletteTool(0, kNoPalettePosition, false);
    EXPECT_TRUE(gEvents.empty()) << "already none with tool 1";
}

Sketch* gPrepared = nullptr;
bool gPrepareFails = false;

// Activates the same tool sketch twice, once with preparation succeeding and once failing. The
// failure does not keep the earlier activation: the default tool returns and no custom tool
// remains current.
TEST_F(ToolPaletteTest, CustomToolInUse) {
    interactServices().prepareCustomTool = [](Sketch* toolSketch) {
        gPrepared = toolSketch;
        return !gPrepareFails;
    };
    Sketch* toolSketch = newSketch(nullptr);
    const std::int32_t changes = toolChangeCount();
    // Set explicitly because the flag is a global and would keep the value true from an earlier
    // run in the same process.
    gPrepareFails = false;
    EXPECT_TRUE(activateCustomTool(toolSketch));
    EXPECT_EQ(gPrepared, toolSketch);
    EXPECT_EQ(currentToolId(), tool::CustomInUse);
    EXPECT_EQ(currentCustomTool(), toolSketch);
    EXPECT_EQ(pointerShape(), 8);
    EXPECT_EQ(toolChangeCount(), changes + 1);
    EXPECT_EQ(arrowToolTransform(), 0);

    gPrepareFails = true;
    EXPECT_FALSE(activateCustomTool(toolSketch));
    EXPECT_EQ(currentToolId(), tool::TranslateArrow) << "the default tool";
    EXPECT_EQ(currentCustomTool(), nullptr);
    // The test made this sketch and frees it, but only after the failed activation has ended its
    // use as the current custom tool.
    freeSketch(toolSketch);
}

// Asks by tool id alone, with no palette selection, so it also covers 16, which the built-in
// palette does not hold. The text is a string number within group 1, looked up before comparing.
TEST_F(ToolPaletteTest, SelectAllFollowsTheTool) {
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"Select &All"},          {12, u"Select &All"},          {16, u"Select &All"},
        {4, u"Select &All Points"},   {5, u"Select &All Circles"},   {6, u"Select &All Segments"},
        {7, u"Select &All Rays"},     {8, u"Select &All Lines"},     {9, u"Select &All Polygons"},
        {10, u"Select &All Polygons"}, {11, u"Select &All Polygons"}, {13, u"Select &All Text"},
        {17, u"Select &All Markers"},
    };
    for (auto [id, text] : cases) {
        EXPECT_EQ(groupStringView(1, selectAllForTool(id).text), text) << id;
    }
    // Pairs of tool id and the genus reported for it. The two numbers often differ, as with 5 and
    // 22, so an id cannot stand in for a genus.
    const int genera[][2] = {{1, 1}, {4, 4}, {5, 22}, {6, 14}, {7, 13}, {8, 12}, {10, 15}, {13, 17}, {17, 73}};
    for (auto [id, genus] : genera) {
        EXPECT_EQ(selectAllForTool(id).genus, genus) << id;
    }
}

}  // namespace
}  // namespace trellion::testing
