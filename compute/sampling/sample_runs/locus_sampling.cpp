/*
 * Samples a locus by moving its driver through the domain, recomputing the chain of parents that
 * depends on it and storing the traced object after each step. sampleLocus saves the driver, runs
 * the samples, joins them where they form a curve and restores the driver. samplePointAt does one
 * such step for a single value and in general leaves the driver moved, so its callers save and
 * restore around it. Nested samplers are skipped where the chain does not read them, and the
 * outermost run puts the others back from copies reached through `puttingBack`.
 */
#include "compute/sampling/sample_runs/locus_sampling.h"

#include <cstring>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_math.h"
#include "compute/measurements/measurement.h"
#include "compute/sampling/point_samples.h"
#include "compute/sampling/sample_runs/plot_sampling.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/sample_runs/sample_joining.h"
#include "compute/sampling/sampler_data.h"
#include "core/listeners.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/paths/path_methods.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// Listeners of a sampler are told this when its domain changes.
constexpr std::int32_t kDomainChanged = 6;
// The parent list has a fixed layout: the traced object at 0, the driver path at 1, the driving
// point at 2 and the chain to recompute from 3.
constexpr std::int32_t kDriverIndex = 2;
constexpr std::int32_t kChainFrom = 3;
// A parametric locus has no path, so its driving parameter stands at 1 and the chain starts at 2.
constexpr std::int32_t kParameterIndex = 1;
constexpr std::int32_t kParametricChainFrom = 2;

bool isParametricLocus(const GObj* sampler) {
    return sampler->constraint == constraint::ParametricLocus;
}

bool isPlot(const GObj* sampler) {
    return isPlotConstruction(sampler->constraint);
}

bool isSampledConstruction(std::int32_t c) {
    return isPlotConstruction(c) || c == constraint::GeomLocus ||
           c == constraint::ParametricLocus || c == constraint::CustomTransformedPicture_C ||
           c == constraint::CustomTransformedPath;
}

// The parent list copied out of the list arena: recomputing the chain may
// allocate lists, which moves the arena.
std::vector<GObj*> parentsOf(const GObj* obj) {
    std::vector<GObj*> out;
    for (GObj* p : listPointers<GObj>(obj->parents)) {
        out.push_back(p);
    }
    return out;
}

bool anyParentDefined(const GObj* obj) {
    for (GObj* p : listPointers<GObj>(obj->parents)) {
        if (p->defined) {
            return true;
        }
    }
    return false;
}

bool listsParent(const GObj* obj, const GObj* parent) {
    for (GObj* p : listPointers<GObj>(obj->parents)) {
        if (p == parent) {
            return true;
        }
    }
    return false;
}

// The path a point-on-path driver lies on, when it is the sampler's own
// driver path: its family, for the stored position.
int drivenFamilyOn(const GObj* driver, const GObj* path) {
    if (driver->constraint != constraint::PointOnPath || listPointer<GObj>(driver->parents, 0) != path) {
        // The callers test for family >= 0, so −1 covers a driver that is free, on another path or
        // on a path without a genus record.
        return -1;
    }
    const GenusRec* record = genusRecord(path->genus);
    return record != nullptr ? record->pathFamily : -1;
}

// The parameter holds its value in display units while the samples keep t in internal ones: with
// degrees as the unit, t = π/2 is set as 90. Only angle and distance drivers are converted.
double parameterDisplayValue(const GObj* sampler, double t) {
    const SamplerSettings& settings = samplerData(sampler).settings;
    if (settings.angleDriver) {
        return radiansToAngleUnit(t);
    }
    return settings.distanceDriver ? lengthToDisplayUnit(t) : t;
}

// Writes the value straight into the parameter and recomputes nothing; the caller has to recompute
// the chain afterwards. Both flags are raised so that an undefined parameter can still be sampled.
void setParameterForSampling(GObj* parameter, double value) {
    MeasureData& measure = expressionData(parameter).measure;
    measure.value = value;
    measure.valueDefined = 1;
    parameter->defined = 1;
}

