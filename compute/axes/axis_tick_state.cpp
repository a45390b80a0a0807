#include "compute/axes/axis_tick_state.h"

#include <cmath>
#include <limits>

namespace trellion {

namespace {

bool fitsInt32(double v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t phase(std::int32_t index, std::int32_t period) {
    if (period <= 0) {
        return 0;
    }
    const std::int32_t r = index % period;
    return r < 0 ? r + period : r;
}

}  // namespace

AxisTickRange axisTickRange(double origin, double low, double high, double stepSpacing,
                            std::int32_t stepsPerTick, std::int32_t stepsPerLabel) {
    AxisTickRange range;
    if (!(stepSpacing > 0) || !std::isfinite(stepSpacing) || !(high >= low)) {
        return range;
    }
    const double first = std::floor((low - origin) / stepSpacing);
    const double last = std::floor((high - origin) / stepSpacing);
    if (!fitsInt32(first) || !fitsInt32(last) || !fitsInt32(last - first + 1)) {
        return range;
    }
    range.valid = true;
    range.first = static_cast<std::int32_t>(first);
    range.count = static_cast<std::int32_t>(last - first + 1);
    range.tickPhase = phase(range.first, stepsPerTick);
    range.labelPhase = phase(range.first, stepsPerLabel);
    return range;
}

}  // namespace trellion

#include <algorithm>

#include "core/styles/display_metrics.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {

MfsNode* prepareTickLabel(const DrawContext& context, const AxisLine& axis, AxisTickState& ticks,
                          std::int64_t k, TickLabelEntry** entry) {
    if (ticks.labels == nullptr || ticks.labelWindowStart == nullptr ||
        ticks.templates == nullptr) {
        return nullptr;
    }
    const TickLabelText label = tickLabelText(ticks.scale, k);
    MfsNode* tree = tickLabelTree(ticks.templates, label);
    if (tree == nullptr) {
        return nullptr;
    }
    const std::int64_t perLabel = std::max<std::int32_t>(ticks.stepsPerLabel, 1);
    TickLabelEntry* slot = tickLabelCacheSlot(ticks.labels, *ticks.labelWindowStart, k / perLabel);
    if (slot == nullptr) {
        return nullptr;
    }
    // A label measured for the screen does not fit a printer's page.
    if (slot->valid == 0 || slot->scale != displayMetricsScale()) {
        measureTickLabel(context, tree, *slot, axis.horizontal,
                         (label.form & kTickLabelNegative) != 0);
    }
    *entry = slot;
    return tree;
}

Point16 tickLabelBaseline(const AxisLine& axis, const TickLabelEntry& entry, double along) {
    const DisplayMetrics& metrics = displayMetrics();
    const int away = metrics.tickSize + metrics.tickLabelGap;
    if (axis.horizontal) {
        const int tick = roundToSketchCoordinate(axis.originX + along);
        const int line = roundToSketchCoordinate(axis.originY);
        return {clampToSketchCoordinate(tick + entry.xOffset),
                clampToSketchCoordinate(line + away + entry.yOffset)};
    }
    const int tick = roundToSketchCoordinate(axis.originY + along);
    const int line = roundToSketchCoordinate(axis.originX);
    return {clampToSketchCoordinate(line - away + entry.xOffset),
            clampToSketchCoordinate(tick + entry.yOffset)};
}

bool axisTickLabelAt(const AxisLine& axis, AxisTickState& ticks, std::int64_t n, Rect16* box) {
    if (n == 0 || ticks.templates == nullptr || !buildTickLabelTemplates(ticks.templates)) {
        return false;
    }
    DrawContext context;
    context.style = ticks.labelStyle;
    const std::int64_t k = n * std::max<std::int32_t>(ticks.stepsPerLabel, 1);
    TickLabelEntry* entry = nullptr;
    if (prepareTickLabel(context, axis, ticks, k, &entry) == nullptr) {
        return false;
    }
    const double along = static_cast<double>(k) * ticks.scale.stepSpacing;
    const Point16 base = tickLabelBaseline(axis, *entry, axis.horizontal ? along : -along);
    box->left = base.x;
    box->right = clampToSketchCoordinate(base.x + entry->width);
    box->top = clampToSketchCoordinate(base.y - entry->ascent);
    box->bottom = clampToSketchCoordinate(base.y + entry->descent);
    return true;
}

}  // namespace trellion
