// What tables show and copy: headings, numeric cells (minus signs
// included), the text for the clipboard and the size of the grid.
#include <gtest/gtest.h>

#include <cstring>

#include "compute/tables/table_entries.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_headers.h"
#include "compute/tables/table_layout.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "support/fake_metrics_port.h"
#include "table_sketch.h"

namespace trellion::testing {
namespace {

// The caller owns the returned tree and releases it with freeMfsTree. A failed parse only records
// a failure here and does not stop the test, so callers check for null before using the result.
MfsNode* parsed(const std::u16string& markup) {
    MfsNode* tree = nullptr;
    EXPECT_EQ(parseMfsMarkup(nullptr, &tree, markup), 0) << std::string(markup.begin(), markup.end());
    return tree;
}

class TableTextTest : public TableSketchTest {
  protected:
    void SetUp() override {
        TableSketchTest::SetUp();
        useDegreesAndCentimetres();
    }
    // A table of fixed cells: no live row, so computes leave them alone.
    GObj* fixedTable(const std::vector<std::vector<std::u16string>>& cells) {
        std::initializer_list<GObj*> none{};
        GObj* t = userTable(none);
        TableData& data = tableData(t);
        // The first row sets the column count, so there must be at least one row and no later row
        // may be longer.
        const auto columns = static_cast<std::int32_t>(cells.front().size());
        // Row 0 and column 0 are kept for sizes, so both counts are one larger than the text
        // needs: two rows of two cells take 3 by 3, and cells[0][0] lands at row 1, column 1.
        EXPECT_TRUE(allocTableCells(data, static_cast<std::int32_t>(cells.size()) + 1, columns + 1,
                                    false));
        data.rowCount = static_cast<std::int32_t>(cells.size()) + 1;
        data.liveLastRow = 0;
        for (std::size_t r = 0; r < cells.size(); ++r) {
            for (std::size_t c = 0; c < cells[r].size(); ++c) {
                if (!cells[r][c].empty()) {
                    setTableCellTree(data, static_cast<std::int32_t>(r) + 1,
                                     static_cast<std::int32_t>(c) + 1, newMfsText(cells[r][c]));
                }
            }
        }
        return t;
    }
};

// Only the start of a cell has to be a number, so the unit after 3.25 does not matter, and the en
// dash counts as a minus just like the hyphen. The cell of 600 digits is still refused, because of
// its length.
TEST_F(TableTextTest, CellsReadAsNumbersByTheirPrefix) {
    const std::u16string longCell(600, u'7');
    const struct {
        std::u16string text;
        int numeric;
        double value;
    } cases[] = {
        {u"3.25 cm", 1, 3.25},
        {u"m AB", 0, 0},
        {u"\u20132.5 cm", 1, -2.5},  // the displayed minus sign
        {u"-4", 1, -4},
        {u"", 0, 0},
        {longCell, 0, 0},
    };
    std::vector<std::vector<std::u16string>> cells{{u"h"}};
    for (const auto& c : cases) {
        cells.push_back({c.text});
    }
    GObj* t = fixedTable(cells);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        double value = 0;
        // Row 0 holds sizes and row 1 the heading h, so case 0 sits in row 2.
        const auto r = static_cast<std::int32_t>(i) + 2;
        EXPECT_EQ(cellNumber(r, 1, &value, t), cases[i].numeric) << "row " << r;
        if (cases[i].numeric != 0) {
            EXPECT_DOUBLE_EQ(value, cases[i].value) << "row " << r;
        }
    }
    // Three of the six cells are not numbers and the column still counts as numeric; the column of
    // words below has no number at all.
    EXPECT_EQ(tableColumnIsNumeric(t, 1), 1);
    GObj* words = fixedTable({{u"h"}, {u"m AB"}, {u"undefined"}});
    EXPECT_EQ(tableColumnIsNumeric(words, 1), 0);
}

TEST_F(TableTextTest, TableToTextCutsNumbersAndShortensLongCells) {
    // Numeric cells are copied without their unit and with a plain hyphen as the minus sign. The
    // lengths 512 and 511 lie on either side of the limit: the first is replaced by an ellipsis,
    // the second is copied whole. An empty cell still gets its separator, which keeps the columns
    // in line.
    GObj* t = fixedTable({
        {u"m AB", u"x"},
        {u"3.25 cm", u"\u20131.50\u00b0"},
        {std::u16string(512, u'a'), u"undefined"},
        {u"", std::u16string(511, u'b')},
    });
    char* text = tableToText(t, '\t');
    ASSERT_NE(text, nullptr);
    const std::string expected = "m AB\tx\r\n3.25\t-1.50\r\n\xE2\x80\xA6\tundefined\r\n\t" +
                                 std::string(511, 'b') + "\r\n";
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(std::strlen(text), expected.size());
    freeWithReserve(text);
}

TEST_F(TableTextTest, HeadingsNameTheValueBehindCaptionsAndCompoundValues) {
    GObj* a = measurement(1);
    GObj* b = measurement(2);
    GObj* point = make(kind::Point, constraint::Free, genus::Point);
    const struct {
        GObj* parent;
        GObj* named;
    } cases[] = {
        {a, a},
        {make(kind::Text, constraint::CompositeText, genus::CompositeText, {point, a}), a},
        {make(kind::Text, constraint::CompositeText, genus::CompositeText, {a, b}), nullptr},
        {make(kind::Measure, constraint::Free, genus::Coordinate, {point}), point},
        {make(kind::Expression, constraint::Function, genus::Function, {a}), nullptr},
    };
    for (const auto& c : cases) {
        // A null in the cases stands for the parent itself: a caption with two values, or a
        // function, has no single object to name instead.
        EXPECT_EQ(tableNamedObject(c.parent), c.named != nullptr ? c.named : c.parent)
            << "genus " << c.parent->genus;
    }
}

TEST_F(TableTextTest, IterationHeadingsTakeTheLevelAsSubscript) {
    const struct {
        std::u16string markup;
        std::string shown;
    } cases[] = {
        {u"<-<T1xx><T1x0>>", "x[n]"},
        {u"<-<T1xx><H<T1x1>>>", "x[n+1]"},
        {u"<-<T1xx><T1x2>>", "x[2]"},
        {u"<-<T1xx><T2x10>>", "x[10]"},
        {u"<T2xx0>", "x0"},
    };
    for (const auto& c : cases) {
        MfsNode* name = parsed(c.markup);
        ASSERT_NE(name, nullptr);
        // The tree is changed in place, so each case parses its own. Here subscript 0 becomes n
        // and 1 becomes n+1, while 2 and 10 stay numbers; x0 has no subscript and is left alone.
        subscriptByIterationLevel(name);
        EXPECT_EQ(tablePlainText(name), c.shown);
        freeMfsTree(name);
    }
}

TEST_F(TableTextTest, TheIndexColumnOfAnIteratedTableIsHeadedN) {
    GObj* x = length(1);
    TableSetup setup{2};
    GObj* t = table(constraint::IteratedValuesTable, {measurement(0), x}, &setup);
    ASSERT_NE(t, nullptr);
    // Depth 2 means levels 0, 1 and 2; with the size row and the heading that makes 5.
    EXPECT_EQ(rows(t), 5);
    EXPECT_EQ(t->defined, 1);
    EXPECT_EQ(row(t, 1)[0], "n");
    // The value renamed, and shown by its new name.
    ASSERT_EQ(setUserLabel(x, u"d", false), 0);
    setValueNameLabel(x);
    resetTableHeaders(t);
    recompute(t);
    EXPECT_EQ(row(t, 1), (std::vector<std::string>{"n", "d"}));
}

TEST_F(TableTextTest, TheBoxAddsUpColumnsRowsAndPadding) {
    FakeMetricsPort port;  // 7 pixels a character, 10 up and 3 down
    alignas(16) unsigned char standIn[16] = {};
    port.measuringPort = reinterpret_cast<DrawPort*>(&standIn);
    port.install();
    GObj* t = fixedTable({{u"ab", u"abcdef"}, {u"abcd", u"x"}});
    t->screenBox.left = 100;
    t->screenBox.top = 50;
    restyleTable(t);
    const TableData& data = tableData(t);
    // Row 0 keeps the column widths and column 0 the row heights. The longest text decides a
    // width: abcd takes 4 * 7 = 28 and abcdef 6 * 7 = 42, each with 2 of padding.
    EXPECT_EQ(tableCell(data, 0, 1).size, 28 + 2);
    EXPECT_EQ(tableCell(data, 0, 2).size, 42 + 2);
    EXPECT_EQ(tableCell(data, 1, 0).size, 13 + 2);
    // Each column and row adds one more pixel to its size, on top of a fixed 3: 3 + 31 + 45 = 79
    // wide and 3 + 16 + 16 = 35 high.
    EXPECT_EQ(data.width, 3 + (1 + 30) + (1 + 44));
    EXPECT_EQ(data.height, 3 + (1 + 15) + (1 + 15));
    EXPECT_EQ(t->screenBox.right, 100 + 79);
    EXPECT_EQ(t->screenBox.bottom, 50 + 35);

    // The bottom stops at 30000.
    t->screenBox.top = 29990;
    // 29990 + 35 would otherwise give 30025.
    restyleTable(t);
    EXPECT_EQ(t->screenBox.bottom, 30000);
}

}  // namespace
}  // namespace trellion::testing
