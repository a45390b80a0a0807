#include "draw/shapes/axes/axis_drawing.h"

#include <algorithm>
#include <mutex>

#include "core/styles/display_metrics.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/draw_port.h"
#include "draw/port/immediate_mode/gdi_objects.h"
#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "mathtext/layout/mfs_layout.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {

namespace {

// An axis's tick labels share one template tree, filled in with each label's
// digits and measured into the axis's label cache as it is drawn: bands of one
// view drawing the same axis take turns at it.
std::mutex& tickLabelMutex() {
    static std::mutex mutex;
    return mutex;
}

int penRow(const AxisLine& axis) {
    const int row = std::clamp(axis.lineWeight, 0, 3);
    return axis.highlighted ? std::clamp(lineStyleMetric(row).highlightedWeight, 0, 3) : row;
}

// The clear space a tick label keeps from a grid line that runs at it.
int labelBackMargin() {
    return std::max<int>(displayMetrics().tickLabelGap, 2);
}

// Paints the label's box in the background colour.
void clearLabelBack(DrawPort* port, const Rect16& box) {
    GdiModeScope gdi;
    enterGdiMode(&gdi, port);
    if (DeviceContext* dc = port->deviceContext) {
        GdiObject* brush = createSolidBrush(port->backgroundColor);
        dc->fillRect({box.left, box.top, box.right, box.bottom}, brush);
        deleteObject(brush);
    }
    leaveGdiMode(&gdi);
}

// Walks the steps in view along the axis: `along` is the step's distance
// from the origin in the axis's screen direction, `lineAt` the line's
// position across it.
void drawAxis(DrawPort* port, const AxisLine& axis, AxisTickState& ticks, const Rect16& visible) {
    const bool horizontal = axis.horizontal;
    const double halfLabel = (horizontal ? ticks.labelWidth : ticks.labelHeight) / 2.0;
    const double low = (horizontal ? visible.left : visible.top) - halfLabel;
    const double high = (horizontal ? visible.right : visible.bottom) + halfLabel;
    const double origin = horizontal ? axis.originX : axis.originY;
    const float lineAt = roundToSketchCoordinate(horizontal ? axis.originY : axis.originX);
    const AxisTickRange range = axisTickRange(origin, low, high, ticks.scale.stepSpacing,
                                              ticks.stepsPerTick, ticks.stepsPerLabel);

    CurrentDrawingState& state = drawingState().current;
    const CurrentDrawingState saved = state;
    const int row = penRow(axis);
    state.penWidth = lineStyleMetric(row).width;
    state.penStyle = axis.linePattern;
    if (horizontal) {
        drawLineCurrentPen(visible.left, lineAt, visible.right, lineAt);
    } else {
        drawLineCurrentPen(lineAt, visible.top, lineAt, visible.bottom);
    }
    if (!range.valid) {
        state = saved;
        return;
    }
    state.penWidth = lineStyleMetric(row > 1 ? row - 1 : row).width;
    state.penStyle = 2;
    const float tick = displayMetrics().tickSize;
    const std::lock_guard<std::mutex> labelsHeld(tickLabelMutex());
    const bool labelled = ticks.templates != nullptr && buildTickLabelTemplates(ticks.templates);
    DrawContext context;
    context.port = port;
    context.style = ticks.labelStyle;
    context.opacity = state.opacity;
    const std::int32_t perTick = std::max<std::int32_t>(ticks.stepsPerTick, 1);
    const std::int32_t perLabel = std::max<std::int32_t>(ticks.stepsPerLabel, 1);
    std::int32_t tickCounter = range.tickPhase;
    std::int32_t labelCounter = range.labelPhase;
    for (std::int32_t i = 0; i < range.count; ++i) {
        const std::int64_t step = static_cast<std::int64_t>(range.first) + i;
        const double along = static_cast<double>(step) * ticks.scale.stepSpacing;
        if (tickCounter == 0) {
            const float at = roundToSketchCoordinate(origin + along);
            if (horizontal) {
                drawLineCurrentPen(at, lineAt - tick, at, lineAt + tick);
            } else {
                drawLineCurrentPen(lineAt - tick, at, lineAt + tick, at);
            }
        }
        if (labelCounter == 0 && step != 0 && labelled) {
            // Screen y grows downward, axis values upward.
            const std::int64_t k = horizontal ? step : -step;
            TickLabelEntry* entry = nullptr;
            if (MfsNode* tree = prepareTickLabel(context, axis, ticks, k, &entry)) {
                const Point16 base = tickLabelBaseline(axis, *entry, along);
                if (axis.clearsLabelBacks) {
                    // A margin on the side away from the axis, where the grid
                    // line across the label comes from: else it runs on into
                    // the label's minus sign and reads as part of it ("-2").
                    const int margin = labelBackMargin();
                    clearLabelBack(port,
                                   {clampToSketchCoordinate(base.x - (horizontal ? 0 : margin)),
                                    clampToSketchCoordinate(base.y - entry->ascent),
                                    clampToSketchCoordinate(base.x + entry->width),
                                    clampToSketchCoordinate(base.y + entry->descent +
                                                            (horizontal ? margin : 0))});
                }
                DrawContext at = context;
                at.originX = base.x;
                at.originY = base.y;
                drawMfsTree(at, tree, nullptr);
            }
        }
        tickCounter = tickCounter + 1 == perTick ? 0 : tickCounter + 1;
        labelCounter = labelCounter + 1 == perLabel ? 0 : labelCounter + 1;
    }
    state = saved;
}

}  // namespace

void drawHorizontalAxis(DrawPort* port, const AxisLine& axis, AxisTickState& ticks,
                        const Rect16& visible) {
    AxisLine line = axis;
    line.horizontal = true;
    drawAxis(port, line, ticks, visible);
}

void drawVerticalAxis(DrawPort* port, const AxisLine& axis, AxisTickState& ticks,
                      const Rect16& visible) {
    AxisLine line = axis;
    line.horizontal = false;
    drawAxis(port, line, ticks, visible);
}

}  // namespace trellion