// What one run carries from sample to sample; for a driven locus it reaches sampleLocusStep as the
// path's user pointer. In a parametric run the driver and its path stay null.
struct LocusRun {
    GObj* locus;
    std::vector<GObj*> parents;
    GObj* traced;
    GObj* driver;
    // The next record to fill. recordTraced alone advances it, so after the run it also tells how
    // many records were delivered.
    std::byte* writeAt;
    std::byte* end;
    std::int32_t chainFrom;
    // Set when another locus in the chain has the same driver; the driver's stored path position
    // then has to follow it at each step.
    bool reproject;
    // The driver's place along its path before a run that moves it there.
    PathPosition driverPlace;
    GObj* driverPath;
    Rect16 box;
    Rect16 secondBox;
};

// Takes one sample of the traced object. The driver must already be at t, since the chain is
// recomputed from it here before anything is stored.
void recordTraced(LocusRun& run, double t) {
    SamplerData& data = samplerData(run.locus);
    // A stopped run leaves the samples not taken undefined.
    if (run.writeAt >= run.end || !countSampleEvaluations()) {
        return;
    }
    recomputeSampleChain(run.parents.data(), static_cast<std::int32_t>(run.parents.size()),
                         run.traced, run.chainFrom);
    // Advances by the sampler's own stride, which can be larger than the record writePointSample
    // fills, for instance where a colour follows.
    std::byte* next = run.writeAt + data.sampleStride;
    const ShapeOps* row = shapeOpsRow(data.shapeClass);
    // Points have a fixed record. Other kinds use the writer their shape class returns from
    // beginSampling, and a class without one gets a zeroed record.
    if (data.tracedKind == kind::Point) {
        writePointSample(run.traced, t, run.writeAt);
    } else if (row != nullptr && row->beginSampling != nullptr) {
        row->beginSampling(run.traced, &data.shapeState, 1)(run.traced, run.writeAt,
                                                             &data.shapeState);
    } else {
        std::memset(run.writeAt, 0, static_cast<std::size_t>(data.sampleStride));
    }
    if (data.hasColorSuffix) {
        // The colour occupies the last bytes of the record, so it is placed from the end and does
        // not depend on the shape's own size.
        std::memcpy(next - kSampleColourBytes, &run.traced->color, sizeof(GObjColor));
    }
    run.writeAt = next;
    // An undefined object adds nothing; a run in which nothing was defined keeps the empty box.
    if (run.traced->defined) {
        unionRect(run.box, run.traced->screenBox);
    }
}

// Called by the driver path for each of its points. The location is set even off the path, with
// the driver undefined, so the step still takes up its record and the later ones keep their
// places.
int sampleLocusStep(void* user, double parameter, DPoint point, int onPath) {
    auto& run = *static_cast<LocusRun*>(user);
    pointData(run.driver).location = point;
    run.driver->defined = onPath ? 1 : 0;
    if (run.reproject) {
        const int family = drivenFamilyOn(run.driver, run.driverPath);
        const PathMethods* methods = pathMethodsOf(run.driverPath);
        // The path's methods were checked for null in sampleLocus before the run began.
        if (family >= 0 && methods->projectOntoPath != nullptr) {
            setPointPathPosition(run.driver, family,
                                 methods->projectOntoPath(run.driverPath, point).position);
        }
    }
    recordTraced(run, parameter);
    return 1;
}

