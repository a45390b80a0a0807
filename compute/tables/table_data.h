// The kind data of a table: a grid of formatted-text cells, one column per
// value parent and one row per recorded entry. Row 0 and column 0 are never
// drawn: their cells' size words hold the column widths and row heights. Row
// 1 is the header row (its cells' size words remember the compute count of
// each column's object); rows 2 and up are the entries.
#pragma once

#include <cstdint>

#include "core/tasks/task_list.h"

namespace trellion {

struct GObj;
struct ListenerEntry;
struct MfsNode;

struct TableCell {
    MfsNode* tree;  // null for an empty cell
    std::int32_t size;
};

// The periodic-adding task reaches its table through this record; the table
// listens to itself so that leaving its sketch stops the task. It lives
// outside the kind data, which is copied as plain bytes.
struct TablePeriodicTask : TaskRecord {
    GObj* table = nullptr;
    ListenerEntry* removal = nullptr;
};

struct TableData {
    std::int32_t rowCount;  // rows 0 and 1 included
    std::int32_t rowCapacity;
    std::int32_t columnCount;  // one more than the value parents
    std::int32_t liveLastRow;
    TableCell* cells;  // rowCapacity × columnCount, in row order
    std::int32_t width;
    std::int32_t height;
    TablePeriodicTask* task;  // made when adding first goes periodic, freed with the table
    std::int32_t periodicCount;  // entries still to add; 0 adds none periodically
    std::int32_t periodMs;
    std::int32_t iterationCount;  // iterated tables: depth + 1
};

inline constexpr std::int32_t kHeaderRow = 1;
inline constexpr std::int32_t kFirstEntryRow = 2;
inline constexpr std::int32_t kNewTableCapacity = 10;
inline constexpr std::int32_t kTableGrowth = 10;
inline constexpr std::int32_t kDefaultTablePeriodMs = 1000;
// Iterated tables show at most this many rows: the levels, an ellipsis row
// and the last level.
inline constexpr std::int32_t kIteratedRowLimit = 23;
inline constexpr std::int32_t kIteratedEllipsisRow = 21;
inline constexpr std::int32_t kIteratedLastRow = 22;

TableData& tableData(GObj* obj);
const TableData& tableData(const GObj* obj);
bool isTable(const GObj* obj);
bool isIteratedTable(const GObj* obj);

inline TableCell& tableCell(TableData& data, std::int32_t row, std::int32_t column) {
    return data.cells[row * data.columnCount + column];
}
inline const TableCell& tableCell(const TableData& data, std::int32_t row, std::int32_t column) {
    return data.cells[row * data.columnCount + column];
}

}  // namespace trellion
