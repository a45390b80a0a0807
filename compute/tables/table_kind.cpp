/*
 * Ties tables into the kind and constraint registries and sets up and frees their data.
 * `installTables` makes the record large enough for a `TableData` and registers the callbacks;
 * after that, creation goes through `initTable`, updates through the compute of the table's
 * constraint, and the end through `freeTableData`. New tables start with empty cells: headings and
 * values come from later computes or from the iteration. Style changes end in `restyleTable`,
 * which lays the cells out again.
 */
#include "compute/tables/table_kind.h"

#include <algorithm>

#include "compute/tables/table_data.h"
#include "compute/tables/table_drawing.h"
#include "compute/tables/table_entries.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_iterated.h"
#include "compute/tables/table_layout.h"
#include "compute/tables/table_record.h"
#include "core/memory/list_arena.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/creation/default_position.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr int kTableColourClass = 9;

// Hands out the table's own style, not a copy; a change written through it does not lay out the
// cells, as `setTableTextStyle` does.
MfsTextStyle* tableTextStyle(GObj* table) {
    return &table->labelStyle;
}

constexpr TextObjectCallbacks kTableTextOps{
    .textStyle = tableTextStyle,
    .markupLength = nullptr,
    .setTextStyle = setTableTextStyle,
    .textRefersToChange = nullptr,
    .refreshTextObject = nullptr,
};

}  // namespace

// Valid only for a table, whose record is sized to hold a `TableData`; for objects of unknown kind
// ask `isTable` first.
TableData& tableData(GObj* obj) {
    return *gobjKindData<TableData>(obj);
}
const TableData& tableData(const GObj* obj) {
    return *gobjKindData<TableData>(obj);
}
bool isTable(const GObj* obj) {
    return obj != nullptr && obj->kind == kind::Table;
}
bool isIteratedTable(const GObj* obj) {
    return isTable(obj) && obj->constraint == constraint::IteratedValuesTable;
}

// A null table counts as success. False means that the cells could not be allocated.
bool initTable(GObj* table, void* setup) {
    if (table == nullptr) {
        return true;
    }
    TableData& data = tableData(table);
    // The record must be reset before `allocTableCells`, which frees whatever cells it finds
    // there.
    data = TableData{};
    data.periodMs = kDefaultTablePeriodMs;
    // Where new tables go; a stored table's own position replaces it.
    const Point16 at = defaultNewGObjPosition(kind::Table);
    table->screenBox = Rect16{at.x, at.y, at.x, at.y};
    int parents = 0;
    listItems(table->parents, &parents);
    // One column more than there are parents, because column 0 holds the row heights.
    const std::int32_t columns = parents + 1;
    if (table->constraint == constraint::IteratedValuesTable) {
        // Without a setup, or with a negative depth, the depth is 0. Depth 5 gives 8 rows and 6
        // levels, just as `resetIteratedTable` does for n = 6; depth 30 would need 33 rows and
        // gets 23.
        const std::int32_t depth =
            setup != nullptr ? std::max(0, static_cast<TableSetup*>(setup)->iterationDepth) : 0;
        const std::int32_t rows = std::min(depth + 3, kIteratedRowLimit);
        if (!allocTableCells(data, rows, columns, false)) {
            return false;
        }
        data.rowCount = rows;
        data.iterationCount = depth + 1;
        return true;
    }
    if (!allocTableCells(data, kNewTableCapacity, columns, false)) {
        return false;
    }
    // Two rows are the width row and the header. `computeUserTabulation` takes fewer than 3 as the
    // sign to add the first entry.
    data.rowCount = 2;
    data.liveLastRow = 1;
    return true;
}

void freeTableData(GObj* table) {
    TableData& data = tableData(table);
    // The task points back to the table, so it goes before the table's data does.
    delete data.task;
    data.task = nullptr;
    freeTableCells(data);
}

// The style is stored before restyling, since the layout reads it from the table. Invalidating on
// both sides covers the old box and the new one.
void setTableTextStyle(GObj* table, const MfsTextStyle& style) {
    invalidateGObj(table);
    table->labelStyle = style;
    restyleTable(table);
    invalidateGObj(table);
}

// Only empty headings are named by a compute, so a renamed parent shows up in the table only after
// this.
void resetTableHeaders(GObj* table) {
    clearTableHeaders(tableData(table));
}

bool canTabulate(const GObj* obj) {
    if (obj == nullptr || !(genusIsA(obj->genus, genus::UniMeasure) ||
                            genusIsA(obj->genus, genus::MultiMeasure) ||
                            genusIsA(obj->genus, genus::CompositeText))) {
        return false;
    }
    // The genus alone is not enough: apart from values and coordinate texts, `tableValueText` gets
    // a cell's text from the object's part operations and gives null without them.
    const auto partOps = kindClass(obj->kind).partOps;
    return partOps != nullptr && partOps(obj) != nullptr;
}

void installTables() {
    KindClass& table = kindClassForSetup(kind::Table);
    table.recordSize = sizeof(GObj) + sizeof(TableData);
    table.initData = initTable;
    table.freeData = freeTableData;
    table.streamData = streamTableData;
    table.draw = drawTableObject;
    // Printing and export map the box into their coordinates the same way.
    table.drawForOutput = [](DrawContext* context, GObj* obj, void*) {
        drawTableObject(context, obj);
    };
    table.leavePrintMode = restyleTable;
    table.styleFlags = [](const GObj*) { return kStyleHasColour; };
    table.colourClass = [](const GObj*) { return kTableColourClass; };
    table.textObjectCallbacks = &kTableTextOps;
    setTextCategoryUpdater(kTextTables, restyleTable);
    setConstraintCompute(constraint::UserTabulation, computeUserTabulation);
    setConstraintCompute(constraint::IteratedValuesTable, computeIteratedValuesTable);
}

}  // namespace trellion
