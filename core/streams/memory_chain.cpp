/*
 * Stores and fetches a stream's bytes by position across a first block and a linked list of later
 * ones. A write links at most one new block before copying, and a read first checks its range
 * against stream.size. Both then copy through visitRuns, which splits the request at block borders
 * and moves the cursor kept in the record, so even a read changes the stream record.
 */
#include "core/streams/memory_chain.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_reserve.h"

namespace trellion {
namespace {

// Hands each run of the blocks that overlaps [position, position + count) to
// `visit` (run start, run length, offset into the request), starting from the
// cursor when it lies at or before `position`. Returns the bytes visited.
template <typename Visit>
std::uint64_t visitRuns(StreamRecord& stream, std::uint64_t position, std::uint64_t count,
                        Visit visit) {
    std::uint64_t done = 0;
    auto visitBlock = [&](unsigned char* bytes, std::uint64_t blockStart, std::uint64_t blockSize) {
        const std::uint64_t at = position + done;
        // Blocks that end at or before `at` are passed over. Since the walk starts at or before
        // `position` and each run goes to its block's end, `at` never lies before blockStart.
        if (done < count && at < blockStart + blockSize) {
            const std::uint64_t run = std::min(count - done, blockStart + blockSize - at);
            visit(bytes + (at - blockStart), run, done);
            done += run;
        }
    };
    MemoryBlock* block = stream.chain;
    std::uint64_t blockStart = stream.firstBlockCapacity;
    if (stream.cursorBlock != nullptr && position >= stream.cursorStart) {
        block = stream.cursorBlock;
        blockStart = stream.cursorStart;
    } else {
        visitBlock(stream.data, 0, stream.firstBlockCapacity);
    }
    for (; block != nullptr && done < count; block = block->next) {
        visitBlock(block->bytes(), blockStart, block->size);
        // Only chain blocks become the cursor, so a request before cursorStart walks again from
        // the first block.
        stream.cursorBlock = block;
        stream.cursorStart = blockStart;
        blockStart += block->size;
    }
    return done;
}

}  // namespace

std::uint64_t memoryChainCapacity(const StreamRecord& stream) {
    return stream.firstBlockCapacity + stream.chainCapacity;
}

std::uint32_t memoryBlockGrowth(std::uint32_t size, std::uint32_t needed) {
    std::uint64_t divisor = 2;
    // A size of 20000 passes the limits 4096 and 16384, so the divisor is 8 and the growth 2500.
    // The limit needs 64 bits: for the largest sizes it reaches 2^32, which would wrap to 0 and
    // never end the loop.
    for (std::uint64_t limit = 4096; size >= limit; limit *= 4) {
        divisor *= 2;
    }
    return std::max<std::uint32_t>(needed, static_cast<std::uint32_t>(size / divisor));
}

VqdErrTag writeMemoryChain(StreamRecord& stream, std::uint32_t position, const void* bytes,
                           std::uint32_t count) {
    const std::uint64_t capacity = memoryChainCapacity(stream);
    const std::uint64_t end = std::uint64_t{position} + count;
    if (end > capacity) {
        // Any gap between the capacity and `position` counts as needed, so one block is enough.
        // With size 995 and capacity 1000, 10 bytes at 995 need 5, and the block gets 497.
        const std::uint32_t length =
            memoryBlockGrowth(stream.size, static_cast<std::uint32_t>(end - capacity));
        auto* block =
            static_cast<MemoryBlock*>(allocWithReserve(sizeof(MemoryBlock) + length, kAllocZero));
        // Nothing is linked or copied yet, so a failure leaves the stream as it was.
        if (block == nullptr) {
            return kResultOutOfMemory;
        }
        block->size = length;
        block->next = nullptr;
        (stream.lastBlock != nullptr ? stream.lastBlock->next : stream.chain) = block;
        stream.lastBlock = block;
        stream.chainCapacity += length;
    }
    const auto* source = static_cast<const unsigned char*>(bytes);
    visitRuns(stream, position, count,
              [&](unsigned char* run, std::uint64_t length, std::uint64_t offset) {
                  std::memcpy(run, source + offset, length);
              });
    return 0;
}

VqdErrTag readMemoryChain(StreamRecord& stream, std::uint32_t position, void* buffer,
                          std::uint32_t count) {
    // The blocks are zero-filled beyond the data: only the written (or
    // given) bytes can be read.
    if (std::uint64_t{position} + count > stream.size) {
        return kErrEndOfData;
    }
    auto* target = static_cast<unsigned char*>(buffer);
    visitRuns(stream, position, count,
              [&](unsigned char* run, std::uint64_t length, std::uint64_t offset) {
                  std::memcpy(target + offset, run, length);
              });
    return 0;
}

void freeMemoryChain(StreamRecord& stream) {
    while (stream.chain != nullptr) {
        MemoryBlock* next = stream.chain->next;
        freeWithReserve(stream.chain);
        stream.chain = next;
    }
    // A later write links through lastBlock and visitRuns starts from cursorBlock, so neither may
    // keep pointing at a freed block.
    stream.lastBlock = nullptr;
    stream.chainCapacity = 0;
    stream.cursorBlock = nullptr;
    stream.cursorStart = 0;
}

}  // namespace trellion