// A driver on this very path outside the domain of a locus with a free end
// widens the domain to its parameter.
void widenDomainToDriver(GObj* locus, GObj* path, GObj* driver) {
    SamplerSettings& settings = samplerData(locus).settings;
    const PathMethods* methods = pathMethodsOf(path);
    // A fixed domain, an undefined driver or a driver that is not bound to this path leaves the
    // domain alone.
    if (!driver->defined || drivenFamilyOn(driver, path) < 0 || methods == nullptr ||
        methods->projectOntoPath == nullptr ||
        (settings.endKind != kSamplerEndFree && settings.endKind != kSamplerBothEndsFree)) {
        return;
    }
    const double t = methods->projectOntoPath(path, pointData(driver).location).parameter;
    bool changed = false;
    // One end moves at most: with the domain 0.2 to 0.6, a driver at 0.75 gives 0.2 to 0.75, and
    // one at 0.4 changes nothing.
    if (t < settings.domainMin) {
        settings.domainMin = t;
        changed = true;
    } else if (t > settings.domainMax) {
        settings.domainMax = t;
        changed = true;
    }
    if (changed) {
        if (locus->side != nullptr) {
            notifyListeners(kDomainChanged, &locus->side->listeners, locus);
        }
    }
}

bool chainLocusSharesDriver(const std::vector<GObj*>& parents, const GObj* driver,
                            std::size_t from) {
    for (std::size_t i = from; i < parents.size(); ++i) {
        const GObj* entry = parents[i];
        // Parametric loci and plots are left out because their parent lists do not hold a driving
        // point at that index.
        if (entry->kind == kind::Sampler && entry->constraint != constraint::ParametricLocus &&
            !isPlot(entry) && listPointer<GObj>(entry->parents, kDriverIndex) == driver) {
            return true;
        }
    }
    return false;
}

void sampleParametric(LocusRun& run) {
    const SamplerSettings& settings = samplerData(run.locus).settings;
    GObj* parameter = run.parents[kParameterIndex];
    const std::int32_t n = settings.sampleCount;
    // n samples span n − 1 steps: a domain of 0 to 1 with five samples advances by 0.25.
    const double step = (settings.domainMax - settings.domainMin) / (n - 1);
    // The step is converted once and added up beside t, which relies on the unit conversion being
    // a plain scaling with no offset.
    const double valueStep = parameterDisplayValue(run.locus, step);
    double t = settings.domainMin;
    double value = parameterDisplayValue(run.locus, t);
    for (std::int32_t i = 0; i < n && !samplingWorkStopped(); ++i) {
        // Adding steps gathers rounding error, so the last sample is set to the end of the domain
        // exactly.
        if (i == n - 1) {
            t = settings.domainMax;
            value = parameterDisplayValue(run.locus, t);
        }
        setParameterForSampling(parameter, value);
        recordTraced(run, t);
        t += step;
        value += valueStep;
    }
}

// A sampler the outermost sampling's chain samples again at each sample,
// as it stood before: the chain put back after the samples takes it from
// here instead of sampling it once more (which, for one holding others,
// would cost as much again as the outermost sampling itself).
struct KeptSampler {
    GObj* obj;
    // The copied record still holds the array pointer of that time; the bytes themselves are in
    // `samples`, and putting back does not use the pointer.
    SamplerData data;
    std::vector<std::byte> samples;
    std::int32_t defined;
    Rect16 screenBox;
    Rect16 extentBox;
};

// Null except while sampleLocus restores a driver with copies at hand. recomputeSampleChain
// consults it through putBackKept.
std::vector<KeptSampler>* puttingBack = nullptr;

std::vector<KeptSampler> keepChainSamplers(const std::vector<GObj*>& parents, std::int32_t from,
                                           GObj* last) {
    std::vector<KeptSampler> kept;
    const auto count = static_cast<std::int32_t>(parents.size());
    for (std::int32_t i = from; i < count; ++i) {
        GObj* entry = parents[static_cast<std::size_t>(i)];
        // A sampler the chain skips is not sampled again, so it needs no copy.
        if (isSampler(entry) && !skipNestedSampler(parents.data(), count, i, last)) {
            const SamplerData& data = samplerData(entry);
            KeptSampler k{entry, data, {}, entry->defined, entry->screenBox, entry->extentBox};
            if (data.samples != nullptr && data.settings.sampleCount > 0) {
                const auto bytes = static_cast<std::size_t>(data.settings.sampleCount) *
                                   static_cast<std::size_t>(data.sampleStride);
                k.samples.assign(data.samples, data.samples + bytes);
            }
            kept.push_back(std::move(k));
        }
        // Ends after `last`, as recomputeSampleChain does, so the copies cover the same stretch of
        // the chain.
        if (entry == last)
            break;
    }
    return kept;
}

