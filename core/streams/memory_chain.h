// The bytes of a memory stream: its first block, then the chain of blocks
// added as it grows. Nothing written is ever moved or copied. Reads and writes
// in order start from the block the last one ended in, so a stream of any
// length is written and read in linear time.
#pragma once

#include <cstdint>

#include "core/streams/stream_record.h"

namespace trellion {

// Copies `count` bytes at `position` into the blocks, adding a block when they
// run out. 0, or 100 when no block can be made.
VqdErrTag writeMemoryChain(StreamRecord& stream, std::uint32_t position, const void* bytes,
                           std::uint32_t count);

// Copies `count` bytes from `position`; 25 when the blocks end first.
VqdErrTag readMemoryChain(StreamRecord& stream, std::uint32_t position, void* buffer,
                          std::uint32_t count);

// The length of the block to add to a stream of `size` bytes when `needed`
// more bytes do not fit: the larger of `needed` and size / d, where d is 2
// below 4096 bytes and doubles for every factor of 4 beyond.
std::uint32_t memoryBlockGrowth(std::uint32_t size, std::uint32_t needed);

// The bytes the first block and the chain can hold.
std::uint64_t memoryChainCapacity(const StreamRecord& stream);

// Frees the chain after the first block.
void freeMemoryChain(StreamRecord& stream);

}  // namespace trellion
