/*
 * Runs the three commands on the selected table: each fills a record, shows it through the
 * installed TableDialogs and acts on what comes back. Adding and removing then change the table's
 * rows. Plotting gathers number pairs from two columns, finds or makes a coordinate system and
 * creates one point per pair in a single batch. The pair text shown in the plot dialog is parsed
 * from a small markup template whose placeholders are filled with copies of the column headings.
 */
#include "compute/tables/table_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compute/compute_state.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_dialogs.h"
#include "compute/tables/table_entries.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_headers.h"
#include "compute/tables/table_text.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"
#include "model/update/command_groups.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr char kPairTemplate[] = "<(<H<%1><T', '><%2>>>";
constexpr int kFirstCoordinateName = 32;
// The undo name that names the record after the new objects' genus.
constexpr std::int32_t kUndoNameByGenus = -1;
constexpr std::int32_t kRemoveCommandGroup = 1;

// Carries the two headings through the parser to pairPlaceholder, which casts the options back to
// this type; that callback must therefore be used with PairOptions only.
struct PairOptions : MfsParseOptions {
    const MfsNode* names[2] = {};
};

// Placeholder "1" takes names[0] and "2" takes names[1]; other names are a syntax error. The
// heading is copied because the pair tree is freed separately from the column's own tree. A
// missing heading becomes an empty node, so a null result can only mean that no memory was left.
int pairPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                    MfsParseOptions* options) {
    *node = nullptr;
    if (count != 1 || (name[0] != u'1' && name[0] != u'2')) {
        return kMfsParseSyntaxError;
    }
    const MfsNode* heading = static_cast<PairOptions*>(options)->names[name[0] - u'1'];
    *node = heading != nullptr ? copyMfsTree(heading) : newMfsNode(kMfsEmpty, nullptr, 0);
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

GObj* selectedTable() {
    Sketch* sketch = currentSketch();
    GObj* first = sketch != nullptr ? sketch->firstSelected : nullptr;
    return isTable(first) ? first : nullptr;
}

// Frees every tree the record holds and resets it, so no freed pointer stays behind. The reset
// also wipes the chosen columns and the polar flag: read them before calling this.
void freePlotRecord(PlotTableRecord& record) {
    for (PlotTableColumn& column : record.columns) {
        freeMfsTree(column.name);
    }
    for (MfsNode*& name : record.coordinateNames) {
        freeMfsTree(name);
        name = nullptr;
    }
    freeMfsTree(record.pair);
    record = PlotTableRecord{};
}

// The marked system, else the best other one; null when the sketch has none.
GObj* existingCoordSys() {
    bool made = false;
    GObj* system = chooseCoordSys({}, false, &made, false);
    return system != nullptr ? system : chooseCoordSys({}, false, &made, true);
}

struct PlottedRow {
    double first;
    double second;
};

struct NewTablePoints {
    const std::vector<PlottedRow>* rows;
    GObj* system;
    bool polar;
};

// Batch callback that makes the point for row `index`. The system is the only parent, and the two
// numbers travel in the data list: x and y, or radius and angle in radians when polar.
GObj* makeTablePoint(int index, void* context, std::int16_t* status) {
    const auto& made = *static_cast<const NewTablePoints*>(context);
    const PlottedRow& row = (*made.rows)[static_cast<std::size_t>(index)];
    ListRef parents = 0;
    ListRef data = 0;
    // Both references start at 0, so the clean-up may free either list whichever of the two calls
    // failed.
    if (newListWithCount(2, &data, 2) == 0 || listAppendPointer(&parents, made.system) == 0) {
        freeList(&parents);
        freeList(&data);
        *status = kResultOutOfMemory;
        return nullptr;
    }
    setTransformExtraValue(data, 0, row.first);
    setTransformExtraValue(data, 1, row.second);
    const ConstraintId construction =
        made.polar ? constraint::PlotFixedRhoFixedTheta : constraint::PlotFixedXFixedY;
    return newGObjOfConstraint(kShown, parents, construction, nullptr, data, true, false, status);
}

}  // namespace

