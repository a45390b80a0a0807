// Add, Remove and Plot Table Data through scripted dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "compute/tables/table_commands.h"
#include "compute/tables/table_dialogs.h"
#include "compute/tables/table_entries.h"
#include "compute/tables/table_grid.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/axes/axis_data.h"
#include "model/transform/transform_extra.h"
#include "model/update/selection.h"
#include "support/manual_clock.h"
#include "support/recording_alert_presenter.h"
#include "table_sketch.h"

namespace trellion::testing {
namespace {

using Row = std::vector<std::string>;

// Each dialog shows the record to the test's answer, which may change it
// and says OK (true) or Cancel.
class ScriptedTableDialogs : public TableDialogs {
  public:
    // The table commands reach their dialogs through one global entry. The destructor empties it
    // again so that it never points at a destroyed object.
    ScriptedTableDialogs() { setTableDialogs(this); }
    ~ScriptedTableDialogs() override { setTableDialogs(nullptr); }
    bool addTableData(TableAddRecord& record) override { return add(record); }
    bool removeTableData(TableRemoveRecord& record) override { return remove(record); }
    bool plotTableData(PlotTableRecord& record) override {
        // Counted before the answer is asked for, so a test can tell a command that stopped before
        // its dialog from one that was cancelled in it.
        ++plotShown;
        return plot(record);
    }
    // By default each dialog is answered OK with its record unchanged. Tests replace these
    // functions to look at the proposed record or to edit it.
    std::function<bool(TableAddRecord&)> add = [](TableAddRecord&) { return true; };
    std::function<bool(TableRemoveRecord&)> remove = [](TableRemoveRecord&) { return true; };
    std::function<bool(PlotTableRecord&)> plot = [](PlotTableRecord&) { return true; };
    int plotShown = 0;
};

// Runs the commands as a user would: a table is selected, a command is called without arguments,
// and the scripted dialog answers in the middle of it.
class TableCommandsTest : public TableSketchTest {
  protected:
    void SetUp() override {
        TableSketchTest::SetUp();
        // Expected texts such as 8.00 cm and the 90 degree angle depend on these units.
        useDegreesAndCentimetres();
        sketch->window = Rect16{0, 0, 600, 400};
        // The engine's start empties the dialogs' entry.
        setTableDialogs(&dialogs);
    }
    // The commands take no table argument and work on the selection, so everything else is
    // deselected first. The object is returned to allow building and selecting in one expression.
    GObj* selected(GObj* obj) {
        deselectAll();
        selectGObj(obj);
        return obj;
    }
    // The points of one construction, with their two stored values.
    std::vector<std::pair<double, double>> plotted(ConstraintId construction) const {
        // Points come out in the sketch's object order, which the tests compare with the order of
        // the table's rows.
        std::vector<std::pair<double, double>> out;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->constraint == construction) {
                out.emplace_back(transformExtraValue(obj->constructionData, 0),
                                 transformExtraValue(obj->constructionData, 1));
            }
        }
        return out;
    }
    ScriptedTableDialogs dialogs;
    RecordingAlertPresenter alerts;
};

