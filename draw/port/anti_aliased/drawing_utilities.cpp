#include "draw/port/anti_aliased/drawing_utilities.h"

#include "draw/port/drawing_pass/drawing_state.h"

namespace trellion {

bool startGdiplus() {
    drawingState().gdiplusStarted = true;
    return true;
}

void stopGdiplus() {
    drawingState().gdiplusStarted = false;
}

bool gdiplusStarted() {
    return drawingState().gdiplusStarted;
}

QColor colorFromArgb(std::uint32_t argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

QPen createDashedPen(std::uint32_t argb, int style, float width) {
    QPen pen(colorFromArgb(argb), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // The painter measures dashes in widths of at least a pixel; a thinner
    // pen's dashes are measured in its own width all the same.
    const qreal unit = width > 0 && width < 1 ? width : 1;
    if (style == 0) {
        // Dots as long as the pen is wide, a width apart, with round caps:
        // one dot every two widths, so dots do not drift along a long line.
        pen.setCapStyle(Qt::RoundCap);
        pen.setDashPattern({0.01 * unit, 1.99 * unit});
    } else if (style == 1) {
        pen.setDashPattern({6.0 * unit, 4.0 * unit});
    }
    return pen;
}

void pointsFromDoubles(const PointD* from, int count) {
    std::vector<QPointF>& points = drawingState().points;
    points.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = QPointF(static_cast<float>(from[i].x), static_cast<float>(from[i].y));
    }
}

void pointsFromPoint16(const Point16* from, int count) {
    std::vector<QPointF>& points = drawingState().points;
    points.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = QPointF(from[i].x, from[i].y);
    }
}

const std::vector<QPointF>& pointBuffer() {
    return drawingState().points;
}

void releasePointBuffer() {
    std::vector<QPointF>& points = drawingState().points;
    points.clear();
    points.shrink_to_fit();
}

}  // namespace trellion