// True when the entry was put back as kept.
bool putBackKept(GObj* entry) {
    if (puttingBack == nullptr)
        return false;
    for (KeptSampler& k : *puttingBack) {
        if (k.obj != entry)
            continue;
        SamplerData& data = samplerData(entry);
        // The entry keeps the array it has now: its pointer is saved across the assignment and the
        // old bytes are copied into it. The array must therefore not have shrunk since the copy
        // was made.
        std::byte* samples = data.samples;
        data = k.data;
        data.samples = samples;
        if (samples != nullptr && !k.samples.empty()) {
            std::memcpy(samples, k.samples.data(), k.samples.size());
        }
        entry->defined = k.defined;
        entry->screenBox = k.screenBox;
        entry->extentBox = k.extentBox;
        return true;
    }
    return false;
}

}  // namespace

// Tells whether a sampler in the chain can go without sampling: nothing after it, up to and
// including `last`, both has it as a parent and reads its samples. `last` itself is never skipped,
// as it is the object wanted.
bool skipNestedSampler(GObj* const* parents, std::int32_t count, std::int32_t index, GObj* last) {
    GObj* entry = parents[index];
    if (entry->kind != kind::Sampler || entry == last || !isSampledConstruction(entry->constraint)) {
        return false;
    }
    for (std::int32_t i = index + 1; i < count; ++i) {
        GObj* later = parents[i];
        const Constraint* record = constraintRecord(later->constraint);
        if (record != nullptr && (record->flags & kReadsSampledPath) != 0 &&
            listsParent(later, entry)) {
            return false;
        }
        if (later == last) {
            break;
        }
    }
    return true;
}

// Recomputes the parents in list order from `first` up to and including `last`, or to the end of
// the list if `last` is not met. The order matters, since later entries may depend on earlier
// ones.
void recomputeSampleChain(GObj* const* parents, std::int32_t count, GObj* last,
                          std::int32_t first) {
    for (std::int32_t i = first; i < count; ++i) {
        GObj* entry = parents[i];
        if (skipNestedSampler(parents, count, i, last)) {
            // The skipped sampler keeps its old samples, but its flag follows its parents so that
            // later entries see whether it would have something to show.
            entry->defined = anyParentDefined(entry) ? 1 : 0;
        } else if (!putBackKept(entry)) {
            recomputeGObj(entry, nullptr, false);
        }
        if (entry == last) {
            break;
        }
    }
}

// True when the two samplers share a driver or any object of their chains; moving the driver of
// one may then disturb the other.
bool chainsOverlap(const GObj* a, const GObj* b) {
    if (!isSampler(a) || !isSampler(b)) {
        return false;
    }
    // Starts at the driver itself, one place before the chain, so a common driver counts as
    // overlap.
    const std::int32_t aFrom = isParametricLocus(a) ? kParameterIndex : kDriverIndex;
    const std::int32_t bFrom = isParametricLocus(b) ? kParameterIndex : kDriverIndex;
    const std::vector<GObj*> aChain = parentsOf(a);
    const std::vector<GObj*> bChain = parentsOf(b);
    for (std::size_t i = static_cast<std::size_t>(aFrom); i < aChain.size(); ++i) {
        for (std::size_t j = static_cast<std::size_t>(bFrom); j < bChain.size(); ++j) {
            if (aChain[i] == bChain[j]) {
                return true;
            }
        }
    }
    return false;
}

