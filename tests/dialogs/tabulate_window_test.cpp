// Graph > Tabulate in the program's window as it starts: each column is
// headed by the name the value's caption shows, for the kinds of value a
// lesson tabulates, and so again once the document is saved and opened.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <initializer_list>
#include <string>
#include <vector>

#include "compute/measurements/measurement.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_text.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "sketch_window_fixture.h"

namespace trellion {
namespace {

// What a value's caption shows before " = ".
std::string captionName(const GObj* value) {
    // Cuts at the first " = ", so "x[A] = 4.2" gives "x[A]"; a caption without that separator is
    // returned whole.
    const std::string caption = tablePlainText(measureData(value).caption);
    const std::size_t equals = caption.find(" = ");
    return equals == std::string::npos ? caption : caption.substr(0, equals);
}

std::vector<std::string> headings(const GObj* table) {
    const TableData& data = tableData(table);
    std::vector<std::string> names;
    // Starts at 1 because column 0 does not hold a value's heading: a table of two values has a
    // column count of 3 and yields two names.
    for (std::int32_t c = 1; c < data.columnCount; ++c)
        names.push_back(tablePlainText(tableCell(data, kHeaderRow, c).tree));
    return names;
}

class TabulateWindowTest : public testing::SketchWindowTest {};

// The lesson's table of x_A and y_A, with a length, a distance and a
// parameter beside them: no column is headed by a label the values show
// nowhere (m1, m2).
TEST_F(TabulateWindowTest, ColumnsCarryTheNamesTheCaptionsShow) {
    choose(QStringLiteral("&Define Coordinate System"));
    settle();
    // The letter A in the expected names belongs to this point, the first one made and the first
    // one measured.
    GObj* a = point(420, 90);
    GObj* b = point(300, 200);
    std::vector<GObj*> values;
    for (const QString& item : {QStringLiteral("Abscissa (&x)"), QStringLiteral("Ordinate (&y)")}) {
        values.push_back(construct({a}, item));
    }
    GObj* ab = segment(a, b);
    // segment leaves its tool picked; the Arrow is restored before the menu commands that follow.
    pickTool(kArrowSlot);
    values.push_back(construct({ab}, QStringLiteral("&Length")));
    values.push_back(construct({a, b}, QStringLiteral("&Distance")));
    // OK is clicked with the dialog as it opens, so the parameter keeps its proposed name and
    // value. It does not come from construct, so it is read below as the last object, once
    // settled.
    run<ParameterDlg>(QStringLiteral("New &Parameter…"), [](ParameterDlg* dialog) {
        QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
    });
    settle();
    values.push_back(sketch->lastObject);
    std::vector<std::string> shown;
    // The order of `values` is fixed from here on: abscissa, ordinate, length, distance,
    // parameter. `shown` keeps the names as strings in that same order, so they can still be
    // compared after the document is closed.
    for (GObj* value : values) {
        ASSERT_NE(value, nullptr);
        shown.push_back(captionName(value));
        EXPECT_FALSE(shown.back().empty());
    }
    // The plain text writes a subscript in brackets, so x_A reads "x[A]".
    ASSERT_EQ(shown[0], "x[A]") << "the caption of the abscissa";
    ASSERT_EQ(shown[1], "y[A]");

    // Made before the single tables, which puts it first among the tables found after reopening.
    GObj* pair = construct({values[0], values[1]}, QStringLiteral("&Tabulate"));
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->kind, kind::Table);
    EXPECT_EQ(headings(pair), (std::vector<std::string>{"x[A]", "y[A]"}));
    std::vector<GObj*> columns;
    for (GObj* value : values) {
        // Each value also gets a table of its own, so a wrong heading is pinned to one kind of
        // value.
        GObj* table = construct({value}, QStringLiteral("&Tabulate"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(headings(table), std::vector<std::string>{captionName(value)});
        columns.push_back(table);
    }

    saveAndReopen(QStringLiteral("tabulated.vqd"));
    std::vector<GObj*> tables;
    GObj* abscissa = nullptr;
    GObj* ordinate = nullptr;
    // The earlier pointers belong to the closed document, so the tables and the two measurements
    // are found again by kind and caption.
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
        if (o->kind == kind::Table) tables.push_back(o);
        if (o->kind == kind::Measure && captionName(o) == "x[A]") abscissa = o;
        if (o->kind == kind::Measure && captionName(o) == "y[A]") ordinate = o;
    }
    // Five single tables and the pair make six.
    ASSERT_EQ(tables.size(), values.size() + 1);
    EXPECT_EQ(headings(tables[0]), (std::vector<std::string>{"x[A]", "y[A]"}));
    // Relies on the reopened sketch listing tables in the order they were made: the pair is
    // tables[0], so tables[1] belongs to shown[0], "x[A]", and tables[5] to shown[4], the
    // parameter.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(headings(tables[i + 1]), std::vector<std::string>{shown[i]});
    ASSERT_NE(abscissa, nullptr);
    ASSERT_NE(ordinate, nullptr);
    // The ordinate was made after the abscissa, so selecting it first tells the order of selection
    // from the order in the sketch. It also shows that reopened values can still be tabulated
    // under their names.
    GObj* again = construct({ordinate, abscissa}, QStringLiteral("&Tabulate"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(headings(again), (std::vector<std::string>{"y[A]", "x[A]"})) << "in the order selected";
}

}  // namespace
}  // namespace trellion
