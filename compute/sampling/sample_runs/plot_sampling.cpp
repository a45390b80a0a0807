/*
 * Samples function and parametric plots into screen points, spreading the domain over parallel
 * workers. sampleFunctionPlot checks the inputs, takes the compiled expressions, cuts the samples
 * into slices and runs one slice function on all of them; each worker evaluates in batches, writes
 * its own range of the shared sample array and grows its own box, so the slices need no locking.
 * Afterwards the boxes are united, the samples connected and the plot marked defined. plotPointAt
 * evaluates a single domain value with the same conversions, and samplePlotCopy runs the whole
 * sampling into a separate buffer and then puts the plot back.
 */
#include "compute/sampling/sample_runs/plot_sampling.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_math.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/expression_program.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/sample_runs/sample_joining.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "core/tasks/worker_pool.h"
#include "model/constraints/constraint.h"
#include "model/kinds/axes/axis_data.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// Samples evaluated per batch, which also sizes the stack buffers of a slice. The parametric run
// is half as long because it fills two sets of buffers.
constexpr int kFunctionRun = 1024;
constexpr int kParametricRun = 512;
constexpr double kLowestScreen = -32768.0;
constexpr double kBeyondScreen = 32767.0;
constexpr std::int32_t kPlotMargin = 5;
// The largest edge that still takes the margin within 16 bits: 32762 + 5 = 32767.
constexpr std::int32_t kMarginLimit = 32762;

// What every slice of one plot sampling reads; nothing here changes while
// the workers run.
struct PlotContext {
    SamplerData* data;
    const ExprProgram* first;
    const ExprProgram* second;
    std::int32_t form;
    bool parametric;
    CoordSysData axes;
    // The function's angle unit per radian, and radians per angle unit.
    double unitsPerRadian;
    double radiansPerUnit;
};

// One worker's share. first is an index into the whole plot's samples, firstValue and lastValue
// are the domain values at both ends of the slice, and box is written by that worker alone.
struct PlotSliceJob {
    const PlotContext* context;
    std::int32_t first;
    std::int32_t count;
    double firstValue;
    double lastValue;
    WideBox box;
};

// The screen point of the function's input and value; false when it is no
// point on the screen.
bool plotScreenPoint(const PlotContext& c, double input, double value, double cosine,
                     double sine, DPoint& out) {
    // Only the value is tested here; a finite value can still land far off the screen, which
    // storeSample sorts out through onScreen.
    if (!std::isfinite(value)) {
        return false;
    }
    double x = 0;
    double y = 0;
    switch (c.form) {
        case kPlotXOfY:
            x = c.axes.origin.x + c.axes.xUnit * value;
            y = c.axes.origin.y - c.axes.yUnit * input;
            break;
        // The input is an angle in radians whose cosine and sine the caller passes in, so a slice
        // can step them along instead of computing them for each sample. The other forms ignore
        // both.
        case kPlotROfTheta:
            x = c.axes.origin.x + c.axes.xUnit * value * cosine;
            y = c.axes.origin.y - c.axes.yUnit * value * sine;
            break;
        // Here the roles are swapped: the input is the radius and the value an angle in the
        // function's unit, converted before the cosine and sine are taken.
        case kPlotThetaOfR: {
            const double theta = value * c.radiansPerUnit;
            x = c.axes.origin.x + c.axes.xUnit * input * std::cos(theta);
            y = c.axes.origin.y - c.axes.yUnit * input * std::sin(theta);
            break;
        }
        // Screen y grows downwards, hence the minus. With the origin at (100, 200) and both units
        // 50, input 2 and value 3 give (200, 50).
        default:
            x = c.axes.origin.x + c.axes.xUnit * input;
            y = c.axes.origin.y - c.axes.yUnit * value;
            break;
    }
    out = DPoint{x, y};
    return true;
}

