// Reading past a stored record whose body is not wanted.
#pragma once

#include <cstdint>

#include "core/chunk_record.h"

namespace trellion {

// Reads the next record whole; its tag goes to *tag when given.
inline VqdErrTag passOverRecord(StreamRef ref, std::uint32_t* tag = nullptr) {
    const unsigned char* body = nullptr;
    return streamReadChunk(ref, nullptr, tag, &body);
}

}  // namespace trellion
