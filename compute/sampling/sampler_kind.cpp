/*
 * Fills in the data of a new or copied sampler and answers the sketch's questions about it: layer,
 * opacity, colour, label place, hits. installSamplers has to run first, since it puts these
 * functions in the kind table and ties each constraint it lists to its compute function. After
 * that, setupSampler builds one object's data in steps that lean on each other: settings, traced
 * kind and shape class, domain, sample count, record stride, layer, and last the sample array. Hit
 * tests send traced points to the point-sample functions and other shapes to the operations row of
 * their shape class. The domain functions also serve later work through the shared compute state,
 * which remembers the last parametric locus domain per driver type.
 */
#include "compute/sampling/sampler_kind.h"

#include <algorithm>
#include <cmath>

#include "compute/calculations/expression_object.h"
#include "compute/compute_state.h"
#include "compute/sampling/edits/domain_undo.h"
#include "compute/sampling/edits/sampler_click.h"
#include "compute/sampling/function_plot_caption.h"
#include "compute/sampling/point_samples.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sample_runs/plot_sampling.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/sampler_settings.h"
#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/default_kind_methods.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::int32_t kPictureLayer = 1;
constexpr std::int32_t kInteriorLayer = 2;
constexpr std::int32_t kPointsLayer = 10;
constexpr std::int32_t kCurveLayer = 5;
constexpr std::int32_t kPlotColourClass = 4;
constexpr std::int32_t kPointLocusColourClass = 5;
constexpr std::int32_t kOtherSamplerColourClass = 15;
// Runs backwards, from 10 down to -10. Its span of -20 is finite and not zero, so hasSampleDomain
// still accepts it.
constexpr ParameterRange kNoPlotWindow{10, -10};

GObj* parentAt(const GObj* obj, int index) {
    return listPointer<GObj>(obj->parents, index);
}

// One record of the traced kind's shape class, with the driver's parameter
// for a traced point.
std::int32_t shapeRecordStride(std::int32_t shapeClass, const GObj* traced) {
    // A shape class without a row, or whose row gives no stride, falls back to the 32 bytes of a
    // curve sample.
    const ShapeOps* row = shapeOpsRow(shapeClass);
    if (row == nullptr || row->recordStride == nullptr) {
        return kCurveSampleStride;
    }
    return static_cast<std::int32_t>(row->recordStride(traced, 1));
}

// Reads data.shapeClass, so the shape class must be settled before the call. Plots return early
// because their count does not depend on a traced object.
std::int32_t defaultSampleCount(const GObj* sampler) {
    const SamplerData& data = samplerData(sampler);
    const PreferencesRecord& prefs = globalPreferences();
    if (isPlotConstruction(sampler->constraint)) {
        return prefs.plotSamples;
    }
    const GObj* traced = parentAt(sampler, 0);
    const GenusId tracedGenus = traced != nullptr ? traced->genus : 0;
    if (data.shapeClass == kShapePoint) {
        return genusIsA(tracedGenus, genus::FunctionPlot) ? prefs.plotSamples
                                                          : prefs.locusSamples;
    }
    const ShapeOps* row = shapeOpsRow(data.shapeClass);
    return shapeClassSampleCount(data.shapeClass, prefs.locusSamples,
                                 row != nullptr && genusIsA(tracedGenus, row->interiorGenus));
}

// Writes endKind only when the path has a pathShape function; otherwise the caller's value stands.
// With full set, the range comes from keepParameterInRange and no view is involved; without it, or
// when the path lacks that function, parameterRange is asked with the visible rectangle. A path
// that offers neither gives 0 to 1.
ParameterRange driverPathDomain(GObj* path, bool full, std::int32_t* endKind) {
    const PathMethods* methods = path != nullptr ? pathMethodsOf(path) : nullptr;
    if (methods == nullptr) {
        return ParameterRange{0, 1};
    }
    if (methods->pathShape != nullptr) {
        *endKind = methods->pathShape(path);
    }
    if (full && methods->keepParameterInRange != nullptr) {
        return methods->keepParameterInRange(path, nullptr);
    }
    return methods->parameterRange != nullptr ? methods->parameterRange(path, currentVisibleRect())
                                              : ParameterRange{0, 1};
}

