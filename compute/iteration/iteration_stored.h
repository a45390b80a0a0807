// The 24-byte stored form of a map's settings, little-endian:
//   0 u16 0 (older documents keep the depth here)   2 u16 randomize
//   4 u16 final-only   6 u16 pre-image count   8 u16 map count   10 u16 0
//   12 u32 seed   16 u32 depth   20 u32 0
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_codes.h"
#include "compute/iteration/iteration_map.h"

namespace trellion {

struct RecordTransfer;

inline constexpr std::size_t kMapRecordBytes = 24;

void writeMapRecord(const MapRecord& record, std::uint8_t* out);
// Error 40 when short, warning 4 when longer; `out` is left alone on error.
// The depth is taken from offset 0 when offset 16 holds 0.
VqdErrTag readMapRecord(const std::uint8_t* bytes, std::size_t length, MapRecord& out);
// The kind's stream (slot 17): reading also checks n and m against the
// parent list (error 40 when they do not fit).
int streamMapSettings(RecordTransfer& transfer, GObj* map);

}  // namespace trellion
