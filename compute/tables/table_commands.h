// The commands on a selected table: Add Table Data, Remove Table Data and
// Plot Table Data, each through its dialog.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObj;
struct MfsNode;
struct PlotTableRecord;

// The group of the coordinate names x, y, θ and r.
inline constexpr int kCoordinateNameGroup = 14;

// "(h, v)" from the two headings (copied); null when memory runs out.
MfsNode* makeCoordinatePairText(const MfsNode* horizontal, const MfsNode* vertical);
// The record's pair text after a change of its chosen columns.
void refreshPlotTablePair(PlotTableRecord& record);

// One entry now (the command's first choice, a double click on the table):
// out of memory is alerted; the Remove command's state is refreshed when it
// may have become possible.
bool addTableEntryNow(GObj* table);

// Each answers whether it changed the sketch.
bool addTableDataCommand();
bool removeTableDataCommand();
// The last point made, or null.
GObj* plotTableDataCommand();

}  // namespace trellion