// With hasSource set, the domain, end kind and driver flags already copied into data.settings are
// kept; only values that follow from the traced object are worked out again. A missing traced
// object is treated as a point.
void setUpTraced(GObj* sampler, SamplerData& data, bool hasSource) {
    GObj* traced = parentAt(sampler, 0);
    data.hasColorSuffix = traced != nullptr && traced->constraint == constraint::ColorizeUnivariate;
    data.tracedKind = traced != nullptr ? traced->kind : kind::Point;
    data.shapeClass = kindClass(data.tracedKind).shapeClass;
    data.settings.plotForm = kPlotNotAFunction;
    if (!hasSource) {
        if (sampler->constraint == constraint::ParametricLocus) {
            const GObj* parameter = parentAt(sampler, 1);
            const GenusId g = parameter != nullptr ? parameter->genus : 0;
            // Both driver flags must be set before newParametricLocusDomain, which picks the
            // remembered domain by them.
            data.settings.distanceDriver = genusIsA(g, genus::DistanceParameter) ? 1 : 0;
            data.settings.angleDriver = genusIsA(g, genus::AngleParameter) ? 1 : 0;
            const ParameterRange domain = newParametricLocusDomain(data.settings);
            data.settings.domainMin = domain.low;
            data.settings.domainMax = domain.high;
            data.settings.endKind = kSamplerBothEndsFree;
        } else {
            const ParameterRange domain =
                driverPathDomain(parentAt(sampler, 1), false, &data.settings.endKind);
            data.settings.domainMin = domain.low;
            data.settings.domainMax = domain.high;
        }
    }
    // Applies to copied settings too: only a traced point leaves the ends draggable.
    if (data.tracedKind != kind::Point) {
        data.settings.endsDraggable = 0;
    }
    // A locus of a curve is drawn as that curve is, dots or line, whatever the copied settings
    // said.
    if (traced != nullptr && traced->kind == kind::Sampler &&
        samplerData(traced).tracedKind == kind::Point) {
        data.settings.drawAsPoints = samplerData(traced).settings.drawAsPoints;
    }
}

std::int32_t samplerLayerOf(const GObj* obj) {
    return samplerData(obj).samplerLayer;
}

// A locus is as opaque as what it traces. Since this function is also the sampler kind's
// defaultOpacity, a locus of a locus asks again one level down until it reaches an object of
// another kind.
float samplerOpacity(const GObj* obj) {
    const std::int32_t c = obj->constraint;
    const GObj* traced = parentAt(obj, 0);
    if ((c == constraint::GeomLocus || c == constraint::ParametricLocus ||
         c == constraint::CustomTransformedPath) &&
        traced != nullptr && kindClass(traced->kind).defaultOpacity != nullptr) {
        return kindClass(traced->kind).defaultOpacity(traced);
    }
    return 1.0f;
}

// Null is accepted and gets the plots' colour class.
int samplerColourClass(const GObj* obj) {
    if (obj == nullptr || genusIsA(obj->genus, genus::FunctionPlot) ||
        genusIsA(obj->genus, genus::ParametricPlot)) {
        return kPlotColourClass;
    }
    return genusIsA(obj->genus, genus::PointLocus) ? kPointLocusColourClass
                                                   : kOtherSamplerColourClass;
}

// Curves anchor their labels along the curve through the path protocol;
// families of shapes, and curves while no path operations are installed,
// on their box.
bool samplerLabelAnchor(GObj* obj, int placement, Point16& out) {
    // pathMethodsOf is asked only for curves, so a family of shapes goes straight to the box
    // anchor. All three path functions must be present before pathLabelAnchor is used.
    const PathMethods* methods = isCurveSampler(obj) ? pathMethodsOf(obj) : nullptr;
    if (methods != nullptr && methods->pointAtParameter != nullptr &&
        methods->parameterRange != nullptr && methods->randomPointOnPath != nullptr) {
        return pathLabelAnchor(obj, placement, out);
    }
    return defaultLabelAnchor(obj, placement, out);
}

