/*
 * Measures, lays out, draws and hit-tests the table of pre-images and their images, with the
 * newest map leftmost. Measurements are cached row by row in setup.table: invalidateIterateTable
 * marks them stale and layoutIterateTable measures the stale ones again. Drawing lays out a stale
 * table first, while hit-testing refuses it. Both place cells with tableGrid, so given the same
 * origin a click finds the cell drawn there. The column functions translate between table columns
 * and indexes into setup.maps.
 */
#include "compute/iteration/iterate_table.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/text/string_groups.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// Items of string group 17.
constexpr int kPreImageHeader = 107;
constexpr int kToHeader = 108;
constexpr int kFirstImageHeader = 109;
constexpr int kMapHeader = 110;
constexpr int kMapsHeader = 111;
constexpr int kUnassignedImage = 112;
constexpr int kOverflowCell = 113;
constexpr int kArrowCell = 114;

// Cells of the image area are padded for their inset frame.
constexpr int kImagePadWidth = 5;
constexpr int kImagePadAscent = 3;
constexpr int kImagePadDescent = 2;

std::u16string text17(int item) {
    return std::u16string(groupStringView(17, item));
}

// The characters from to_string are ASCII, so widening them one by one gives valid UTF-16.
std::u16string decimalText(std::int32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// An object's name as the sketch's texts give it: a label that is only a
// numbered stand-in ("#9") is settled first, as naming an object does.
std::u16string objectName(const GObj* obj) {
    std::u16string name(getObjectLabel(const_cast<GObj*>(obj), label_origin::Derived));
    return name.empty() ? kindAndLabelText(obj, kNounTitle) : name;
}

std::int32_t mapCount(const IterateSetup& setup) {
    return static_cast<std::int32_t>(setup.maps.size());
}

std::int32_t rowCount(const IterateSetup& setup) {
    return static_cast<std::int32_t>(setup.preImages.size()) + 1;
}

// All three limits are inclusive; for whole numbers the descent test means at most
// kIterateCellMaxDescent.
bool fits(const IterateCell& cell) {
    return cell.width <= kIterateCellMaxWidth && cell.ascent <= kIterateCellMaxAscent &&
           cell.descent < kIterateCellMaxDescent + 1;
}

// Lets CellMfs free a tree on scope exit, since trees from iterateCellMfs belong to the caller.
struct FreeMfs {
    void operator()(MfsNode* tree) const { freeMfsTree(tree); }
};
using CellMfs = std::unique_ptr<MfsNode, FreeMfs>;

// The object a cell names, or null for the header, arrow, overflow and
// unassigned cells.
const GObj* namedObject(const IterateSetup& setup, std::int32_t row, std::int32_t column) {
    if (row < 1 || column == 1 || isIterateOverflowColumn(setup, column)) return nullptr;
    if (column == 0) return setup.preImages[static_cast<std::size_t>(row - 1)];
    return setup.maps[static_cast<std::size_t>(iterateColumnMap(setup, column))][static_cast<std::size_t>(row - 1)];
}

IterateCell measuredAt(const IterateSetup& setup, IterateTablePainter& painter, std::int32_t row,
                       std::int32_t column, int size) {
    const CellMfs tree(iterateCellMfs(setup, row, column));
    const IterateTextSize text = tree != nullptr ? painter.measureText(tree.get(), size) : IterateTextSize{};
    IterateCell cell{.valid = true, .width = text.width, .ascent = text.ascent, .descent = text.descent};
    // Padding is added before the limits are tested, so an image cell has 5 less width for its
    // text than a pre-image cell. A null tree measures as the padding alone.
    if (isIterateImageCell(setup, row, column)) {
        cell.width += kImagePadWidth;
        cell.ascent += kImagePadAscent;
        cell.descent += kImagePadDescent;
    }
    return cell;
}

// Row by row with visibleColumns as the stride: with 4 columns, row 2, column 1 is cell 9.
// layoutIterateTable must have sized the list for the current column count.
IterateCell& cellAt(IterateSetup& setup, std::int32_t row, std::int32_t column) {
    return setup.table.cells[static_cast<std::size_t>(row * setup.table.visibleColumns + column)];
}

// The left edges of the columns and the top edges of the rows, each
// followed by the gap; the final entry is where one more would start.
struct TableGrid {
    std::vector<std::int32_t> columnEdges;
    std::vector<std::int32_t> rowEdges;
};

// A column is as wide as its widest cell and a row as high as its tallest. With left 10, widths 40
// and 30 and a gap g, the column edges are 10, 50 + g and 80 + 2g. Needs measured cells.
TableGrid tableGrid(IterateSetup& setup, std::int32_t left, std::int32_t top) {
    const std::int32_t columns = setup.table.visibleColumns;
    const std::int32_t rows = rowCount(setup);
    TableGrid grid;
    std::int32_t x = left;
    for (std::int32_t c = 0; c < columns; ++c) {
        std::int32_t width = 0;
        for (std::int32_t r = 0; r < rows; ++r) width = std::max(width, cellAt(setup, r, c).width);
        grid.columnEdges.push_back(x);
        x += width + kIterateColumnGap;
    }
    grid.columnEdges.push_back(x);
    std::int32_t y = top;
    for (std::int32_t r = 0; r < rows; ++r) {
        std::int32_t height = 0;
        for (std::int32_t c = 0; c < columns; ++c) {
            const IterateCell& cell = cellAt(setup, r, c);
            height = std::max(height, cell.ascent + cell.descent);
        }
        grid.rowEdges.push_back(y);
        y += height + kIterateRowGap;
    }
    grid.rowEdges.push_back(y);
    return grid;
}

// The largest ascent of the row, so that its texts share one baseline.
std::int32_t baselineAscent(IterateSetup& setup, std::int32_t row) {
    std::int32_t ascent = 0;
    for (std::int32_t c = 0; c < setup.table.visibleColumns; ++c) ascent = std::max(ascent, cellAt(setup, row, c).ascent);
    return ascent;
}

}  // namespace

