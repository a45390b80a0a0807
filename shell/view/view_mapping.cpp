/*
 * Converts between view pixels and sketch units and works out scroll, divider and press-word
 * values, all from the arguments alone. Each conversion of a point or rectangle ends in
 * viewCoordinate, so its results stay within 30000 either way. A scroll takes two calls:
 * scrollStepTarget picks the new position without changing the axis, then scrollAxisTo moves there
 * and widens the range where needed.
 */
#include "shell/view/view_mapping.h"

#include <algorithm>
#include <cmath>

namespace trellion {

std::int16_t viewCoordinate(double v) {
    // The negated test also catches NaN, for which the comparison is false; casting NaN to an
    // integer would be undefined.
    if (!(v < 30000.0)) return std::isnan(v) ? -30000 : 30000;
    if (v <= -30000.0) return -30000;
    return static_cast<std::int16_t>(std::floor(v + 0.5));
}

Point16 viewPointToSketch(const ViewMapping& m, QPoint p) {
    // With sx 100 and zoom 2, pixel 50 gives (100 + 50) / 2 = 75; the way back gives 75 * 2 - 100
    // = 50.
    return Point16{viewCoordinate((m.sx + p.x()) / m.zx), viewCoordinate((m.sy + p.y()) / m.zy)};
}

QPoint sketchPointToViewPoint(const ViewMapping& m, Point16 p) {
    return QPoint(viewCoordinate(p.x * m.zx - m.sx), viewCoordinate(p.y * m.zy - m.sy));
}

Rect16 viewRectToSketch(const ViewMapping& m, const DeviceRect& r) {
    const Point16 a = viewPointToSketch(m, QPoint(r.left, r.top));
    const Point16 b = viewPointToSketch(m, QPoint(r.right, r.bottom));
    return Rect16{a.x, a.y, b.x, b.y};
}

DeviceRect sketchRectToView(const ViewMapping& m, const Rect16& r) {
    const QPoint a = sketchPointToViewPoint(m, Point16{r.left, r.top});
    const QPoint b = sketchPointToViewPoint(m, Point16{r.right, r.bottom});
    return DeviceRect{a.x(), a.y(), b.x(), b.y()};
}

bool zoomIsPlain(double zx, double zy) {
    return viewCoordinate(zx * 1000) == 1000 && viewCoordinate(zy * 1000) == 1000;
}

Rect16 growInvalidForRefresh(const Rect16& invalid, int styleExtent) {
    const int by = styleExtent + 7;
    Rect16 grown = invalid;
    auto lower = [by](std::int16_t& side) {
        if (side >= -29999) side = clampToInt16(side - by);
    };
    auto raise = [by](std::int16_t& side) {
        if (side < 30000) side = clampToInt16(side + by);
    };
    lower(grown.left);
    lower(grown.top);
    raise(grown.right);
    raise(grown.bottom);
    return grown;
}

int wheelScrollUnits(int delta, int linesPerNotch) {
    // Rounded to nearest, halves away from zero, as a 64-bit multiply-divide.
    const long long product = static_cast<long long>(delta) * linesPerNotch * kScrollLine;
    // Integer division drops the fraction, so half the divisor is added first with the product's
    // sign: 60 becomes 120 / 120 = 1, and -60 becomes -1.
    const long long half = product >= 0 ? 60 : -60;
    return static_cast<int>((product + half) / 120);
}

int scrollStepTarget(const ScrollAxis& a, ScrollStep step, int thumb) {
    switch (step) {
        // Line steps are not held to the range; scrollAxisTo widens it instead.
        case ScrollStep::LineUp: return a.position - kScrollLine;
        case ScrollStep::LineDown: return a.position + kScrollLine;
        case ScrollStep::PageUp: return std::max(a.position - a.page, a.minimum);
        case ScrollStep::PageDown: return std::min(a.position + a.page, a.maximum - a.page);
        // std::clamp needs a low bound no higher than the high one, hence the inner max for a page
        // longer than the range.
        case ScrollStep::Thumb: return std::clamp(thumb, a.minimum, std::max(a.minimum, a.maximum - a.page));
        case ScrollStep::Top: return a.minimum;
        case ScrollStep::Bottom: return a.maximum;
        case ScrollStep::End: return a.position;
    }
    return a.position;
}

void scrollAxisTo(ScrollAxis& a, int target) {
    if (a.maximum < target + a.page)
        a.maximum = target + a.page;
    else if (target < a.minimum)
        a.minimum = target;
    a.position = target;
}

int pointerPressWord(bool shift, bool alt) {
    return (shift ? 0x123 : 0) | (alt ? 0x10 : 0);
}

int rightPressWord(bool shift) {
    return shift ? 0x127 : 4;
}

int dividerDragWidth(int x, int firstColumnWidth) {
    const int width = std::min(x, firstColumnWidth - 20);
    // From 6 up the result is at least 8, so an open strip is never taken for the collapsed 7.
    return width < 6 ? kTabsCollapsed : width + 2;
}

int dividerReleaseWidth(int width, int firstTabRight, int tabs) {
    // With the first tab ending at 60 and three tabs, r is 99: a width of 48 collapses, 49 to 99
    // give 99, and 150 stays.
    const int r = firstTabRight + (tabs > 1 ? 39 : 9);
    if (width < r / 2) return kTabsCollapsed;
    return std::max(width, r);
}

int windowSizeInSketch(int clientSize, int scrollBarSize, double zoom) {
    if (zoom == 0.0) zoom = 1.0;
    return static_cast<int>((clientSize - scrollBarSize) / zoom);
}

}  // namespace trellion
