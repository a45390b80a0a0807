// User tables: the live last row, adding and removing entries, periodic
// adding on the injected clock, and iterated tables' rows.
#include <gtest/gtest.h>

#include "compute/tables/table_entries.h"
#include "compute/tables/table_iterated.h"
#include "core/memory/memory_reserve.h"
#include "core/tasks/task_list.h"
#include "model/creation/create_gobj.h"
#include "model/creation/object_chain.h"
#include "model/model_services.h"
#include "support/manual_clock.h"
#include "table_sketch.h"

namespace trellion::testing {
namespace {

using Row = std::vector<std::string>;

class TableRowsTest : public TableSketchTest {
  protected:
    void SetUp() override {
        TableSketchTest::SetUp();
        useDegreesAndCentimetres();
    }
};

TEST_F(TableRowsTest, ANewTableHasOneLiveRowThatAddFixes) {
    GObj* a = length(3.25);
    GObj* b = length(-1.5);
    GObj* t = userTable({a, b});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->defined, 1);
    EXPECT_EQ(rows(t), 3);
    EXPECT_EQ(tableData(t).rowCapacity, 10);
    EXPECT_EQ(tableData(t).columnCount, 3);
    EXPECT_EQ(row(t, 2), (Row{"3.25 cm", "-1.50 cm"}));

    change(a, 4);
    recompute(t);
    EXPECT_EQ(row(t, 2), (Row{"4.00 cm", "-1.50 cm"}));

    ASSERT_EQ(addTableEntry(t), 1);
    change(b, 2);
    recompute(t);
    EXPECT_EQ(rows(t), 4);
    EXPECT_EQ(row(t, 2), (Row{"4.00 cm", "-1.50 cm"}));
    EXPECT_EQ(row(t, 3), (Row{"4.00 cm", "2.00 cm"}));

    // Without the live row a change leaves the last row alone.
    tableData(t).liveLastRow = 0;
    change(a, 9);
    recompute(t);
    EXPECT_EQ(row(t, 3), (Row{"4.00 cm", "2.00 cm"}));
}

TEST_F(TableRowsTest, AddingGrowsTheCellsByTenRows) {
    GObj* a = length(1);
    GObj* t = userTable({a});
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(addTableEntry(t), 1);
    }
    EXPECT_EQ(rows(t), 11);
    EXPECT_EQ(tableData(t).rowCapacity, 20);
    EXPECT_EQ(row(t, 10), (Row{"1.00 cm"}));
}

TEST_F(TableRowsTest, AFailedAddLeavesTheTableAsItWas) {
    GObj* t = userTable({length(1)});
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(addTableEntry(t), 1);
    }
    ASSERT_EQ(rows(t), 10);
    setHeapRefusalHook([](std::size_t) { return true; });
    EXPECT_EQ(addTableEntry(t), 0);
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(rows(t), 10);
    EXPECT_EQ(tableData(t).rowCapacity, 10);
}

TEST_F(TableRowsTest, RemoveRefusesTheLastEntryAndRefillsALiveRow) {
    GObj* a = length(1);
    GObj* t = userTable({a});
    EXPECT_EQ(removeLastTableEntry(t), 0);
    ASSERT_EQ(addTableEntry(t), 1);
    change(a, 5);
    ASSERT_EQ(removeLastTableEntry(t), 1);
    EXPECT_EQ(rows(t), 3);
    EXPECT_EQ(row(t, 2), (Row{"5.00 cm"}));
    EXPECT_EQ(removeLastTableEntry(t), 0);
}

TEST_F(TableRowsTest, PeriodicAddingWaitsForAChangeAndASecondThenStops) {
    ManualClock clock;
    GObj* a = length(0);
    GObj* t = userTable({a});
    setTablePeriodicAdding(t, 10, 1000);
    int value = 0;
    // Each step: how long to wait, whether the value changes, the rows after.
    const struct {
        int waitMs;
        bool changes;
        int rowsAfter;
    } steps[] = {
        {400, true, 3},    // changed, but the second has not passed
        {700, false, 3},   // the second passed, nothing changed
        {100, true, 4},    // changed after the second: a row
        {100, true, 4},    // changed again at once: waits for the next second
        {1000, true, 5},
        {2500, true, 6},
    };
    for (const auto& step : steps) {
        clock.advance(step.waitMs);
        runDueTasks();
        if (step.changes) {
            change(a, ++value);
        }
        recompute(t);
        EXPECT_EQ(rows(t), step.rowsAfter) << "after " << step.waitMs << " ms";
    }
    EXPECT_EQ(tableData(t).periodicCount, 7);
    for (int i = 0; i < 20; ++i) {
        clock.advance(1000);
        runDueTasks();
        change(a, ++value);
        recompute(t);
    }
    EXPECT_EQ(rows(t), 13);  // the header, the first row and ten added
    EXPECT_EQ(tableData(t).periodicCount, 0);
    EXPECT_FALSE(tablePeriodicTaskQueued(t));
}

