// Reading past a stored record whose body is not wanted.
#pragma once

#include <cstdint>

#include "core/records/chunk_record.h"

namespace trellion {

// Moves past the next record without reading its body (what a damaged
// length claims is never read or held); its tag goes to *tag when given.
inline VqdErrTag passOverRecord(StreamRef ref, std::uint32_t* tag = nullptr) {
    return streamSkipChunk(ref, tag, nullptr);
}

}  // namespace trellion
