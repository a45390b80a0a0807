/*
 * Appends, removes and refreshes the entry rows of user tables. A compute compares the parents'
 * `computeCount` with the counts remembered in the `size` of the header cells; a difference means
 * the last row is out of date, and the compute then refills that row or adds a new one. Periodic
 * adding is shared between the compute and a timed task: an entry is due only while
 * `periodicCount` is positive and the task is not queued. After an entry the task is queued again
 * if entries and a period remain, and its tick merely ends the wait.
 */
#include "compute/tables/table_entries.h"

#include <algorithm>
#include <new>

#include "compute/measurements/measurement.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_headers.h"
#include "compute/tables/table_layout.h"
#include "core/listeners.h"
#include "core/memory/list_arena.h"
#include "core/tasks/task_list.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/used_dependents.h"
#include "model/sketch/current_sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// The codes an object's listeners receive when it leaves its sketch and when
// it comes back (undo).
constexpr std::int32_t kTakenOutEvent = 2;
constexpr std::int32_t kPutBackEvent = 3;

void restartPeriodicTask(GObj* table);

std::int32_t periodicTaskTick(TaskRecord*, std::int32_t) {
    // Leaving the list is the signal: the table's next compute finds the
    // period over and adds an entry as soon as a value has changed.
    return 0;
}

// Taking the table out only unlinks its task; the count and period stay in the table's data, so
// putting it back can start a period again.
void tableMoved(void*, void* context, std::int32_t code) {
    auto* table = static_cast<GObj*>(context);
    if (code == kTakenOutEvent) {
        stopTablePeriodicTask(table);
    } else if (code == kPutBackEvent) {
        restartPeriodicTask(table);
    }
}

// Brings the task into line with the count and period: either one at 0 unlinks it, otherwise it is
// created on first use and then queued or, if already queued, given the period afresh.
void restartPeriodicTask(GObj* table) {
    TableData& data = tableData(table);
    if (data.periodicCount <= 0 || data.periodMs <= 0) {
        stopTablePeriodicTask(table);
        return;
    }
    if (data.task == nullptr) {
        // Without memory for it, entries are added at every change.
        data.task = new (std::nothrow) TablePeriodicTask;
        if (data.task == nullptr) {
            return;
        }
        data.task->table = table;
    }
    TablePeriodicTask& task = *data.task;
    // A set `removal` means the listener is already there; a second one would handle each move
    // twice.
    if (task.removal == nullptr) {
        task.removal = addListener(&gobjSide(table).listeners, table, tableMoved);
    }
    if (task.active) {
        setTaskTiming(&task, data.periodMs, data.periodMs);
    } else {
        addTimedTask(&task, periodicTaskTick, data.periodMs, data.periodMs);
    }
}

// With a period of 0 no task is ever queued, so the count alone decides and each changed value can
// add an entry.
bool addingDue(const TableData& data) {
    return data.periodicCount > 0 && (data.task == nullptr || data.task->active == 0);
}

// Step of the compute that adds: one entry, one less to add periodically.
bool addPeriodicEntry(GObj* table) {
    TableData& data = tableData(table);
    // Read before the count goes down: the last periodic entry takes it from 1 to 0 and must still
    // mark the document. The first row of a table without periodic adding does not.
    const bool periodic = data.periodicCount > 0;
    const bool added = addTableEntry(table) != 0;
    data.periodicCount = std::max(0, data.periodicCount - 1);
    restartPeriodicTask(table);
    // The rows it adds are the document's, though no undo step holds them.
    if (added && periodic) {
        if (const auto modified = modelServices().markDocumentModified) {
            modified(currentSketch());
        }
    }
    return added;
}

}  // namespace

