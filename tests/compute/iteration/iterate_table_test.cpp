// The Iterate dialog's table: which map each column shows, the header texts,
// how cells are measured (normal size, small size, clamped), the spacing of
// the layout, the highlighted cell and clicking a cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/iteration/iterate_setup.h"
#include "compute/iteration/iterate_table.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

// Every character 8 pixels wide at size 13 and 6 at size 10; ascent 10 (8)
// and descent 3 (2); a text starting with "T" stands 40 pixels tall.
// The characters of the tree's text runs, in order.
void collectText(const MfsNode* node, std::u16string& out) {
    for (; node != nullptr; node = node->nextSibling) {
        std::int32_t length = 0;
        if (const char16_t* text = getMfsText(node, &length)) out.append(text, static_cast<std::size_t>(length));
        collectText(node->firstChild, out);
    }
}
std::u16string plainText(const MfsNode* tree) {
    std::u16string out;
    if (tree != nullptr) collectText(tree->firstChild, out);
    if (tree != nullptr) {
        std::int32_t length = 0;
        if (const char16_t* text = getMfsText(tree, &length)) out.insert(0, text, static_cast<std::size_t>(length));
    }
    return out;
}

class FakeTablePainter : public IterateTablePainter {
  public:
    IterateTextSize measureText(MfsNode* tree, int size) override {
        const std::u16string text = plainText(tree);
        const bool small = size == 10;
        const bool tall = !text.empty() && text[0] == u'T';
        return {static_cast<std::int32_t>(text.size()) * (small ? 6 : 8), tall ? 40 : (small ? 8 : 10),
                small ? 2 : 3};
    }
    void drawCellBackground(const IterateCellRect& cell, bool inset, bool highlight) override {
        backgrounds.push_back({cell, inset, highlight});
    }
    void drawCellText(MfsNode* tree, int, int, int, const IterateCellRect&) override {
        texts.push_back(plainText(tree));
    }
    struct Background {
        IterateCellRect cell;
        bool inset;
        bool highlight;
    };
    std::vector<Background> backgrounds;
    std::vector<std::u16string> texts;
};

class IterateTableTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }
    // A point with a label the user typed.
    GObj* labelledPoint(std::u16string_view label) {
        GObj* point = freePointInSketch(10, 10);
        EXPECT_EQ(storeLabelText(&point->label, label, false), 0);
        point->label.originLevel = label_origin::Typed;
        return point;
    }
    // n pre-images named P0, P1 ... and m maps of unassigned images.
    void makeSetup(int n, int m) {
        setup.preImages.clear();
        for (int i = 0; i < n; ++i) setup.preImages.push_back(labelledPoint(std::u16string{u'P', static_cast<char16_t>(u'0' + i)}));
        setup.maps.assign(static_cast<std::size_t>(m), std::vector<GObj*>(static_cast<std::size_t>(n), nullptr));
        invalidateIterateTable(setup);
    }

    Sketch* sketch = nullptr;
    IterateSetup setup;
    FakeTablePainter painter;
};