// One column for the pre-images, one for the arrow and one per map up to the limit, so a single
// map gives 3.
std::int32_t iterateVisibleColumns(std::int32_t maps) {
    return std::min(maps + 2, kIterateMaxColumns);
}

bool isIterateOverflowColumn(const IterateSetup& setup, std::int32_t column) {
    return mapCount(setup) > 4 && column == kIterateMaxColumns - 1;
}

// With 3 maps, columns 2, 3 and 4 give indexes 2, 1 and 0. The pre-image, arrow and overflow
// columns answer -1, as do columns past the table, so a caller has to rule those out before
// indexing.
std::int32_t iterateColumnMap(const IterateSetup& setup, std::int32_t column) {
    if (column < 2 || column >= iterateVisibleColumns(mapCount(setup)) || isIterateOverflowColumn(setup, column))
        return -1;
    return mapCount(setup) + 1 - column;
}

// Undoes iterateColumnMap: with 3 maps, index 0 is in column 4. Maps too old for a column of their
// own are clamped to the last one, the overflow column.
std::int32_t iterateMapColumn(const IterateSetup& setup, std::int32_t map) {
    const std::int32_t column = mapCount(setup) + 1 - map;
    return std::min(column, iterateVisibleColumns(mapCount(setup)) - 1);
}

bool isIterateImageCell(const IterateSetup& setup, std::int32_t row, std::int32_t column) {
    return row >= 1 && column >= 2 && !isIterateOverflowColumn(setup, column);
}

