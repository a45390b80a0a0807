// The cell array of a table: making it, growing it by whole rows, putting
// trees into cells and freeing them. Every cell owns its tree.
#pragma once

#include <cstdint>

#include "compute/tables/table_data.h"

namespace trellion {

// A zeroed array of `rows` × `columns` cells replaces the table's cells (the
// old ones freed). Sizes taken from outside data never spend the memory
// reserve. False when memory runs out (the table is then left as it was).
bool allocTableCells(TableData& data, std::int32_t rows, std::int32_t columns, bool outsideData);
// Frees every cell tree and the array; the counts go to 0.
void freeTableCells(TableData& data);
// Room for `rows` rows, the new ones empty. False when memory runs out.
bool growTableRows(TableData& data, std::int32_t rows);
// The cell takes the tree (the old one freed); true when it changed.
bool setTableCellTree(TableData& data, std::int32_t row, std::int32_t column, MfsNode* tree);
// Frees the trees of one row.
void clearTableRow(TableData& data, std::int32_t row);
// Empties the header row, so that the next compute names the columns again.
void clearTableHeaders(TableData& data);

}  // namespace trellion
