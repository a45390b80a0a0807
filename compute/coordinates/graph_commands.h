// The Graph menu's commands on the sketch's marked coordinate system: Plot
// Points, Plot Value and Plot Parametric Curve, with the rules their dialogs
// share with them.
#pragma once

#include <cstdint>

#include "compute/coordinates/graph_dialogs.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/paths/path_types.h"

namespace trellion {

// Plotted points by (polar, first value measured, second value measured).
ConstraintId plottedPointConstraint(bool polar, bool firstMeasured, bool secondMeasured);

// Fresh entries: x = y = 1, or r = 1 and θ = 45° (π/4 in radians).
void initPlotPointsRecord(PlotPointsRecord& record, bool polar, int angleUnit);
// Converts the fixed entries when the dialog switches between (x, y) and
// (r, θ); θ lies in [0, 2π), in degrees unless the angle unit is radians.
void switchPlotPointsForm(PlotPointsRecord& record, bool polar, int angleUnit);

// Decimals of a numeric end of a path's domain: 1 for 0 and for magnitudes
// from 1 to 1000, none above, one more per power of ten below 1 (at most 6).
int plotValueEndDecimals(double end);
// Whether Plot Value must ask before plotting: an unusable measured value,
// or one beyond an end of a path that has ends (the ends are inside).
bool plotValueOutsideDomain(bool usable, double value, PathShape shape,
                            const ParameterRange& range);
// The domain's ends as formatted text ("-∞" and "∞" for unbounded ends),
// made for the dialog; the caller frees them. False when memory runs out.
bool plotValueDomainTexts(GObj* path, MfsNode** low, MfsNode** high);

// A reversed range is turned round; false for an empty one.
bool normalizeCurveRange(double& from, double& to);

// Plot Parametric Curve up to the curve itself: alert 155 when the sketch
// shows no defined function; otherwise the two most recently selected
// functions and the last range go to the dialog, whose range is turned
// round when reversed and remembered. True with the curve to plot in
// `curve`; false when there is nothing to plot (no function, Cancel, an
// empty range).
bool prepareParametricCurve(PlotCurveRecord* curve);

}  // namespace trellion
