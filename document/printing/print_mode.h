// Print mode: the scale from sketch units to printer pixels and the grid of
// page-sized tiles a sketch is printed on. The content's bounds plus a
// quarter-inch margin are cut into tiles centred on the content and printed
// row by row. The same mode serves the picture export, the embedding's
// drawing and the script printing.
#pragma once

#include <cstdint>
#include <functional>

#include "core/rect16.h"
#include "draw/port/draw_port.h"

class QPainter;

namespace trellion {

struct Sketch;

// One per view, filled from the printer before the first page.
struct PrintInfo {
    std::int16_t pageWidth = 0;  // device pixels
    std::int16_t pageHeight = 0;
    std::int32_t deviceResolution = 0;  // pixels per inch
    double percent = 100.0;             // 0: not set up yet
    std::int32_t fitToPage = 0;
    std::int32_t currentPage = 1;
    // The whole page in sketch units. Content fitted to one page may span
    // the whole coordinate range, and its page then measures more than a
    // 16-bit coordinate holds.
    std::int32_t sketchPageWidth = 0;
    std::int32_t sketchPageHeight = 0;
    std::int32_t margin = 0;  // sketch units
    std::int32_t noMargin = 0;
    // 1: plots count as far as the window shows them; 0: at their full extent.
    std::int32_t limitPlots = 1;
    std::int32_t offsetX = 0;  // centring offsets, sketch units
    std::int32_t offsetY = 0;
};

// Lays the pages out for content of the given bounds with the sketch units
// measured at `sketchResolution` pixels per inch: fills the percentage (when
// fitting), the page size, margin and centring offsets, and returns the print
// scale (device pixels per sketch unit).
double layOutPrintPages(PrintInfo& info, const Rect16& bounds, std::int32_t sketchResolution);

struct PrintGrid {
    int columns = 0;
    int rows = 0;
};
// The bounds grown by the record's margin on every side.
Rect16 grownPrintBounds(const PrintInfo& info, const Rect16& bounds);
// The tiles covering the grown bounds (zero when the page size is not positive).
PrintGrid printGrid(const PrintInfo& info, const Rect16& bounds);
// Columns times rows; 0 when either is 0 or negative.
int printPageCount(const PrintInfo& info, const Rect16& bounds);
// The sketch rectangle page `page` (1-based, row by row) covers.
Rect16 printPageTile(const PrintInfo& info, const Rect16& bounds, int page);

// Enters print mode for the sketch (null: the print scale returns to 1 and
// nothing else changes): lays its print bounds out, sets the print scale
// and scales the display metrics for the device. Returns the print scale.
double setUpPrintScale(PrintInfo* info, const Sketch* sketch);
// The script printing's form: the whole-number ratio of device to sketch
// resolution times the percentage, the page size in sketch units, and the
// printing flag set. Null turns both printing flags off and resets the scale
// and the metrics.
void setPrintScale(PrintInfo* info);
// The current sketch's print bounds: its used bounds as printing sees them
// (with `limitPlots` a plot counts only as far as the window shows it), or,
// for a sketch without any, the items of its shown coordinate systems.
// Whether they are not empty.
bool computePrintBounds(std::int32_t limitPlots);
// The sketch's print bounds at full plot extent and limited to the window;
// its own print bounds are left as they were. Whether the two are equal.
bool comparePrintBounds(Sketch* sketch, Rect16* full, Rect16* limited);
// The pages of the sketch's print bounds as the record lays them out.
int pageCount(const Sketch* sketch, const PrintInfo& info);
// Draws the record's current page of the sketch on the port, which paints
// on the page's device; a page beyond the grid draws nothing.
void printPageOfSketch(Sketch* sketch, DrawPort* port, const PrintInfo& info);

// Draws the sketch's rectangle in print mode on the port, its top-left at
// the device's origin, clipped to it.
void printRectOfSketch(Sketch* sketch, DrawPort* port, const Rect16& rect);
// A copy of the view's port for a print device: its colours, no layers, no
// device yet.
DrawPort printPortCopy(const DrawPort& viewPort);

// Draws pages `first` to `last` of the record's layout (cut to the grid)
// with the painter, which stays the caller's, through a copy of the view's
// port; `newPage` starts each page after the first and may refuse (the loop
// then stops). The pages drawn.
int printPagesWithPainter(Sketch* sketch, const DrawPort& viewPort, QPainter& painter,
                          const std::function<bool()>& newPage, PrintInfo& info, int first, int last);

// Leaves print mode: scale 1, the flags and offset cleared, the metrics at
// their defaults, every object of the sketch laid out again and recomputed.
void endPrintMode(Sketch* sketch);

}  // namespace trellion
