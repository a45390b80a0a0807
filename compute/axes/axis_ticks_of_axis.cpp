#include "compute/axes/axis_ticks_of_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mathtext/layout/mfs_layout.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// The largest denominator a label's fraction of π can have.
constexpr std::uint64_t kWidestPiDenominator = 72;

void freeAxisTemplates(GObj* axis) {
    freeTickLabelTemplates(axisData(axis).templates);
}

// After a change of style or scale every label is measured again.
void resetAxisTemplates(GObj* axis) {
    AxisData& data = axisData(axis);
    resetAxisTickCache(data.templates);
    invalidateTickLabelCache(data.labels);
}

bool axisTickLabelRect(GObj* axis, std::int32_t index, Rect16* rect) {
    AxisTickState ticks = axisTickStateOf(axis);
    return axisTickLabelAt(axisLineOf(axis), ticks, index, rect);
}

}  // namespace

AxisTickState axisTickStateOf(GObj* axis) {
    refreshAxisTicks(axis);
    AxisData& data = axisData(axis);
    AxisTickState ticks;
    ticks.scale.unit = data.unit;
    ticks.scale.multiplier = data.step.multiplier;
    ticks.scale.stepSpacing = data.step.stepSpacing;
    ticks.scale.trigonometric = data.trigonometric != 0;
    ticks.scale.absoluteValues = onlyPolarCoordSys(axis);
    ticks.scale.format = {data.labelPrecision, data.fixedLow, data.fixedHigh};
    ticks.stepsPerTick = data.step.stepsPerTick;
    ticks.stepsPerLabel = data.step.stepsPerLabel;
    ticks.labelWidth = data.labelWidth;
    ticks.labelHeight = data.labelHeight;
    ticks.labelStyle = data.tickLabelStyle;
    ticks.labels = data.labels;
    ticks.labelWindowStart = &data.labelWindowStart;
    ticks.templates = data.templates;
    return ticks;
}

AxisLine axisLineOf(const GObj* axis) {
    const AxisData& data = axisData(axis);
    return {data.origin.x, data.origin.y, data.horizontal != 0, axis->lineWidth,
            axis->linePattern, (axis->highlightBits & 1) != 0};
}

void measureAxisLabelExtent(GObj* axis, std::int32_t* width, std::int32_t* height) {
    *width = 0;
    *height = 0;
    AxisData& data = axisData(axis);
    DrawPortServices* services = drawPortServices();
    if (services == nullptr || !buildTickLabelTemplates(data.templates)) {
        return;
    }
    const bool pi = data.trigonometric != 0;
    const int precision = data.labelPrecision;
    const double high = data.fixedHigh + 1.0 / 3;
    TickLabelText probes[7];
    int count = 0;
    for (double value : {-data.fixedLow, -high}) {
        probes[count++] = numberLabelText(value, false, pi, precision);
        probes[count++] = numberLabelText(value, true, false, precision);
    }
    probes[count++] = numberLabelText(std::numeric_limits<double>::max(), true, pi, precision);
    probes[count++] = numberLabelText(std::numeric_limits<double>::min(), true, pi, precision);
    if (pi) {
        probes[count++] =
            piFractionLabelText(-static_cast<std::int64_t>(std::trunc(high)), kWidestPiDenominator);
    }
    DrawContext context;
    context.style = data.tickLabelStyle;
    context.port = services->acquireMeasuringPort(nullptr);
    if (context.port == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (MfsNode* tree = tickLabelTree(data.templates, probes[i])) {
            layoutMfsTree(context, tree);
            *width = std::max(*width, tree->width);
            *height = std::max(*height, tree->ascent + tree->descent);
        }
    }
    services->releaseMeasuringPort(context.port);
}

void installAxisTickServices() {
    ModelServices& services = modelServices();
    services.freeAxisTemplates = freeAxisTemplates;
    services.resetAxisTemplates = resetAxisTemplates;
    services.measureAxisLabelExtent = measureAxisLabelExtent;
    services.axisTickLabelRect = axisTickLabelRect;
}

}  // namespace trellion
