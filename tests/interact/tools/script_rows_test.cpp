// The Script View's rows of the current tool: moving a given by dragging its
// row (a swap within a sort, a change of sort across the boundary, nothing
// where it cannot go) and the row states while givens are matched by clicks.
#include <gtest/gtest.h>

#include "custom_tool_fixture.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/script_rows.h"
#include "interact/tools/tool_sketch.h"

namespace trellion::testing {
namespace {

class ScriptRowsTest : public CustomToolTest {
  protected:
    void TearDown() override {
        setCurrentTool(nullptr, nullptr);
        CustomToolTest::TearDown();
    }
};

std::vector<bool> assumedFlags(const Sketch& tool) {
    std::vector<bool> flags;
    for (const ToolGivenGenus& given : toolGivenList(tool)) flags.push_back(isAssumedGiven(given.given));
    return flags;
}

TEST_F(ScriptRowsTest, DraggingAGivenSwapsWithinItsSortAndChangesSortAcrossTheBoundary) {
    struct Case {
        const char* name;
        std::vector<bool> assumed;
        int from;
        int to;  // the row before which it is dropped
        bool moved;
        std::vector<bool> after;
        std::vector<int> order;  // the original given indexes in their new order
    };
    const Case cases[] = {
        {"down within the givens", {false, false, false}, 1, 3, true, {false, false, false}, {1, 0, 2}},
        {"up past two givens", {false, false, false}, 3, 1, true, {false, false, false}, {2, 0, 1}},
        {"onto itself", {false, false, false}, 2, 2, false, {false, false, false}, {0, 1, 2}},
        // Rows: Assuming:, 1, 2, dotted, Given:, 1, solid, Steps:.
        {"the only other given above its header", {true, true, false}, 5, 4, true, {true, true, true}, {0, 1, 2}},
        // Rows: Assuming:, 1, dotted, Given:, 1, 2, solid, Steps:.
        {"the last assumed given below the header", {true, false, false}, 1, 5, true, {false, false, false}, {0, 1, 2}},
        {"the first given above the top", {false, false}, 1, 0, false, {false, false}, {0, 1}},
        {"a header is not dragged", {false, false}, 0, 3, false, {false, false}, {0, 1}},
        {"a lone given stays", {false}, 1, 3, false, {false}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sketch* tool = handMadeTool(std::vector<GenusId>(c.assumed.size(), genus::Point), c.assumed,
                                    c.assumed.size() >= 2 ? 1 : 0);
        setCurrentTool(nullptr, tool);
        std::vector<GObj*> before;
        for (const ToolGivenGenus& given : toolGivenList(*tool)) before.push_back(given.given);
        EXPECT_EQ(moveScriptGiven(tool, c.from, c.to), c.moved);
        EXPECT_EQ(assumedFlags(*tool), c.after);
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(toolGivenList(*tool)[i].given, before[static_cast<std::size_t>(c.order[i])]) << i;
        EXPECT_EQ(static_cast<int>(scriptRows(*tool).size()), scriptToolState().scriptRowCount);
    }
}

TEST_F(ScriptRowsTest, WhileMatchingByClicksTheAskedGivenIsNextAndCannotBeDragged) {
    Sketch* tool = handMadeTool({genus::Point, genus::Point, genus::Point}, {}, 1);
    setCurrentTool(nullptr, tool);
    onToolGivenMatched(1, true);
    const std::vector<ScriptRow> rows = scriptRows(*tool);
    EXPECT_EQ(scriptRowState(rows[1]), kScriptRowDone);
    EXPECT_EQ(scriptRowState(rows[2]), kScriptRowNext);
    EXPECT_EQ(scriptRowState(rows[3]), kScriptRowPlain);
    EXPECT_EQ(scriptRowState(rows[6]), kScriptRowPlain) << "the step";
    EXPECT_FALSE(scriptGivenDraggable(*tool, rows[1]));
    EXPECT_FALSE(moveScriptGiven(tool, 1, 4));
    onToolGivenMatched(-1, false);
    EXPECT_TRUE(scriptGivenDraggable(*tool, rows[1]));
}

}  // namespace
}  // namespace trellion::testing
