/*
 * Checks the arithmetic that spreads a sketch over printer pages and the switch of the drawing
 * state into and out of printing. The layout tests pass a PrintInfo to layOutPrintPages, which
 * returns the scale and fills in percent, margin and page size, then hand the same record to the
 * count and tile functions, so the layout call has to come first. The fixture tests call
 * setPrintScale, setUpPrintScale and endPrintMode and read the outcome from the shared drawing
 * state and display metrics.
 */
#include "document/printing/print_mode.h"

#include <gtest/gtest.h>

#include "core/styles/display_metrics.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::EngineTest;

// A 600 dpi printer with a page of 4800 x 6600 pixels over a 96 dpi sketch.
PrintInfo printer600(double percent, std::int32_t fit, std::int32_t noMargin) {
    // At 100 percent over a 96 dpi sketch this page is 4800 / 600 * 96 = 768 units wide and 6600 /
    // 600 * 96 = 1056 high, the figures the expected values start from.
    PrintInfo info;
    info.pageWidth = 4800;
    info.pageHeight = 6600;
    info.deviceResolution = 600;
    info.percent = percent;
    info.fitToPage = fit;
    info.noMargin = noMargin;
    return info;
}

// The scale is printer pixels per sketch unit, while margin and page size are in sketch units.
// With margins on, margin * scale therefore stays at 150 pixels: 24 * 6.25, 48 * 3.125 and 30 * 5.
struct LayoutCase {
    const char* name;
    PrintInfo info;
    Rect16 bounds;
    double scale;
    double percent;
    std::int32_t margin;
    std::int32_t pageWidth;
    std::int32_t pageHeight;
    PrintGrid grid;
    std::int32_t offsetX;
    std::int32_t offsetY;
};

TEST(PrintLayout, ScaleMarginTilesAndCentring) {
    // In the first row three columns of 768 make 2304 units; centring 1500 in them leaves 402 on
    // the left, and taking off the margin of 24 gives offsetX 378. Without margins two columns
    // hold the 1500 units and leave 36 to share, hence 18.
    const LayoutCase cases[] = {
        {"margin on", printer600(100, 0, 0), {0, 0, 1500, 900}, 6.25, 100, 24, 768, 1056, {3, 1}, 378, 54},
        {"no margin", printer600(100, 0, 1), {0, 0, 1500, 900}, 6.25, 100, 0, 768, 1056, {2, 1}, 18, 78},
        // Content twice as wide as the page inside its margins: (4800 - 300) / 6.25 = 720 units.
        {"fit, twice the width", printer600(100, 1, 0), {0, 0, 1440, 100}, 3.125, 50, 48, 1536, 2112, {1, 1}, 0, 958},
        {"fit, height decides", printer600(100, 1, 0), {0, 0, 100, 2016}, 3.125, 50, 48, 1536, 2112, {1, 1}, 670, 0},
        {"half size", printer600(50, 0, 0), {0, 0, 1500, 900}, 3.125, 50, 48, 1536, 2112, {2, 1}, 738, 558},
        // Nothing to fit on either axis keeps the percentage instead of dividing by zero.
        {"fit, empty", printer600(80, 1, 0), {10, 10, 10, 10}, 5, 80, 30, 960, 1320, {1, 1}, 450, 630},
        // No printer resolution: no page, so nothing prints.
        {"no resolution", PrintInfo{}, {0, 0, 1500, 900}, 0, 100, 0, 0, 0, {0, 0}, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrintInfo info = c.info;
        EXPECT_DOUBLE_EQ(layOutPrintPages(info, c.bounds, 96), c.scale);
        EXPECT_DOUBLE_EQ(info.percent, c.percent);
        EXPECT_EQ(info.margin, c.margin);
        EXPECT_EQ(info.sketchPageWidth, c.pageWidth);
        EXPECT_EQ(info.sketchPageHeight, c.pageHeight);
        const PrintGrid grid = printGrid(info, c.bounds);
        EXPECT_EQ(grid.columns, c.grid.columns);
        EXPECT_EQ(grid.rows, c.grid.rows);
        EXPECT_EQ(printPageCount(info, c.bounds), c.grid.columns * c.grid.rows);
        EXPECT_EQ(info.offsetX, c.offsetX);
        EXPECT_EQ(info.offsetY, c.offsetY);
    }
}

TEST(PrintLayout, TilesRunRowByRowFromTheCentredGrid) {
    PrintInfo info = printer600(100, 0, 0);
    const Rect16 wide{0, 0, 1500, 900};
    layOutPrintPages(info, wide, 96);
    // The grid is 2304 wide around 1500 units, so it starts at -402, and 1056 high around 900, so
    // it starts at -78. Neighbouring tiles share an edge: page 1 ends at 366, where page 2 begins.
    EXPECT_EQ(printPageTile(info, wide, 1), (Rect16{-402, -78, 366, 978}));
    EXPECT_EQ(printPageTile(info, wide, 2), (Rect16{366, -78, 1134, 978}));
    EXPECT_EQ(printPageTile(info, wide, 3), (Rect16{1134, -78, 1902, 978}));

    // Two columns and two rows: the third page starts the second row.
    const Rect16 square{0, 0, 1500, 1500};
    // This layout replaces the one made for the wide bounds. The six pages lie in three columns
    // and two rows, so page 4 sits directly under page 1.
    layOutPrintPages(info, square, 96);
    ASSERT_EQ(printPageCount(info, square), 6);
    const Rect16 first = printPageTile(info, square, 1);
    const Rect16 fourth = printPageTile(info, square, 4);
    EXPECT_EQ(fourth.left, first.left);
    EXPECT_EQ(fourth.top, first.top + info.sketchPageHeight);
}

// Content reaching far off the window (the tangents of a steep plot) fitted
// to the page prints on one sheet, however much of the coordinate range it
// spans: at a few percent the page measures more sketch units than a
// coordinate holds. The sheet's tile covers the content with its margin, and
// its corner, which becomes the print origin, is a coordinate.
TEST(PrintLayout, FitToPagePutsContentOfAnyExtentOnOneSheet) {
    PrintInfo letter300;
    letter300.pageWidth = 2550;
    letter300.pageHeight = 3300;
    letter300.deviceResolution = 300;
    letter300.fitToPage = 1;
    const struct {
        const char* name;
        PrintInfo info;
        Rect16 bounds;
    } cases[] = {
        {"tall, 600 dpi", printer600(100, 1, 0), {-300, -31000, 700, 31000}},
        {"tall, letter at 300 dpi", letter300, {-400, -32000, 900, 29000}},
        {"wide", printer600(100, 1, 0), {-31000, -200, 31000, 400}},
        {"the whole range", printer600(100, 1, 0), {-32767, -32767, 32767, 32767}},
        {"the whole range, no margin", printer600(100, 1, 1), {-32767, -32767, 32767, 32767}},
        {"far to one side", letter300, {20000, -32000, 32000, -30000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintInfo info = c.info;
        const double scale = layOutPrintPages(info, c.bounds, 96);
        EXPECT_GT(scale, 0);
        // In the tall 600 dpi case the 6300 pixels inside the margins are 1008 units at full size,
        // and 1008 / 62000 is about 1.6 percent. The page then measures about 65000 units in
        // height, beyond the 32767 a coordinate can reach.
        EXPECT_LT(info.percent, 10);
        EXPECT_EQ(printPageCount(info, c.bounds), 1);
        const Rect16 tile = printPageTile(info, c.bounds, 1);
        EXPECT_LE(tile.left, c.bounds.left);
        EXPECT_LE(tile.top, c.bounds.top);
        EXPECT_GE(tile.right, c.bounds.right);
        EXPECT_GE(tile.bottom, c.bounds.bottom);
        // The sheet's printed extent is the page's.
        EXPECT_LE((c.bounds.right - c.bounds.left) * scale, info.pageWidth);
        EXPECT_LE((c.bounds.bottom - c.bounds.top) * scale, info.pageHeight);
    }
}

// The installed hook makes the display metrics take their scale from the drawing state, so a print
// call that changes the state also shows in displayMetricsScale.
class PrintModeTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        setDisplayServices({.printScale = [] { return drawingState().print.scale; }});
        globalPreferences().liveResolution = 96;
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
    }
    // The sketch stops being current before it is freed, so the current-sketch pointer never
    // refers to released memory.
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        setDisplayServices({});
        EngineTest::TearDown();
    }
    Sketch* sketch = nullptr;
};