bool parametricScreenPoint(const PlotContext& c, double a, double b, DPoint& out) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return false;
    }
    if (c.form == kPlotROfTheta) {
        out = DPoint{c.axes.origin.x + c.axes.xUnit * a * std::cos(b),
                     c.axes.origin.y - c.axes.yUnit * a * std::sin(b)};
    } else {
        out = DPoint{c.axes.origin.x + c.axes.xUnit * a, c.axes.origin.y - c.axes.yUnit * b};
    }
    return true;
}

// NaN and infinity fail these comparisons too, so a product that overflowed is rejected. Points
// that pass also fit the 32-bit casts in WideBox::include.
bool onScreen(DPoint p) {
    return p.x >= kLowestScreen && p.x < kBeyondScreen && p.y >= kLowestScreen &&
           p.y < kBeyondScreen;
}

// The domain value is stored even for an undefined sample, whose x and y keep their former
// contents. A defined sample is marked as starting a piece, because a slice does not know its
// neighbours; connectSamples runs once all slices are in.
void storeSample(PlotSliceJob& job, std::int32_t index, double t, bool defined, DPoint p) {
    SampleRec& s = *sampleAt(*job.context->data, index);
    s.t = t;
    if (defined && onScreen(p)) {
        s.x = p.x;
        s.y = p.y;
        s.state = kSampleStartsPiece;
        job.box.include(p.x, p.y);
    } else {
        s.state = kSampleUndefined;
    }
}

// The domain value of the k-th sample of the slice: repeated addition of the
// step, the last sample taking the slice's last value exactly.
void sampleFunctionSlice(void* record) {
    auto& job = *static_cast<PlotSliceJob*>(record);
    const PlotContext& c = *job.context;
    // With fewer samples than workers, plotSlice gives the earlier slices a count of 0.
    if (job.count <= 0) {
        return;
    }
    // A slice of one sample has no step, and the test avoids dividing by zero; its stored value is
    // then lastValue.
    const double step = job.count > 1 ? (job.lastValue - job.firstValue) / (job.count - 1) : 0.0;
    const bool polar = c.form == kPlotROfTheta;
    // A polar domain runs in radians while the function expects its own angle unit, so start and
    // step are both scaled. With degrees, a t of pi is evaluated at 180.
    const double scale = polar ? c.unitsPerRadian : 1.0;
    // Cosine and sine of one step, used below to turn the current pair by the angle-sum formulas.
    // Each slice seeds its pair afresh from its first value, so rounding builds up only within one
    // slice.
    const double stepCos = std::cos(step);
    const double stepSin = std::sin(step);
    double cosine = std::cos(job.firstValue);
    double sine = std::sin(job.firstValue);
    double values[kFunctionRun];
    std::uint8_t defined[kFunctionRun];
    double t = job.firstValue;
    for (std::int32_t done = 0; done < job.count; done += kFunctionRun) {
        const int run = std::min(kFunctionRun, job.count - done);
        // The batch gets its first input and the step. As t carries on from the previous run, the
        // batches join without a gap.
        const double arguments[2] = {t * scale, step * scale};
        evaluateExpressionBatch(*c.first, run, arguments, true, values, defined);
        for (int k = 0; k < run; ++k) {
            const std::int32_t index = done + k;
            const double value = index == job.count - 1 ? job.lastValue : t;
            DPoint p;
            const bool ok = defined[k] != 0 &&
                            plotScreenPoint(c, value, values[k], cosine, sine, p);
            storeSample(job, job.first + index, value, ok, p);
            t += step;
            if (polar) {
                // nextCos is held back because the sine on the next line still needs the old
                // cosine.
                const double nextCos = cosine * stepCos - sine * stepSin;
                sine = sine * stepCos + cosine * stepSin;
                cosine = nextCos;
            }
        }
    }
}