int samplingStateOf(const GObj* locus) {
    // An object that is no sampler is reported as having both ends free.
    return isSampler(locus) ? samplerData(locus).settings.endKind : kSamplerBothEndsFree;
}

// Holds the driver's value or location and its defined flag, but not the position a point stores
// along its path; code that changes that position has to put it back itself.
DriverState saveDriverState(GObj* sampler) {
    DriverState state;
    if (isPlot(sampler)) {
        return state;
    }
    if (isParametricLocus(sampler)) {
        state.parametric = true;
        state.driver = listPointer<GObj>(sampler->parents, kParameterIndex);
        if (state.driver != nullptr) {
            state.value = expressionData(state.driver).measure.value;
            state.valueDefined = expressionData(state.driver).measure.valueDefined;
            state.defined = state.driver->defined;
        }
        return state;
    }
    state.driver = listPointer<GObj>(sampler->parents, kDriverIndex);
    if (state.driver != nullptr) {
        state.location = pointData(state.driver).location;
        state.defined = state.driver->defined;
    }
    return state;
}

// Puts the driver's values back first and then recomputes the chain, which would otherwise stay as
// the last sample left it. A state without a driver is ignored.
void restoreDriverState(GObj* sampler, const DriverState& state) {
    if (state.driver == nullptr) {
        return;
    }
    if (state.parametric) {
        MeasureData& measure = expressionData(state.driver).measure;
        measure.value = state.value;
        measure.valueDefined = state.valueDefined;
    } else {
        pointData(state.driver).location = state.location;
    }
    state.driver->defined = state.defined;
    const std::vector<GObj*> parents = parentsOf(sampler);
    recomputeSampleChain(parents.data(), static_cast<std::int32_t>(parents.size()),
                         parents.front(),
                         state.parametric ? kParametricChainFrom : kChainFrom);
}

// Evaluates the traced point at domain value t. The driver is generally left at t with its chain
// recomputed, so that a series of evaluations is not slowed by a restore after each; the caller
// restores once at the end.
bool samplePointAt(GObj* sampler, double t, DPoint& point) {
    if (isPlot(sampler)) {
        return plotPointAt(sampler, t, point);
    }
    const std::vector<GObj*> parents = parentsOf(sampler);
    if (parents.size() < 3) {
        return false;
    }
    GObj* traced = parents[0];
    if (isParametricLocus(sampler)) {
        setParameterForSampling(parents[kParameterIndex], parameterDisplayValue(sampler, t));
        recomputeSampleChain(parents.data(), static_cast<std::int32_t>(parents.size()), traced,
                             kParametricChainFrom);
    } else {
        GObj* path = parents[1];
        GObj* driver = parents[kDriverIndex];
        const PathMethods* methods = pathMethodsOf(path);
        DPoint at;
        if (methods == nullptr || methods->pointAtParameter == nullptr ||
            !methods->pointAtParameter(path, t, at)) {
            return false;
        }
        // Needed only for the overlap case at the end of this branch.
        const DPoint before = pointData(driver).location;
        const std::int32_t wasDefined = driver->defined;
        const int family = drivenFamilyOn(driver, path);
        PathPosition stored;
        // The stored position is moved along with the location for this one recomputation and put
        // back right after it, because saveDriverState does not cover it.
        if (family >= 0 && methods->parameterToPosition != nullptr) {
            stored = pointPathPosition(driver, family);
            setPointPathPosition(driver, family, methods->parameterToPosition(path, t));
        }
        pointData(driver).location = at;
        driver->defined = 1;
        recomputeSampleChain(parents.data(), static_cast<std::int32_t>(parents.size()), traced,
                             kChainFrom);
        if (family >= 0 && methods->parameterToPosition != nullptr) {
            setPointPathPosition(driver, family, stored);
        }
        // The path is itself sampled from objects this locus also uses. Its next evaluation must
        // find them undisturbed, so the driver goes back at once instead of waiting for the
        // caller.
        if (isSampler(path) && chainsOverlap(sampler, path)) {
            // Copied out first, as the second recomputation moves the traced point again.
            const DPoint tracedAt = pointData(traced).location;
            const std::int32_t tracedDefined = traced->defined;
            pointData(driver).location = before;
            driver->defined = wasDefined;
            recomputeSampleChain(parents.data(), static_cast<std::int32_t>(parents.size()),
                                 traced, kChainFrom);
            point = tracedAt;
            return tracedDefined != 0;
        }
    }
    point = pointData(traced).location;
    return traced->defined != 0 && traced->kind == kind::Point;
}

