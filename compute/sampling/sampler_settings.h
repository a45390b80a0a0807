// The stored sample settings of a `Sampler`, little-endian:
//   0 domainMin (double)   8 domainMax (double)   16 sampleCount (32-bit)
//   20 plotForm (16-bit)   22 endKind (16-bit)    24 drawAsPoints (16-bit, non-zero set)
//   26 six zero bytes      32 endsDraggable (16-bit, non-zero set)
//   34 driver type (16-bit: 0 plain, 1 angle, 2 distance)   36 zero (32-bit)
// Documents of the older layout end after offset 31; they read as draggable
// ends and a plain driver.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compute/sampling/sampler_data.h"
#include "core/result_codes.h"

namespace trellion {

struct RecordTransfer;

inline constexpr std::size_t kSamplerSettingsBytes = 40;
inline constexpr std::size_t kShortSamplerSettingsBytes = 32;
// The first layout whose settings hold the driver type and draggable ends.
inline constexpr std::int32_t kSamplerSettingsLayout = 5;

// What a reader knows: the largest plot form and end kind, the code for a
// value beyond them, and whether a form beyond is clamped to the largest
// one instead.
struct SamplerSettingsReader {
    std::int32_t largestForm;
    std::int32_t largestEndKind;
    VqdErrTag beyond;
    bool clampsForm;
};
inline constexpr SamplerSettingsReader kCurrentSettingsReader{5, kSamplerBothEndsFree,
                                                               kResultNotWritable, false};
inline constexpr SamplerSettingsReader kFormFourSettingsReader{
    4, kSamplerBothEndsFree, kResultRecordNotUnderstood, false};
inline constexpr SamplerSettingsReader kClampingSettingsReader{
    4, kSamplerBothEndsFree, kResultRecordNotUnderstood, true};

// Reads `length` bytes into `out` (left alone on an error): 40 for fewer
// than 32 bytes, the reader's code for a form or end kind it does not know,
// 4 when bytes are left over, else 0.
VqdErrTag readSamplerSettings(const std::uint8_t* bytes, std::size_t length,
                              const SamplerSettingsReader& reader, SamplerSettings& out);
// Writes 40 bytes, or the 32 of the older layout when `shortForm`, which
// loses a driver type and fixed ends: 5 (written with loss) then, else 0.
VqdErrTag writeSamplerSettings(const SamplerSettings& settings, bool shortForm,
                               std::uint8_t* out);

// The kind's stream slot. Reading also brings the sample array to the
// stored count (bounded as set-up bounds it); when that cannot be had the
// result is 100 and the sampler keeps its settings and samples.
int streamSamplerSettings(RecordTransfer& transfer, GObj* sampler);

}  // namespace trellion
