/*
 * Fills the table of an iteration level by level. `resetIteratedTable` must come first, as it sets
 * the row count and the number of levels by which `setIteratedRow` places each level. Levels
 * beyond the row limit are dropped except the last, which goes below an ellipsis row.
 */
#include "compute/tables/table_iterated.h"

#include <algorithm>
#include <string>

#include "compute/tables/table_data.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_headers.h"
#include "compute/tables/table_layout.h"
#include "core/memory/list_arena.h"
#include "core/text/engine_strings.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// The digits and a minus sign are ASCII, so widening each char gives the right UTF-16 text.
MfsNode* indexText(std::int32_t i) {
    const std::string digits = std::to_string(i);
    return newMfsText(std::u16string(digits.begin(), digits.end()));
}

MfsNode* ellipsisCell() {
    const char16_t* ellipsis = ellipsisText();
    return newMfsText(ellipsis != nullptr ? std::u16string_view(ellipsis) : u"\u2026");
}

}  // namespace

int resetIteratedTable(GObj* table, std::int32_t n) {
    TableData& data = tableData(table);
    // 5 levels give 7 rows and 40 give the limit of 23; `iterationCount` still keeps 40, so that
    // the last level can be recognised.
    const std::int32_t rows = std::clamp(n + 2, kFirstEntryRow, kIteratedRowLimit);
    if (!growTableRows(data, rows)) {
        return 0;
    }
    // Clearing runs to the capacity, not the row count, so nothing from a deeper run comes back
    // when the table grows again.
    for (std::int32_t r = kFirstEntryRow; r < data.rowCapacity; ++r) {
        clearTableRow(data, r);
    }
    data.rowCount = rows;
    data.iterationCount = n;
    return 1;
}

void setIteratedRow(GObj* table, std::int32_t k, std::int32_t i) {
    TableData& data = tableData(table);
    // Rows past the count would be written where nothing shows them.
    const std::int32_t capacity =
        std::min({data.rowCount, data.rowCapacity, kIteratedRowLimit});
    if (capacity < 3 || k < 0) {
        return;
    }
    std::int32_t row = k + 2;
    bool changed = false;
    if (row >= capacity) {
        // Only a full table has the ellipsis row and the last level's row.
        if (capacity < kIteratedRowLimit) {
            return;
        }
        // With 23 rows, levels 0 to 20 fill rows 2 to 22. Level 21 is the first without a row and
        // puts the ellipses in; of 30 levels, 22 to 28 are then skipped and level 29 goes to the
        // last row.
        if (row == capacity) {
            for (std::int32_t c = 1; c < data.columnCount; ++c) {
                changed = setTableCellTree(data, kIteratedEllipsisRow, c, ellipsisCell()) || changed;
            }
        }
        if (k + 1 != data.iterationCount) {
            if (changed) {
                recomputeTableBox(table);
            }
            return;
        }
        row = kIteratedLastRow;
    }
    changed = setTableCellTree(data, row, 1, indexText(i)) || changed;
    // Column 1 holds the index, so values start with parent 1 in column 2; parent 0 has no column
    // of its own.
    for (std::int32_t c = 2; c < data.columnCount; ++c) {
        if (const GObj* parent = listPointer<GObj>(table->parents, c - 1)) {
            changed = setTableCellTree(data, row, c, tableValueText(parent)) || changed;
        }
    }
    if (changed) {
        recomputeTableBox(table);
    }
}

void computeIteratedValuesTable(GObj* table, GObj* const*) {
    const bool changed = fillEmptyTableHeaders(table);
    table->defined = tableData(table).rowCount > 2 ? 1 : 0;
    if (changed) {
        recomputeTableBox(table);
    }
}

}  // namespace trellion