// Only the pointer is kept, and nothing here deletes the dialogs, so the installer must keep them
// alive while commands can run. Null makes the three commands return without effect.
void setTableDialogs(TableDialogs* dialogs) {
    computeState().tableDialogs = dialogs;
}

TableDialogs* tableDialogs() {
    return computeState().tableDialogs;
}

MfsNode* makeCoordinatePairText(const MfsNode* horizontal, const MfsNode* vertical) {
    PairOptions options;
    options.placeholder = pairPlaceholder;
    options.encoding = kMfsDefault8BitEncoding;
    options.names[0] = horizontal;
    options.names[1] = vertical;
    MfsNode* tree = nullptr;
    // The size leaves out the template's closing zero byte. A parse that fails part way may leave
    // a tree, which is freed before null is returned.
    if (parseMfsMarkup(&options, &tree, kPairTemplate, sizeof kPairTemplate - 1) != kMfsParseOk) {
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

// An index outside the columns gives an empty half instead of a bad access. The pair can be null
// afterwards if the text could not be built.
void refreshPlotTablePair(PlotTableRecord& record) {
    const auto heading = [&record](std::int32_t index) -> const MfsNode* {
        return index >= 0 && static_cast<std::size_t>(index) < record.columns.size()
                   ? record.columns[static_cast<std::size_t>(index)].name
                   : nullptr;
    };
    freeMfsTree(record.pair);
    record.pair = makeCoordinatePairText(heading(record.horizontal), heading(record.vertical));
}

bool addTableEntryNow(GObj* table) {
    const std::int32_t rowsBefore = tableData(table).rowCount;
    if (addTableEntry(table) == 0) {
        alertError(kResultOutOfMemory, 0);
        return false;
    }
    // Rows 0 and 1 are counted, so 3 means a single entry. With more entries than that before the
    // call, the command's state is left as it is.
    if (rowsBefore <= 3) {
        if (auto dirty = modelServices().markCommandGroupsDirty) {
            dirty(commandGroupBit(kRemoveCommandGroup));
        }
    }
    return true;
}

bool addTableDataCommand() {
    GObj* table = selectedTable();
    TableDialogs* dialogs = tableDialogs();
    if (table == nullptr || isIteratedTable(table) || dialogs == nullptr) {
        return false;
    }
    TableData& data = tableData(table);
    TableAddRecord record;
    // A periodic run still under way offers its remaining count; otherwise the offer is 10.
    record.count = data.periodicCount != 0 ? data.periodicCount : 10;
    record.seconds = data.periodMs / 1000.0;
    if (!dialogs->addTableData(record)) {
        return false;
    }
    if (record.periodic) {
        // Rounds to whole milliseconds and holds the result to the 32-bit range before the cast:
        // 1.5 seconds gives 1500, while 3,000,000 seconds would give 3,000,000,000 and is held to
        // 2147483647.
        const double ms = std::clamp(std::round(record.seconds * 1000), 0.0, 2147483647.0);
        setTablePeriodicAdding(table, record.count, static_cast<std::int32_t>(ms));
        return true;
    }
    return addTableEntryNow(table);
}

bool removeTableDataCommand() {
    GObj* table = selectedTable();
    TableDialogs* dialogs = tableDialogs();
    if (table == nullptr || isIteratedTable(table) || dialogs == nullptr) {
        return false;
    }
    TableRemoveRecord record;
    if (!dialogs->removeTableData(record)) {
        return false;
    }
    if (!record.all) {
        return removeLastTableEntry(table) != 0;
    }
    bool removed = false;
    // Runs until removeLastTableEntry answers zero, so the entry it declines to remove is dealt
    // with below.
    while (removeLastTableEntry(table) != 0) {
        removed = true;
    }
    TableData& data = tableData(table);
    if (data.liveLastRow == 0 && data.rowCount > kFirstEntryRow) {
        // Without a live row the single entry left goes too.
        --data.rowCount;
        // The count is already lowered and so is the index of the dropped row: from 3 rows it
        // falls to 2, and row 2 is cleared.
        clearTableRow(data, data.rowCount);
        refreshGObj(table);
        removed = true;
    }
    return removed;
}

// Unlike the other two commands this one takes iterated tables too. The new points depend on the
// coordinate system only, so they do not follow later changes to the table.
GObj* plotTableDataCommand() {
    GObj* table = selectedTable();
    TableDialogs* dialogs = tableDialogs();
    if (table == nullptr || dialogs == nullptr) {
        return nullptr;
    }
    const TableData& data = tableData(table);
    PlotTableRecord record;
    std::vector<std::int32_t> numeric;
    for (std::int32_t c = 1; c < data.columnCount; ++c) {
        PlotTableColumn column{tableHeaderName(table, c), tableColumnIsNumeric(table, c) != 0};
        if (column.numeric) {
            // Record indexes are one less than table columns, as column 0 holds no values; the 1
            // is added back after the dialog.
            numeric.push_back(c - 1);
        }
        record.columns.push_back(column);
    }
    if (numeric.empty()) {
        freePlotRecord(record);
        alertError(kResultNothingToPlot, 0);
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        record.coordinateNames[static_cast<std::size_t>(i)] =
            italicizeMfs(mfsTextFromStrings(kFirstCoordinateName + i, kCoordinateNameGroup));
    }
    record.horizontal = numeric[0];
    // A single numeric column is offered for both coordinates. With text in column 1 and numbers
    // in columns 2 and 3, the offer is record indexes 1 and 2.
    record.vertical = numeric.size() > 1 ? numeric[1] : numeric[0];
    const GObj* existing = existingCoordSys();
    record.polar = existing != nullptr && coordSysData(existing).gridForm == kPolarGrid;
    refreshPlotTablePair(record);
    const bool ok = dialogs->plotTableData(record);
    // The choices are copied out first because freePlotRecord resets them; the trees are freed on
    // OK and Cancel alike.
    const std::int32_t horizontal = record.horizontal + 1;
    const std::int32_t vertical = record.vertical + 1;
    const bool polar = record.polar;
    freePlotRecord(record);
    if (!ok) {
        return nullptr;
    }

    const bool degrees = displayUnits().angleUnit != 0;
    std::vector<PlottedRow> rows;
    double largestFirst = 0;
    double largestSecond = 0;
    for (std::int32_t r = kFirstEntryRow; r < data.rowCount; ++r) {
        PlottedRow row{};
        // A row counts only if both cells give a number, so the number of points can be smaller
        // than the number of entries.
        if (cellNumber(r, horizontal, &row.first, table) == 0 ||
            cellNumber(r, vertical, &row.second, table) == 0) {
            continue;
        }
        if (polar && degrees) {
            // The angle is stored in radians, so 180 in the table becomes about 3.1416.
            row.second *= kRadiansPerDegree;
        }
        largestFirst = std::max(largestFirst, std::fabs(row.first));
        largestSecond = std::max(largestSecond, std::fabs(row.second));
        rows.push_back(row);
    }
    if (rows.empty()) {
        alertError(kResultNothingToPlot, 0);
        return nullptr;
    }
    CoordSysWish wish;
    GObj* system = nullptr;
    if (existingCoordSys() != nullptr) {
        bool made = false;
        system = chooseCoordSys(wish, true, &made, false);
    } else if (polar) {
        // The largest radius sets both extents, as a polar point can lie in any direction; the
        // largest angle plays no part.
        system = newFittedCoordinateSystem(0, &largestFirst, true, false, &largestFirst);
    } else {
        system = newFittedCoordinateSystem(0, &largestFirst, true, true, &largestSecond);
    }
    if (system == nullptr) {
        return nullptr;
    }
    // Holds pointers to local data, so `rows` and this context must last until makeGObjsWithUndo
    // returns.
    NewTablePoints context{&rows, system, polar};
    GObj* last = makeGObjsWithUndo(static_cast<int>(rows.size()), true, false, makeTablePoint,
                                   unmakeGObj, &context, kUndoNameByGenus);
    if (last != nullptr) {
        // Walks the selection, not a list of results, so it relies on the batch leaving the new
        // points selected.
        for (GObj* point = currentSketch()->firstSelected; point != nullptr;
             point = point->nextSelected) {
            autoShowPointLabel(point);
        }
    }
    return last;
}

}  // namespace trellion