void sampleLocus(GObj* locus, GObj* const* parentItems) {
    SamplerData& data = samplerData(locus);
    LocusRun run{};
    run.locus = locus;
    run.parents = parentsOf(locus);
    (void)parentItems;
    // Cleared up front, so each early return below leaves the locus undefined.
    locus->defined = 0;
    const bool parametric = isParametricLocus(locus);
    // A parametric locus needs the traced object and its parameter, a driven one a path as well.
    // Both need an array, a domain and at least two samples to span it.
    if (run.parents.size() < (parametric ? 2u : 3u) || data.samples == nullptr ||
        data.settings.sampleCount < 2 || !hasSampleDomain(data.settings)) {
        return;
    }
    run.traced = run.parents[0];
    run.chainFrom = parametric ? kParametricChainFrom : kChainFrom;
    run.writeAt = data.samples;
    // Left lies beyond right and top beyond bottom, which marks the box as empty until a defined
    // object is added.
    run.box = Rect16{32767, 32767, -32768, -32768};
    DriverState saved;
    const PathMethods* methods = nullptr;
    if (!parametric) {
        run.driverPath = run.parents[1];
        run.driver = run.parents[kDriverIndex];
        methods = pathMethodsOf(run.driverPath);
        if (!run.driverPath->defined || methods == nullptr || methods->samplePath == nullptr ||
            run.driver->kind != kind::Point) {
            return;
        }
        saved = saveDriverState(locus);
        // Has to come before the run, which passes the domain to the path.
        widenDomainToDriver(locus, run.driverPath, run.driver);
        run.reproject = chainLocusSharesDriver(run.parents, run.driver, kChainFrom);
        const int family = drivenFamilyOn(run.driver, run.driverPath);
        if (family >= 0) {
            run.driverPlace = pointPathPosition(run.driver, family);
        }
    } else {
        GObj* parameter = run.parents[kParameterIndex];
        if (parameter->kind != kind::Expression) {
            return;
        }
        saved = saveDriverState(locus);
    }
    // Where the budget's share does not pay for every sample fewer are
    // taken; the array keeps its size and the records past them stay
    // undefined. The share covers the chain put back at the end too.
    const std::int32_t asked = data.settings.sampleCount;
    // The outermost sampling keeps the samplers its chain samples again, to
    // put them back as they were.
    std::vector<KeptSampler> kept;
    if (!samplingInsideLoop()) {
        // Taken before the first sample, while the chain still stands as it should be put back.
        kept = keepChainSamplers(run.parents, run.chainFrom, run.traced);
    }
    const SampleLoopScope loop(locus, asked);
    const std::int32_t taken = loop.count();
    // recordTraced stops here even if the path delivers more points than it was asked for.
    run.end = data.samples + static_cast<std::ptrdiff_t>(taken) * data.sampleStride;
    // Stays raised until after the driver is restored. A return placed between here and the
    // matching decrement would leave the depth too high.
    ++samplingDepth();
    // The count is lowered for the run so that the stepping and joining code, which read it from
    // the settings, deal with the samples taken.
    data.settings.sampleCount = taken;
    if (parametric) {
        sampleParametric(run);
    } else {
        methods->samplePath(run.driverPath, taken,
                            ParameterRange{data.settings.domainMin, data.settings.domainMax},
                            sampleLocusStep, &run);
    }
    // A path that delivered fewer points leaves the rest undefined.
    data.settings.sampleCount = asked;
    // Runs while the count is that of the whole array again: with 500 asked for, 200 allowed and
    // 180 delivered, the records from 180 on are cleared.
    clearSamplesFrom(data, static_cast<std::int32_t>((run.writeAt - data.samples) / data.sampleStride));
    data.settings.sampleCount = taken;
    WideBox wide;
    // When nothing defined was drawn `wide` stays empty, which skips the joining and leaves the
    // locus undefined at the end.
    if (!rectIsEmpty(run.box)) {
        wide.left = run.box.left;
        wide.top = run.box.top;
        wide.right = run.box.right;
        wide.bottom = run.box.bottom;
    }
    // Only a traced point makes a curve to join; samples of other kinds stand by themselves.
    if (data.tracedKind == kind::Point && !wide.empty()) {
        connectSamples(locus, wide);
    }
    // The count must match the array's size again before the chain is recomputed, since code that
    // copies or walks the array trusts it.
    data.settings.sampleCount = asked;
    countChainRestore();
    // The restore below can sample further loci, which come through here again. Saving the pointer
    // lets each level return to its caller's copies, and a level without copies goes on using
    // those of the one around it.
    std::vector<KeptSampler>* const enclosingPutBack = puttingBack;
    puttingBack = kept.empty() ? enclosingPutBack : &kept;
    restoreDriverState(locus, saved);
    puttingBack = enclosingPutBack;
    if (run.reproject) {
        // The place it had, not one found again from where it stands: that
        // could differ in the last digits, and the driver, saved with it,
        // would not be given back as it was.
        const int family = drivenFamilyOn(run.driver, run.driverPath);
        if (family >= 0) {
            setPointPathPosition(run.driver, family, run.driverPlace);
        }
    }
    --samplingDepth();
    if (wide.empty()) {
        return;
    }
    // The box may have outgrown 16 bits and is brought back into range for the object's own boxes.
    locus->screenBox = wide.clamped();
    locus->extentBox = locus->screenBox;
    locus->defined = 1;
}