// A new table has three rows: sizes, headings and one live entry. Adding now makes a fourth, while
// choosing periodic adding only stores settings.
TEST_F(TableCommandsTest, AddNowFixesTheRowAndPeriodicAddingKeepsItsSettings) {
    GObj* a = length(1);
    GObj* t = selected(userTable({a}));
    TableAddRecord shown;
    dialogs.add = [&shown](TableAddRecord& r) {
        // The record is copied before any edit, so it shows what the command proposed and not what
        // the test answered.
        shown = r;
        return true;
    };
    ASSERT_TRUE(addTableDataCommand());
    EXPECT_FALSE(shown.periodic);
    EXPECT_EQ(shown.count, 10);
    EXPECT_DOUBLE_EQ(shown.seconds, 1);
    EXPECT_EQ(rows(t), 4);

    ManualClock clock;
    dialogs.add = [&shown](TableAddRecord& r) {
        shown = r;
        r.periodic = true;
        r.count = 3;
        // The period is stored in whole milliseconds: 0.2504 s becomes 250, and the next dialog
        // therefore proposes 0.25.
        r.seconds = 0.2504;
        return true;
    };
    ASSERT_TRUE(addTableDataCommand());
    // Turning periodic adding on adds no row by itself, so the count stays at 4.
    EXPECT_EQ(rows(t), 4);
    EXPECT_EQ(tableData(t).periodicCount, 3);
    EXPECT_EQ(tableData(t).periodMs, 250);
    EXPECT_TRUE(tablePeriodicTaskQueued(t));
    ASSERT_TRUE(addTableDataCommand());
    EXPECT_EQ(shown.count, 3);
    EXPECT_DOUBLE_EQ(shown.seconds, 0.25);

    // A period of 0 adds at every change, with no task.
    dialogs.add = [](TableAddRecord& r) {
        r.periodic = true;
        r.seconds = 0;
        return true;
    };
    ASSERT_TRUE(addTableDataCommand());
    // The task queued for the earlier period of 250 ms must be gone as well, or rows would be
    // added both by time and by change.
    EXPECT_FALSE(tablePeriodicTaskQueued(t));
    // Changing the value alone is not enough here: the table notices it when recomputed, and then
    // adds its fifth row.
    change(a, 2);
    recompute(t);
    EXPECT_EQ(rows(t), 5);

    // Cancel makes the command return false and leaves the rows as they were.
    dialogs.add = [](TableAddRecord&) { return false; };
    EXPECT_FALSE(addTableDataCommand());
    EXPECT_EQ(rows(t), 5);
}

