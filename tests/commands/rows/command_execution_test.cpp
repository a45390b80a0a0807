/*
 * Checks the road from a chosen command row to its handler: the test whether it may run now, the
 * mapping of keys and application commands to rows, and the work that has to be finished first,
 * such as a text edit or a gliding point. The fixture fills the handler slots with a function that
 * records its argument, so a test sees what ran without its effects. An entry must be evaluated
 * before it is run, since evaluation gives it its handler, argument and enabled state.
 */
#include "commands/rows/command_execution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../commands_fixture.h"
#include "commands/commands_state.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/run_menu_command.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "model/order/point_glide.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

// The handlers are plain functions and cannot reach the fixture, so the log is a static. It
// outlasts a test, which is why SetUp empties it.
std::vector<std::int32_t>& calls() {
    static std::vector<std::int32_t> recorded;
    return recorded;
}

std::int32_t recordingHandler(std::int32_t argument) {
    calls().push_back(argument);
    return 0;
}

class CommandExecutionTest : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        calls().clear();
        for (int h = 0; h < kCommandHandlerCount; ++h) {
            setCommandHandler(h, recordingHandler);
        }
        ASSERT_EQ(reserveCommandEntries(8), 1);
    }
    // The row number doubles as the menu position, so entries for different rows do not share an
    // item. Evaluating at once spares the tests a flush.
    static int entryFor(int row) {
        const int entry = newCommandEntry(
            {.kind = 0, .menu = 3, .position = static_cast<std::uint16_t>(row)}, row);
        evaluateCommandEntryNow(entry);
        return entry;
    }
    // Both reserve blocks given back: the large one cannot be re-taken.
    static void loseReserve() {
        // While the heap refuses everything, the request uses up the reserve and still fails. The
        // hook is removed at once, so later allocations succeed although the large block is gone.
        setHeapRefusalHook([](std::size_t) { return true; });
        EXPECT_EQ(allocWithReserve(64, 0), nullptr);
        setHeapRefusalHook(nullptr);
    }
};

TEST_F(CommandExecutionTest, EntryRunsItsEvaluatedHandlerAndArgument) {
    GObj* seg =
        constructInSketch(constraint::Segment, {freePointInSketch(0, 0), freePointInSketch(8, 0)});
    selectOnly({seg});
    const int midpoint = entryFor(1);
    runCommandEntry(midpoint);
    // The handler gets 10, the argument found by evaluating the row, and not the row number 1.
    EXPECT_EQ(calls(), std::vector<std::int32_t>{10});
}

TEST_F(CommandExecutionTest, PreCheckHonoursReserveAndTracking) {
    RecordingAlertPresenter alerts;
    std::int32_t mode = kTrackingIdle;
    // The service lambda captures nothing, so it reads the local mode through a static pointer
    // that is set anew on each run.
    static std::int32_t* tracking = nullptr;
    tracking = &mode;
    commandServices().trackingMode = [] { return *tracking; };
    EXPECT_EQ(prepareCommandRun(1), 1);
    mode = 2;                             // dragging
    EXPECT_EQ(prepareCommandRun(1), 0);   // Midpoint waits for the pointer
    EXPECT_EQ(prepareCommandRun(82), 1);  // Toolbox runs while tracking
    EXPECT_EQ(prepareCommandRun(99), 1);  // Text Palette too
    // Unlike a drag, a callback tracker does not block the command: the check ends it and lets the
    // command go on.
    mode = kTrackingCallback;
    static int ended = 0;
    ended = 0;
    commandServices().endCallbackTracker = [] { ++ended; };
    EXPECT_EQ(prepareCommandRun(1), 1);
    EXPECT_EQ(ended, 1);
    mode = kTrackingIdle;
    loseReserve();
    ASSERT_FALSE(memoryReserveState().largeHeld);
    EXPECT_EQ(prepareCommandRun(15), 1);  // Quit runs without the reserve
    EXPECT_TRUE(alerts.alerts.empty());
    // Midpoint is refused with a single Memory alert, while Quit above raised none.
    EXPECT_EQ(prepareCommandRun(1), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].title, u"Memory");
}

