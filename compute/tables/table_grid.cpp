/*
 * Keeps a table's cells in one array, row after row, sized by `rowCapacity` and `columnCount`,
 * while `rowCount` says how many rows are in use. Zeroed cells are empty ones, which lets trees be
 * stored and freed without asking whether a cell was ever filled. Since growing may move the
 * array, references to cells must not be kept across it.
 */
#include "compute/tables/table_grid.h"

#include <cstring>

#include "core/memory/memory_reserve.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

std::size_t cellBytes(std::int32_t rows, std::int32_t columns) {
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * sizeof(TableCell);
}

}  // namespace

bool allocTableCells(TableData& data, std::int32_t rows, std::int32_t columns, bool outsideData) {
    if (rows < 0 || columns < 0) {
        return false;
    }
    TableCell* cells = nullptr;
    if (rows > 0 && columns > 0) {
        const std::size_t bytes = cellBytes(rows, columns);
        cells = static_cast<TableCell*>(outsideData ? allocFromOutsideData(bytes, kAllocZero)
                                                    : allocWithReserve(bytes, kAllocZero));
        if (cells == nullptr) {
            return false;
        }
    }
    // The old cells go only once the new array exists, and before the counts change, as freeing
    // walks them by the old counts. `rowCount` is 0 afterwards, so the caller sets it.
    freeTableCells(data);
    data.cells = cells;
    data.rowCapacity = rows;
    data.columnCount = columns;
    return true;
}

void freeTableCells(TableData& data) {
    if (data.cells != nullptr) {
        const std::int32_t total = data.rowCapacity * data.columnCount;
        for (std::int32_t i = 0; i < total; ++i) {
            freeMfsTree(data.cells[i].tree);
        }
        freeWithReserve(data.cells);
    }
    data.cells = nullptr;
    data.rowCount = 0;
    data.rowCapacity = 0;
}

bool growTableRows(TableData& data, std::int32_t rows) {
    if (rows <= data.rowCapacity) {
        return true;
    }
    // Without columns the rows take no memory, so only the capacity is noted.
    if (data.columnCount <= 0) {
        data.rowCapacity = rows;
        return true;
    }
    void* block = data.cells;
    if (block == nullptr) {
        block = allocWithReserve(cellBytes(rows, data.columnCount), kAllocZero);
        if (block == nullptr) {
            return false;
        }
    } else if (reallocWithReserve(1, &block, cellBytes(rows, data.columnCount)) == 0) {
        return false;
    } else {
        // Going from 10 to 12 rows of 4 columns leaves cells 0 to 39 in place and zeroes 40 to 47,
        // whose tree pointers would otherwise be garbage.
        const std::size_t old = cellBytes(data.rowCapacity, data.columnCount);
        std::memset(static_cast<std::byte*>(block) + old, 0,
                    cellBytes(rows, data.columnCount) - old);
    }
    data.cells = static_cast<TableCell*>(block);
    data.rowCapacity = rows;
    return true;
}

// Trees are compared by address: a new tree with the same text counts as a change, and storing the
// tree already there does not free it. The cell's `size` is left alone.
bool setTableCellTree(TableData& data, std::int32_t row, std::int32_t column, MfsNode* tree) {
    TableCell& cell = tableCell(data, row, column);
    if (cell.tree == tree) {
        return false;
    }
    freeMfsTree(cell.tree);
    cell.tree = tree;
    return true;
}

void clearTableRow(TableData& data, std::int32_t row) {
    for (std::int32_t c = 0; c < data.columnCount; ++c) {
        setTableCellTree(data, row, c, nullptr);
    }
}

void clearTableHeaders(TableData& data) {
    if (data.rowCapacity > kHeaderRow) {
        clearTableRow(data, kHeaderRow);
    }
}

}  // namespace trellion