// The records a sampler of a traced shape was last drawn from, else its own.
SampleSpan shapeSamplesOf(const GObj* sampler) {
    if (const SampleSpan* drawn = drawnSamplesOf(sampler)) {
        return *drawn;
    }
    const SamplerData& data = samplerData(sampler);
    // The span borrows the sampler's own array, so it must not be kept past freeSamplerData or a
    // new setup.
    return SampleSpan{data.samples, data.settings.sampleCount, data.sampleStride,
                      data.hasColorSuffix != 0, parentAt(sampler, 0)};
}

bool samplerHitTest(Point16 press, GObj* sampler) {
    const SamplerData& data = samplerData(sampler);
    if (data.shapeClass == kShapePoint) {
        return pointSamplesHitTest(press, sampler);
    }
    const ShapeOps* row = shapeOpsRow(data.shapeClass);
    const SampleSpan samples = shapeSamplesOf(sampler);
    // Answers no when anything needed is absent: the sampler is undefined, its class has no row or
    // no hit test, or there is no array, as after a setup in kSketchReadingTool mode. The null
    // checks must stay ahead of the call through row.
    return sampler->defined && samples.records != nullptr && row != nullptr &&
           row->hitTest != nullptr &&
           row->hitTest(sampler, samples, press, pickToleranceInSketch());
}

bool samplerMeetsRect(const Rect16& rect, GObj* sampler) {
    const SamplerData& data = samplerData(sampler);
    if (data.shapeClass == kShapePoint) {
        return pointSamplesMeetRect(rect, sampler);
    }
    const ShapeOps* row = shapeOpsRow(data.shapeClass);
    const SampleSpan samples = shapeSamplesOf(sampler);
    // Same guards as in samplerHitTest, with the class's marquee test in place of its hit test.
    return sampler->defined && samples.records != nullptr && row != nullptr &&
           row->marqueeTest != nullptr && row->marqueeTest(sampler, samples, rect);
}

// Samples are recomputed whenever a document is opened, so a sampler keeps
// no records besides its settings: the hook is there to say so.
VqdErrTag samplerWriteHook(GObj*, KindWriteCall&) {
    return 0;
}

}  // namespace

bool isSampler(const GObj* obj) {
    return obj != nullptr && obj->kind == kind::Sampler;
}

bool isPlotConstruction(std::int32_t c) {
    return c == constraint::FunctionPlot || c == constraint::ParametricCartesianCurvePlot ||
           c == constraint::ParametricPolarCurvePlot;
}

// The kind is checked first because samplerData reads the bytes as SamplerData without checking.
// The answer holds only once setupSampler has set tracedKind.
bool isCurveSampler(const GObj* obj) {
    return isSampler(obj) && samplerData(obj).tracedKind == kind::Point;
}

bool hasSampleDomain(const SamplerSettings& settings) {
    // One subtraction covers every case: an infinite or NaN end makes the span not finite, and so
    // do finite ends so far apart that it overflows. A reversed domain passes.
    const double span = settings.domainMax - settings.domainMin;
    return std::isfinite(span) && span != 0.0;
}

std::optional<double> normalizeDomainValue(const GObj* sampler, double t) {
    const SamplerSettings& settings = samplerData(sampler).settings;
    if (!hasSampleDomain(settings)) {
        return std::nullopt;
    }
    // Not clamped: on a domain of 0 to 4, t = 1 gives 0.25 and t = 5 gives 1.25. On a reversed
    // domain of 10 to -10, t = 5 gives -5 / -20 = 0.25.
    return (t - settings.domainMin) / (settings.domainMax - settings.domainMin);
}

