// The geometry of an axis without the object model: its placement from an
// origin and a unit, the values read along it, and the tick step series that
// axes and grids share. Tested on plain records.
#pragma once

#include <cstdint>

#include "model/kinds/axes/axis_data.h"

namespace trellion {

// A unit an axis can be built on: finite and above 0. Anything else would
// leave the step series without an end.
bool isUsableAxisUnit(double unit);

// Sets the origin and unit and puts P1 and P2 100 pixels on either side of
// the origin along the axis, then refreshes the straight geometry (an axis is
// a line). False, with the axis to be undefined, for a unit that is not usable.
bool placeAxis(AxisData& axis, DPoint origin, double unit, Rect16& screenBox, Rect16& extentBox);

// The label precision and the magnitudes tick labels show in fixed notation;
// smaller or larger ones use scientific notation.
struct AxisLabelFormat {
    std::int32_t precision;
    double low;
    double high;
};
// By the tick-label size (points) and whether the axis counts in π.
AxisLabelFormat axisLabelFormat(int fontSize, bool trigonometric);

// One row of a tick step series.
struct TickStepRow {
    double up;
    double down;
    std::int32_t stepsPerTick;
    std::int32_t ticksPerLabel;
};

enum class TickSeries { DecimalVertical, DecimalHorizontal, Pi };
struct TickStepSeries {
    const TickStepRow* rows;
    int count;
};
TickStepSeries tickStepSeries(TickSeries series);
TickSeries axisTickSeries(const AxisData& axis);
// c: π for a trigonometric axis, else 1.
double axisMultiplier(const AxisData& axis);

// Grows a positive step by the series' up factors while it is below `low`,
// then shrinks it by the down divisors while it is above `high`, starting at
// row `row` and leaving there the row it ends on. A step that is not a
// positive finite number is left as it is.
void stepIntoRange(double& step, double low, double high, TickStepSeries series, int& row);

// The axis's tick step for its unit and the step spacing metric m: the
// multiplier c, the step brought into [m, 2.5·m] (trigonometric axes:
// [1.25·m, 2.5·1.25·m]), its counts and the label spacing; a trigonometric
// horizontal axis whose labels would crowd doubles its label spacing.
void chooseAxisTickStep(AxisData& axis, double stepMetric);

// The offset of a screen point along the axis from its origin.
double axisOffsetOf(const AxisData& axis, DPoint point);
// The nearest labelled tick to an offset along the axis; false when its index
// is beyond the 32-bit range (or the label spacing is not usable).
bool nearestLabelledTick(double offset, double labelSpacing, std::int32_t& index);
// The value of labelled tick e: e·(label spacing)/(c·unit).
double labelledTickValue(const AxisData& axis, std::int32_t index);

// The path slots of an axis: the value at a stored parameter (0.79 while the
// axis is undefined, both negated on a vertical axis), the value of the
// nearest point on the axis, and the point of a value.
double axisPositionToValue(const AxisData& axis, bool defined, double parameter);
double axisPointToValue(const AxisData& axis, DPoint point, DPoint& nearest);
DPoint axisPointAtValue(const AxisData& axis, double value);

}  // namespace trellion
