/*
 * Places an axis from an origin and a unit, chooses its tick spacing, and converts between screen
 * points, axis values and labelled ticks. placeAxis has to succeed first, because the later
 * functions multiply or divide by the unit. chooseAxisTickStep then walks a cyclic table of
 * factors and leaves its result in axis.step, which labelledTickValue reads. The conversions
 * between points and values need only the origin, unit and orientation.
 */
#include "model/kinds/axes/axis_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "model/paths/path_types.h"

namespace trellion {

namespace {

// Each row's down divisor equals the up factor of the row before it, cyclically, so growing and
// shrinking visit the same steps. The up factors multiply to 10, giving steps of 1, 2, 5, 10
// units; a changed factor needs its partner changed too.
constexpr std::array<TickStepRow, 3> kDecimalVertical{{{2, 2, 5, 2}, {2.5, 2, 5, 2}, {2, 2.5, 2, 5}}};
constexpr std::array<TickStepRow, 3> kDecimalHorizontal{
    {{2, 2, 5, 4}, {2.5, 2, 5, 5}, {2, 2.5, 2, 10}}};
// The same pairing holds here, with steps of 1, 2, 3, 4, 6 and 12 times the starting one in a full
// cycle.
constexpr std::array<TickStepRow, 5> kPiSeries{
    {{2, 2, 6, 2}, {1.5, 2, 6, 2}, {4.0 / 3.0, 1.5, 6, 2}, {1.5, 4.0 / 3.0, 6, 2}, {2, 1.5, 6, 2}}};

// Trigonometric axes keep their steps a little wider.
constexpr double kPiRangeScale = 1.25;
// No factor in the tables exceeds this span, so a step that grows past the low end cannot jump
// over the high end, nor a shrinking one fall below the low end.
constexpr double kStepRangeSpan = 2.5;
// A trigonometric horizontal axis spaces its labels by at least this many
// label widths.
constexpr double kLabelCrowding = 1.5;
constexpr double kUndefinedAxisValue = 0.79;

}  // namespace

AxisLabelFormat axisLabelFormat(int fontSize, bool trigonometric) {
    // Labels larger than 48 points take fewer digits.
    if (trigonometric) {
        return {3, 0.000999, 9999};
    }
    return fontSize > 48 ? AxisLabelFormat{3, 0.00099, 9999} : AxisLabelFormat{6, 9.9e-7, 9999999};
}

bool isUsableAxisUnit(double unit) {
    return std::isfinite(unit) && unit > 0;
}

bool placeAxis(AxisData& axis, DPoint origin, double unit, Rect16& screenBox, Rect16& extentBox) {
    // Stored before the check, so a rejected axis holds the new values too and must not be used as
    // defined.
    axis.origin = origin;
    axis.unit = unit;
    if (!isUsableAxisUnit(unit) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        return false;
    }
    StraightLine& line = axis.straight.line;
    if (axis.horizontal) {
        line.p1 = DPoint{origin.x - kAxisHalfLength, origin.y};
        line.p2 = DPoint{origin.x + kAxisHalfLength, origin.y};
    } else {
        line.p1 = DPoint{origin.x, origin.y - kAxisHalfLength};
        line.p2 = DPoint{origin.x, origin.y + kAxisHalfLength};
    }
    if (!refreshStraightGeometry(axis.straight, kLineStraight, screenBox, extentBox)) {
        return false;
    }
    // The band of the tick labels belongs to what the axis draws.
    const Rect16& band = axis.labelBand;
    // The refresh has just set the screen box, so the band is added afterwards. Only the outward
    // limit of each edge is applied, and the extent box is left without the band.
    screenBox.left = static_cast<std::int16_t>(std::max(-30000, screenBox.left + band.left));
    screenBox.top = static_cast<std::int16_t>(std::max(-30000, screenBox.top + band.top));
    screenBox.right = static_cast<std::int16_t>(std::min(30000, screenBox.right + band.right));
    screenBox.bottom = static_cast<std::int16_t>(std::min(30000, screenBox.bottom + band.bottom));
    return true;
}

TickStepSeries tickStepSeries(TickSeries series) {
    switch (series) {
        case TickSeries::DecimalVertical:
            return {kDecimalVertical.data(), static_cast<int>(kDecimalVertical.size())};
        case TickSeries::DecimalHorizontal:
            return {kDecimalHorizontal.data(), static_cast<int>(kDecimalHorizontal.size())};
        case TickSeries::Pi:
            break;
    }
    return {kPiSeries.data(), static_cast<int>(kPiSeries.size())};
}

TickSeries axisTickSeries(const AxisData& axis) {
    if (axis.trigonometric) {
        return TickSeries::Pi;
    }
    return axis.horizontal ? TickSeries::DecimalHorizontal : TickSeries::DecimalVertical;
}

double axisMultiplier(const AxisData& axis) {
    return axis.trigonometric ? kPi : 1.0;
}

void stepIntoRange(double& step, double low, double high, TickStepSeries series, int& row) {
    if (!std::isfinite(step) || step <= 0) {
        return;
    }
    while (step > 0 && step < low) {
        step *= series.rows[row].up;
        // The row moves with the step, so that on return it names the counts that suit the final
        // spacing.
        row = (row + 1) % series.count;
    }
    while (step > high) {
        step /= series.rows[row].down;
        row = (row + series.count - 1) % series.count;
    }
}

void chooseAxisTickStep(AxisData& axis, double stepMetric) {
    AxisTickStep& step = axis.step;
    step.multiplier = axisMultiplier(axis);
    const double low = axis.trigonometric ? kPiRangeScale * stepMetric : stepMetric;
    const TickStepSeries series = tickStepSeries(axisTickSeries(axis));
    // Starts from the pixel length of one unit, or of π units. On a vertical decimal axis with
    // unit 3 and metric 8 it goes 3, 6, 15 and ends on the third row: 15 pixels a step, 2 steps a
    // tick, 10 steps a label, so labels are 150 pixels apart.
    double spacing = step.multiplier * axis.unit;
    int row = 0;
    stepIntoRange(spacing, low, kStepRangeSpan * low, series, row);
    const TickStepRow& final = series.rows[row];
    step.stepSpacing = spacing;
    step.stepsPerTick = final.stepsPerTick;
    step.stepsPerLabel = final.stepsPerTick * final.ticksPerLabel;
    step.labelSpacing = step.stepsPerLabel * spacing;
    if (axis.trigonometric && axis.horizontal &&
        step.labelSpacing < kLabelCrowding * axis.labelWidth * spacing) {
        // This is the number at the first label after the origin, as labelledTickValue gives it
        // for index 1. The spacing doubles only if it falls outside the range for fixed notation.
        const double inUnits = step.labelSpacing / (step.multiplier * axis.unit);
        if (inUnits < axis.fixedLow || inUnits > axis.fixedHigh) {
            step.stepsPerLabel *= 2;
            step.labelSpacing *= 2;
        }
    }
}

double axisOffsetOf(const AxisData& axis, DPoint point) {
    // On a vertical axis this follows screen y, so its sign is opposite to the value
    // axisPointToValue gives for the same point.
    return axis.horizontal ? point.x - axis.origin.x : point.y - axis.origin.y;
}

bool nearestLabelledTick(double offset, double labelSpacing, std::int32_t& index) {
    if (!std::isfinite(labelSpacing) || labelSpacing <= 0) {
        return false;
    }
    // Rounds to the nearest label: with a spacing of 150, offset 70 gives 0 and offset 80 gives 1.
    const double e = std::floor(offset / labelSpacing + 0.5);
    // Checked before the cast, which is undefined for a double outside the 32-bit range; the
    // negated form also turns away NaN.
    if (!(e >= std::numeric_limits<std::int32_t>::min() &&
          e <= std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    index = static_cast<std::int32_t>(e);
    return true;
}

double labelledTickValue(const AxisData& axis, std::int32_t index) {
    return index * axis.step.labelSpacing / (axis.step.multiplier * axis.unit);
}

double axisPositionToValue(const AxisData& axis, bool defined, double parameter) {
    // Parameter 0 is P1 and 1 is P2, 200 pixels apart with the origin at 0.5. With unit 50,
    // parameter 0.75 lies 50 pixels past the origin and gives 1, or −1 on a vertical axis.
    const double value =
        defined ? (parameter - 0.5) * 2 * kAxisHalfLength / axis.unit : kUndefinedAxisValue;
    return axis.horizontal ? value : -value;
}

double axisPointToValue(const AxisData& axis, DPoint point, DPoint& nearest) {
    if (axis.horizontal) {
        nearest = DPoint{point.x, axis.origin.y};
        return (point.x - axis.origin.x) / axis.unit;
    }
    nearest = DPoint{axis.origin.x, point.y};
    return (axis.origin.y - point.y) / axis.unit;
}

DPoint axisPointAtValue(const AxisData& axis, double value) {
    // The inverse of axisPointToValue: on a vertical axis with unit 50, value 2 lies 100 pixels
    // above the origin, since screen y grows downward.
    if (axis.horizontal) {
        return DPoint{axis.origin.x + axis.unit * value, axis.origin.y};
    }
    return DPoint{axis.origin.x, axis.origin.y - axis.unit * value};
}

}  // namespace trellion
