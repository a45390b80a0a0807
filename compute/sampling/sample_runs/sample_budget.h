// The work of samplings held to one budget. Each sampling loop counts its
// evaluations, the chain put back after it included. The samplers and
// iterations that hold others (a locus of a locus, a locus of an iterated
// point, an iteration of a family of loci) share one budget for the whole
// tree they start, every depth of it: each gets its share from the least
// work of what it holds (see nested_work.h) and takes as many samples as
// its share pays for, at least two; an iteration always runs all of its
// levels, so the samplers round it take fewer samples instead. Every so
// many evaluations the work also asks the busy progress whether it may go
// on: once told to stop, every sampling of the operation stops early and
// leaves its object with fewer samples or undefined, as a failed
// computation does, until the operation ends.
#pragma once

#include <cstdint>

#include "compute/sampling/sample_runs/nested_work.h"

namespace trellion {

struct GObj;
struct SamplerData;
struct Sketch;

// About half a second of a short chain in the optimised program (see
// bench/family_of_loci.cpp).
inline constexpr std::int64_t kSampleEvaluationBudget = 2'000'000;
// Evaluations between two questions to the busy progress.
inline constexpr std::int64_t kEvaluationsPerProgressStep = 4096;

// One run of a sampler (or an iteration) under the budget, raised before
// its samples are taken and held until its chain is put back: samplings
// nested in it share its share. `wanted` is the sampler's count; an
// iteration passes its image count with `fixed`, and runs all of them.
class SampleLoopScope {
  public:
    SampleLoopScope(const GObj* unit, std::int32_t wanted, bool fixed = false);
    ~SampleLoopScope();
    SampleLoopScope(const SampleLoopScope&) = delete;
    SampleLoopScope& operator=(const SampleLoopScope&) = delete;
    // The samples to take: all that are wanted where the share pays for
    // them, else fewer, at least kLeastBudgetedSamples. A smaller count is
    // remembered as coarsening.
    std::int32_t count() const { return count_; }
    bool insideAnother() const { return !top_; }

  private:
    double enclosingShare_;
    std::int32_t count_;
    bool top_;
    bool enclosingInIteration_;
};

// Zeroes the records of the sampler's array from `written` on that an
// earlier sampling may have left, and notes where the zeroes begin.
void clearSamplesFrom(SamplerData& data, std::int32_t written);

// Whether a sampling runs inside another's samples.
bool samplingInsideLoop();

// Counts `count` evaluations; false once the work has been told to stop.
bool countSampleEvaluations(std::int64_t count = 1);
// Counts the recompute of a chain put back after its samples; it is made
// whether or not the work was stopped.
void countChainRestore();
bool samplingWorkStopped();
// Stops the work of this operation (a deadline, a test).
void stopSamplingWork();
// Whether the work was stopped, once the input that came during it has had a
// last look: the work reads it only at its progress steps, and an Escape
// pressed after the last of them, while the work still ran, stops it too.
bool samplingWorkStoppedAtLastLook();

// A change whose work was stopped is taken back under this scope: the stop is
// lifted so that what the change touched computes whole again (a new stop
// ends that too), and holds again afterwards; the end of the work then says
// that the change was taken back rather than what the stop left undefined.
class StoppedChangeTakeBack {
  public:
    StoppedChangeTakeBack();
    ~StoppedChangeTakeBack();
    StoppedChangeTakeBack(const StoppedChangeTakeBack&) = delete;
    StoppedChangeTakeBack& operator=(const StoppedChangeTakeBack&) = delete;
};

struct SamplingWork {
    std::int64_t evaluations = 0;
    // A sampler took fewer samples than it asked for.
    bool coarsened = false;
    // ...and one of them was the outermost of its tree.
    bool outerCoarsened = false;
    bool stopped = false;
};
SamplingWork samplingWorkSoFar();

// A document's sample counts were brought down to fit the samples it may
// keep (see sample_counts.h): the end of the work says so.
void noteStoredSamplesCut(const Sketch* sketch);

// Ends one operation's work: closes its busy progress, forgets the count and
// a stop, and, when a sampler was coarsened, says so in the status bar.
// Nothing happens while a sample loop or the busy progress runs.
SamplingWork endSamplingWork();
// Back to no work, no stop and no sample loop (engine start and stop).
void resetSamplingWork();

}  // namespace trellion
