// How many samples a sampler takes, and its sample array: the counts are
// held between the sampler's minimum and the preferences' maximum, and the
// bytes of an array are checked before anything is allocated, since counts
// come from documents and preferences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trellion {

struct GObj;
struct Sketch;

// The samples all the samplers of a sketch may keep between them. One
// sampler at the preferences' greatest count fits many times over; a
// document asking for more gives each sampler its share.
inline constexpr std::int64_t kStoredSampleBudget = 2'000'000;

// 20 for a curve (a traced point), 5 for a family of shapes.
std::int32_t samplerSampleMinimum(const GObj* sampler);
// The preferences' maximum sample count, held to [1, 500000].
std::int32_t maximumSampleCount();
// n held to [minimum, maximum]; the minimum wins when the maximum is smaller.
std::int32_t boundSampleCount(std::int32_t n, std::int32_t minimum, std::int32_t maximum);

// A new zeroed array of count records of stride bytes, or null when the
// count is not positive, the size does not fit, or memory runs out. Counts
// from outside never spend the emergency reserve.
std::byte* allocSampleArray(std::int32_t count, std::int32_t stride, bool fromOutside);
void freeSampleArray(std::byte* samples);

// Gives the sampler an array of n records: nothing when n is the count;
// false, with the old array and count kept, when the new one cannot be had.
// Otherwise the sampler (with its dependents when a child reads its samples)
// is recomputed and its old and new boxes invalidated.
bool resizeSamplerSamples(GObj* sampler, std::int32_t n);
// n bounded to [minimum, maximum], then resized.
bool setSamplerSampleCount(GObj* sampler, std::int32_t n);
// One step up (× 1.33) or down (× 0.75), truncated and bounded.
bool scaleSamplerSampleCount(GObj* sampler, bool up);

// The sample records the samplers of the sketch keep.
std::int64_t storedSampleCount(const Sketch* sketch);
// A sketch just read: samplers whose arrays wait for it get them, and when
// the sketch asks for more samples than it may keep, each sampler's count
// comes down in proportion, at least its minimum, with a new array (nothing
// is computed). True when a count came down.
bool fitStoredSamples(Sketch* sketch);
// The same for the samplers of a sketch just read, as its reader found them:
// no walk of a page that may hold many objects.
bool fitStoredSamples(const std::vector<GObj*>& samplers);

}  // namespace trellion
