/*
 * Decides which neighbouring samples of a curve are drawn as one piece and how the curve's two
 * ends look. connectSamples first moves samples towards the places where the curve stops being
 * defined, then joins samples slice by slice on the workers, closes the seams between slices and
 * settles the ends. Positions must be final before the join, because it compares pixel steps
 * between neighbours. Whatever evaluates the curve stays on the calling thread; the workers only
 * read positions and write states.
 */
#include "compute/sampling/sample_runs/sample_joining.h"

#include <cmath>
#include <cstdlib>

#include "compute/sampling/point_samples.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sampler_data.h"
#include "core/tasks/worker_pool.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kBreakStep = 25;
constexpr int kBisections = 40;
constexpr double kSmallestMove = 1e-8;  // squared pixels
// Squared pixels too: a halving that moves the point by more than 100 pixels ends the search.
constexpr double kLargestMove = 10000;
constexpr int kEndTries = 10;
constexpr double kEndCloseness = 10;
constexpr std::int32_t kEndHandleSize = 5;

// Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
Point16 pixelOf(const SampleRec& s) {
    return Point16{static_cast<std::int16_t>(std::floor(s.x + 0.5)),
                   static_cast<std::int16_t>(std::floor(s.y + 0.5))};
}

PixelStep stepBetween(const SampleRec& from, const SampleRec& to) {
    const Point16 a = pixelOf(from);
    const Point16 b = pixelOf(to);
    return PixelStep{b.x - a.x, b.y - a.y};
}

// Compares a step along one axis with the step before it, pd. Up to 25 pixels nothing breaks;
// beyond that a reversal, a start from rest or a growth of more than eight times does. After 4
// pixels a step of 30 passes (32 is not below 30), after 3 it breaks (24 is).
bool axisBreaks(int d, int pd) {
    if (std::abs(d) <= kBreakStep) {
        return false;
    }
    return (d > 0 && pd < 0) || (d < 0 && pd > 0) || pd == 0 || 8 * std::abs(pd) < std::abs(d);
}

// Both tests must agree on a break. After a step of (3, 0), a step of (30, 0) is a candidate, but
// stepsDisagree allows growth up to ten times, so the samples still join; (31, 0) breaks.
bool breaksHere(PixelStep previous, PixelStep step) {
    return candidateBreak(previous, step) && stepsDisagree(previous, step);
}

bool defined(const SampleRec& s) {
    return s.state != kSampleUndefined;
}

// One slice of the join pass: only its own samples' states are written.
struct JoinSliceJob {
    SamplerData* data;
    std::int32_t first;
    std::int32_t last;
    // The step into the slice's first sample, taken before the workers start; zero when no defined
    // sample comes before it.
    PixelStep preceding;
    bool precedingDefined;
    PixelStep lastStep;
    bool lastDefined;
};

// Walks the slice once, carrying the last step along. The first sample is not joined on its own
// turn, since its neighbour belongs to another slice: the next sample may join it afterwards, or
// else the seam pass may.
void connectSampleSlice(void* record) {
    auto& job = *static_cast<JoinSliceJob*>(record);
    SamplerData& data = *job.data;
    PixelStep previousStep = job.preceding;
    // A slice starts with no defined sample behind it to join; whether the
    // sample before is defined still decides the joining of its first one.
    bool previousDefined = false;
    bool previousReallyDefined = job.precedingDefined;
    bool beforePreviousDefined = false;
    for (std::int32_t i = job.first; i <= job.last; ++i) {
        SampleRec& s = *sampleAt(data, i);
        const bool here = defined(s);
        if (here && previousDefined) {
            SampleRec& previous = *sampleAt(data, i - 1);
            const PixelStep step = stepBetween(previous, s);
            if (!breaksHere(previousStep, step)) {
                s.state = kSampleJoined;
                // A large first step after a gap breaks, as there is no earlier step to compare it
                // with. The next step can make up for that: with samples at x = 0, 30 and 60, the
                // one at 30 starts a piece, then the equal step to 60 joins both.
                if (previous.state == kSampleStartsPiece && !stepsDisagree(step, previousStep) &&
                    beforePreviousDefined) {
                    previous.state = kSampleJoined;
                }
                // Equal pixel steps on both sides put the previous sample on the straight line
                // between its neighbours, so it adds nothing to the drawing.
                if (step == previousStep && previous.state == kSampleJoined) {
                    previous.state = kSampleRedundant;
                }
            }
            previousStep = step;
        } else if (!here) {
            previousStep = PixelStep{};
        }
        beforePreviousDefined = previousReallyDefined;
        previousReallyDefined = here;
        previousDefined = here;
    }
    job.lastStep = previousStep;
    job.lastDefined = previousDefined;
}

