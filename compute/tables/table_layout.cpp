/*
 * Turns the cell trees into column widths, row heights and the table's screen box. The trees are
 * measured first, then the widest and tallest of them are stored as sizes in row 0 and column 0,
 * and the box is built from those sums with its top left corner fixed. The order matters, since
 * each step reads what the one before has written. Other cells' sizes are not touched, as the
 * header row keeps the parents' compute counts there.
 */
#include "compute/tables/table_layout.h"

#include <algorithm>

#include "compute/tables/table_data.h"
#include "core/rect16.h"
#include "core/styles/display_metrics.h"
#include "mathtext/layout/batch_measuring.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr std::int32_t kLowestBottom = 30000;

// Lays out every cell of rows 1.. and columns 1.. that needs it. Without a
// port nothing can be measured and the cells keep their boxes.
void measureCells(GObj* table) {
    TableData& data = tableData(table);
    DrawPortServices* services = drawPortServices();
    // A batch's port is shared and stays with the batch; only a port acquired here is released at
    // the end.
    DrawPort* scoped = batchMeasuringPort();
    DrawPort* port = scoped;
    if (port == nullptr && services != nullptr) {
        port = services->acquireMeasuringPort(nullptr);
    }
    if (port == nullptr) {
        return;
    }
    DrawContext context;
    context.port = port;
    context.style = table->labelStyle;
    for (std::int32_t r = kHeaderRow; r < data.rowCount; ++r) {
        for (std::int32_t c = 1; c < data.columnCount; ++c) {
            layoutMfsTree(context, tableCell(data, r, c).tree);
        }
    }
    if (services != nullptr && scoped == nullptr) {
        services->releaseMeasuringPort(port);
    }
}

}  // namespace

std::int32_t tableCellPad() {
    return displayMetrics().tableMetrics[0];
}

void recomputeTableBox(GObj* table) {
    TableData& data = tableData(table);
    // Without cells the screen box stays as it is, and nothing is invalidated.
    if (data.cells == nullptr) {
        data.width = 0;
        data.height = 0;
        return;
    }
    // Where the table stood: when it shrinks (an iteration's table given
    // fewer levels), the rows it leaves must be drawn again.
    Rect16 before = kEmptyRect16;
    // Taken before the box changes; afterwards the old area could no longer be found.
    unionGObjBounds(table, before);
    const Rect16 box0 = table->screenBox;
    measureCells(table);
    const std::int32_t pad = tableCellPad();
    const std::int32_t rows = std::min(data.rowCount, data.rowCapacity);
    for (std::int32_t c = 1; c < data.columnCount; ++c) {
        std::int32_t widest = 0;
        for (std::int32_t r = kHeaderRow; r < rows; ++r) {
            if (const MfsNode* tree = tableCell(data, r, c).tree) {
                widest = std::max(widest, tree->width);
            }
        }
        // Row 0 shows no text: its cells only carry the column widths, with the padding on both
        // sides included.
        tableCell(data, 0, c).size = widest + 2 * pad;
    }
    for (std::int32_t r = kHeaderRow; r < rows; ++r) {
        std::int32_t tallest = 0;
        for (std::int32_t c = 1; c < data.columnCount; ++c) {
            if (const MfsNode* tree = tableCell(data, r, c).tree) {
                tallest = std::max(tallest, tree->ascent + tree->descent);
            }
        }
        tableCell(data, r, 0).size = tallest + 2 * pad;
    }
    // With a pad of 4 and widest texts of 30 and 50, the columns are 38 and 58 wide and the table
    // 12 + 42 + 62 = 116. The height adds up the same way.
    std::int32_t width = 3 * pad;
    for (std::int32_t c = 1; c < data.columnCount; ++c) {
        width += pad + tableCell(data, 0, c).size;
    }
    std::int32_t height = 3 * pad;
    for (std::int32_t r = kHeaderRow; r < rows; ++r) {
        height += pad + tableCell(data, r, 0).size;
    }
    data.width = width;
    data.height = height;
    Rect16& box = table->screenBox;
    box.right = clampToInt16(box.left + width);
    // The box holds 16-bit coordinates. A top of 100 with a height of 31000 ends at 30000, while
    // `data.height` keeps the full 31000.
    box.bottom = static_cast<std::int16_t>(std::min(box.top + height, kLowestBottom));
    // An empty `before` means there is no old area to draw again. If right and bottom stay the
    // same, nothing is invalidated here.
    if ((box.right != box0.right || box.bottom != box0.bottom) && !rectIsEmpty(before)) {
        sketchInvalidateRect(before);
        invalidateGObj(table);
    }
}

// Marks every row up to the capacity, not just those in use. Without the marks, trees already laid
// out could keep the sizes of the old style.
void restyleTable(GObj* table) {
    TableData& data = tableData(table);
    for (std::int32_t r = 0; r < data.rowCapacity; ++r) {
        for (std::int32_t c = 0; c < data.columnCount; ++c) {
            if (MfsNode* tree = tableCell(data, r, c).tree) {
                markMfsTreeDirty(tree);
            }
        }
    }
    recomputeTableBox(table);
}

}  // namespace trellion
