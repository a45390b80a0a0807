// The Undo, Redo and construction rows as the menus run them: through the
// command entries, their handlers and the services the engine's start-up
// installs, with nothing filled in by the test.
#include <gtest/gtest.h>

#include <string>

#include "../commands_fixture.h"
#include "commands/commands_state.h"
#include "commands/rows/command_execution.h"
#include "commands/undo/undo_list.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// Drives the Undo, Redo and midpoint rows through their command entries and checks the item text,
// the enabled flag and the sketch after each run. The fixture registers three rows under menu 5,
// and its helpers flush pending command states before they read what the host holds. One test
// takes a construction through undo and redo. The other hangs a text edit on the sketch and checks
// that Undo then works on the edit's snapshots and leaves the sketch's current record alone.
constexpr int kMidpointRow = 1;
constexpr int kUndoRow = 25;
constexpr int kRedoRow = 26;

class UndoCommandRowsTest : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        ASSERT_EQ(reserveCommandEntries(4), 1);
        for (int row : {kMidpointRow, kUndoRow, kRedoRow}) {
            ASSERT_GE(newCommandEntry({.kind = 0, .menu = 5, .position = static_cast<std::uint16_t>(row)}, row), 0);
        }
    }
    // Counts the objects linked in the sketch's chain. An undone construction leaves the chain, so
    // the count falls back with it.
    int objectCount() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            ++count;
        }
        return count;
    }
    std::u16string itemText(int row) {
        // The host keeps the last write, so pending states have to reach it before the item is
        // read.
        flushCommandStates();
        return host.items[{5, static_cast<std::uint16_t>(row)}].write.text;
    }
    bool itemEnabled(int row) {
        flushCommandStates();
        return host.items[{5, static_cast<std::uint16_t>(row)}].write.enabled;
    }
};

TEST_F(UndoCommandRowsTest, MenuRowsBuildUndoAndRedoThroughTheirEntries) {
    GObj* sides[] = {
        constructInSketch(constraint::Segment, {freePointInSketch(0, 0), freePointInSketch(90, 0)}),
        constructInSketch(constraint::Segment, {freePointInSketch(0, 40), freePointInSketch(90, 40)}),
    };
    selectOnly({sides[0], sides[1]});
    const int before = objectCount();
    EXPECT_EQ(itemText(kUndoRow), u"&Undo");
    EXPECT_FALSE(itemEnabled(kUndoRow));

    ASSERT_TRUE(runCommandRow(kMidpointRow));
    // One midpoint for each of the two selected segments, which is also why the noun in the item
    // is plural.
    EXPECT_EQ(objectCount(), before + 2);
    EXPECT_EQ(itemText(kUndoRow), u"&Undo Construct Midpoints");
    EXPECT_TRUE(itemEnabled(kUndoRow));
    EXPECT_EQ(itemText(kRedoRow), u"&Redo");

    setShiftMenuMode(true);
    EXPECT_EQ(itemText(kUndoRow), u"&Undo All");
    // 0x200 is the argument the handler gets for Undo All; leaving shift mode brings the named
    // text back.
    EXPECT_EQ(commandEntryAt(getCommandEntry(kUndoRow))->argument, 0x200);
    setShiftMenuMode(false);

    ASSERT_TRUE(runCommandRow(kUndoRow));
    EXPECT_EQ(objectCount(), before);
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(itemText(kUndoRow), u"&Undo");
    EXPECT_EQ(itemText(kRedoRow), u"&Redo Construct Midpoints");

    ASSERT_TRUE(runCommandRow(kRedoRow));
    EXPECT_EQ(objectCount(), before + 2);
    EXPECT_EQ(itemText(kUndoRow), u"&Undo Construct Midpoints");
    EXPECT_FALSE(itemEnabled(kRedoRow));
}

// While a text edit is open, Undo and Redo belong to its text: the items
// read plainly, and the sketch's own history stays where it was.
TEST_F(UndoCommandRowsTest, AnOpenTextEditTakesOverUndo) {
    FakeMetricsPort port;
    port.install();
    selectOnly({constructInSketch(constraint::Segment, {freePointInSketch(0, 0), freePointInSketch(9, 0)})});
    ASSERT_TRUE(runCommandRow(kMidpointRow));
    UndoRecord* record = currentUndoRecord(sketch);

    MfsNode* tree = nullptr;
    ASSERT_EQ(parseMfsMarkup(nullptr, &tree, std::u16string_view(u"<T1xa>")), 0);
    DrawContext context;
    TextEditRecord edit{newMfsEditSession(Rect16{0, 0, 200, 40}, tree, context)};
    ASSERT_NE(edit.editor, nullptr);
    sketch->activeTextEdit = &edit;
    // The sketch still has the midpoint step to undo, yet the item is plain and disabled, because
    // nothing has been typed in the edit.
    EXPECT_EQ(itemText(kUndoRow), u"&Undo");
    EXPECT_FALSE(itemEnabled(kUndoRow));
    insertMfsText(edit.editor, u"bc", 2);
    invalidateCommandGroup(6);
    EXPECT_EQ(itemText(kUndoRow), u"&Undo");
    EXPECT_TRUE(itemEnabled(kUndoRow));

    ASSERT_TRUE(runCommandRow(kUndoRow));
    EXPECT_EQ(currentUndoRecord(sketch), record);
    // The typed text was the edit's one step: nothing is left to undo in it, and one snapshot
    // waits for redo.
    EXPECT_FALSE(canSwapMfsEditSnapshot(edit.editor, 0));
    EXPECT_TRUE(canSwapMfsEditSnapshot(edit.editor, 1));

    // `edit` is a local, so the sketch must let go of it before the test returns. endMfsEdit hands
    // back the tree, which is freed here.
    sketch->activeTextEdit = nullptr;
    freeMfsTree(endMfsEdit(edit.editor, 0));
    invalidateCommandGroup(6);
    EXPECT_EQ(itemText(kUndoRow), u"&Undo Construct Midpoint");
}

}  // namespace
}  // namespace trellion::testing