// Follows the same scheme with two expressions over the same inputs. A sample is defined only when
// both are, and t is passed unscaled.
void sampleParametricSlice(void* record) {
    auto& job = *static_cast<PlotSliceJob*>(record);
    const PlotContext& c = *job.context;
    if (job.count <= 0) {
        return;
    }
    const double step = job.count > 1 ? (job.lastValue - job.firstValue) / (job.count - 1) : 0.0;
    double a[kParametricRun];
    double b[kParametricRun];
    std::uint8_t aDefined[kParametricRun];
    std::uint8_t bDefined[kParametricRun];
    double t = job.firstValue;
    for (std::int32_t done = 0; done < job.count; done += kParametricRun) {
        const int run = std::min(kParametricRun, job.count - done);
        const double arguments[2] = {t, step};
        evaluateExpressionBatch(*c.first, run, arguments, true, a, aDefined);
        evaluateExpressionBatch(*c.second, run, arguments, true, b, bDefined);
        for (int k = 0; k < run; ++k) {
            const std::int32_t index = done + k;
            const double value = index == job.count - 1 ? job.lastValue : t;
            DPoint p;
            const bool ok = aDefined[k] != 0 && bDefined[k] != 0 &&
                            parametricScreenPoint(c, a[k], b[k], p);
            storeSample(job, job.first + index, value, ok, p);
            t += step;
        }
    }
}

// A parametric plot's form follows from its constraint. A function plot takes it from the
// expression's tokens, and any other kind of first parent is plotted as y of x.
std::int32_t formOfPlot(const GObj* plot, GObj* const* parents) {
    switch (plot->constraint) {
        case constraint::ParametricCartesianCurvePlot:
            return kPlotYOfX;
        case constraint::ParametricPolarCurvePlot:
            return kPlotROfTheta;
        default:
            return parents[0]->kind == kind::Expression ? expressionData(parents[0]).tokens.form
                                                        : kPlotYOfX;
    }
}

// A function plot lists its function and then the system; the parametric plots list two functions
// first, which moves the system to index 2.
GObj* coordinateSystemOf(const GObj* plot, GObj* const* parents) {
    return plot->constraint == constraint::FunctionPlot ? parents[1] : parents[2];
}

// Holds the taken programs and releases them on every way out, including the early returns. Pass
// it by reference: a copy would release the same programs a second time.
struct Programs {
    ExprProgram* first = nullptr;
    ExprProgram* second = nullptr;
    ~Programs() {
        if (first != nullptr) {
            releaseExpressionProgram(first);
        }
        if (second != nullptr) {
            releaseExpressionProgram(second);
        }
    }
};

// On failure a program already taken stays in programs, to be released by its destructor. For a
// function plot second stays null, which contextOf reads as not parametric.
bool takePrograms(const GObj* plot, GObj* const* parents, Programs& programs) {
    bool undefined = false;
    programs.first = functionProgramOf(parents[0], &undefined);
    if (programs.first == nullptr || undefined || programs.first->defined == 0) {
        return false;
    }
    if (plot->constraint == constraint::FunctionPlot) {
        return true;
    }
    programs.second = functionProgramOf(parents[1], &undefined);
    return programs.second != nullptr && !undefined && programs.second->defined != 0;
}

// The form comes from settings.plotForm, so sampleFunctionPlot has to store it before calling
// this; plotPointAt uses whatever form is stored. The program pointers are borrowed, so programs
// must outlive the context.
PlotContext contextOf(GObj* plot, GObj* const* parents, const Programs& programs) {
    PlotContext c{};
    c.data = &samplerData(plot);
    c.first = programs.first;
    c.second = programs.second;
    c.form = c.data->settings.plotForm;
    c.parametric = programs.second != nullptr;
    c.axes = coordSysData(coordinateSystemOf(plot, parents));
    c.unitsPerRadian = radiansToAngleUnit(1.0);
    c.radiansPerUnit = angleUnitToRadians(1.0);
    return c;
}

}  // namespace

// Rounds to the nearest pixel and keeps right and bottom exclusive: x = 10.6 gives left 11 and
// right 12. The coordinates must fit 32 bits after rounding.
void WideBox::include(double x, double y) {
    const auto rx = static_cast<std::int32_t>(std::floor(x + 0.5));
    const auto ry = static_cast<std::int32_t>(std::floor(y + 0.5));
    left = std::min(left, rx);
    top = std::min(top, ry);
    right = std::max(right, rx + 1);
    bottom = std::max(bottom, ry + 1);
}

