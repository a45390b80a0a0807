/*
 * Holds the rules that the Graph commands and their dialogs share: the constraint of a plotted
 * point, the switch between rectangular and polar entries, the wording and testing of a path's
 * domain, and the order of a curve's range. The installed dialogs and the last accepted curve
 * range live in the shared compute state, which prepareParametricCurve reads before the dialog and
 * updates after it.
 */
#include "compute/coordinates/graph_commands.h"

#include <cmath>
#include <numbers>

#include "compute/compute_state.h"
#include "core/alerts/alerts.h"
#include "core/math_constants.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// A one-ended path has a number at its low end and infinity at the high one; shapes without ends
// get infinity signs at both, whatever the range holds.
MfsNode* endText(PathShape shape, bool low, double end) {
    const bool numeric = shape == kTwoEndedPath || (shape == kOneEndedPath && low);
    if (!numeric) {
        return newMfsText(low ? std::u16string_view(u"-\u221E") : std::u16string_view(u"\u221E"));
    }
    return newValueMfs(end, plotValueEndDecimals(end), true);
}

bool isFunction(const GObj* obj) {
    return genusIsA(obj->genus, genus::Function);
}

bool sketchShowsFunction(const Sketch* sketch) {
    for (const GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (isFunction(obj) && obj->hidden == kShown && obj->defined) {
            return true;
        }
    }
    return false;
}

}  // namespace

void setGraphDialogs(GraphDialogs* dialogs) {
    computeState().graphDialogs = dialogs;
}

GraphDialogs* graphDialogs() {
    return computeState().graphDialogs;
}

ConstraintId plottedPointConstraint(bool polar, bool firstMeasured, bool secondMeasured) {
    // Polar adds 4, a measured first value 2 and a measured second 1, so the eight constraints
    // must stay consecutive in this order. Polar with a measured r and a typed θ gives 4 + 2 = 6;
    // computePlottedPoint splits the same bits again.
    const int index = 4 * (polar ? 1 : 0) + 2 * (firstMeasured ? 1 : 0) + (secondMeasured ? 1 : 0);
    return static_cast<ConstraintId>(constraint::PlotFixedXFixedY + index);
}

void initPlotPointsRecord(PlotPointsRecord& record, bool polar, int angleUnit) {
    record = PlotPointsRecord{};
    record.polar = polar;
    record.previousPolar = polar;
    record.first.fixed = 1;
    record.second.fixed = !polar ? 1 : angleUnit == kRadians ? kQuarterPi : 45;
}

// Only the fixed values are converted; picked objects stay in their entries. Asking for the
// current form changes nothing, so a repeated call cannot convert twice.
void switchPlotPointsForm(PlotPointsRecord& record, bool polar, int angleUnit) {
    if (polar == record.polar) {
        return;
    }
    const double perRadian = angleUnit == kRadians ? 1 : kDegreesPerRadian;
    const double a = record.first.fixed;
    const double b = record.second.fixed;
    if (polar) {
        double theta = std::atan2(b, a);
        // atan2 answers from -π to π, so a negative angle gains a whole turn: x = 1, y = -1 gives
        // -45°, kept as 315.
        if (theta < 0) {
            theta += 2 * std::numbers::pi;
        }
        record.first.fixed = std::sqrt(a * a + b * b);
        record.second.fixed = theta * perRadian;
    } else {
        const double theta = b / perRadian;
        record.first.fixed = a * std::cos(theta);
        record.second.fixed = a * std::sin(theta);
    }
    record.previousPolar = record.polar;
    record.polar = polar;
}

int plotValueEndDecimals(double end) {
    const double magnitude = std::fabs(end);
    if (magnitude == 0 || (magnitude >= 1 && magnitude <= 1000)) {
        return 1;
    }
    if (magnitude > 1000) {
        return 0;
    }
    int decimals = 1;
    // Each bound the magnitude lies under adds a decimal: 0.05 is below 1 and 0.1 but not 0.01, so
    // it gets 3.
    for (double bound = 1; magnitude < bound && decimals < 6; bound /= 10) {
        ++decimals;
    }
    return decimals;
}

bool plotValueOutsideDomain(bool usable, double value, PathShape shape,
                            const ParameterRange& range) {
    if (!usable || std::isinf(value) || std::isnan(value)) {
        return true;
    }
    if (shape == kClosedPath || shape == kEndlessPath) {
        return false;
    }
    // The high bound counts only for a two-ended path.
    return value < range.low || (shape == kTwoEndedPath && value > range.high);
}

bool plotValueDomainTexts(GObj* path, MfsNode** low, MfsNode** high) {
    *low = nullptr;
    *high = nullptr;
    const PathMethods* methods = path != nullptr ? pathMethodsOf(path) : nullptr;
    if (methods == nullptr || methods->pathShape == nullptr) {
        return false;
    }
    const PathShape shape = methods->pathShape(path);
    ParameterRange range;
    DPoint ignored{};
    if (methods->pointAtFraction != nullptr) {
        methods->pointAtFraction(path, nullptr, ignored, &range);
    }
    *low = endText(shape, true, range.low);
    *high = endText(shape, false, range.high);
    if (*low == nullptr || *high == nullptr) {
        // One end may exist when the other failed, so both are freed and the caller never gets
        // half a pair.
        freeMfsTree(*low);
        freeMfsTree(*high);
        *low = nullptr;
        *high = nullptr;
        return false;
    }
    return true;
}

bool normalizeCurveRange(double& from, double& to) {
    if (from > to) {
        std::swap(from, to);
    }
    return from != to;
}

}  // namespace trellion

namespace trellion {

bool prepareParametricCurve(PlotCurveRecord* curve) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || !sketchShowsFunction(sketch)) {
        alertError(kResultNoFunctionToPlot, 0);
        return false;
    }
    PlotCurveRecord record;
    // Newest first: the selection chain runs from the latest selected.
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        if (!isFunction(obj)) {
            continue;
        }
        // The latest selected function becomes first and the one before it second; with fewer
        // selected, the dialog opens with null entries.
        if (record.first == nullptr) {
            record.first = obj;
        } else {
            record.second = obj;
            break;
        }
    }
    ComputeState& state = computeState();
    record.from = state.curveFrom;
    record.to = state.curveTo;
    GraphDialogs* dialogs = graphDialogs();
    if (dialogs == nullptr || !dialogs->plotCurve(record) ||
        !normalizeCurveRange(record.from, record.to)) {
        return false;
    }
    // Reached only after OK with a non-empty range, so Cancel leaves the remembered range alone;
    // what is kept is already in ascending order.
    state.curveFrom = record.from;
    state.curveTo = record.to;
    *curve = record;
    return true;
}

}  // namespace trellion