// Starting from sizes, headings and a live entry, three additions give 6 rows. Removing one leaves
// 5, and removing all goes back to 3, since one entry always remains here.
TEST_F(TableCommandsTest, RemoveTakesTheLastEntryOrAll) {
    GObj* a = length(1);
    GObj* t = selected(userTable({a}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(addTableEntry(t), 1);
    }
    ASSERT_EQ(rows(t), 6);
    dialogs.remove = [](TableRemoveRecord&) { return true; };
    ASSERT_TRUE(removeTableDataCommand());
    EXPECT_EQ(rows(t), 5);
    dialogs.remove = [](TableRemoveRecord& r) {
        r.all = true;
        return true;
    };
    ASSERT_TRUE(removeTableDataCommand());
    EXPECT_EQ(rows(t), 3);
    // With only the one entry left there is nothing to remove, so the command reports false.
    EXPECT_FALSE(removeTableDataCommand());

    // Without a live row the last entry is dropped too and taken afresh.
    tableData(t).liveLastRow = 0;
    ASSERT_EQ(addTableEntry(t), 1);
    // The value differs from the stored 1 so that a retained entry can be told from one taken
    // afresh. The dialog still answers with all set, and the surviving entry must read 8.00 cm.
    change(a, 8);
    ASSERT_TRUE(removeTableDataCommand());
    EXPECT_EQ(rows(t), 3);
    EXPECT_EQ(row(t, 2), (Row{"8.00 cm"}));
}

TEST_F(TableCommandsTest, PlotMakesAPointPerNumericRowOnAFittedSystem) {
    GObj* a = length(1);
    GObj* b = length(-2);
    // Stand-ins with nothing measured to name them: they show labels.
    for (const auto& [value, label] : {std::pair{a, u"a"}, std::pair{b, u"b"}}) {
        ASSERT_EQ(setUserLabel(value, label, false), 0);
        setValueNameLabel(value);
    }
    GObj* t = selected(userTable({a, b}));
    // Both values change after the table was made, so adding an entry leaves (1, -2) in the first
    // entry row and puts (3, 4) in the new one.
    change(a, 3);
    change(b, 4);
    ASSERT_EQ(addTableEntry(t), 1);
    PlotTableRecord shown;
    std::string pair;
    dialogs.plot = [&](PlotTableRecord& r) {
        shown.columns = r.columns;
        shown.horizontal = r.horizontal;
        shown.vertical = r.vertical;
        shown.polar = r.polar;
        pair = tablePlainText(r.pair);
        EXPECT_EQ(tablePlainText(r.coordinateNames[0]), "x");
        shown.columns.clear();
        for (const PlotTableColumn& c : r.columns) {
            // Only the numeric flag is kept. The pointer is left null so that the copy does not
            // refer to the record's contents after the dialog has closed.
            shown.columns.push_back({nullptr, c.numeric});
        }
        return true;
    };
    ASSERT_NE(plotTableDataCommand(), nullptr);
    ASSERT_EQ(shown.columns.size(), 2u);
    EXPECT_TRUE(shown.columns[0].numeric && shown.columns[1].numeric);
    // Column choices count from 0 over the value columns, so a is proposed for the horizontal axis
    // and b for the vertical one.
    EXPECT_EQ(shown.horizontal, 0);
    EXPECT_EQ(shown.vertical, 1);
    EXPECT_FALSE(shown.polar);
    EXPECT_EQ(pair, "(a, b)") << "the names the columns are headed by";
    // The negative value of the first row is plotted too.
    EXPECT_EQ(plotted(constraint::PlotFixedXFixedY),
              (std::vector<std::pair<double, double>>{{1, -2}, {3, 4}}));
    bool made = false;
    EXPECT_NE(chooseCoordSys({}, false, &made, false), nullptr);
}

TEST_F(TableCommandsTest, PlotOnAPolarSystemTakesDegreesAsRadians) {
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    ASSERT_NE(system, nullptr);
    // The polar grid is set before the command runs, because the dialog's record takes its polar
    // flag from the system already in the sketch.
    coordSysData(system).gridForm = kPolarGrid;
    selected(userTable({length(2), measurement(90, constraint::MeasurementAngle)}));
    bool polar = false;
    dialogs.plot = [&polar](PlotTableRecord& r) {
        polar = r.polar;
        return true;
    };
    ASSERT_NE(plotTableDataCommand(), nullptr);
    EXPECT_TRUE(polar);
    const auto points = plotted(constraint::PlotFixedRhoFixedTheta);
    // The table has only its live entry, so a single point is made.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].first, 2);
    // The cell holds 90 degrees and the point stores radians: 90 * pi / 180 = 1.5707963.
    EXPECT_NEAR(points[0].second, 1.5707963267949, 1e-12);
}

// The same alert comes at two stages: before the dialog when no column is numeric, and after it
// when the chosen columns share no row of numbers.
TEST_F(TableCommandsTest, NothingPlottableIsAlert425) {
    const std::u16string message = u"That table’s columns do not contain plottable numeric data.";
    GObj* undefinedValue = length(1);
    // An undefined value leaves the table's only column without a number, so the command stops
    // before showing the dialog.
    measureData(undefinedValue).valueDefined = 0;
    selected(userTable({undefinedValue}));
    EXPECT_EQ(plotTableDataCommand(), nullptr);
    EXPECT_EQ(dialogs.plotShown, 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, message);

    // Numeric columns, but no row where both chosen cells are numbers.
    GObj* a = length(1);
    GObj* b = length(2);
    GObj* mixed = selected(userTable({a, b}));
    ASSERT_EQ(addTableEntry(mixed), 1);
    // With the live mark cleared, the last row counts as a stored entry like the one above it, and
    // the text put into it below stands.
    tableData(mixed).liveLastRow = 0;
    // Row 2 loses its number in column 2 and row 3 loses its number in column 1. Each column still
    // has one number and can be offered, but neither row has a pair to plot.
    setTableCellTree(tableData(mixed), 2, 2, newMfsText(u"m AB"));
    setTableCellTree(tableData(mixed), 3, 1, newMfsText(u"m CD"));
    EXPECT_EQ(plotTableDataCommand(), nullptr);
    // The count is now 1: this time the dialog was shown and accepted, and the alert followed it.
    EXPECT_EQ(dialogs.plotShown, 1);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[1].message, message);
    EXPECT_TRUE(plotted(constraint::PlotFixedXFixedY).empty());
}

}  // namespace
}  // namespace trellion::testing