// Rows added as the values change are the document's: each marks it
// changed, so that Quit asks before they are lost; the first live row of a
// new table does not.
TEST_F(TableRowsTest, RowsAddedPeriodicallyMarkTheDocumentChanged) {
    static int marks = 0;
    marks = 0;
    ModelServices& services = modelServices();
    const auto kept = services.markDocumentModified;
    services.markDocumentModified = [](Sketch*) { ++marks; };
    GObj* a = length(0);
    GObj* t = userTable({a});
    EXPECT_EQ(marks, 0);
    setTablePeriodicAdding(t, 2, 0);
    for (int value = 1; value <= 3; ++value) {
        change(a, value);
        recompute(t);
    }
    EXPECT_EQ(rows(t), 5);
    EXPECT_EQ(marks, 2);
    services.markDocumentModified = kept;
}

TEST_F(TableRowsTest, LeavingTheSketchOrBeingFreedStopsPeriodicAddingAndAnUndoResumesIt) {
    ManualClock clock;
    GObj* t = userTable({length(1)});
    setTablePeriodicAdding(t, 5, 1000);
    ASSERT_TRUE(tablePeriodicTaskQueued(t));
    removeGObj(t);
    EXPECT_FALSE(tablePeriodicTaskQueued(t));
    EXPECT_EQ(nextTaskDueTime(nullptr), 0);
    // Put back (an undone delete), it goes on adding.
    insertGObj(t, sketch->lastObject);
    EXPECT_TRUE(tablePeriodicTaskQueued(t));
    setTablePeriodicAdding(t, 0, 1000);
    EXPECT_FALSE(tablePeriodicTaskQueued(t));

    // A freed table's adding leaves the task list with it: past its second
    // nothing runs and the list stays empty.
    const int rowsBefore = rows(t);
    GObj* other = userTable({length(2)});
    setTablePeriodicAdding(other, 5, 1000);
    ASSERT_EQ(nextTaskDueTime(nullptr), 1);
    destroyGObj(other, true, true);
    EXPECT_EQ(nextTaskDueTime(nullptr), 0);
    clock.advance(2000);
    EXPECT_EQ(runDueTasks(), 0);
    EXPECT_EQ(rows(t), rowsBefore);
    EXPECT_FALSE(tablePeriodicTaskQueued(t));
}

TEST_F(TableRowsTest, AHiddenTableFollowsItsValuesOnlyWhileAddingPeriodically) {
    ManualClock clock;
    GObj* a = length(1);
    GObj* t = userTable({a});
    t->hidden = kHiddenByUser;
    change(a, 2);
    recompute(t);
    EXPECT_EQ(row(t, 2), (Row{"1.00 cm"}));
    setTablePeriodicAdding(t, 2, 0);
    change(a, 3);
    recompute(t);
    EXPECT_EQ(rows(t), 4);
    EXPECT_EQ(row(t, 3), (Row{"3.00 cm"}));
}

TEST_F(TableRowsTest, AnIteratedTableShowsFirstLevelsAnEllipsisAndTheLast) {
    GObj* iteration = measurement(0, constraint::Calculation);
    GObj* x = length(0);
    TableSetup setup{30};
    GObj* t = table(constraint::IteratedValuesTable, {iteration, x}, &setup);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(rows(t), 23);
    ASSERT_EQ(resetIteratedTable(t, 31), 1);
    for (int k = 0; k <= 30; ++k) {
        measureData(x).value = k * 0.5;
        setIteratedRow(t, k, k);
    }
    EXPECT_EQ(row(t, 1), (Row{"n", row(t, 1)[1]}));
    EXPECT_EQ(row(t, 2), (Row{"0", "0.00 cm"}));
    EXPECT_EQ(row(t, 20), (Row{"18", "9.00 cm"}));
    EXPECT_EQ(row(t, 21), (Row{"\xE2\x80\xA6", "\xE2\x80\xA6"}));
    EXPECT_EQ(row(t, 22), (Row{"30", "15.00 cm"}));

    // A shallow iteration fills its rows and writes nothing past them.
    ASSERT_EQ(resetIteratedTable(t, 3), 1);
    EXPECT_EQ(rows(t), 5);
    for (int k = 0; k < 5; ++k) {
        setIteratedRow(t, k, k);
    }
    EXPECT_EQ(row(t, 4), (Row{"2", "15.00 cm"}));
    EXPECT_EQ(row(t, 5), (Row{"", ""}));
}

}  // namespace
}  // namespace trellion::testing
