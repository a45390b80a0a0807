// The Iterate dialog's table of pre-images and images: a header row, then
// one row per pre-image; the columns "Pre-Image", "to", then one per map,
// newest first (column c shows map m - c + 3), and with more than four maps
// a seventh column standing for maps 1 to m - 4. Cell texts are formatted
// text (a label keeps its subscript); the dialog measures and draws them
// through an IterateTablePainter in the table's text style.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compute/iteration/iterate_setup.h"

namespace trellion {

struct MfsNode;

struct IterateTextSize {
    std::int32_t width = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
};

struct IterateCellRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

class IterateTablePainter {
  public:
    virtual ~IterateTablePainter() = default;
    // The formatted text laid out in the table's font at the size.
    virtual IterateTextSize measureText(MfsNode* text, int size) = 0;
    // The cell's background (drawIteratePreviewBackground): the image area's
    // cells are inset, the selected one highlighted.
    virtual void drawCellBackground(const IterateCellRect& cell, bool inset, bool highlight) = 0;
    // The text on its baseline, clipped to the cell.
    virtual void drawCellText(MfsNode* text, int size, int x, int baseline, const IterateCellRect& clip) = 0;
};

inline constexpr std::int32_t kIterateCellMaxWidth = 75;
inline constexpr std::int32_t kIterateCellMaxAscent = 30;
inline constexpr std::int32_t kIterateCellMaxDescent = 30;
inline constexpr std::int32_t kIterateColumnGap = 10;
inline constexpr std::int32_t kIterateRowGap = 6;
inline constexpr std::int32_t kIterateMaxColumns = 7;

// m + 2 columns, at most 7.
std::int32_t iterateVisibleColumns(std::int32_t mapCount);
// The map index (0-based) a column (0-based, from 2) shows; -1 for the first
// two columns and the overflow column.
std::int32_t iterateColumnMap(const IterateSetup& setup, std::int32_t column);
// The column (0-based) that shows the map index, the overflow column for the
// older maps.
std::int32_t iterateMapColumn(const IterateSetup& setup, std::int32_t map);
bool isIterateOverflowColumn(const IterateSetup& setup, std::int32_t column);
// Cells of the image area: map columns past the header row.
bool isIterateImageCell(const IterateSetup& setup, std::int32_t row, std::int32_t column);

// The text of a cell (row 0 the header).
std::u16string iterateCellText(const IterateSetup& setup, std::int32_t row, std::int32_t column);
// The cell's text as formatted text, which the caller frees (freeMfsTree): a
// labelled object's label as its label shows, every other text as a run.
// Null when memory runs out.
MfsNode* iterateCellMfs(const IterateSetup& setup, std::int32_t row, std::int32_t column);
// Measures a cell: at the normal size, else the small size, else clamped.
IterateCell measureIterateCell(const IterateSetup& setup, IterateTablePainter& painter, std::int32_t row,
                               std::int32_t column);
// Measures the cells marked for measuring and sums the table's size.
void layoutIterateTable(IterateSetup& setup, IterateTablePainter& painter, std::int32_t* width,
                        std::int32_t* height);
// Every cell marked for measuring again (a map or a name changed).
void invalidateIterateTable(IterateSetup& setup);
void drawIterateTable(IterateSetup& setup, IterateTablePainter& painter, std::int32_t left, std::int32_t top);
// Whether a cell lies under the point; with `click` a selectable cell (past
// the header row and the first two columns) becomes the selected row and map,
// and the answer is whether that changed the selection.
bool hitTestIterateTable(IterateSetup& setup, std::int32_t x, std::int32_t y, bool click, std::int32_t left,
                         std::int32_t top);

}  // namespace trellion
