// The selection marks of box-shaped kinds drawn through the view's render
// pass: a text, measurement or expression is a highlighted box with a light
// inner edge (a caption the user types also gets a resize handle in its
// bottom-right corner), and a table two hollow rectangles, one around its box
// and one inside it. Probed at the edge pixels that carry the rules.
#include <gtest/gtest.h>

#include <functional>

#include "compute/tables/table_data.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_layout.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/render/view_render.h"
#include "draw_test_support.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/selection.h"
#include "sketch_render_fixture.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);

class BoxSelectionTest : public testing::SketchRenderTest {
  protected:
    BoxSelectionTest() : SketchRenderTest(Rect16{0, 0, 240, 160}) {}
    void SetUp() override {
        SketchRenderTest::SetUp();
        for (int type : {kTextTexts, kTextValues, kTextTables}) {
            sketch->prefs.textTypeStyles[type] = style();
        }
    }
    QImage renderSelected(GObj* obj) {
        deselectAll();
        selectGObj(obj);
        view.renderSketch(sketch->window);
        return view.buffer.convertToFormat(QImage::Format_ARGB32);
    }
    static GObj* makeCaption() {
        GObj* caption = nullptr;
        EXPECT_EQ(createCaption(100, 40, 40, false, &caption), 0);
        if (caption != nullptr) {
            freeMfsTree(textData(caption).tree);
            textData(caption).tree = newMfsText(u"Caption");
            relayoutTextObject(caption);
        }
        return caption;
    }
    // A table of a header and one row at (60, top).
    static GObj* makeTable(std::int16_t top) {
        GObj* table = testing::constructInSketch(constraint::UserTabulation, {});
        if (table == nullptr) {
            return nullptr;
        }
        TableData& data = tableData(table);
        EXPECT_TRUE(allocTableCells(data, 3, 2, false));
        data.rowCount = 3;
        data.liveLastRow = 0;
        setTableCellTree(data, 1, 1, newMfsText(u"x"));
        setTableCellTree(data, 2, 1, newMfsText(u"1.00"));
        table->screenBox.left = 60;
        table->screenBox.top = top;
        restyleTable(table);
        return table;
    }
    static QRgb rgb(ColorRef color) {
        return qRgb(colorRefRed(color), colorRefGreen(color), colorRefBlue(color));
    }

    testing::FakeView view{240, 160, nullptr};
};

TEST_F(BoxSelectionTest, TextBoxesShowTheResizeHandleOnlyOnCaptions) {
    struct Case {
        const char* name;
        std::function<GObj*()> make;
        bool handle;
    };
    const Case cases[] = {
        {"caption", makeCaption, true},
        {"measurement",
         [] {
             return testing::constructInSketch(
                 constraint::MeasurementDistance,
                 {testing::freePointInSketch(200, 20), testing::freePointInSketch(220, 30)});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GObj* obj = c.make();
        ASSERT_NE(obj, nullptr);
        const QImage picture = renderSelected(obj);
        const Rect16& box = obj->screenBox;
        const QRgb edge = rgb(view.port.selectionFillColor);
        const QRgb inner = rgb(view.port.backgroundColor);
        const int y = (box.top + box.bottom) / 2;
        // The outer edge one pixel outside the box, the light edge on it,
        // the highlight inside.
        EXPECT_EQ(picture.pixel(box.left - 1, y), edge);
        EXPECT_EQ(picture.pixel(box.left, y), inner);
        EXPECT_EQ(picture.pixel(box.left + 1, box.top + 1), rgb(view.port.highlightColor));
        EXPECT_EQ(picture.pixel(box.left - 2, y), kWhite);
        // The handle covers right - 4 .. right and bottom - 4 .. bottom.
        EXPECT_EQ(picture.pixel(box.right - 4, box.bottom - 1), c.handle ? edge : inner);
        EXPECT_EQ(picture.pixel(box.right - 5, box.bottom - 1), inner);
        EXPECT_EQ(picture.pixel(box.right + 1, box.bottom - 1), kWhite);
        deselectAll();
        destroyGObj(obj, true, true);
    }
}

TEST_F(BoxSelectionTest, HighlightedTextsAndTablesDrawInTheEmphasisColour) {
    GObj* caption = makeCaption();
    GObj* table = makeTable(80);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(table, nullptr);
    setGObjDrawFlags(caption, kDrawHighlighted);
    setGObjDrawFlags(table, kDrawHighlighted);
    const GObjColor tableColor = table->color;
    view.renderSketch(sketch->window);
    const QImage picture = view.buffer.convertToFormat(QImage::Format_ARGB32);
    const QRgb emphasis = rgb(view.port.emphasisColor);
    // The caption's frame: its box grown by 2, three pixels wide.
    const Rect16& text = caption->screenBox;
    const int y = (text.top + text.bottom) / 2;
    EXPECT_EQ(picture.pixel(text.left - 2, y), emphasis);
    EXPECT_EQ(picture.pixel(text.left - 5, y), kWhite);
    // The table's rules take the emphasis colour in place of its own.
    const Rect16& box = table->screenBox;
    const int pad = tableCellPad();
    EXPECT_EQ(picture.pixel(box.left + pad, (box.top + box.bottom) / 2), emphasis);
    EXPECT_EQ(table->color, tableColor);
}

TEST_F(BoxSelectionTest, ATableIsFramedAroundAndInsideItsBox) {
    GObj* table = makeTable(40);
    ASSERT_NE(table, nullptr);
    const QImage picture = renderSelected(table);
    const Rect16& box = table->screenBox;
    const QRgb outline = rgb(view.port.selectionOutlineColor);
    const int y = (box.top + box.bottom) / 2;
    const int x = (box.left + box.right) / 2;
    // Around: left - 2 .. right + 2 and top - 2 .. bottom + 2.
    EXPECT_EQ(picture.pixel(box.left - 2, y), outline);
    EXPECT_EQ(picture.pixel(box.right + 2, y), outline);
    EXPECT_EQ(picture.pixel(x, box.top - 2), outline);
    EXPECT_EQ(picture.pixel(x, box.bottom + 2), outline);
    EXPECT_EQ(picture.pixel(box.left - 3, y), kWhite);
    EXPECT_EQ(picture.pixel(box.right + 3, y), kWhite);
    // Inside: left + 2 .. right - 3 and top + 2 .. bottom - 3.
    EXPECT_EQ(picture.pixel(box.left + 2, y), outline);
    EXPECT_EQ(picture.pixel(box.right - 3, y), outline);
    EXPECT_NE(picture.pixel(box.right - 2, y), outline);
}

}  // namespace
}  // namespace trellion
