/*
 * Wraps the C heap with two spare blocks that are freed, large one first, when a request is
 * refused, after which the request is tried again. allocWithReserve and reallocWithReserve share
 * that retry through giveBackOneReserveBlock, and rearmMemoryReserve takes the large block back
 * later. The blocks and the hook are file-wide state, changed here without any locking.
 */
#include "core/memory_reserve.h"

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
    // A size of 0 is raised to 1 because realloc with 0 may free the block and return null, which
    // callers would take for a refusal that left it intact.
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
    // Taken through heapAlloc, not allocWithReserve, so that failing to get one block cannot give
    // up the other. A repeated call fills only the empty slots.
    if (smallBlock == nullptr) {
        smallBlock = heapAlloc(kSmallReserveBytes);
    }
    if (largeBlock == nullptr) {
        largeBlock = heapAlloc(kLargeReserveBytes);
    }
}

void* allocWithReserve(std::size_t size, AllocFlags flags) {
    void* block = heapAlloc(size);
    // At most three attempts are made: one with both blocks held, one after the large block is
    // freed and one after the small.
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