TEST_F(IterateTableTest, ColumnsShowTheNewestMapFirstWithAnOverflowColumnPastFourMaps) {
    struct Case {
        int maps;
        int columns;
        std::vector<std::u16string> headers;
        std::vector<int> shownMaps;  // per map column, 0-based; -1 the overflow
    };
    const Case cases[] = {
        {1, 3, {u"Pre-Image", u"to", u"First Image"}, {0}},
        {2, 4, {u"Pre-Image", u"to", u"Map #2", u"Map #1"}, {1, 0}},
        {4, 6, {u"Pre-Image", u"to", u"Map #4", u"Map #3", u"Map #2", u"Map #1"}, {3, 2, 1, 0}},
        {5, 7, {u"Pre-Image", u"to", u"Map #5", u"Map #4", u"Map #3", u"Map #2", u"Map #1"}, {4, 3, 2, 1, -1}},
        {9, 7, {u"Pre-Image", u"to", u"Map #9", u"Map #8", u"Map #7", u"Map #6", u"Maps #1-5"}, {8, 7, 6, 5, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maps);
        makeSetup(1, c.maps);
        ASSERT_EQ(iterateVisibleColumns(c.maps), c.columns);
        for (int column = 0; column < c.columns; ++column)
            EXPECT_EQ(iterateCellText(setup, 0, column), c.headers[static_cast<std::size_t>(column)]);
        for (int column = 2; column < c.columns; ++column)
            EXPECT_EQ(iterateColumnMap(setup, column), c.shownMaps[static_cast<std::size_t>(column - 2)]);
        // Every map has its column; the oldest share the overflow column.
        for (int map = 0; map < c.maps; ++map) {
            const int column = iterateMapColumn(setup, map);
            EXPECT_TRUE(iterateColumnMap(setup, column) == map || isIterateOverflowColumn(setup, column));
        }
    }
}

TEST_F(IterateTableTest, RowsNameThePreImageAnArrowAndTheImageOrAQuestionMark) {
    makeSetup(2, 5);
    GObj* image = labelledPoint(u"B");
    setup.maps[4][1] = image;
    EXPECT_EQ(iterateCellText(setup, 2, 0), u"P1");
    EXPECT_EQ(iterateCellText(setup, 2, 1), u"\u2192");
    EXPECT_EQ(iterateCellText(setup, 2, 2), u"B") << "map 5, the newest, stands first";
    EXPECT_EQ(iterateCellText(setup, 1, 2), u"?");
    EXPECT_EQ(iterateCellText(setup, 1, 6), u"...");
}

// A point not yet named carries a numbered stand-in ("#1"): the cell settles
// it, as the sketch's texts do, and draws the same name its text gives.
TEST_F(IterateTableTest, AnUnnamedPreImageIsShownByTheNameItIsGiven) {
    GObj* unnamed = freePointInSketch(10, 10);
    ASSERT_EQ(labelText(unnamed->label), u"#1");
    setup.preImages = {unnamed};
    setup.maps.assign(1, std::vector<GObj*>(1, nullptr));
    invalidateIterateTable(setup);
    MfsNode* tree = iterateCellMfs(setup, 1, 0);
    ASSERT_NE(tree, nullptr);
    MfsWriteOptions options;
    options.flags = kMfsWritePlainText;
    std::string bytes(writeMfsMarkup(tree, nullptr, &options), '\0');
    writeMfsMarkup(tree, bytes.data(), &options);
    freeMfsTree(tree);
    EXPECT_EQ(bytes, "A");
    EXPECT_EQ(iterateCellText(setup, 1, 0), u"A");
}

// The table is one text: the points it names for the first time take their
// letters in the order they were made, not row by row (the first row's
// pre-image and image, then the second's).
TEST_F(IterateTableTest, TheTableNamesItsPointsInTheOrderTheyWereMade) {
    GObj* first = freePointInSketch(10, 10);
    GObj* second = freePointInSketch(20, 10);
    GObj* third = freePointInSketch(30, 10);
    setup.preImages = {third, first};
    setup.maps.assign(1, std::vector<GObj*>{second, nullptr});
    invalidateIterateTable(setup);
    layoutIterateTable(setup, painter, nullptr, nullptr);
    EXPECT_EQ(labelText(first->label), u"A");
    EXPECT_EQ(labelText(second->label), u"B");
    EXPECT_EQ(labelText(third->label), u"C");
}

TEST_F(IterateTableTest, CellsFitAtTheNormalSizeElseTheSmallSizeElseAreClamped) {
    struct Case {
        std::u16string label;
        int column;  // 0 the pre-image, 2 the image area (padded 5, 3, 2)
        IterateCell expected;
    };
    const Case cases[] = {
        {u"ABCDEFGHI", 0, {true, 72, 10, 3, 0}},
        {u"ABCDEFGHI", 2, {true, 59, 11, 4, 1}},  // 77 wide at 13: too wide
        {u"ABCDEFGH", 2, {true, 69, 13, 5, 0}},
        {u"ABCDEFGHIJKLMN", 0, {true, 75, 8, 2, 2}},  // 112, then 84: clamped
        {u"Tall", 0, {true, 24, 30, 2, 2}},
        {u"Tall", 2, {true, 29, 30, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label.begin(), c.label.end()) + " in column " + std::to_string(c.column));
        makeSetup(1, 1);
        storeLabelText(&setup.preImages[0]->label, c.label, false);
        setup.preImages[0]->label.originLevel = label_origin::Typed;
        setup.maps[0][0] = labelledPoint(c.label);
        const IterateCell cell = measureIterateCell(setup, painter, 1, c.column);
        EXPECT_EQ(cell.width, c.expected.width);
        EXPECT_EQ(cell.ascent, c.expected.ascent);
        EXPECT_EQ(cell.descent, c.expected.descent);
        EXPECT_EQ(cell.truncated, c.expected.truncated);
    }
}

TEST_F(IterateTableTest, LayoutSumsTheWidestCellsAndTallestRowsWithTheirGaps) {
    makeSetup(2, 1);
    setup.maps[0][0] = labelledPoint(u"Q");
    std::int32_t width = 0;
    std::int32_t height = 0;
    layoutIterateTable(setup, painter, &width, &height);
    // Columns: "Pre-Image" 72, "to" 16, "First Image" 88 wide at 13, too
    // wide, so 66 at 10 (wider than the padded images); 10 between columns.
    EXPECT_EQ(width, 72 + 10 + 16 + 10 + 66);
    // Header 10 + 3; the image rows 13 padded by 5; 6 between rows.
    EXPECT_EQ(height, 13 + 6 + 18 + 6 + 18);
    EXPECT_TRUE(setup.table.valid);
}

TEST_F(IterateTableTest, TheSelectedImageCellIsHighlightedAndAClickSelectsAnotherCell) {
    makeSetup(2, 2);
    setup.selectedRow = 1;
    setup.selectedMap = 0;  // map 1 stands in the last column
    std::int32_t width = 0;
    std::int32_t height = 0;
    layoutIterateTable(setup, painter, &width, &height);
    drawIterateTable(setup, painter, 0, 0);
    ASSERT_EQ(painter.backgrounds.size(), 3u * 4u);
    int highlighted = 0;
    for (std::size_t i = 0; i < painter.backgrounds.size(); ++i) {
        const auto& background = painter.backgrounds[i];
        const std::size_t row = i / 4;
        const std::size_t column = i % 4;
        EXPECT_EQ(background.inset, row >= 1 && column >= 2);
        if (background.highlight) {
            ++highlighted;
            EXPECT_EQ(row, 2u);
            EXPECT_EQ(column, 3u);
        }
    }
    EXPECT_EQ(highlighted, 1);
    const IterateCellRect last = painter.backgrounds.back().cell;
    EXPECT_EQ(last.right, width) << "the last column's cells reach the table's edge";
    EXPECT_EQ(last.bottom, height);

    const IterateCellRect newest = painter.backgrounds[4 + 2].cell;  // row 1, column 2: map 2
    const std::int32_t x = (newest.left + newest.right) / 2;
    const std::int32_t y = (newest.top + newest.bottom) / 2;
    EXPECT_TRUE(hitTestIterateTable(setup, x, y, false, 0, 0));
    EXPECT_EQ(setup.selectedMap, 0) << "hovering selects nothing";
    EXPECT_TRUE(hitTestIterateTable(setup, x, y, true, 0, 0));
    EXPECT_EQ(setup.selectedRow, 0);
    EXPECT_EQ(setup.selectedMap, 1);
    EXPECT_FALSE(hitTestIterateTable(setup, x, y, true, 0, 0)) << "the same cell again changes nothing";
    const IterateCellRect header = painter.backgrounds[2].cell;
    EXPECT_FALSE(hitTestIterateTable(setup, header.left + 1, header.top + 1, true, 0, 0));
    const IterateCellRect name = painter.backgrounds[4].cell;
    EXPECT_FALSE(hitTestIterateTable(setup, name.left + 1, name.top + 1, true, 0, 0));
}

}  // namespace
}  // namespace trellion::testing