// Finds a point's image under a custom transformation. The driver is moved onto the point given as
// parent 1, the chain is recomputed, and the result is read from the image at parent 0. The driver
// then goes back and the chain is recomputed a second time.
void customTransformPoint(GObj* point, GObj* const* parentItems) {
    (void)parentItems;
    const std::vector<GObj*> parents = parentsOf(point);
    point->defined = 0;
    if (parents.size() < 3 || !parents[1]->defined || parents[1]->kind != kind::Point ||
        parents[kDriverIndex]->kind != kind::Point) {
        return;
    }
    GObj* image = parents[0];
    GObj* driver = parents[kDriverIndex];
    // Saved by hand because `point` is not a sampler with a driver state of its own.
    const DPoint before = pointData(driver).location;
    const std::int32_t wasDefined = driver->defined;
    ++samplingDepth();
    pointData(driver).location = pointData(parents[1]).location;
    driver->defined = 1;
    recomputeSampleChain(parents.data(), static_cast<std::int32_t>(parents.size()), image,
                         kChainFrom);
    if (image->defined && image->kind == kind::Point) {
        // Copied before the driver goes back, since the second recomputation returns the image to
        // its old place.
        pointData(point).location = pointData(image).location;
        point->defined = 1;
        refreshPointBox(point);
    }
    // Done whether or not the image was defined, so a failed transformation leaves the chain as it
    // was found too.
    pointData(driver).location = before;
    driver->defined = wasDefined;
    recomputeSampleChain(parents.data(), static_cast<std::int32_t>(parents.size()), image,
                         kChainFrom);
    --samplingDepth();
}

}  // namespace trellion
