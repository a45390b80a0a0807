// The engine's allocator with its emergency reserve.
//
// At start-up two blocks are set aside. When the heap refuses a request the
// reserve is given back to the heap one block at a time (large first) and the
// request retried, so work under way can finish and report "out of memory" in
// an orderly way. Before new work starts the large block must be back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace trellion {

using AllocFlags = std::uint16_t;

// Carried by callers for their own bookkeeping; the allocator ignores them.
inline constexpr AllocFlags kAllocFlag02 = 0x02;
inline constexpr AllocFlags kAllocFlag08 = 0x08;
inline constexpr AllocFlags kAllocFlag20 = 0x20;
// Fill the new block with zero bytes.
inline constexpr AllocFlags kAllocZero = 0x04;
// Never touch the reserve: a refused request fails at once. Every size that
// comes from outside data (a length read from a file) must use this, so that
// one damaged length cannot empty the reserve for good.
inline constexpr AllocFlags kAllocNoReserve = 0x80;

inline constexpr std::size_t kSmallReserveBytes = 10240;
inline constexpr std::size_t kLargeReserveBytes = 40960;

// Takes the small block, then the large one. First step of engine start-up.
void initMemoryReserve();

// A new block of `size` bytes, or null. Release it with freeWithReserve.
void* allocWithReserve(std::size_t size, AllocFlags flags);

// The form for sizes taken from outside data: never touches the reserve.
inline void* allocFromOutsideData(std::size_t size, AllocFlags flags = 0) {
    return allocWithReserve(size, static_cast<AllocFlags>(flags | kAllocNoReserve));
}

// Resizes *block. 1 on success (with *block replaced), 0 on failure with the
// old block unchanged and still the caller's. allowReserve 0 never touches
// the reserve.
int reallocWithReserve(int allowReserve, void** block, std::size_t newSize);

template <typename T>
int reallocWithReserve(int allowReserve, T** block, std::size_t newSize) {
    void* raw = *block;
    const int ok = reallocWithReserve(allowReserve, &raw, newSize);
    *block = static_cast<T*>(raw);
    return ok;
}

// Blocks from this allocator are ordinary heap blocks.
void freeWithReserve(void* block);

// Tries to bring the large block back (only while the small one is held).
// 1 when memory is still low, 0 when the large block is present.
int rearmMemoryReserve();

// The guard before new work: true when the work may go on.
inline bool memoryReserveReady() {
    return rearmMemoryReserve() == 0;
}

// Frees the large block, then the small one. Harmless when repeated.
int releaseMemoryReserve();

struct MemoryReserveState {
    bool largeHeld;
    bool smallHeld;
};
MemoryReserveState memoryReserveState();

// Test seam: when set, the hook is asked before every heap request the
// allocator makes (allocations, resizes and re-taking the reserve); a true
// answer makes the heap refuse that request.
using HeapRefusalHook = std::function<bool(std::size_t size)>;
void setHeapRefusalHook(HeapRefusalHook hook);

}  // namespace trellion
