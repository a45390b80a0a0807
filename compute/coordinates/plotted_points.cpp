/*
 * Computes where plotted points lie, in a coordinate system or along a path, and tells why a point
 * on a path has no place. installPlottedPoints ties the constraints to their computes and the
 * reason lookup to the object texts. The path computes and the lookup share placeOnPath, so both
 * judge a value alike. A compute that fails marks the point undefined and leaves its last location
 * untouched.
 */
#include "compute/coordinates/plotted_points.h"

#include <cmath>

#include "compute/calculations/expression_object.h"
#include "core/memory/list_arena.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/constraints/constraint_functions.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/points/point_geometry.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

// A value a point can be plotted at: defined and neither infinity.
bool usableValue(const GObj* source, double* value) {
    // The order matters: the infinity and NaN tests read the number that valueObjectValue has just
    // written.
    return source != nullptr && valueObjectValue(source, value) && !std::isinf(*value) &&
           !std::isnan(*value);
}

// The status of the path's point at the value (on, off, out of range).
int placeOnPath(GObj* path, double value, DPoint* point) {
    const PathMethods* methods = path != nullptr ? pathMethodsOf(path) : nullptr;
    // A missing or undefined path, or one without this method, counts as off the path, so callers
    // need no checks of their own.
    if (methods == nullptr || methods->pointAtFraction == nullptr || !path->defined) {
        return kFractionOffPath;
    }
    return methods->pointAtFraction(path, &value, *point, nullptr);
}

void plotOnPath(GObj* point, GObj* path, double value) {
    // Placement works on a copy, so a failed attempt does not move the point.
    DPoint location = pointData(point).location;
    point->defined = placeOnPath(path, value, &location) == kFractionOnPath ? 1 : 0;
    if (point->defined) {
        pointData(point).location = location;
        refreshPointBox(point);
    }
}

void computePlotValueOnPath(GObj* point, GObj* const* parents) {
    double value = 0;
    if (!usableValue(parents[0], &value)) {
        point->defined = 0;
        return;
    }
    plotOnPath(point, parents[1], value);
}

}  // namespace

// Applies the tests of computePlotValueOnPath to a throwaway point, so a caller can ask beforehand
// without changing any object.
bool valuePlottableOnPath(GObj* value, GObj* path) {
    double at = 0;
    DPoint point{};
    return usableValue(value, &at) && placeOnPath(path, at, &point) == kFractionOnPath;
}

namespace {

void computePlotFixedValueOnPath(GObj* point, GObj* const* parents) {
    plotOnPath(point, parents[0], transformExtraValue(point->constructionData, 0));
}

// Plotted points take their first value (x or ρ) and their second (y or θ)
// each from the next measured parent or the next stored value; the
// coordinate system comes last.
void computePlottedPoint(GObj* point, GObj* const* parents) {
    // Undoes the sum made by plottedPointConstraint. Index 5 is 4 + 1, polar with a measured θ: r
    // comes from data slot 0, θ from parents[0] and the system from parents[1].
    const int index = point->constraint - constraint::PlotFixedXFixedY;
    const bool polar = (index & 4) != 0;
    const bool measured[2] = {(index & 2) != 0, (index & 1) != 0};
    double values[2] = {0, 0};
    // Measured and stored values are counted apart, because each list holds only its own kind
    // without gaps.
    int parent = 0;
    int stored = 0;
    for (int i = 0; i < 2; ++i) {
        if (!measured[i]) {
            values[i] = transformExtraValue(point->constructionData, stored++);
            continue;
        }
        if (!usableValue(parents[parent++], &values[i])) {
            point->defined = 0;
            return;
        }
        // A measured angle reads in the sketch's angle unit; a stored one is in radians.
        if (polar && i == 1) {
            values[i] = angleFromDisplayUnit(displayUnits().angleUnit, values[i]);
        }
    }
    // The count now equals the number of measured values, which is the index of the system behind
    // them.
    GObj* system = parents[parent];
    if (system == nullptr || !system->defined) {
        point->defined = 0;
        return;
    }
    const CoordSysData& frame = coordSysData(system);
    const DPoint at = polar ? plotPolar(frame.origin, frame.xUnit, frame.yUnit, values[0], values[1])
                            : plotCartesian(frame.origin, frame.xUnit, frame.yUnit, values[0],
                                            values[1]);
    // Stored values skip usableValue, and large ones can overflow in the product with the units,
    // so the finished position is tested as well.
    point->defined = std::isfinite(at.x) && std::isfinite(at.y) ? 1 : 0;
    if (point->defined) {
        pointData(point).location = at;
        refreshPointBox(point);
    }
}

}  // namespace

std::int32_t plottedPointReasonOf(const GObj* point) {
    double value = 0;
    GObj* path = nullptr;
    if (point->constraint == constraint::PlotValueOnPath) {
        if (!usableValue(listPointer<GObj>(point->parents, 0), &value)) {
            // False marks the value itself as the cause, so the path is not looked at.
            return plottedPointReason(false, kFractionOffPath);
        }
        path = listPointer<GObj>(point->parents, 1);
    } else if (point->constraint == constraint::PlotFixedValueOnPath) {
        value = transformExtraValue(point->constructionData, 0);
        path = listPointer<GObj>(point->parents, 0);
    } else {
        // Points plotted in a coordinate system get no reason.
        return 0;
    }
    DPoint ignored{};
    return plottedPointReason(true, placeOnPath(path, value, &ignored));
}

void installPlottedPoints() {
    // The loop counts through the constraint numbers, so the eight must stay consecutive between
    // these two ends.
    for (int c = constraint::PlotFixedXFixedY; c <= constraint::PlotMarkedRhoMarkedTheta; ++c) {
        setConstraintCompute(static_cast<ConstraintId>(c), computePlottedPoint);
    }
    setConstraintCompute(constraint::PlotValueOnPath, computePlotValueOnPath);
    setConstraintCompute(constraint::PlotFixedValueOnPath, computePlotFixedValueOnPath);
    // The current services are fetched, one member is set and the whole is put back, which keeps
    // the entries installed by others.
    ObjectTextServices text = objectTextServices();
    text.plottedPointReason = plottedPointReasonOf;
    setObjectTextServices(text);
}

}  // namespace trellion
