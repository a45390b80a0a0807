/*
 * Checks the arithmetic between view pixels and sketch coordinates, and the small decisions that
 * go with it: growing an invalid rectangle, stepping a scroll axis, scaling the wheel, sizing the
 * tab divider and choosing a cursor. The tests pass plain values and compare what comes back, so
 * they open no window and share no state. Where one rule has several edges the cases stand in a
 * table, and a failure prints a field of the row that broke.
 */
#include <gtest/gtest.h>

#include "shell/view/view_cursors.h"
#include "shell/view/view_mapping.h"

namespace trellion {
namespace {

// Rounding is the floor of v + 0.5, so halves go up on both sides of zero: -1.5 gives -1, not -2.
// The result then stops at -30000 and 30000.
TEST(ViewMapping, CoordinatesRoundHalfUpAndSaturate) {
    struct Case {
        double v;
        int expected;
    } cases[] = {
        {0.5, 1},       {-0.5, 0},       {1.49, 1},       {-1.5, -1},      {29999.4, 29999},
        {30000.4, 30000}, {29999.6, 30000}, {-31000, -30000}, {-30000, -30000}, {1e9, 30000},
    };
    for (const Case& c : cases) EXPECT_EQ(viewCoordinate(c.v), c.expected) << c.v;
}

TEST(ViewMapping, PointsAndRectanglesThroughScrollAndZoom) {
    const ViewMapping plain{.sx = 100, .sy = -40};
    EXPECT_EQ(viewPointToSketch(plain, QPoint(5, 6)), (Point16{105, -34}));
    EXPECT_EQ(sketchPointToViewPoint(plain, Point16{105, -34}), QPoint(5, 6));
    // The scroll is added before the zoom divides: x is (1 + 10) / 2 = 5.5 and y is (3 + 0) / 0.5
    // = 6.
    const ViewMapping zoomed{.sx = 10, .sy = 0, .zx = 2.0, .zy = 0.5};
    EXPECT_EQ(viewPointToSketch(zoomed, QPoint(1, 3)), (Point16{6, 6}));  // 5.5 up, 6
    // The way back multiplies first and then takes off the scroll, 6 * 2 - 10 = 2, so a rounded
    // point need not return to the pixel it came from.
    EXPECT_EQ(sketchPointToViewPoint(zoomed, Point16{6, 6}), QPoint(2, 3));
    EXPECT_EQ(viewRectToSketch(plain, DeviceRect{0, 0, 640, 480}), (Rect16{100, -40, 740, 440}));
    EXPECT_EQ(sketchRectToView(plain, Rect16{100, -40, 740, 440}), (DeviceRect{0, 0, 640, 480}));
    const ViewMapping far{.sx = 29990};
    EXPECT_EQ(viewPointToSketch(far, QPoint(20, 0)).x, 30000);
}

TEST(ViewMapping, ZoomNearOneKeepsThePlainMapping) {
    EXPECT_TRUE(zoomIsPlain(1.0, 1.0));
    // The tolerance ends somewhere between 0.0004 and 0.0006, and both axes must be within it.
    EXPECT_TRUE(zoomIsPlain(1.0004, 1.0004));
    EXPECT_FALSE(zoomIsPlain(1.0006, 1.0));
    EXPECT_FALSE(zoomIsPlain(1.0, 2.0));
}

// With extent 3 each side moves out by 10, so left 50 becomes 40. A side exactly at the limit is
// held, but -29999 moves on to -30006: the grown rectangle is not clamped to the range.
TEST(ViewMapping, RefreshGrowsTheInvalidRectangleByExtentPlusSeven) {
    struct Case {
        Rect16 invalid;
        int extent;
        Rect16 expected;
    } cases[] = {
        // A sizeless point box still covers the point's drawing.
        {{50, 60, 50, 60}, 0, {43, 53, 57, 67}},
        {{50, 60, 70, 80}, 3, {40, 50, 80, 90}},
        // Sides at the range's edge stay.
        {{-30000, -30000, 30000, 30000}, 3, {-30000, -30000, 30000, 30000}},
        {{-29999, 0, 29999, 0}, 0, {-30006, -7, 30006, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(growInvalidForRefresh(c.invalid, c.extent), c.expected) << c.invalid.left;
}

TEST(ViewMapping, ScrollStepsLinesPagesAndThumb) {
    // Page steps and the thumb stop at maximum - page, here 700, while Bottom gives the maximum
    // itself and End keeps the position. A line is 8 units.
    const ScrollAxis axis{.minimum = 0, .maximum = 1000, .page = 300, .position = 100};
    struct Case {
        ScrollStep step;
        int thumb;
        int expected;
    } cases[] = {
        {ScrollStep::LineUp, 0, 92},    {ScrollStep::LineDown, 0, 108}, {ScrollStep::PageUp, 0, 0},
        {ScrollStep::PageDown, 0, 400}, {ScrollStep::Thumb, 900, 700},  {ScrollStep::Thumb, -5, 0},
        {ScrollStep::Top, 0, 0},        {ScrollStep::Bottom, 0, 1000},  {ScrollStep::End, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollStepTarget(axis, c.step, c.thumb), c.expected) << static_cast<int>(c.step);
    // 650 + 300 would be 950, so the last page is cut short at 700.
    EXPECT_EQ(scrollStepTarget({0, 1000, 300, 650}, ScrollStep::PageDown), 700);

    // A line step past the range widens it.
    ScrollAxis low = axis;
    low.position = 0;
    // Line steps are not clamped, so the target is -8 and scrollAxisTo lowers the minimum to meet
    // it.
    scrollAxisTo(low, scrollStepTarget(low, ScrollStep::LineUp));
    EXPECT_EQ(low.minimum, -8);
    EXPECT_EQ(low.position, -8);
    ScrollAxis high = axis;
    high.position = 700;
    scrollAxisTo(high, scrollStepTarget(high, ScrollStep::LineDown));
    // The page must still fit beyond the new position: 708 + 300 = 1008.
    EXPECT_EQ(high.maximum, 1008);
}

TEST(ViewMapping, WheelAndButtonWords) {
    // A delta of 120 at 3 lines is three line steps of 8 units, and smaller deltas scale down in
    // proportion.
    EXPECT_EQ(wheelScrollUnits(120, 3), 24);
    EXPECT_EQ(wheelScrollUnits(-120, 3), -24);
    EXPECT_EQ(wheelScrollUnits(60, 3), 12);
    EXPECT_EQ(wheelScrollUnits(1, 3), 0);
    EXPECT_EQ(wheelScrollUnits(5, 3), 1);  // 0.5 rounds away from zero
    EXPECT_EQ(pointerPressWord(false, false), 0);
    EXPECT_EQ(pointerPressWord(true, false), 0x123);
    EXPECT_EQ(pointerPressWord(true, true), 0x133);
    EXPECT_EQ(rightPressWord(false), 4);
    EXPECT_EQ(rightPressWord(true), 0x127);
}

TEST(ViewMapping, TabDividerDragAndRelease) {
    EXPECT_EQ(dividerDragWidth(5, 400), kTabsCollapsed);
    EXPECT_EQ(dividerDragWidth(100, 400), 102);
    // The width is held 18 short of the 400 available.
    EXPECT_EQ(dividerDragWidth(500, 400), 382);
    // r = first tab right + 39 with several tabs, + 9 with one.
    EXPECT_EQ(dividerReleaseWidth(28, 20, 2), kTabsCollapsed);
    // Here r is 20 + 39 = 59, and half of it in whole numbers is 29: from there the divider opens
    // to r, below it the tabs collapse.
    EXPECT_EQ(dividerReleaseWidth(29, 20, 2), 59);
    EXPECT_EQ(dividerReleaseWidth(90, 20, 2), 90);
    EXPECT_EQ(dividerReleaseWidth(14, 20, 1), 29);
    EXPECT_EQ(dividerReleaseWidth(13, 20, 1), kTabsCollapsed);
}

TEST(ViewMapping, WindowSizeTakesAZoomOfZeroAsOne) {
    EXPECT_EQ(windowSizeInSketch(516, 16, 0.0), 500);
    EXPECT_EQ(windowSizeInSketch(516, 16, 2.0), 250);
}

TEST(ViewCursors, EveryPointerStateHasACursor) {
    struct Case {
        int state;
        int id;
    } cases[] = {
        {0, 162},  {4, 162},  {18, 162}, {20, 162}, {1, 161},   {33, 161}, {2, 163},
        {17, 163}, {3, 149},  {31, 149}, {6, 188},  {8, 188},   {9, 164},  {10, 165},
        {11, 166}, {12, kSystemIBeam}, {13, kSystemIBeam}, {14, 189}, {15, 186}, {19, 1382},
        {23, 295}, {24, 296}, {25, 315}, {26, 297}, {27, 299},  {29, 299}, {30, 299},
        {28, 298}, {34, 292}, {35, kSystemSizeWE}, {36, kSystemSizeNS}, {37, 0}, {-1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorIdForPointerState(c.state), c.id) << c.state;
    int count = 0;
    const int* ids = programCursorIds(&count);
    EXPECT_EQ(count, 18);
    // Covers the states the table leaves out too: a negative id passes as it is, and any other
    // must be in the program's list.
    for (int state = 0; state < kPointerStateCount; ++state) {
        const int id = cursorIdForPointerState(state);
        EXPECT_TRUE(id < 0 || std::find(ids, ids + count, id) != ids + count) << state;
    }
}

}  // namespace
}  // namespace trellion
