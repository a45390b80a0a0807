#include "commands/undo/table_entries_undo.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "commands/undo/undo_list.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_entries.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_layout.h"
#include "core/result_codes.h"
#include "mathtext/object_text/object_descriptions.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr std::int32_t kChangeTableUndoName = 28;
// The Remove Table Data command's state follows the entry count.
constexpr std::int32_t kTableRemoveCommandGroup = 1;

// What the record gives back: the entry rows (when the step changed them)
// and the periodic adding. Replaying exchanges it with the table's own.
struct TableEntriesState {
    GObj* table = nullptr;
    bool rowsHeld = false;
    std::int32_t rowCount = 0;
    std::int32_t columnCount = 0;
    // Rows from the first entry on, columns 1.. of each.
    std::vector<MfsNode*> trees;
    std::int32_t periodicCount = 0;
    std::int32_t periodMs = 0;
};

void freeHeldTrees(TableEntriesState& state) {
    for (MfsNode* tree : state.trees) {
        freeMfsTree(tree);
    }
    state.trees.clear();
}

// A copy of the table's entries; false when memory runs out.
bool copyTableEntries(GObj* table, TableEntriesState& state) {
    const TableData& data = tableData(table);
    state.table = table;
    state.rowsHeld = true;
    state.rowCount = data.rowCount;
    state.columnCount = data.columnCount;
    state.periodicCount = data.periodicCount;
    state.periodMs = data.periodMs;
    for (std::int32_t r = kFirstEntryRow; r < data.rowCount; ++r) {
        for (std::int32_t c = 1; c < data.columnCount; ++c) {
            const MfsNode* tree = tableCell(data, r, c).tree;
            MfsNode* copy = tree != nullptr ? copyMfsTree(tree) : nullptr;
            state.trees.push_back(copy);
            if (tree != nullptr && copy == nullptr) {
                freeHeldTrees(state);
                return false;
            }
        }
    }
    return true;
}

// The table takes the held state and the record the table's: the trees move,
// nothing is copied. 0, or 100 when the cell array cannot grow.
int exchangeTableEntries(TableEntriesState& state) {
    GObj* table = state.table;
    TableData& data = tableData(table);
    if (state.rowsHeld) {
        if (data.columnCount != state.columnCount ||
            !growTableRows(data, std::max(state.rowCount, data.rowCount))) {
            return kResultOutOfMemory;
        }
        invalidateGObj(table);
        std::vector<MfsNode*> taken;
        const std::int32_t rows = std::max(state.rowCount, data.rowCount);
        std::size_t next = 0;
        for (std::int32_t r = kFirstEntryRow; r < rows; ++r) {
            for (std::int32_t c = 1; c < data.columnCount; ++c) {
                TableCell& cell = tableCell(data, r, c);
                if (r < data.rowCount) {
                    taken.push_back(cell.tree);
                }
                cell.tree = r < state.rowCount ? state.trees[next++] : nullptr;
            }
        }
        state.trees = std::move(taken);
        std::swap(state.rowCount, data.rowCount);
        // Every cell is measured again: the trees were laid out in their time.
        restyleTable(table);
        invalidateGObj(table);
    }
    const std::int32_t count = data.periodicCount;
    const std::int32_t period = data.periodMs;
    if (count != state.periodicCount || period != state.periodMs) {
        setTablePeriodicAdding(table, state.periodicCount, state.periodMs);
    }
    state.periodicCount = count;
    state.periodMs = period;
    // Selected again, as after the change, so that the table commands apply.
    if (table->defined && table->hidden == kShown && !isSelectedGObj(*table)) {
        selectGObj(table);
    }
    if (auto dirty = modelServices().markCommandGroupsDirty) {
        dirty(commandGroupBit(kTableRemoveCommandGroup));
    }
    return 0;
}

int tableEntriesUndo(void* data, int message, UndoCallbackName* name) {
    auto* state = static_cast<TableEntriesState*>(data);
    switch (message) {
        case 0:
        case 1:
            freeHeldTrees(*state);
            delete state;
            return 0;
        case 2:
        case 3:
            return exchangeTableEntries(*state);
        default:
            if (name != nullptr) {
                name->action = kChangeTableUndoName;
                // The table's own noun, as the Edit menu's Clear names it.
                name->noun = undoNounCode(namingGenus(state->table), 1);
            }
            return 0;
    }
}

}  // namespace

GObj* selectedUserTable() {
    Sketch* sketch = currentSketch();
    GObj* first = sketch != nullptr ? sketch->firstSelected : nullptr;
    return isTable(first) && !isIteratedTable(first) ? first : nullptr;
}

bool changeTableEntriesWithUndo(GObj* table, bool (*change)(GObj* table)) {
    if (table == nullptr || !isTable(table) || isIteratedTable(table)) {
        return change(table);
    }
    auto* before = new TableEntriesState;
    if (!copyTableEntries(table, *before)) {
        // Out of memory: the change is still made, only without its undo.
        delete before;
        return change(table);
    }
    const bool changed = change(table);
    const TableData& data = tableData(table);
    if (data.rowCount == before->rowCount) {
        // Only the periodic adding changed: the rows it adds later stay when
        // the change is undone.
        freeHeldTrees(*before);
        before->rowsHeld = false;
    }
    if (!changed || (!before->rowsHeld && data.periodicCount == before->periodicCount &&
                     data.periodMs == before->periodMs)) {
        freeHeldTrees(*before);
        delete before;
        return changed;
    }
    pushCallbackUndo(tableEntriesUndo, false, before);
    return changed;
}

}  // namespace trellion
