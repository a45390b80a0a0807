/*
 * Turns a filled curve record into a curve object in one undo step. plotParametricCurve finds the
 * coordinate system, pairs it with the record in a CurveRequest and passes that as the context of
 * makeCurve, which builds the parent list and the sampling settings.
 */
#include "compute/coordinates/parametric_curve_plot.h"

#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

struct CurveRequest {
    const PlotCurveRecord* curve;
    GObj* system;
};

GObj* makeCurve(int, void* context, std::int16_t* status) {
    const auto& request = *static_cast<CurveRequest*>(context);
    const PlotCurveRecord& curve = *request.curve;
    // The parents are the first function, the second and the system, in that order; a failed
    // append frees the list built so far and makes nothing.
    ListRef parents = 0;
    for (GObj* parent : {curve.first, curve.second, request.system}) {
        if (listAppendPointer(&parents, parent) == 0) {
            freeList(&parents);
            return nullptr;
        }
    }
    SamplerSettings settings;
    // The curve's range is stored as the sampler's domain, not as parents.
    settings.domainMin = curve.from;
    settings.domainMax = curve.to;
    settings.sampleCount = globalPreferences().plotSamples;
    const ConstraintId construction = curve.polar ? constraint::ParametricPolarCurvePlot
                                                  : constraint::ParametricCartesianCurvePlot;
    return newGObjOfConstraint(kShown, parents, construction, &settings, 0, true, false, status);
}

}  // namespace

GObj* plotParametricCurve(const PlotCurveRecord& curve) {
    if (curve.first == nullptr || curve.second == nullptr) {
        return nullptr;
    }
    bool made = false;
    GObj* system = chooseCoordSys({}, true, &made, false);
    if (system == nullptr) {
        return nullptr;
    }
    CurveRequest request{&curve, system};
    return makeGObjsWithUndo(1, true, false, makeCurve, unmakeGObj, &request, -1);
}

}  // namespace trellion