// The curve at t through its own evaluation: the driver of a locus moves
// and its chain is recomputed, so this runs only on the calling thread.
bool curvePointAt(GObj* sampler, double t, DPoint& p) {
    return samplePointAt(sampler, t, p) && std::abs(p.x) <= kFarthestSample &&
           std::abs(p.y) <= kFarthestSample;
}

// Moves the defined one of two neighbours towards where the curve stops
// being defined, by bisection of their domain interval.
void refineSampleBoundary(GObj* sampler, SampleRec& a, SampleRec& b, double aT, double bT,
                          WideBox& box) {
    SampleRec& kept = defined(a) ? a : b;
    double definedT = defined(a) ? aT : bT;
    double undefinedT = defined(a) ? bT : aT;
    DPoint best{kept.x, kept.y};
    double bestT = kept.t;
    for (int i = 0; i < kBisections; ++i) {
        const double mid = (definedT + undefinedT) / 2;
        // The interval has shrunk to neighbouring doubles, so further halving would gain nothing.
        if (mid == definedT || mid == undefinedT) {
            break;
        }
        DPoint p;
        if (curvePointAt(sampler, mid, p)) {
            definedT = mid;
            const double dx = p.x - best.x;
            const double dy = p.y - best.y;
            const double moved = dx * dx + dy * dy;
            best = p;
            bestT = mid;
            // The new point is already taken at this check, so a jump stops the search at the
            // point jumped to. Undefined midpoints never reach it and only narrow the interval.
            if (moved < kSmallestMove || moved > kLargestMove) {
                break;
            }
        } else {
            undefinedT = mid;
        }
    }
    kept.x = best.x;
    kept.y = best.y;
    kept.t = bestT;
    box.include(best.x, best.y);
}

// Every boundary of definition, before the join pass, so that no curve is
// evaluated off this thread.
void refineBoundaries(GObj* sampler, WideBox& box) {
    SamplerData& data = samplerData(sampler);
    const std::int32_t n = data.settings.sampleCount;
    for (std::int32_t i = 1; i < n; ++i) {
        SampleRec& a = *sampleAt(data, i - 1);
        SampleRec& b = *sampleAt(data, i);
        if (defined(a) != defined(b)) {
            refineSampleBoundary(sampler, a, b, a.t, b.t, box);
        }
    }
    if (data.settings.endKind == kSamplerClosed && n > 1) {
        SampleRec& last = *sampleAt(data, n - 1);
        SampleRec& first = *sampleAt(data, 0);
        if (defined(last) != defined(first)) {
            const double span = data.settings.domainMax - data.settings.domainMin;
            const double firstT = first.t;
            // Places the first sample one period later, so that the interval from the last sample
            // runs forwards. On a domain from 0 to 1 a first sample at 0 is searched from 1; if it
            // settles at 0.97, it is stored as -0.03.
            first.t = firstT + span;
            refineSampleBoundary(sampler, last, first, last.t, first.t, box);
            first.t -= span;
        }
    }
}

std::int32_t refineCurveEnd(GObj* sampler, const SampleRec& end, double s, bool start,
                            double& angle, WideBox& box) {
    DPoint below;
    DPoint above;
    if (!defined(end) || !probeCurveEnd(sampler, end.t, s, below, above)) {
        return kPlainEnd;
    }
    const DPoint inner = start ? above : below;
    const DPoint outer = start ? below : above;
    // The angle points out of the curve, with y negated because screen y grows downwards: from
    // inner (10, 10) to outer (10, 7) it is a quarter turn, straight up.
    angle = std::atan2(-(outer.y - inner.y), outer.x - inner.x);
    box.include(end.x + kEndHandleSize, end.y + kEndHandleSize);
    return kHandleEnd;
}

void settleEnds(GObj* sampler, WideBox& box) {
    SamplerData& data = samplerData(sampler);
    const SamplerSettings& settings = data.settings;
    const std::int32_t n = settings.sampleCount;
    const SampleRec& first = *sampleAt(data, 0);
    const SampleRec& last = *sampleAt(data, n - 1);
    switch (settings.endKind) {
        case kSamplerClosed:
            data.startState = kPlainEnd;
            data.endState = kPlainEnd;
            return;
        case kSamplerBothEndsFixed:
            data.startState = defined(first) ? kNoEnd : kPlainEnd;
            data.endState = defined(last) ? kNoEnd : kPlainEnd;
            return;
        default:
            break;
    }
    // Half the sample spacing: 0.001 for 500 samples over a domain of length 1. The probes reach
    // this far outside the domain too.
    const double s = (settings.domainMax - settings.domainMin) / (2.0 * n);
    // For the remaining end kinds, a domain starting exactly at 0 has a fixed start, which is not
    // probed.
    if (settings.endKind == kSamplerBothEndsFree || settings.domainMin != 0) {
        data.startState = refineCurveEnd(sampler, first, s, true, data.startAngle, box);
    } else {
        data.startState = defined(first) ? kNoEnd : kPlainEnd;
    }
    data.endState = refineCurveEnd(sampler, last, s, false, data.endAngle, box);
}

}  // namespace

