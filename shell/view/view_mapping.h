// The rules that tie a sketch view's pixels to sketch coordinates, and the
// view's scrolling steps, as pure functions so that each rule is checked on
// its own. View pixels are logical pixels: at zoom 1 one sketch unit is one
// logical pixel, whatever the screen's device-pixel ratio (the back buffer
// itself is in device pixels, shell/view/sketch_view.h).
#pragma once

#include <QPoint>
#include <cstdint>

#include "core/rect16.h"
#include "draw/port/immediate_mode/device_rect.h"

namespace trellion {

// Scroll origin (sx, sy) in view pixels and zoom (zx, zy).
struct ViewMapping {
    int sx = 0;
    int sy = 0;
    double zx = 1.0;
    double zy = 1.0;
};

// 30000 and above give 30000, -30000 and below give -30000, else floor(v + 0.5).
std::int16_t viewCoordinate(double v);

Point16 viewPointToSketch(const ViewMapping& mapping, QPoint point);
QPoint sketchPointToViewPoint(const ViewMapping& mapping, Point16 point);
Rect16 viewRectToSketch(const ViewMapping& mapping, const DeviceRect& rect);
DeviceRect sketchRectToView(const ViewMapping& mapping, const Rect16& rect);

// Whether the zoom keeps the plain one-to-one mapping (both axes round to 1000/1000).
bool zoomIsPlain(double zx, double zy);

// The sketch's invalid rectangle grown by the styles' largest drawing extent
// plus 7; a side already at the edge of the sketch range stays where it is.
Rect16 growInvalidForRefresh(const Rect16& invalid, int styleExtent);

// Sketch units a wheel turn of `delta` (120 a notch) scrolls.
int wheelScrollUnits(int delta, int linesPerNotch);

// A scroll bar's state on one axis.
struct ScrollAxis {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};

enum class ScrollStep { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom, End };
inline constexpr int kScrollLine = 8;

// The new position of one scroll step; `thumb` is the dragged thumb's position.
int scrollStepTarget(const ScrollAxis& axis, ScrollStep step, int thumb = 0);
// Widens the range so that `target` with a page after it fits, then moves there.
void scrollAxisTo(ScrollAxis& axis, int target);

// The engine's modifier word of a pointer message.
int pointerPressWord(bool shift, bool alt);
// A right press: 0x127 with Shift, else 4.
int rightPressWord(bool shift);

// The tab strip's divider: the width after a drag to x, and after the release.
inline constexpr int kTabsCollapsed = 7;
int dividerDragWidth(int x, int firstColumnWidth);
// `firstTabRight` is the first tab's right edge; tabs: how many.
int dividerReleaseWidth(int width, int firstTabRight, int tabs);

// The document window's content size in sketch units; a zoom not yet taken counts as 1.
int windowSizeInSketch(int clientSize, int scrollBarSize, double zoom);

}  // namespace trellion