TEST_F(CommandExecutionTest, ApplicationCommandsMapToRows) {
    const std::vector<std::pair<int, int>> expected = {{27, 149}, {29, 24},  {30, 16}, {31, 101},
                                                       {32, 19},  {33, 110}, {34, 25}, {35, 26},
                                                       {36, 112}, {37, 111}, {38, 113}};
    for (const auto& [code, row] : expected) {
        EXPECT_EQ(commandRowForKey(code), row) << code;
        // The code sits in the high word, so the 0x1234 in the low word must not matter.
        EXPECT_EQ(commandRowForAppCommand(code << 16 | 0x1234), row) << code;
    }
    for (int code : {0, 26, 28, 39, 4096}) {
        EXPECT_EQ(commandRowForKey(code), -1) << code;
    }
    // The top four bits are masked off: 34 is 0x22, so 0xF0220000 still gives code 34 and row 25.
    EXPECT_EQ(commandRowForAppCommand(static_cast<std::int32_t>(0xF0000000u | (34 << 16))), 25);
}

TEST_F(CommandExecutionTest, KeyRowsRunOnlyWhenEnabled) {
    static std::u16string opened;
    opened.clear();
    commandServices().openLocation = [](const std::u16string& location) { opened = location; };
    setCurrentSketch(nullptr);
    dropFrontSketch();
    // Help goes straight to the location service, so it needs neither a sketch nor an entry.
    EXPECT_TRUE(runCommandRow(149));  // help, with no document
    EXPECT_EQ(opened, std::u16string(groupStringView(21, 1)));
    EXPECT_FALSE(runCommandRow(1));  // no entry
    setCurrentSketch(sketch);
    activateFrontSketch();
    entryFor(1);
    EXPECT_FALSE(runCommandRow(1));  // disabled: nothing selected
    EXPECT_TRUE(calls().empty());
    entryFor(15);
    EXPECT_TRUE(runCommandRow(15));  // Quit
    EXPECT_EQ(calls(), std::vector<std::int32_t>{15});
}

TEST_F(CommandExecutionTest, TextEditIsCommittedUnlessTheRowKeepsIt) {
    static int commits = 0;
    commits = 0;
    commandServices().activeModes = [] { return kModeTextEdit; };
    commandServices().commitTextEdit = [] { ++commits; };
    runCommandEntry(entryFor(15));  // Quit commits
    EXPECT_EQ(commits, 1);
    runCommandEntry(entryFor(25));  // Undo keeps the edit
    EXPECT_EQ(commits, 1);
}

TEST_F(CommandExecutionTest, ShiftModeMarksItsGroupsOnlyOnChange) {
    flushCommandStates();
    // The mode is already off, so setting it again marks nothing. Switching it on marks groups 3,
    // 5, 6, 7 and 12.
    setShiftMenuMode(false);
    EXPECT_EQ(commandsState().dirtyMask, 0u);
    setShiftMenuMode(true);
    EXPECT_EQ(commandsState().dirtyMask,
              (1u << 6) | (1u << 7) | (1u << 3) | (1u << 12) | (1u << 5));
    EXPECT_TRUE(shiftMenuMode());
}

// A command given while a point glides to its merge: the point arrives and
// merges first, from a key and from a menu alike.
TEST_F(CommandExecutionTest, ACommandDuringAGlideMergesFirst) {
    static bool glidingWhenRun = true;
    setCommandHandler(handler_slot::Quit, [](std::int32_t) -> std::int32_t {
        glidingWhenRun = pointGlideActive();
        return 0;
    });
    const int quit = entryFor(15);
    for (const bool fromMenu : {false, true}) {
        GObj* point = freePointInSketch(0, 0);
        GObj* target = freePointInSketch(50, 0);
        GObj* segment = constructInSketch(constraint::Segment, {point, freePointInSketch(0, 40)});
        ASSERT_EQ(startPointGlide(point, target), 0);
        ASSERT_TRUE(pointGlideActive());
        // Reset to true before each run, so a handler that was not called would fail the check
        // below.
        glidingWhenRun = true;
        if (fromMenu) {
            EXPECT_TRUE(runMenuCommand(kFirstCommandEntryId + quit));
        } else {
            EXPECT_TRUE(runCommandRow(15));
        }
        EXPECT_FALSE(glidingWhenRun) << (fromMenu ? "menu" : "key");
        EXPECT_FALSE(pointGlideActive());
        // After the merge the segment hangs on the target in place of the point that glided.
        EXPECT_EQ(listPointer<GObj>(segment->parents, 0), target);
    }
}

}  // namespace
}  // namespace trellion::testing
