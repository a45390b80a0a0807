/*
 * Chooses sample counts and replaces the arrays that hold the samples. A change to one sampler
 * goes from scaling through bounding to resizing, which recomputes it at once. A sketch just read
 * goes through fitStoredSamples instead, which allocates zeroed arrays and computes nothing. In
 * both, the new array is obtained before the old one is freed, so a failed allocation leaves an
 * existing array in use.
 */
#include "compute/sampling/sample_counts.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/objects/object_kind.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr std::int32_t kCurveSampleMinimum = 20;
constexpr std::int32_t kShapeSampleMinimum = 5;
constexpr double kScaleUp = 1.33;
constexpr double kScaleDown = 0.75;
// The largest maximum the preferences may give, whatever the record says.
constexpr std::int32_t kMostSamples = 500000;

// Looks at direct children only; a constraint without a record counts as not reading the samples.
bool childReadsSamples(const GObj* sampler) {
    for (GObj* child : listPointers<GObj>(sampler->children)) {
        const Constraint* record = constraintRecord(child->constraint);
        if (record != nullptr && (record->flags & kReadsSampledPath) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::int32_t samplerSampleMinimum(const GObj* sampler) {
    return samplerData(sampler).tracedKind == kind::Point ? kCurveSampleMinimum
                                                          : kShapeSampleMinimum;
}

std::int32_t maximumSampleCount() {
    // A preference of 0 or less still gives a maximum of 1.
    return std::clamp(globalPreferences().maxSamples, 1, kMostSamples);
}

std::int32_t boundSampleCount(std::int32_t n, std::int32_t minimum, std::int32_t maximum) {
    // The minimum is applied last and so wins: n = 50 with minimum 20 and maximum 10 gives 20.
    return std::max(std::min(n, maximum), minimum);
}

std::byte* allocSampleArray(std::int32_t count, std::int32_t stride, bool fromOutside) {
    // The signs are checked first, so the casts keep their values and the division is not by zero.
    // Dividing the limit by the stride shows an overflow before the product is formed.
    if (count <= 0 || stride <= 0 ||
        static_cast<std::size_t>(count) >
            std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(stride)) {
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(stride);
    const AllocFlags flags =
        fromOutside ? static_cast<AllocFlags>(kAllocZero | kAllocNoReserve) : kAllocZero;
    return static_cast<std::byte*>(allocWithReserve(bytes, flags));
}

void freeSampleArray(std::byte* samples) {
    if (samples != nullptr) {
        freeWithReserve(samples);
    }
}

bool resizeSamplerSamples(GObj* sampler, std::int32_t n) {
    SamplerData& data = samplerData(sampler);
    // The same count with no array still goes on to allocate one.
    if (n == data.settings.sampleCount && data.samples != nullptr) {
        return true;
    }
    std::byte* fresh = allocSampleArray(n, data.sampleStride, false);
    if (fresh == nullptr) {
        return false;
    }
    freeSampleArray(data.samples);
    data.samples = fresh;
    data.settings.sampleCount = n;
    // Invalidated before recomputing, while the object still has its old box; the second call
    // below covers the new one.
    if (sampler->defined) {
        invalidateGObj(sampler);
    }
    // Children that read the samples would otherwise keep results taken from the freed array's
    // curve.
    if (childReadsSamples(sampler)) {
        recomputeDependents(sampler);
    } else {
        recomputeGObj(sampler, nullptr, false);
    }
    invalidateGObj(sampler);
    return true;
}

bool setSamplerSampleCount(GObj* sampler, std::int32_t n) {
    return resizeSamplerSamples(
        sampler, boundSampleCount(n, samplerSampleMinimum(sampler), maximumSampleCount()));
}

std::int64_t storedSampleCount(const Sketch* sketch) {
    // Summed in 64 bits, since many 32-bit counts together can pass the 32-bit limit.
    std::int64_t stored = 0;
    if (sketch == nullptr)
        return 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (isSampler(obj) && samplerData(obj).samples != nullptr) {
            stored += samplerData(obj).settings.sampleCount;
        }
    }
    return stored;
}

bool fitStoredSamples(Sketch* sketch) {
    std::vector<GObj*> samplers;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (isSampler(obj)) {
            samplers.push_back(obj);
        }
    }
    return fitStoredSamples(samplers);
}

bool fitStoredSamples(const std::vector<GObj*>& samplers) {
    std::int64_t asked = 0;
    for (const GObj* obj : samplers) {
        asked += samplerData(obj).settings.sampleCount;
    }
    // With 5,000,000 samples asked for, the part is 0.4: a count of 1000 becomes 400, while a
    // curve with 30 would get 12 and is raised to its minimum of 20.
    const double part = asked > kStoredSampleBudget
                            ? static_cast<double>(kStoredSampleBudget) / static_cast<double>(asked)
                            : 1.0;
    bool cut = false;
    for (GObj* obj : samplers) {
        SamplerData& data = samplerData(obj);
        const std::int32_t n =
            part < 1.0
                ? boundSampleCount(static_cast<std::int32_t>(data.settings.sampleCount * part),
                                   samplerSampleMinimum(obj), maximumSampleCount())
                : data.settings.sampleCount;
        // An array that need not shrink is kept; a missing one is allocated even when the count
        // stays.
        if (n >= data.settings.sampleCount && data.samples != nullptr) {
            continue;
        }
        // A sampler that cannot have its array stays undefined.
        std::byte* fresh = allocSampleArray(n, data.sampleStride, true);
        // The old array and its count still match each other, so both are kept.
        if (fresh == nullptr && data.samples != nullptr) {
            continue;
        }
        freeSampleArray(data.samples);
        data.samples = fresh;
        // The new array holds nothing but zeros, from its first record on.
        data.zeroFrom = 0;
        // Compared before the count is overwritten on the next line.
        cut = cut || n < data.settings.sampleCount;
        data.settings.sampleCount = n;
    }
    return cut;
}

bool scaleSamplerSampleCount(GObj* sampler, bool up) {
    // A count of 101 goes up to 134 (134.33 truncated) or down to 75 (75.75 truncated), before the
    // bounds.
    const double scaled = samplerData(sampler).settings.sampleCount * (up ? kScaleUp : kScaleDown);
    return setSamplerSampleCount(sampler, static_cast<std::int32_t>(scaled));
}

}  // namespace trellion
