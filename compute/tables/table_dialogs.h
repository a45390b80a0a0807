// The dialogs of the table commands as the engine sees them: each runs
// modally on a record the command fills and reads back. The dialog layer
// installs its implementation at start-up; tests install a scripted one.
// With none installed every dialog answers Cancel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace trellion {

struct MfsNode;

// Add Table Data: one entry now, or `count` entries, one every `seconds`.
struct TableAddRecord {
    bool periodic = false;
    std::int32_t count = 10;
    double seconds = 1;
};

// Remove Table Data: the last entry or all of them.
struct TableRemoveRecord {
    bool all = false;
};

// Plot Table Data: the columns by their headings (the command owns the
// trees), the coordinate names x, y, r and θ, and the chosen pair.
struct PlotTableColumn {
    MfsNode* name = nullptr;
    bool numeric = false;
};
struct PlotTableRecord {
    std::vector<PlotTableColumn> columns;  // entry i is table column i + 1
    std::array<MfsNode*, 4> coordinateNames{};
    std::int32_t horizontal = 0;  // indexes into `columns`
    std::int32_t vertical = 0;
    bool polar = false;
    // "(h, v)" of the chosen headings; rebuilt through
    // refreshPlotTablePair when a choice changes.
    MfsNode* pair = nullptr;
};

class TableDialogs {
  public:
    virtual ~TableDialogs() = default;
    // True for OK.
    virtual bool addTableData(TableAddRecord& record) = 0;
    virtual bool removeTableData(TableRemoveRecord& record) = 0;
    virtual bool plotTableData(PlotTableRecord& record) = 0;
};

void setTableDialogs(TableDialogs* dialogs);
TableDialogs* tableDialogs();

}  // namespace trellion
