// The table kind: its entries of the kind table and the computes of user
// tables and iterated-values tables.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct MfsTextStyle;

// What a new iterated-values table is made for (the kind argument of its
// creation); user tables take none.
struct TableSetup {
    std::int32_t iterationDepth = 0;
};

// The kind's initialiser: a new user table has room for 10 rows and shows
// its header (the first compute adds the live entry row); an iterated table
// has depth + 3 rows, at most 23.
bool initTable(GObj* table, void* setup);
// Frees the cells and stops periodic adding.
void freeTableData(GObj* table);
// A new text style for every cell.
void setTableTextStyle(GObj* table, const MfsTextStyle& style);
// Empties the header cells so that the next compute names them after the
// parents again.
void resetTableHeaders(GObj* table);
// Whether the object's value can be a column of a table.
bool canTabulate(const GObj* obj);

void installTables();

}  // namespace trellion
