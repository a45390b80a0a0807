// Chunk records: the framing of every stored record.
//
//   offset 0  4 bytes  body length L (little-endian, not counting the pad byte)
//   offset 4  4 bytes  tag (little-endian)
//   offset 8  L bytes  body
//   then one zero byte when the stream pads and L is odd.
//
// The padded length P is L rounded up to even on a padding stream, else L;
// the next record starts at 8 + P.
#pragma once

#include <cstdint>

#include "core/streams/stream.h"

namespace trellion {

inline constexpr std::uint32_t kChunkHeaderBytes = 8;

// In 64 bits, so that the largest length rounds up instead of wrapping to 0.
constexpr std::uint64_t roundUpEven(std::uint32_t length) {
    return (std::uint64_t{length} + 1) & ~std::uint64_t{1};
}

// Writes L and the tag. On failure the position goes back and the code stays sticky.
VqdErrTag streamWriteChunkHeader(std::uint32_t length, std::uint32_t tag,
                                 std::uint64_t* paddedLength, StreamRef ref);
// The whole record with its pad byte. On failure the position goes back to
// where the record started, so the stream stays at a record boundary.
VqdErrTag streamWriteChunk(StreamRef ref, std::uint32_t length, std::uint32_t tag,
                           const void* body);

// Reads the 8 header bytes; any output may be null.
VqdErrTag streamReadChunkHeader(StreamRef ref, std::uint32_t* tag, std::uint32_t* length,
                                std::uint64_t* paddedLength);
// Reads P bytes into the stream's scratch buffer. A P above 65535 that runs
// past the data moves the stream to its end and gives 25 without reading.
VqdErrTag streamReadChunkBody(StreamRef ref, std::uint64_t paddedLength,
                              const unsigned char** body);
// Header and body, the body in the scratch buffer.
VqdErrTag streamReadChunk(StreamRef ref, std::uint32_t* length, std::uint32_t* tag,
                          const unsigned char** body);
// Header and body, the body in a new heap block the caller owns. The length is
// checked against what the stream holds before any memory is asked for.
VqdErrTag streamReadChunkNew(StreamRef ref, std::uint32_t* tag, std::uint32_t* length, void** block,
                             AllocFlags flags);
// Header and at most `limit` bytes of the body, in the scratch buffer; the
// rest of the body is passed over without being read. *length is the stored
// length (the body holds the smaller of it and `limit`). A body that runs
// past the data gives 25 as streamReadChunkBody does, so a damaged length
// costs neither memory nor reading.
VqdErrTag streamReadChunkHead(StreamRef ref, std::uint32_t* length, std::uint32_t* tag,
                              const unsigned char** body, std::uint32_t limit);
// Header only: the body is passed over without being read (25 when it runs
// past the data, as above).
VqdErrTag streamSkipChunk(StreamRef ref, std::uint32_t* tag, std::uint32_t* length);
// For fixed-size records: 0 when the padded body fills the buffer exactly,
// 3 when the chunk is shorter, 4 when it is longer (the buffer then holds its
// first bytes). Only on 0 is the chunk consumed; otherwise the position is
// back at the chunk.
VqdErrTag streamReadChunkInto(StreamRef ref, std::uint32_t* tag, std::uint32_t* length,
                              void* buffer, std::uint32_t bufferSize);

// The tag or stored length of the chunk at the position, the stream left as it
// was; 0 at the end of data or on any error.
std::uint32_t streamPeekChunkTag(StreamRef ref);
std::uint32_t streamPeekChunkLength(StreamRef ref);

}  // namespace trellion