std::u16string iterateCellText(const IterateSetup& setup, std::int32_t row, std::int32_t column) {
    const std::int32_t maps = mapCount(setup);
    if (row == 0) {
        if (column == 0) return text17(kPreImageHeader);
        if (column == 1) return text17(kToHeader);
        if (isIterateOverflowColumn(setup, column))
            return maps == 5 ? text17(kMapHeader) + u"1" : text17(kMapsHeader) + decimalText(maps - 4);
        if (maps == 1) return text17(kFirstImageHeader);
        return text17(kMapHeader) + decimalText(iterateColumnMap(setup, column) + 1);
    }
    const GObj* preImage = setup.preImages[static_cast<std::size_t>(row - 1)];
    if (column == 0) return objectName(preImage);
    if (column == 1) return text17(kArrowCell);
    if (isIterateOverflowColumn(setup, column)) return text17(kOverflowCell);
    const GObj* image = setup.maps[static_cast<std::size_t>(iterateColumnMap(setup, column))]
                                  [static_cast<std::size_t>(row - 1)];
    return image != nullptr ? objectName(image) : text17(kUnassignedImage);
}

// The caller owns the tree, which may be null. A labelled object's cell comes from its label;
// other cells are made from iterateCellText.
MfsNode* iterateCellMfs(const IterateSetup& setup, std::int32_t row, std::int32_t column) {
    const GObj* named = namedObject(setup, row, column);
    // Settled as objectName settles it, so the cell never shows a stand-in "#8".
    MfsNode* tree = named != nullptr && !objectLabelText(named).empty()
                        ? objectLabelMfs(named, label_origin::Derived)
                        : newMfsText(iterateCellText(setup, row, column));
    // One line, so that it lays out as a whole.
    if (tree != nullptr && ensureMfsLines(&tree, 0, 0) == 0) {
        // The tree still belongs to this function when the line cannot be made, so it is freed
        // before null is returned.
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

// Tries the normal size, then the small one, and at last cuts the small measurement down to the
// limits. Both 1 and 2 in truncated make drawIterateTable use the small size; with 2 the text is
// larger than the space recorded for it.
IterateCell measureIterateCell(const IterateSetup& setup, IterateTablePainter& painter, std::int32_t row,
                               std::int32_t column) {
    IterateCell cell = measuredAt(setup, painter, row, column, setup.table.size);
    if (fits(cell)) return cell;
    cell = measuredAt(setup, painter, row, column, setup.table.smallSize);
    cell.truncated = 1;
    if (fits(cell)) return cell;
    cell.width = std::min(cell.width, kIterateCellMaxWidth);
    cell.ascent = std::min(cell.ascent, kIterateCellMaxAscent);
    cell.descent = std::min(cell.descent, kIterateCellMaxDescent);
    cell.truncated = 2;
    return cell;
}

// Has to follow a change to the maps: while the cell count stays the same, layoutIterateTable
// measures only invalid cells, and a changed image would keep its old size.
void invalidateIterateTable(IterateSetup& setup) {
    setup.table.valid = false;
    for (IterateCell& cell : setup.table.cells) cell.valid = false;
}

void layoutIterateTable(IterateSetup& setup, IterateTablePainter& painter, std::int32_t* width,
                        std::int32_t* height) {
    IterateTableLayout& table = setup.table;
    // The table is one text: the objects it names for the first time take
    // their letters in the order they were made, not row by row.
    std::vector<const GObj*> named(setup.preImages.begin(), setup.preImages.end());
    for (const auto& images : setup.maps) named.insert(named.end(), images.begin(), images.end());
    // Comes before measuring, because a name given afterwards could differ from the one whose
    // width was recorded.
    nameTogether(named);
    table.visibleColumns = iterateVisibleColumns(mapCount(setup));
    const std::size_t cellCount = static_cast<std::size_t>(rowCount(setup) * table.visibleColumns);
    // A different count means a different number of rows or columns, so old cells would sit at the
    // wrong index; all start again as invalid.
    if (table.cells.size() != cellCount) table.cells.assign(cellCount, IterateCell{});
    for (std::int32_t r = 0; r < rowCount(setup); ++r)
        for (std::int32_t c = 0; c < table.visibleColumns; ++c)
            if (!cellAt(setup, r, c).valid) cellAt(setup, r, c) = measureIterateCell(setup, painter, r, c);
    const TableGrid grid = tableGrid(setup, 0, 0);
    // The last edge lies one gap beyond the table, which its size leaves out.
    table.width = grid.columnEdges.back() - kIterateColumnGap;
    table.height = grid.rowEdges.back() - kIterateRowGap;
    table.valid = true;
    if (width != nullptr) *width = table.width;
    if (height != nullptr) *height = table.height;
}

void drawIterateTable(IterateSetup& setup, IterateTablePainter& painter, std::int32_t left, std::int32_t top) {
    if (!setup.table.valid) layoutIterateTable(setup, painter, nullptr, nullptr);
    const TableGrid grid = tableGrid(setup, left, top);
    const std::int32_t selectedColumn = iterateMapColumn(setup, setup.selectedMap);
    for (std::int32_t r = 0; r < rowCount(setup); ++r) {
        const std::int32_t baseline = grid.rowEdges[static_cast<std::size_t>(r)] + baselineAscent(setup, r);
        for (std::int32_t c = 0; c < setup.table.visibleColumns; ++c) {
            // The next edge less the gap is this cell's far side, so the gap stays outside the
            // rectangle.
            const IterateCellRect rect{grid.columnEdges[static_cast<std::size_t>(c)],
                                       grid.rowEdges[static_cast<std::size_t>(r)],
                                       grid.columnEdges[static_cast<std::size_t>(c) + 1] - kIterateColumnGap,
                                       grid.rowEdges[static_cast<std::size_t>(r) + 1] - kIterateRowGap};
            const bool inset = isIterateImageCell(setup, r, c);
            // Row 0 is the header, hence r - 1. A selected map that falls in the overflow column
            // gets no highlight, as that column is not inset.
            const bool selected = inset && r - 1 == setup.selectedRow && c == selectedColumn;
            painter.drawCellBackground(rect, inset, selected);
            const IterateCell& cell = cellAt(setup, r, c);
            const int size = cell.truncated == 0 ? setup.table.size : setup.table.smallSize;
            // The padding of an inset cell centres its text inside the frame.
            const std::int32_t x = rect.left + (inset ? (kImagePadWidth + 1) / 2 : 0);
            // An inset cell's frame stays clear of its text.
            const IterateCellRect clip = inset ? IterateCellRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2}
                                               : rect;
            // Built for this draw and freed right after it; a null tree leaves the cell with just
            // its background.
            if (const CellMfs text{iterateCellMfs(setup, r, c)}) painter.drawCellText(text.get(), size, x, baseline, clip);
        }
    }
}

// Without click it answers whether the point is over an image or overflow cell and changes
// nothing. With click it moves the selection, and answers false if that cell was already selected.
bool hitTestIterateTable(IterateSetup& setup, std::int32_t x, std::int32_t y, bool click, std::int32_t left,
                         std::int32_t top) {
    if (!setup.table.valid || setup.table.cells.empty()) return false;
    const TableGrid grid = tableGrid(setup, left, top);
    std::int32_t column = -1;
    std::int32_t row = -1;
    // A span runs up to the next edge, so the gap after a cell counts as part of it. Outside the
    // grid the index stays -1 and is rejected below.
    for (std::size_t c = 0; c + 1 < grid.columnEdges.size(); ++c)
        if (x >= grid.columnEdges[c] && x < grid.columnEdges[c + 1]) column = static_cast<std::int32_t>(c);
    for (std::size_t r = 0; r + 1 < grid.rowEdges.size(); ++r)
        if (y >= grid.rowEdges[r] && y < grid.rowEdges[r + 1]) row = static_cast<std::int32_t>(r);
    if (row < 1 || column < 2) return false;
    if (!click) return true;
    // The overflow column selects the newest map it hides: with 7 maps, indexes 3 to 6 have their
    // own columns and a click there picks 2.
    const std::int32_t map = isIterateOverflowColumn(setup, column) ? mapCount(setup) - 5 : iterateColumnMap(setup, column);
    if (map < 0 || (row - 1 == setup.selectedRow && map == setup.selectedMap)) return false;
    setup.selectedRow = row - 1;
    setup.selectedMap = map;
    setup.changed = true;
    return true;
}

}  // namespace trellion