// Also stores the form in the sampler's settings, so a call changes the sampler and is no mere
// query. An angle domain needs neither axes nor a view and is settled before they are looked at.
ParameterRange driverDomain(GObj* sampler, std::int32_t form) {
    SamplerData& data = samplerData(sampler);
    data.settings.plotForm = form;
    if (form == kPlotROfTheta) {
        return ParameterRange{0, kTwoPi};
    }
    GObj* system = parentAt(sampler, 1);
    const Rect16* visible = currentVisibleRect();
    // A sketch that no view shows has an empty window.
    if (system == nullptr || !system->defined || system->kind != kind::CoordSys ||
        visible == nullptr || visible->right <= visible->left ||
        visible->bottom <= visible->top) {
        return kNoPlotWindow;
    }
    const CoordSysData& axes = coordSysData(system);
    switch (form) {
        // Pixels grow downwards and y grows upwards, hence the minus signs. With the origin at
        // 200, 50 pixels to a unit and a view from 0 to 400, the range is 4 to -4: the top edge
        // comes first, so it runs backwards.
        case kPlotXOfY:
            return ParameterRange{-(visible->top - axes.origin.y) / axes.yUnit,
                                  -(visible->bottom - axes.origin.y) / axes.yUnit};
        // A radius starts at 0 and reaches the view's right edge. When the origin lies beyond that
        // edge, half the view's width is used instead: with a view from 0 to 400, the origin at
        // 500 and 50 pixels to a unit, the edge is at -2, so the range becomes 0 to 4.
        case kPlotThetaOfR: {
            const double right = (visible->right - axes.origin.x) / axes.xUnit;
            if (right >= 0) {
                return ParameterRange{0, right};
            }
            return ParameterRange{0, ((visible->right - visible->left) >> 1) / axes.xUnit};
        }
        default:
            return ParameterRange{(visible->left - axes.origin.x) / axes.xUnit,
                                  (visible->right - axes.origin.x) / axes.xUnit};
    }
}

// Slot 0 of lastLocusDomains serves plain parameters, 1 angles and 2 distances; the angle flag
// wins if both are set. rememberLocusDomain uses the same numbering, so the two must change
// together.
ParameterRange newParametricLocusDomain(const SamplerSettings& settings) {
    const int driver = settings.angleDriver ? 1 : (settings.distanceDriver ? 2 : 0);
    const ParameterRange remembered =
        computeState().lastLocusDomains[static_cast<std::size_t>(driver)];
    // Both ends at -1 mark an empty slot. A domain with just one end at -1, such as -1 to 3, is
    // still taken as remembered.
    if (remembered.low != -1 || remembered.high != -1) {
        return remembered;
    }
    // With nothing remembered, the domain is one display unit long in pixels, or 100 when
    // lengthUnit is 0.
    const DisplayUnits& units = displayUnits();
    const double unit = units.lengthUnit == 0
                            ? 100.0
                            : units.pixelsPerUnit[static_cast<std::size_t>(units.lengthUnit)];
    return ParameterRange{0, unit};
}

void rememberLocusDomain(const GObj* sampler) {
    const SamplerSettings& settings = samplerData(sampler).settings;
    const int driver = settings.angleDriver ? 1 : (settings.distanceDriver ? 2 : 0);
    ParameterRange domain{settings.domainMin, settings.domainMax};
    if (driver == 2) {
        SamplerSettings fresh;
        fresh.distanceDriver = 1;
        // The slot is emptied first so that newParametricLocusDomain returns the default and not
        // the older remembered domain. If the sampler's domain equals that default, the slot stays
        // empty, and later distance loci go on following the length unit; otherwise the domain is
        // stored below.
        computeState().lastLocusDomains[2] = ParameterRange{-1, -1};
        if (domain == newParametricLocusDomain(fresh)) {
            return;
        }
    }
    computeState().lastLocusDomains[static_cast<std::size_t>(driver)] = domain;
}