// Looks for a defined point on either side of t, at most 10 pixels apart on each axis, halving s
// after each failure; the tenth try uses s / 512. The outputs may be overwritten even when the
// result is false.
bool probeCurveEnd(GObj* sampler, double t, double s, DPoint& below, DPoint& above) {
    for (int attempt = 0; attempt < kEndTries; ++attempt) {
        const bool belowDefined = samplePointAt(sampler, t - s, below);
        const bool aboveDefined = belowDefined && samplePointAt(sampler, t + s, above);
        if (belowDefined && aboveDefined && std::abs(below.x - above.x) <= kEndCloseness &&
            std::abs(below.y - above.y) <= kEndCloseness) {
            return true;
        }
        s /= 2;
    }
    return false;
}

// The order of the arguments matters: growth is measured from u to v, and a zero u always
// disagrees while a zero v after a nonzero u does not. The last test fails directions more than
// about 59 degrees apart, where the tangent exceeds 5/3.
bool stepsDisagree(PixelStep u, PixelStep v) {
    if (u.dx != 0 && std::abs(v.dx) > 10 * std::abs(u.dx)) {
        return true;
    }
    if (u.dy != 0 && std::abs(v.dy) > 10 * std::abs(u.dy)) {
        return true;
    }
    if (u.dx == 0 && u.dy == 0) {
        return true;
    }
    const double dot = double(u.dx) * v.dx + double(u.dy) * v.dy;
    const double cross = double(u.dx) * v.dy - double(u.dy) * v.dx;
    return dot < 0 || 3 * std::abs(cross) > 5 * dot;
}

bool candidateBreak(PixelStep previous, PixelStep step) {
    return axisBreaks(step.dx, previous.dx) || axisBreaks(step.dy, previous.dy);
}

void connectSamples(GObj* sampler, WideBox& box) {
    SamplerData& data = samplerData(sampler);
    const std::int32_t n = data.settings.sampleCount;
    if (data.samples == nullptr || n < 2) {
        return;
    }
    refineBoundaries(sampler, box);
    const bool closed = data.settings.endKind == kSamplerClosed;
    ParallelJob job;
    const std::int32_t workers =
        beginParallelJob(&job, n / 512 + 1, static_cast<std::int32_t>(sizeof(JoinSliceJob)));
    if (workers == 0) {
        return;
    }
    for (std::int32_t j = 0; j < workers; ++j) {
        const SampleSlice slice = plotSlice(n, workers, j);
        auto* record = parallelJobRecord<JoinSliceJob>(job, j);
        record->data = &data;
        record->first = slice.first;
        record->last = slice.first + slice.count - 1;
        // On a closed curve the last sample comes before the first, so slice 0 gets a preceding
        // step as well.
        const std::int32_t before = slice.first > 0 ? slice.first - 1 : (closed ? n - 1 : -1);
        const SampleRec* earlier = before >= 0 ? sampleAt(data, before) : nullptr;
        const SampleRec& own = *sampleAt(data, slice.first);
        record->precedingDefined = false;
        record->preceding = PixelStep{};
        if (earlier != nullptr && defined(*earlier)) {
            record->preceding = stepBetween(*earlier, own);
            record->precedingDefined = true;
        }
    }
    runParallelJob(connectSampleSlice, &job);
    // The seams, each setting only the first state of the later slice.
    const auto seam = [&](const JoinSliceJob& earlierJob, std::int32_t at) {
        const SampleRec& earlier = *sampleAt(data, earlierJob.last);
        SampleRec& later = *sampleAt(data, at);
        // Only a sample still starting a piece is joined; an undefined one, or one its own slice
        // has already joined, keeps its state.
        if (earlierJob.lastDefined && later.state == kSampleStartsPiece &&
            !breaksHere(earlierJob.lastStep, stepBetween(earlier, later))) {
            later.state = kSampleJoined;
        }
    };
    for (std::int32_t j = 1; j < workers; ++j) {
        seam(*parallelJobRecord<JoinSliceJob>(job, j - 1),
             parallelJobRecord<JoinSliceJob>(job, j)->first);
    }
    if (closed) {
        seam(*parallelJobRecord<JoinSliceJob>(job, workers - 1), 0);
    }
    endParallelJob(&job);
    settleEnds(sampler, box);
}

}  // namespace trellion
