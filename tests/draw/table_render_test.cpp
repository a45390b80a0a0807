// A table drawn through the view's render pass in DejaVu Sans: its frame,
// the rule under the header, the rules between columns and rows, and the
// cell texts, compared with the reference image in tests/draw/reference.
// Set TRELLION_UPDATE_REFERENCE=1 to write a new reference after a
// deliberate change.
#include <gtest/gtest.h>

#include "compute/tables/table_data.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_layout.h"
#include "draw/render/view_render.h"
#include "draw_test_support.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/constraints/constraint.h"
#include "model/objects/kind_tables/kind_class.h"
#include "reference_image.h"
#include "sketch_render_fixture.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class TableRenderTest : public testing::SketchRenderTest {
  protected:
    TableRenderTest() : SketchRenderTest(Rect16{0, 0, 200, 100}) {}
    void SetUp() override {
        SketchRenderTest::SetUp();
        sketch->prefs.textTypeStyles[kTextTables] = style();
    }
};

TEST_F(TableRenderTest, MatchesTheReferenceImage) {
    GObj* table = testing::constructInSketch(constraint::UserTabulation, {});
    ASSERT_NE(table, nullptr);
    TableData& data = tableData(table);
    const std::u16string cells[3][2] = {
        {u"x", u"y"}, {u"1.00 cm", u"\u20132.50 cm"}, {u"3.25 cm", u"4.00 cm"}};
    ASSERT_TRUE(allocTableCells(data, 4, 3, false));
    data.rowCount = 4;
    data.liveLastRow = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            setTableCellTree(data, r + 1, c + 1, newMfsText(cells[r][c]));
        }
    }
    table->screenBox.left = 20;
    table->screenBox.top = 15;
    restyleTable(table);
    ASSERT_GT(data.width, 0);

    testing::FakeView view(200, 100, nullptr);
    view.renderSketch(sketch->window);
    const QImage picture = view.buffer.convertToFormat(QImage::Format_ARGB32);

    // The margin stays clear; the frame, the rule under the header and the
    // rule between the columns are drawn.
    const int pad = tableCellPad();
    const int frame = table->screenBox.left + pad;
    const int top = table->screenBox.top + pad;
    const int underHeader = top + pad + tableCell(data, 1, 0).size;
    const int betweenColumns = frame + pad + tableCell(data, 0, 1).size;
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(picture.pixel(table->screenBox.left, table->screenBox.top), white);
    EXPECT_NE(picture.pixel(frame, top + 5), white);
    EXPECT_NE(picture.pixel(frame + 3, underHeader), white);
    EXPECT_NE(picture.pixel(betweenColumns, underHeader + 5), white);
    EXPECT_EQ(picture.pixel(betweenColumns - 1, underHeader + 2), white);
    testing::expectMatchesReference(picture, "table_grid");
}

}  // namespace
}  // namespace trellion