std::int32_t computeSamplerLayer(const GObj* sampler) {
    if (sampler->constraint == constraint::CustomTransformedPicture_C) {
        return kPictureLayer;
    }
    const GObj* traced = parentAt(sampler, 0);
    if (traced == nullptr) {
        return kCurveLayer;
    }
    switch (traced->kind) {
        case kind::Sampler:
            // Takes the layer the traced sampler already holds, so that one must be set up first.
            // Nested loci thus end up on the layer of the innermost.
            return samplerData(traced).samplerLayer;
        case kind::Expression:
            // Depends on drawAsPoints, so the settings must be in place before the call, and a
            // layer stored earlier does not follow a later change of that setting.
            return samplerData(sampler).settings.drawAsPoints ? kPointsLayer : kCurveLayer;
        case kind::CircleInterior:
            return kInteriorLayer;
        default:
            return gobjLayer(traced);
    }
}

// The source is null for a new sampler or points to a SamplerSettings to copy. False is returned
// only when the sample array could not be allocated; a null sampler counts as success.
bool setupSampler(GObj* sampler, void* source) {
    if (sampler == nullptr) {
        return true;
    }
    SamplerData& data = samplerData(sampler);
    // Clears the whole record, samples pointer included, without freeing anything, so an array
    // still held here must be released beforehand.
    data = SamplerData{};
    const auto* settings = static_cast<const SamplerSettings*>(source);
    if (settings != nullptr) {
        data.settings = *settings;
    } else {
        data.settings.drawAsPoints = 0;
        data.settings.angleDriver = 0;
        data.settings.distanceDriver = 0;
        data.settings.endsDraggable = 1;
    }
    const std::int32_t c = sampler->constraint;
    const Sketch* sketch = currentSketch();
    const std::int32_t mode = sketch != nullptr ? sketch->mode : kSketchPage;
    if (c == constraint::FunctionPlot) {
        GObj* function = parentAt(sampler, 0);
        const std::int32_t form =
            function != nullptr && function->kind == kind::Expression
                ? expressionData(function).tokens.form
                : kPlotYOfX;
        // Set here because driverDomain, which also stores the form, is skipped when a copied
        // domain is kept.
        data.settings.plotForm = form;
        // Copied settings keep their domain, except when a tool is being applied: the plot then
        // takes the range of the current window. A plot of r by angle keeps its copied domain even
        // then, as it does not depend on the window.
        if (settings == nullptr || (mode == kSketchApplyingTool && form != kPlotROfTheta)) {
            const ParameterRange domain = driverDomain(sampler, form);
            data.settings.domainMin = domain.low;
            data.settings.domainMax = domain.high;
        }
        data.settings.endKind = kSamplerBothEndsFree;
        data.tracedKind = kind::Point;
        data.shapeClass = kShapePoint;
    } else if (isPlotConstruction(c)) {
        // No domain is worked out for parametric plots: it is the copied one, or 0 to 1 from the
        // defaults of SamplerSettings.
        data.settings.plotForm = kPlotNotAFunction;
        data.settings.endKind = kSamplerBothEndsFree;
        data.tracedKind = kind::Point;
        data.shapeClass = kShapePoint;
    } else {
        setUpTraced(sampler, data, settings != nullptr);
        // Must follow setUpTraced, whose traced kind, shape class and colour flag it replaces, and
        // come before the count and stride, which are worked out from them.
        if (c == constraint::CustomTransformedPicture_C) {
            // The samples are the cells of the picture's mesh.
            data.tracedKind = kind::Picture;
            data.shapeClass = kShapePictureMesh;
            data.hasColorSuffix = 0;
        }
        // The copied domain and end kind give way to those of the driver path as it is now. A
        // ParametricLocus is left out, since its domain belongs to its own settings and not to a
        // path.
        if (settings != nullptr && (mode == kSketchReadingPage || mode == kSketchApplyingTool) &&
            (c == constraint::GeomLocus || c == constraint::CustomTransformedPath)) {
            const ParameterRange full =
                driverPathDomain(parentAt(sampler, 1), true, &data.settings.endKind);
            data.settings.domainMin = full.low;
            data.settings.domainMax = full.high;
        }
    }
    std::int32_t count = data.settings.sampleCount;
    // Applying a tool drops the copied count in favour of the preferences; other copies keep
    // theirs, subject to the bounds below.
    if (settings == nullptr || mode == kSketchApplyingTool) {
        count = defaultSampleCount(sampler);
    }
    data.settings.sampleCount =
        boundSampleCount(count, samplerSampleMinimum(sampler), maximumSampleCount());
    // Colour bytes, where used, lengthen every record. The sum has to fit in 16 bits, because
    // sampleAt steps through the array by this stride.
    data.sampleStride = static_cast<std::int16_t>(
        shapeRecordStride(data.shapeClass, parentAt(sampler, 0)) +
        (data.hasColorSuffix ? kSampleColourBytes : 0));
    data.samplerLayer = computeSamplerLayer(sampler);
    // Settings, count, stride and layer are complete at this point, but samples stays null, so
    // code that reads records has to check for that.
    if (mode == kSketchReadingTool) {
        return true;
    }
    data.samples = allocSampleArray(data.settings.sampleCount, data.sampleStride, false);
    return data.samples != nullptr;
}

