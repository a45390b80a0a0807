// The work of samplings held to one budget. Each sampling loop counts its
// evaluations; a sampler sampled inside another sampler's loop (a locus of a
// locus, an iterated locus, a plot inside a locus) takes only its share of
// the budget, however many samples it asks for, so no product of counts
// escapes it. Every so many evaluations the work also asks the busy progress
// whether it may go on: once told to stop, every sampling of the operation
// stops early and leaves its object with fewer samples or undefined, as a
// failed computation does, until the operation ends.
#pragma once

#include <cstdint>

namespace trellion {

struct SamplerData;

// About half a second of a short chain in the optimised program (see
// bench/family_of_loci.cpp).
inline constexpr std::int64_t kSampleEvaluationBudget = 2'000'000;
// The fewest samples a coarsened sampler keeps: its two ends.
inline constexpr std::int32_t kLeastBudgetedSamples = 2;
// Evaluations between two questions to the busy progress.
inline constexpr std::int64_t kEvaluationsPerProgressStep = 4096;

// Raised around the per-sample loop of a sampler taking `count` samples:
// samplings nested in it share the budget among those samples.
class SampleLoopScope {
  public:
    explicit SampleLoopScope(std::int32_t count);
    ~SampleLoopScope();
    SampleLoopScope(const SampleLoopScope&) = delete;
    SampleLoopScope& operator=(const SampleLoopScope&) = delete;

  private:
    double enclosing_;
};

// How many of its `wanted` samples a sampler takes where it runs: all of
// them outside every sample loop; inside one, its share of the budget, at
// least kLeastBudgetedSamples. A smaller count is remembered as coarsening.
std::int32_t budgetedSampleCount(std::int32_t wanted);

// Zeroes the records of the sampler's array from `written` on that an
// earlier sampling may have left, and notes where the zeroes begin.
void clearSamplesFrom(SamplerData& data, std::int32_t written);

// Counts `count` evaluations; false once the work has been told to stop.
bool countSampleEvaluations(std::int64_t count = 1);
bool samplingWorkStopped();
// Stops the work of this operation (a deadline, a test).
void stopSamplingWork();

struct SamplingWork {
    std::int64_t evaluations = 0;
    bool coarsened = false;
    bool stopped = false;
};
SamplingWork samplingWorkSoFar();

// Ends one operation's work: closes its busy progress, forgets the count and
// a stop, and, when a sampler was coarsened, says so in the status bar.
// Nothing happens while a sample loop or the busy progress runs.
SamplingWork endSamplingWork();
// Back to no work, no stop and no sample loop (engine start and stop).
void resetSamplingWork();

}  // namespace trellion
