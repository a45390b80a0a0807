#include "draw/shapes/geometric_kinds/angle_marker_shapes.h"

#include <cmath>
#include <numbers>

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"

namespace trellion {

namespace {

constexpr double kArrowLength = 10.0;

struct MarkerColors {
    std::uint32_t pen;
    std::uint32_t fill;
    std::uint32_t arrow;
    float width;
};

// Unlike an object's factor, a trace always draws at three quarters and a
// fade group's alpha does not apply: the rules of an interior without fading.
float markerAlphaFactor(std::uint8_t drawFlags) {
    return opacityFromDrawFlags(genus::Interior,
                                static_cast<std::uint8_t>(drawFlags & ~kDrawFading), 0);
}

MarkerColors markerColors(const DrawPort* port, const ColorRef* color, float penWidth,
                          float fillOpacity, std::uint8_t drawFlags) {
    const float f = markerAlphaFactor(drawFlags);
    const float fillAlpha = f * fillOpacity;
    const float penAlpha = penWidth < 1.0f ? f * penWidth : f;
    MarkerColors colors{};
    colors.width = penWidth;
    if (color != nullptr) {
        colors.pen = colorRefToArgb(*color, penAlpha);
        colors.fill = colorRefToArgb(*color, fillAlpha);
        colors.arrow = opaqueArgb(*color);
    } else {
        colors.pen = colorRefToArgb(port->selectionOutlineColor, penAlpha);
        colors.fill = colorRefToArgb(port->selectionFillColor, 0.1f * fillAlpha);
        colors.arrow = opaqueArgb(port->selectionOutlineColor);
    }
    if ((drawFlags & kDrawHighlighted) != 0 && penWidth > 0.0f) {
        colors.width += 1.0f;
        colors.pen = colorRefToArgb(port->emphasisColor, penAlpha);
    }
    return colors;
}

bool alphaByteSet(std::uint32_t argb) {
    return (argb >> 24) != 0;
}

double printScale() {
    const PrintState& print = drawingState().print;
    return print.printing ? print.scale : 1.0;
}

// A pie about the tip that opens toward `back`: 30 degrees plus 6 per pixel
// of pen width.
void fillArrowhead(DrawPort* port, std::uint32_t argb, PointD tip, PointD back, float width) {
    const double scale = printScale();
    const double u = std::atan2(back.y - tip.y, back.x - tip.x);
    const double h = (30.0 + 6.0 * width / scale) / 2.0 * std::numbers::pi / 180.0;
    fillPieInCircle(QBrush(colorFromArgb(argb)), kArrowLength * scale, u - h, u + h, tip, port);
}

PointD onCircle(PointD centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

}  // namespace

void drawAngleMarkerArc(DrawPort* port, PointD centre, int arrow, float penWidth, float fillOpacity,
                        const ColorRef* color, std::uint8_t drawFlags, double radius, double start,
                        double end) {
    const MarkerColors colors = markerColors(port, color, penWidth, fillOpacity, drawFlags);
    GdiplusModeScope scope;
    openGdiplusModeScope(&scope, port);
    if (alphaByteSet(colors.fill)) {
        fillPieInCircle(QBrush(colorFromArgb(colors.fill)), radius, start, end, centre, port);
    }
    if (alphaByteSet(colors.pen)) {
        double strokeStart = start;
        double strokeEnd = end;
        double step = 0;
        if (arrow != 0) {
            // The angle of 10 pixels along the arc; no room for it drops the arrow.
            step = radius > 0 ? kArrowLength * printScale() / radius : 0;
            double sweep = end - start;
            while (sweep < 0) {
                sweep += 2 * std::numbers::pi;
            }
            if (radius <= 0 || sweep < step) {
                arrow = 0;
            } else if (arrow > 0) {
                strokeEnd -= step / 2;
            } else {
                strokeStart += step / 2;
            }
        }
        if (colors.width > 0.0f) {
            const QPen pen = createDashedPen(colors.pen, kSolidLine, colors.width);
            if (color != nullptr) {
                drawArcInCircle(pen, radius, strokeStart, strokeEnd, centre, port);
            } else {
                drawPieInCircle(pen, radius, strokeStart, strokeEnd, centre, port);
            }
        }
        if (arrow != 0) {
            const double tipAngle = arrow > 0 ? end : start;
            const double backAngle = arrow > 0 ? end - step : start + step;
            fillArrowhead(port, colors.arrow, onCircle(centre, radius, tipAngle),
                          onCircle(centre, radius, backAngle), colors.width);
        }
    }
    closeGdiplusModeScope(&scope);
}

void drawAngleMarkerFill(int arrow, DrawPort* port, ColorRef color, const PointD corners[4],
                         float penWidth, float fillOpacity, std::uint8_t drawFlags) {
    const MarkerColors colors = markerColors(port, &color, penWidth, fillOpacity, drawFlags);
    const PointD& startCorner = corners[1];
    const PointD& far = corners[2];
    const PointD& endCorner = corners[3];
    GdiplusModeScope scope;
    openGdiplusModeScope(&scope, port);
    if (alphaByteSet(colors.fill)) {
        fillPolygonD(corners, 4, &scope, QBrush(colorFromArgb(colors.fill)));
    }
    if (colors.width > 0.0f && alphaByteSet(colors.pen)) {
        auto towards = [&](const PointD& corner) {
            return PointD{far.x + 0.75 * (corner.x - far.x), far.y + 0.75 * (corner.y - far.y)};
        };
        const PointD sides[3] = {arrow < 0 ? towards(startCorner) : startCorner, far,
                                 arrow > 0 ? towards(endCorner) : endCorner};
        drawLinesD(sides, 3, &scope, createDashedPen(colors.pen, kSolidLine, colors.width));
    }
    if (arrow != 0) {
        fillArrowhead(port, colors.arrow, arrow < 0 ? startCorner : endCorner, far, colors.width);
    }
    closeGdiplusModeScope(&scope);
}

}  // namespace trellion