void WideBox::unite(const WideBox& other) {
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

// An edge can pass the 16-bit range although its point was on the screen: x = 32766.7 rounds to
// 32767, which makes right 32768, and it is cut back to 32767.
Rect16 WideBox::clamped() const {
    const auto clamp = [](std::int32_t v) {
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
    };
    return Rect16{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

// The last slice takes the remainder. For n = 10 and 4 workers the slices start at 0, 2, 4 and 6
// and hold 2, 2, 2 and 4 samples. workers must not be 0.
SampleSlice plotSlice(std::int32_t n, std::int32_t workers, std::int32_t index) {
    const std::int32_t each = n / workers;
    const std::int32_t first = index * each;
    return SampleSlice{first, index == workers - 1 ? n - first : each};
}

// Neither the domain nor the screen range is checked, so the point may lie where a stored sample
// would be undefined. On false, point is left untouched.
bool plotPointAt(GObj* plot, double t, DPoint& point) {
    GObj* parents[3] = {listPointer<GObj>(plot->parents, 0), listPointer<GObj>(plot->parents, 1),
                        listPointer<GObj>(plot->parents, 2)};
    Programs programs;
    GObj* system = parents[0] != nullptr ? coordinateSystemOf(plot, parents) : nullptr;
    if (system == nullptr || !system->defined || !takePrograms(plot, parents, programs)) {
        return false;
    }
    const PlotContext c = contextOf(plot, parents, programs);
    double a = 0;
    std::uint8_t aDefined = 0;
    if (!c.parametric) {
        const double input = c.form == kPlotROfTheta ? t * c.unitsPerRadian : t;
        evaluateExpressionBatch(*c.first, 1, &input, false, &a, &aDefined);
        return aDefined != 0 &&
               plotScreenPoint(c, t, a, std::cos(t), std::sin(t), point);
    }
    double b = 0;
    std::uint8_t bDefined = 0;
    evaluateExpressionBatch(*c.first, 1, &t, false, &a, &aDefined);
    evaluateExpressionBatch(*c.second, 1, &t, false, &b, &bDefined);
    return aDefined != 0 && bDefined != 0 && parametricScreenPoint(c, a, b, point);
}

void sampleFunctionPlot(GObj* plot, GObj* const* parents) {
    SamplerData& data = samplerData(plot);
    // Cleared first, so that each early return below leaves the plot undefined; it is set again
    // only at the very end.
    plot->defined = 0;
    data.settings.plotForm = formOfPlot(plot, parents);
    SamplerSettings& settings = data.settings;
    // The swapped ends are written back to the plot's settings, not just used for this run.
    if (settings.domainMin > settings.domainMax) {
        std::swap(settings.domainMin, settings.domainMax);
    }
    const std::int32_t asked = settings.sampleCount;
    GObj* system = coordinateSystemOf(plot, parents);
    if (data.samples == nullptr || asked < 2 || !hasSampleDomain(settings) || system == nullptr ||
        system->kind != kind::CoordSys || !system->defined) {
        return;
    }
    // Inside another sampler's samples only the budget's share is taken, the
    // records past it undefined; a stopped run leaves the plot undefined.
    std::int32_t n = asked;
    {
        const SampleLoopScope loop(plot, asked);
        n = loop.count();
    }
    if (!countSampleEvaluations(n)) {
        return;
    }
    clearSamplesFrom(data, n);
    Programs programs;
    if (!takePrograms(plot, parents, programs)) {
        return;
    }
    const PlotContext context = contextOf(plot, parents, programs);
    // The step of the whole plot, from which the slice ends are derived so that neighbouring
    // slices lie one step apart.
    const double step = (settings.domainMax - settings.domainMin) / (n - 1);
    ParallelJob job;
    const std::int32_t workers =
        beginParallelJob(&job, plotWorkersWanted(n), static_cast<std::int32_t>(sizeof(PlotSliceJob)));
    if (workers == 0) {
        return;
    }
    for (std::int32_t j = 0; j < workers; ++j) {
        const SampleSlice slice = plotSlice(n, workers, j);
        auto* record = parallelJobRecord<PlotSliceJob>(job, j);
        record->context = &context;
        record->first = slice.first;
        record->count = slice.count;
        record->firstValue = settings.domainMin + slice.first * step;
        // Example: domain 0 to 9, n = 10 and 4 workers give step 1; slice 1 starts at 2 and ends
        // at 0 + 4 * 1 - 1 = 3. The last slice takes domainMax itself, so rounding cannot shift
        // the end of the plot.
        record->lastValue = j == workers - 1
                                ? settings.domainMax
                                : settings.domainMin + (slice.first + slice.count) * step - step;
        record->box = WideBox{};
    }
    runParallelJob(context.parametric ? sampleParametricSlice : sampleFunctionSlice, &job);
    WideBox box;
    // The boxes live in the job's records, so they are gathered before endParallelJob.
    for (std::int32_t j = 0; j < workers; ++j) {
        box.unite(parallelJobRecord<PlotSliceJob>(job, j)->box);
    }
    endParallelJob(&job);
    // No sample came out on the screen, so there is nothing to connect and the plot stays
    // undefined.
    if (box.empty()) {
        return;
    }
    // The count is n only while the samples are connected, so that the records past n stay out of
    // it; the asked count then returns, or a smaller share would stick for later runs.
    settings.sampleCount = n;
    connectSamples(plot, box);
    settings.sampleCount = asked;
    // An edge too near the 16-bit limit keeps its place: left = 100 becomes 95, while left =
    // -32765 stays as it is.
    if (box.left >= -kMarginLimit) {
        box.left -= kPlotMargin;
    }
    if (box.top >= -kMarginLimit) {
        box.top -= kPlotMargin;
    }
    if (box.right < kMarginLimit) {
        box.right += kPlotMargin;
    }
    if (box.bottom < kMarginLimit) {
        box.bottom += kPlotMargin;
    }
    plot->screenBox = box.clamped();
    plot->extentBox = plot->screenBox;
    plot->defined = 1;
}

// Samples the plot at another count into out, which changes only on success. The plot's record
// points at the new buffer meanwhile, so nothing else may read or sample the plot during the call.
bool samplePlotCopy(GObj* plot, std::int32_t count, std::vector<std::byte>& out) {
    if (!isSampler(plot) || !isPlotConstruction(plot->constraint) || count < 2) {
        return false;
    }
    GObj* parents[3] = {listPointer<GObj>(plot->parents, 0), listPointer<GObj>(plot->parents, 1),
                        listPointer<GObj>(plot->parents, 2)};
    SamplerData& data = samplerData(plot);
    // sampleFunctionPlot reads the first parent without a null test, and the buffer below is sized
    // for curve records, so both are checked here.
    if (parents[0] == nullptr || coordinateSystemOf(plot, parents) == nullptr ||
        data.sampleStride != kCurveSampleStride) {
        return false;
    }
    std::vector<std::byte> fresh(static_cast<std::size_t>(count) * kCurveSampleStride);
    // The plot's own record is borrowed for the sampling and given back.
    const SamplerData kept = data;
    const Rect16 screenBox = plot->screenBox;
    const Rect16 extentBox = plot->extentBox;
    const auto defined = plot->defined;
    data.samples = fresh.data();
    data.settings.sampleCount = count;
    sampleFunctionPlot(plot, parents);
    // Has to be read before the plot's former flag is put back below.
    const bool made = plot->defined != 0;
    // Gives back the old samples pointer and count, along with the form and domain ends the
    // sampling may have rewritten; without it the record would keep pointing into a buffer that
    // this call frees or hands over.
    data = kept;
    plot->screenBox = screenBox;
    plot->extentBox = extentBox;
    plot->defined = defined;
    if (made) {
        out.swap(fresh);
    }
    return made;
}

}  // namespace trellion