TEST_F(PrintModeTest, ScriptFormKeepsTheWholeNumberRatioAndEndRestoresTheScreen) {
    PrintInfo info = printer600(100, 0, 0);
    // With the ratio 6 the page is 4800 / 6 = 800 by 6600 / 6 = 1100 units, not the 768 by 1056
    // that 6.25 gives.
    setPrintScale(&info);
    // 600 / 96 is taken as 6, not 6.25.
    EXPECT_DOUBLE_EQ(drawingState().print.scale, 6.0);
    EXPECT_TRUE(drawingState().print.printing);
    EXPECT_EQ(info.sketchPageWidth, 800);
    EXPECT_EQ(info.sketchPageHeight, 1100);
    EXPECT_DOUBLE_EQ(displayMetricsScale(), 6.0);
    EXPECT_EQ(displayMetrics().mediumStrokeWidth, 12);

    // A non-zero origin is set first, so that the check below can see endPrintMode clear it.
    drawingState().print.origin = {-10, -20};
    endPrintMode(sketch);
    EXPECT_DOUBLE_EQ(drawingState().print.scale, 1.0);
    EXPECT_FALSE(drawingState().print.printing);
    EXPECT_EQ(drawingState().print.origin, (Point16{0, 0}));
    EXPECT_DOUBLE_EQ(displayMetricsScale(), 1.0);
    EXPECT_EQ(displayMetrics().mediumStrokeWidth, kDefaultDisplayMetrics.mediumStrokeWidth);
    EXPECT_EQ(currentSketch(), sketch);
}

TEST_F(PrintModeTest, SetUpUsesTheSketchPrintBoundsAndNoSketchResetsTheScale) {
    sketch->printBounds = {0, 0, 1500, 900};
    PrintInfo info = printer600(100, 0, 0);
    EXPECT_DOUBLE_EQ(setUpPrintScale(&info, sketch), 6.25);
    EXPECT_DOUBLE_EQ(drawingState().print.scale, 6.25);
    EXPECT_EQ(printPageCount(info, sketch->printBounds), 3);
    // Without a sketch the call returns 1 and also writes 1 to the drawing state, replacing the
    // 6.25 left by the call before.
    EXPECT_DOUBLE_EQ(setUpPrintScale(&info, nullptr), 1.0);
    EXPECT_DOUBLE_EQ(drawingState().print.scale, 1.0);

    setPrintScale(&info);
    setPrintScale(nullptr);
    EXPECT_FALSE(drawingState().print.printing);
    EXPECT_DOUBLE_EQ(displayMetricsScale(), 1.0);
}

}  // namespace
}  // namespace trellion
