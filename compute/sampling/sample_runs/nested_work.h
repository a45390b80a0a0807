// The least work of a sampling and of what it holds: a sampler, or an
// iteration, whose chain samples other samplers or runs other iterations at
// each of its samples does that work again each time, so its cost is a
// product down the whole tree. The budget hands each nesting its share from
// these figures before any sample is taken.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace trellion {

struct GObj;
struct Sketch;

// The fewest samples a coarsened sampler keeps: its two ends.
inline constexpr std::int32_t kLeastBudgetedSamples = 2;

class NestedWork {
  public:
    // Evaluations one run of `unit` takes at the least: a sampler at its
    // fewest samples, an iteration at all of its levels, with everything
    // nested in them at theirs. Zero for what is neither.
    double leastCost(const GObj* unit);
    // The least cost of the samplers and iterations one recompute of the
    // unit's chain runs again: zero when it holds none.
    double chainCost(const GObj* unit);
    // The samplers and iterations of the sketch that hold others.
    std::int32_t holdersIn(const Sketch* sketch);
    void forget() { costs_.clear(); }

  private:
    std::unordered_map<const GObj*, double> costs_;
};

// The evaluations a sampler's fixed count of samples (an iteration's images)
// stands for: one per sample, and one for the chain put back afterwards.
bool restoresItsChain(const GObj* unit);

}  // namespace trellion
