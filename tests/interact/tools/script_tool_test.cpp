// The current custom tool: its rows, title and comment, the marker that
// follows the selection or the clicks, and the status line under the script.
#include <gtest/gtest.h>

#include "custom_tool_fixture.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_playback.h"

namespace trellion::testing {
namespace {

// Drives the one shared scriptToolState() and checks what the Script View would show from it.
// setCurrentTool fills in the rows, title and comment of the new tool and stores the edited
// comment in the tool being left. The marker is an index into the givens; it follows the selection
// after syncScriptViewWithSelection, or the clicks while onToolGivenMatched reports a given. The
// status text is worked out from that marker, and a running playback makes deletion ask first.
class ScriptToolTest : public CustomToolTest {};

TEST_F(ScriptToolTest, RowsCountAThirdOrFifthRowBeforeTheSteps) {
    struct Case {
        const char* name;
        std::vector<bool> assumed;
        int firstStepRow;
    };
    // Rows count from 0. Two givens of one sort make a header, two givens, a solid line and
    // "Steps:", so the steps start at 5. With both sorts, the second header and the dotted line
    // add two rows, giving 7.
    const Case cases[] = {
        {"given only", {false, false}, 5},
        {"assumed only", {true, true}, 5},
        {"both sorts", {true, false}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sketch* tool = handMadeTool({genus::Point, genus::Point}, c.assumed, 3);
        setCurrentTool(nullptr, tool);
        EXPECT_EQ(scriptToolState().firstStepRow, c.firstStepRow);
        // Each of the three steps adds one row, so the totals are 8 and 10.
        EXPECT_EQ(scriptToolState().scriptRowCount, c.firstStepRow + 3);
    }
}

TEST_F(ScriptToolTest, TitleAndCommentFollowTheTool) {
    Sketch* tool = handMadeTool({genus::Point});
    setCurrentTool(nullptr, tool);
    EXPECT_EQ(scriptToolState().title, u"Script View");
    EXPECT_EQ(scriptToolState().comment, u"(This tool is stored in the Tools Folder.)");
    // The edit goes into the shared state alone; the tool receives it when another tool becomes
    // current, which is why the check on the tool comes after the switch.
    scriptToolState().comment = u"Bisects an angle.";
    Sketch* other = handMadeTool({genus::Point});
    setSketchName(u"Bisect", other);
    setCurrentTool(nullptr, other);
    EXPECT_EQ(toolCommentText(*tool), u"Bisects an angle.");
    EXPECT_EQ(scriptToolState().title, u"Bisect Script");
    // The default comment is stored as none.
    setCurrentTool(nullptr, tool);
    EXPECT_EQ(scriptToolState().comment, u"Bisects an angle.");
    // Storing the default as empty text keeps a tool without a comment of its own from looking as
    // if it had one.
    scriptToolState().comment = defaultToolComment(nullptr);
    setCurrentTool(nullptr, nullptr);
    EXPECT_EQ(toolCommentText(*tool), u"");
    EXPECT_EQ(scriptToolState().title, u"Script View");
}

TEST_F(ScriptToolTest, TheStatusLineSaysWhichGivenComesNext) {
    // A marked coordinate system is assumed and never selected.
    Sketch* tool = handMadeTool({genus::CoordSys, genus::Point, genus::Point}, {true, false, false}, 1);
    // Three points for two free givens, so that the last case can select one more than the tool
    // takes.
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(10, 0);
    GObj* r = freePointInSketch(20, 0);
    setCurrentTool(nullptr, tool);
    struct Case {
        const char* name;
        std::vector<GObj*> selected;
        int marker;
        std::u16string text;
        bool buttons;
    };
    // Markers count from 0 and texts from 1, so marker 1 is "#2". The assumed given at index 0 is
    // skipped while points are matched. Marker 3 equals the number of givens, meaning that all are
    // matched; -1 means that the selection does not fit, and the text then starts over from the
    // first given.
    const Case cases[] = {
        {"nothing", {}, 1, u"To apply to selections, next select a point to match Given Point #2.", false},
        {"one point", {p}, 2, u"To apply to selections, next select a point to match Given Point #3.", false},
        {"every given", {p, q}, 3, u"", true},
        {"one too many", {p, q, r}, -1,
         u"To apply to selections, first select a coordinate system to match Assumed Coordinate System #1.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deselectAll();
        for (GObj* obj : c.selected) {
            selectGObj(obj);
        }
        // The marker is stored state, so it has to be brought up to date after the selection
        // changes and before the status text is read.
        syncScriptViewWithSelection();
        bool buttons = false;
        EXPECT_EQ(toolStatusText(&buttons), c.text);
        EXPECT_EQ(scriptToolState().toolViewMarker, c.marker);
        EXPECT_EQ(buttons, c.buttons);
    }
    struct Asked {
        bool construct;
        std::u16string text;
    };
    for (const Asked& asked : {Asked{false, u"To use this tool, click a point to match Given Point #2."},
                               Asked{true, u"To use this tool, click or construct a point to match Given Point #2."}}) {
        onToolGivenMatched(1, asked.construct);
        // Starts as true so that the check below proves that the call writes false.
        bool buttons = true;
        EXPECT_EQ(toolStatusText(&buttons), asked.text);
        EXPECT_FALSE(buttons);
    }
    // Ends the matching by clicks. There is no sync call after it, so the marker checked below
    // must be recomputed by this call itself.
    onToolGivenMatched(-1, false);
    EXPECT_EQ(scriptToolState().toolViewState, kToolIdle);
    EXPECT_EQ(scriptToolState().toolViewMarker, -1);  // back to the selection's three points
}

TEST_F(ScriptToolTest, DeletingWhileSteppingAsksFirst) {
    setCurrentTool(nullptr, handMadeTool({genus::Point, genus::Point}, {}, 1));
    // With no playback running the answer is yes at once, without a question.
    EXPECT_TRUE(confirmStopToolPlayback());
    EXPECT_TRUE(alerts->questions.empty());
    scriptToolState().toolViewState = kToolStepping;
    struct Case {
        int answer;
        bool deletes;
    };
    // No comes first because it leaves the stepping running, which the Yes round needs in order to
    // be asked again.
    for (const Case c : {Case{kAlertButtonNo, false}, Case{kAlertButtonYes, true}}) {
        alerts->questions.clear();
        alerts->questionAnswer = c.answer;
        EXPECT_EQ(confirmStopToolPlayback(), c.deletes);
        ASSERT_EQ(alerts->questions.size(), 1u);
        EXPECT_EQ(alerts->questions[0].title, u"Step-By-Step Warning");
        EXPECT_EQ(alerts->questions[0].message,
                  u"Deleting the selection will stop stepping your custom tool, since that tool’s "
                  u"construction depends on objects in this sketch.\r\n\r\nAre you sure you want to "
                  u"delete?");
        EXPECT_EQ(toolPlaybackRunning(), !c.deletes);
    }
}

}  // namespace
}  // namespace trellion::testing
