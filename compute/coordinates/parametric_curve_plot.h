// Plot Parametric Curve after its dialog: the curve of the two functions
// over the chosen range, on the marked coordinate system (made when there is
// none), as one undo step.
#pragma once

#include "compute/coordinates/graph_dialogs.h"

namespace trellion {

struct GObj;

// A ParametricCartesianCurvePlot ((x, y) = (first, second)) or, for a polar
// curve, a ParametricPolarCurvePlot ((r, θ) = (first, second)) over
// [curve.from, curve.to]; null when it cannot be made.
GObj* plotParametricCurve(const PlotCurveRecord& curve);

}  // namespace trellion
