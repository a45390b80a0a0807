// Old samplers become loci: the path of the first parent, the traced object
// of the second and the driver of the last.
#include <vector>

#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "core/result_codes.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_object_fields.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr std::size_t kSamplerDataSize = 6;  // u32 sample field, a byte, the continuity byte
constexpr std::uint8_t kSamplerSwap[] = {1, 4, 2, 1, 0};
constexpr std::size_t kContinuityAt = 5;
constexpr std::uint16_t kLeastParents = 3;
// Old files kept a screen-based count of 40 to 99 with the top byte set: those
// samplers took 300 samples.
constexpr std::uint32_t kOldCountMarker = 0xFF000000u;
constexpr std::uint32_t kOldCountLow = 40;
constexpr std::uint32_t kOldCountHigh = 99;
constexpr std::int32_t kOldCountSamples = 300;

}  // namespace

std::int32_t legacySampleCount(std::uint32_t field) {
    const std::uint32_t low = field & 0xFFFF;
    if ((field & kOldCountMarker) != 0 && low >= kOldCountLow && low <= kOldCountHigh) {
        return kOldCountSamples;
    }
    return static_cast<std::int32_t>(low);
}

VqdErrTag readLegacySampler(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    std::uint8_t data[kSamplerDataSize] = {};
    if (VqdErrTag code = readLegacySwapped(read, data, kSamplerDataSize, kSamplerSwap); code != 0) {
        return code;
    }
    const std::uint16_t parentCount = legacyU16(record + kParentCountAt);
    if (parentCount < kLeastParents) {
        return kResultDocumentDamaged;
    }
    std::vector<GObj*> parents;
    VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    if (parents.size() < kLeastParents) {
        return kResultRecordNotUnderstood;
    }
    GObj* locus = constructLocus(
        parents[0], {.traced = parents[1], .start = parents.back(), .recordUndo = false});
    if (locus == nullptr) {
        return kResultRecordNotUnderstood;
    }
    const GObjHead head = legacyObjectHead(record, locus->kind, locus->genus, locus->constraint);
    locus->color = head.color;
    locus->lineWidth = head.lineWidth;
    locus->linePattern = head.linePattern;
    samplerData(locus).settings.drawAsPoints = data[kContinuityAt] != 0 ? 1 : 0;
    setSamplerSampleCount(locus, legacySampleCount(legacyU32(data)));
    read.objects[index] = locus;
    return result;
}

}  // namespace trellion
