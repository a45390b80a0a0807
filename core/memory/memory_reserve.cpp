#include "core/memory/memory_reserve.h"
#include "core/memory/reserved_space.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace trellion {
namespace {

void* largeBlock = nullptr;
void* smallBlock = nullptr;
HeapRefusalHook refusalHook;

bool heapRefuses(std::size_t size) {
    return refusalHook && refusalHook(size);
}

void* heapAlloc(std::size_t size) {
    if (heapRefuses(size)) {
        return nullptr;
    }
    // A zero-byte request still yields a block of its own.
    return std::malloc(size == 0 ? 1 : size);
}

void* heapRealloc(void* block, std::size_t size) {
    if (heapRefuses(size)) {
        return nullptr;
    }
    return std::realloc(block, size == 0 ? 1 : size);
}

// Gives back the large block if held, else the small one. False when both are gone.
bool giveBackOneReserveBlock() {
    if (largeBlock != nullptr) {
        std::free(std::exchange(largeBlock, nullptr));
        return true;
    }
    if (smallBlock != nullptr) {
        std::free(std::exchange(smallBlock, nullptr));
        return true;
    }
    return false;
}

}  // namespace

void initMemoryReserve() {
    // The heap keeps what is freed for the next sketch instead of handing its
    // top back and faulting it in again page by page, and takes blocks of up
    // to 32 MB from itself rather than from fresh mappings: the levels the
    // allocator would reach by itself after the first large block is freed,
    // fixed from the start so that a sketch's cost does not hang on what came
    // before it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    if (smallBlock == nullptr) {
        smallBlock = heapAlloc(kSmallReserveBytes);
    }
    if (largeBlock == nullptr) {
        largeBlock = heapAlloc(kLargeReserveBytes);
    }
}

void* allocWithReserve(std::size_t size, AllocFlags flags) {
    void* block = heapAlloc(size);
    while (block == nullptr) {
        if ((flags & kAllocNoReserve) != 0 || !giveBackOneReserveBlock()) {
            return nullptr;
        }
        block = heapAlloc(size);
    }
    if ((flags & kAllocZero) != 0) {
        std::memset(block, 0, size);
    }
    return block;
}

int reallocWithReserve(int allowReserve, void** block, std::size_t newSize) {
    for (;;) {
        if (void* moved = heapRealloc(*block, newSize)) {
            *block = moved;
            return 1;
        }
        if (allowReserve == 0 || !giveBackOneReserveBlock()) {
            return 0;
        }
    }
}

void freeWithReserve(void* block) {
    std::free(block);
}

void* reserveAddressSpace(std::size_t bytes) {
    void* base = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

int commitAddressSpace(int allowReserve, void* base, std::size_t committed,
                       std::size_t newCommitted) {
    char* from = static_cast<char*>(base) + committed;
    const std::size_t bytes = newCommitted - committed;
    for (;;) {
        if (!heapRefuses(bytes) && mprotect(from, bytes, PROT_READ | PROT_WRITE) == 0) {
            return 1;
        }
        if (allowReserve == 0 || !giveBackOneReserveBlock()) {
            return 0;
        }
    }
}

void decommitAddressSpace(void* base, std::size_t keep, std::size_t committed) {
    if (committed <= keep) {
        return;
    }
    char* from = static_cast<char*>(base) + keep;
    madvise(from, committed - keep, MADV_DONTNEED);
    mprotect(from, committed - keep, PROT_NONE);
}

void releaseAddressSpace(void* base, std::size_t bytes) {
    if (base != nullptr) {
        munmap(base, bytes);
    }
}

std::size_t addressSpacePageBytes() {
    static const std::size_t page = [] {
        const long bytes = sysconf(_SC_PAGESIZE);
        return bytes > 0 ? static_cast<std::size_t>(bytes) : std::size_t{4096};
    }();
    return page;
}

int rearmMemoryReserve() {
    // The small block is never re-taken: once both are gone memory stays low.
    if (largeBlock == nullptr && smallBlock != nullptr) {
        largeBlock = heapAlloc(kLargeReserveBytes);
    }
    return largeBlock == nullptr ? 1 : 0;
}

int releaseMemoryReserve() {
    std::free(std::exchange(largeBlock, nullptr));
    std::free(std::exchange(smallBlock, nullptr));
    return 1;
}

MemoryReserveState memoryReserveState() {
    return {largeBlock != nullptr, smallBlock != nullptr};
}

void setHeapRefusalHook(HeapRefusalHook hook) {
    refusalHook = std::move(hook);
}

}  // namespace trellion
