#include "mathtext/symbols/symbol_shapes.h"

#include <algorithm>
#include <cmath>

namespace trellion {

namespace {

constexpr double kMinusAxisHeight = 0.3125;

int shapePenWidth(int size) {
    return size / 16 + 1;
}

// The clear space on each side of the minus bar: a tenth of the size, at
// least a pixel, so that the bar does not run into the digit or letter
// beside it (a thirty-second of the size was nothing below 32 pixels).
int minusSideRoom(int size) {
    return std::max(1, (size + 9) / 10);
}

// Sets the pen of the current drawing state for one call and puts it back.
class ShapePen {
  public:
    ShapePen(DrawPortServices& port, float width)
        : state_(port.currentDrawingState()), width_(state_.penWidth), style_(state_.penStyle) {
        state_.penWidth = width;
        state_.penStyle = 2;
    }
    ~ShapePen() {
        state_.penWidth = width_;
        state_.penStyle = style_;
    }
    ShapePen(const ShapePen&) = delete;
    ShapePen& operator=(const ShapePen&) = delete;

  private:
    CurrentDrawingState& state_;
    float width_;
    std::int32_t style_;
};

void drawRing(DrawPortServices& port, int x, int y, int size, int pen) {
    const float radius = size / 2.0f - pen;
    const float cx = x + size / 2.0f;
    const float cy = y - radius;
    {
        ShapePen scope(port, static_cast<float>(pen));
        port.drawEllipseCurrentPen(cx - radius, cy - radius, cx + radius, cy + radius);
    }
    port.fillEllipseCurrentColor(cx - pen, cy - pen, cx + pen, cy + pen);
}

void drawTriangle(DrawPortServices& port, int x, int y, int size, int pen) {
    const int left = x + pen;
    int right = x + size - 2 * pen;
    if ((right - left) % 2 != 0) {
        --right;  // an even base puts the apex on a whole pixel
    }
    const int base = y - (pen / 2 + 1);
    const float xy[6] = {static_cast<float>(left),  static_cast<float>(base),
                         static_cast<float>(right), static_cast<float>(base),
                         (left + right) / 2.0f,     static_cast<float>(base - (size - 3 * pen))};
    ShapePen scope(port, static_cast<float>(pen));
    port.drawPolygonCurrentPen(xy, 3);
}

// The bar's middle stands on the font's mathematical axis, about a third of
// the ascent up, where a dash of the text beside it stands; measured down from
// half the size it fell onto the baseline for every font whose ascent is near
// its size.
void drawMinus(DrawPortServices& port, int ascent, int x, int y, int size, int pen) {
    const int left = x + minusSideRoom(size);
    const int top = y - static_cast<int>(std::floor(ascent * kMinusAxisHeight + pen / 2.0));
    port.fillRectCurrentColor(static_cast<float>(left), static_cast<float>(top),
                              static_cast<float>(left + (size + 1) / 2),
                              static_cast<float>(top + pen));
}

}  // namespace

bool symbolShapeWidth(int code, int* width, int size) {
    switch (code) {
        case kRingSymbol:
        case kTriangleSymbol:
            *width = size;
            return true;
        case kMinusSymbol:
            *width = 2 * minusSideRoom(size) + (size + 1) / 2;
            return true;
        default:
            return false;
    }
}

bool drawSymbolShape(const DrawContext&, int code, int ascent, int x, int y, int size) {
    DrawPortServices* port = drawPortServices();
    if (port == nullptr ||
        (code != kRingSymbol && code != kTriangleSymbol && code != kMinusSymbol)) {
        return false;
    }
    const int pen = shapePenWidth(size);
    if (code == kRingSymbol) {
        drawRing(*port, x, y, size, pen);
    } else if (code == kTriangleSymbol) {
        drawTriangle(*port, x, y, size, pen);
    } else {
        drawMinus(*port, ascent, x, y, size, pen);
    }
    return true;
}

}  // namespace trellion
