// Tables of an iteration's values: one row per level, written by the
// iteration as it runs. Deep iterations show the first levels, an ellipsis
// row and the last level.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// Drops every entry row and makes room for n levels (n + 2 rows, at most
// 23). 0 when memory runs out.
int resetIteratedTable(GObj* table, std::int32_t n);
// Writes level k, shown with index i, into its row.
void setIteratedRow(GObj* table, std::int32_t k, std::int32_t i);
// The compute of iterated tables: headers only, the rows come from the
// iteration.
void computeIteratedValuesTable(GObj* table, GObj* const* parents);

}  // namespace trellion