// Column c shows parent c - 1, column 0 being kept for row heights. Missing parents leave their
// cell as it is.
bool fillLastTableRow(GObj* table, bool onlyChanged) {
    TableData& data = tableData(table);
    const std::int32_t last = data.rowCount - 1;
    if (last < kFirstEntryRow) {
        return false;
    }
    bool changed = false;
    for (std::int32_t c = 1; c < data.columnCount; ++c) {
        GObj* parent = listPointer<GObj>(table->parents, c - 1);
        if (parent == nullptr) {
            continue;
        }
        TableCell& remembered = tableCell(data, kHeaderRow, c);
        // An empty cell is filled even when the count matches, so a text that could not be made is
        // tried again.
        if (onlyChanged && remembered.size == parent->computeCount &&
            tableCell(data, last, c).tree != nullptr) {
            continue;
        }
        // The call comes before `|| changed` so that it runs for every column; the other way
        // round, the first change would skip the rest.
        changed = setTableCellTree(data, last, c, tableValueText(parent)) || changed;
        remembered.size = parent->computeCount;
    }
    return changed;
}

// The former last row is not touched, so it keeps the values it last showed. Room is made before
// `rowCount` goes up, and the table is invalidated before and after because its box grows in
// between.
int addTableEntry(GObj* table) {
    TableData& data = tableData(table);
    invalidateGObj(table);
    if (data.rowCount >= data.rowCapacity &&
        !growTableRows(data, data.rowCapacity + kTableGrowth)) {
        return 0;
    }
    ++data.rowCount;
    fillLastTableRow(table, false);
    recomputeTableBox(table);
    invalidateGObj(table);
    return 1;
}

int removeLastTableEntry(GObj* table) {
    TableData& data = tableData(table);
    // With 4 rows, row 3 goes and row 2 stays as the only entry; rows 0 and 1 hold the column
    // widths and the headings.
    if (data.rowCount < 4) {
        return 0;
    }
    invalidateGObj(table);
    clearTableRow(data, data.rowCount - 1);
    --data.rowCount;
    // The row that becomes last held older values; in a live table it has to show the current
    // ones.
    if (data.liveLastRow != 0) {
        fillLastTableRow(table, false);
    }
    recomputeTableBox(table);
    invalidateGObj(table);
    if (data.periodicCount > 0) {
        restartPeriodicTask(table);
    }
    return 1;
}

// Negative arguments count as 0. A count of 5 with a period of 0 queues no task, yet the next five
// computes that find a changed value each add an entry.
void setTablePeriodicAdding(GObj* table, std::int32_t count, std::int32_t periodMs) {
    TableData& data = tableData(table);
    data.periodicCount = std::max(0, count);
    data.periodMs = std::max(0, periodMs);
    restartPeriodicTask(table);
}

void stopTablePeriodicTask(GObj* table) {
    if (TablePeriodicTask* task = tableData(table).task) {
        unlinkTask(task);
    }
}

bool tablePeriodicTaskQueued(const GObj* table) {
    const TablePeriodicTask* task = tableData(table).task;
    return task != nullptr && task->active != 0;
}

void computeUserTabulation(GObj* table, GObj* const*) {
    TableData& data = tableData(table);
    const bool due = addingDue(data);
    table->defined = 1;
    // A table nobody sees or uses skips the work, but not while entries remain to be added
    // periodically, as those would be lost.
    if ((table->hidden != kShown || samplingDepth() > 0) && !hasUsedDependent(table) &&
        data.periodicCount <= 0) {
        return;
    }
    bool changed = fillEmptyTableHeaders(table);
    if (data.rowCount < 3) {
        changed = addPeriodicEntry(table) || changed;
    } else if (data.liveLastRow != 0 || due) {
        const std::int32_t last = data.rowCount - 1;
        bool valueChanged = false;
        for (std::int32_t c = 1; c < data.columnCount && !valueChanged; ++c) {
            const GObj* parent = listPointer<GObj>(table->parents, c - 1);
            valueChanged = parent != nullptr &&
                           (parent->computeCount != tableCell(data, kHeaderRow, c).size ||
                            tableCell(data, last, c).tree == nullptr);
        }
        // Adding without refilling first leaves the old values in the previous row. While a period
        // still runs, only a live table refills its last row; otherwise the remembered counts stay
        // old and the change is found once the period is over.
        if (valueChanged && due) {
            changed = addPeriodicEntry(table) || changed;
        } else if (valueChanged) {
            changed = fillLastTableRow(table, true) || changed;
        }
    }
    if (changed) {
        recomputeTableBox(table);
    }
}

}  // namespace trellion
