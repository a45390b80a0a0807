// A table's size: every cell text measured in the table's text style, the
// column widths and row heights kept in the size words of row 0 and column 0,
// and the screen box that follows from them.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// The space around and between cells (the table-cell spacing metric).
std::int32_t tableCellPad();
// Measures the cells whose text changed and sets the sizes and the box.
void recomputeTableBox(GObj* table);
// Every cell measured again (a new text style, print mode, a category update).
void restyleTable(GObj* table);

}  // namespace trellion