// Constraints other than GeomLocus answer 0 without looking at the new parent.
int samplerParentChange(const GObj* sampler, const GObj* newTraced) {
    if (sampler->constraint != constraint::GeomLocus) return 0;
    return shapeClassParentChange(samplerData(sampler).shapeClass, newTraced);
}

void freeSamplerData(GObj* sampler) {
    // The drawn span goes first, because shapeSamplesOf prefers it to the sampler's own array and
    // would go on handing it out.
    forgetDrawnSamples(sampler);
    SamplerData& data = samplerData(sampler);
    freeSampleArray(data.samples);
    data.samples = nullptr;
}

void installSamplers() {
    KindClass& c = kindClassForSetup(kind::Sampler);
    c.recordSize = sizeof(GObj) + sizeof(SamplerData);
    c.initData = setupSampler;
    c.freeData = freeSamplerData;
    c.streamData = streamSamplerSettings;
    c.writeHook = samplerWriteHook;
    c.defaultOpacity = samplerOpacity;
    c.colourClass = samplerColourClass;
    c.labelAnchor = samplerLabelAnchor;
    c.clickTracker = samplerClickTracker;
    // Only the traced object (parent 0) is held to the sampler's shape class.
    c.parentChange = [](const GObj* obj, int position, const GObj* parent) {
        return position == 0 ? samplerParentChange(obj, parent) : 0;
    };
    c.isPath = PathAnswer{0, isCurveSampler};
    c.hitTest = samplerHitTest;
    c.meetsRect = samplerMeetsRect;
    modelServices().samplerLayer = samplerLayerOf;
    modelServices().changeWorkStopped = samplingWorkStoppedAtLastLook;
    modelServices().stopChangeWork = stopSamplingWork;
    // Captions and names of function plots read the plot's form.
    ObjectTextServices texts = objectTextServices();
    // Only this entry of the copied services is replaced before they are set again, so those
    // installed earlier stay. The kind is checked before samplerData is read, and samplers that
    // are not plots answer kNoForm.
    texts.plotForm = [](const GObj* obj) -> std::int32_t {
        if (!isSampler(obj) || !isPlotConstruction(obj->constraint)) return kNoForm;
        return samplerData(obj).settings.plotForm;
    };
    setObjectTextServices(texts);
    installLocusUndo();
    installFunctionPlotCaption();
    setConstraintCompute(constraint::FunctionPlot, sampleFunctionPlot);
    setConstraintCompute(constraint::ParametricCartesianCurvePlot, sampleFunctionPlot);
    setConstraintCompute(constraint::ParametricPolarCurvePlot, sampleFunctionPlot);
    setConstraintCompute(constraint::GeomLocus, sampleLocus);
    setConstraintCompute(constraint::ParametricLocus, sampleLocus);
    setConstraintCompute(constraint::CustomTransformedPath, sampleLocus);
    setConstraintCompute(constraint::CustomTransformedPoint, customTransformPoint);
}

}  // namespace trellion
