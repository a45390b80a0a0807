// The list arena's blocks: making, growing and trimming the arena, and taking
// and returning list blocks (first fit, split, merge on free).
#include "core/list_arena.h"

#include <algorithm>
#include <limits>

#include "core/list_arena_blocks.h"
#include "core/list_arena_tail.h"
#include "core/memory_reserve.h"

namespace trellion {

using namespace list_arena_blocks;

namespace {

constexpr std::uint32_t kNewArenaFreeSlots = 1023;
constexpr std::uint32_t kGrowthSlots = 2048;  // a header and 2047 free slots
// A large arena grows by this part of its size, so that the moves of a growing
// arena (and the trim before each growth) cost time in proportion to its size,
// while at most an eighth of it stands unused.
constexpr std::uint32_t kGrowthDivisor = 8;
// A list keeps this many slots beyond its count when the arena is trimmed.
constexpr int kTrimSpare = 4;
// A block is split only when at least this many slots would be left over.
constexpr std::uint32_t kSplitMargin = 3;

// A block of the current arena's free list from which the search for a freed
// block's place starts when the freed block lies above it. Lists are mostly
// freed in the order they were made, so freeing a whole sketch's lists no
// longer walks the free list from its head each time. Forgotten when the
// block is taken, merged into a block before it, or the arena changes.
std::uint32_t searchStart = 0;

// Returns a span of slots to the free blocks after `previous` (0 for the head),
// the last free block before it, merging it with `previous` when that ends
// where it starts and with the next free block when that starts where it
// ends.
void insertFreeBlockAfter(std::uint32_t previous, std::uint32_t offset, std::uint32_t slots) {
    const std::uint32_t next = previous != 0 ? nextFree(previous) : firstFree();
    std::uint32_t block = offset;
    if (previous != 0 && blockEnd(previous, freeSlotCount(previous)) == offset) {
        block = previous;
        setFreeSlotCount(block, freeSlotCount(block) + slots + 1);
    } else {
        setFreeSlotCount(block, slots);
        setNextFree(block, next);
        if (previous != 0) {
            setNextFree(previous, block);
        } else {
            setFirstFree(block);
        }
    }
    if (next != 0 && blockEnd(block, freeSlotCount(block)) == next) {
        if (next == searchStart) {
            searchStart = 0;
        }
        setFreeSlotCount(block, freeSlotCount(block) + freeSlotCount(next) + 1);
        setNextFree(block, nextFree(next));
    }
}

// The same, finding its place in address order from the head.
void insertFreeBlock(std::uint32_t offset, std::uint32_t slots) {
    std::uint32_t previous = 0;
    std::uint32_t next = firstFree();
    if (searchStart != 0 && searchStart < offset) {
        previous = searchStart;
        next = nextFree(searchStart);
    }
    for (; next != 0 && next < offset; next = nextFree(next)) {
        previous = next;
    }
    insertFreeBlockAfter(previous, offset, slots);
    // A merge keeps the lower block's start, so `previous` is still one.
    searchStart = previous;
}

// Visits every list block in address order, with the last free block before
// it. The visit may trim the list it is given; the walk then goes on into the
// freed tail.
template <typename Visit>
void forEachListBlock(Visit visit) {
    std::uint32_t previousFree = 0;
    std::uint32_t offset = kFirstBlockOffset;
    while (offset < arenaBytes()) {
        const std::uint32_t nextFreeBlock =
            previousFree != 0 ? nextFree(previousFree) : firstFree();
        if (offset == nextFreeBlock) {
            previousFree = offset;
            offset = blockEnd(offset, freeSlotCount(offset));
            continue;
        }
        visit(offset, previousFree);
        offset = blockEnd(offset, blockCapacity(offset));
    }
}

// A free block can become a list of n items unless taking it whole would
// leave a capacity that its 16-bit field cannot hold.
bool freeBlockFits(std::uint32_t slots, std::uint32_t n) {
    return slots >= n && (slots >= n + kSplitMargin || slots <= kListMaxCount);
}

}  // namespace

ListArena* newListArena() {
    const std::uint32_t bytes = (kNewArenaFreeSlots + 2) * kSlotBytes;
    auto* slots = static_cast<Slot*>(allocWithReserve(bytes, 0));
    if (slots == nullptr) {
        return nullptr;
    }
    slots[0] = joinWords(kFirstBlockOffset, bytes);
    slots[1] = 0;  // the only free block: no next one
    slots[2] = kNewArenaFreeSlots;
    return reinterpret_cast<ListArena*>(slots);
}

ListArena* swapListArena(ListArena* arena) {
    ListArena* previous = currentArena;
    currentArena = arena;
    searchStart = 0;
    return previous;
}

void freeListArena() {
    freeWithReserve(currentArena);
    currentArena = nullptr;
    searchStart = 0;
}

int growListArena() {
    if (currentArena == nullptr) {
        return 0;
    }
    const std::uint32_t oldBytes = arenaBytes();
    // Offsets are 32-bit.
    const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - oldBytes;
    std::uint32_t growthSlots = std::max(kGrowthSlots, oldBytes / kSlotBytes / kGrowthDivisor);
    if (growthSlots * std::uint64_t{kSlotBytes} > room) {
        growthSlots = kGrowthSlots;
    }
    const std::uint32_t growthBytes = growthSlots * kSlotBytes;
    if (growthBytes > room) {
        return 0;
    }
    if (reallocWithReserve(1, &currentArena, oldBytes + growthBytes) == 0) {
        return 0;
    }
    slotAt(0) = joinWords(firstFree(), oldBytes + growthBytes);
    insertFreeBlock(oldBytes, growthSlots - 1);
    return 1;
}

void releaseListArenaTail() {
    if (currentArena == nullptr) {
        return;
    }
    std::uint32_t previous = 0;
    std::uint32_t last = 0;
    for (std::uint32_t block = firstFree(); block != 0; block = nextFree(block)) {
        previous = last;
        last = block;
    }
    if (last == 0 || blockEnd(last, freeSlotCount(last)) != arenaBytes()) {
        return;
    }
    if (reallocWithReserve(0, &currentArena, last) == 0) {
        return;
    }
    if (previous != 0) {
        setNextFree(previous, 0);
    } else {
        setFirstFree(0);
    }
    slotAt(0) = joinWords(firstFree(), last);
    if (searchStart == last) {
        searchStart = 0;
    }
}

void trimListArena() {
    if (currentArena == nullptr) {
        return;
    }
    forEachListBlock([](std::uint32_t offset, std::uint32_t previousFree) {
        const int capacity = blockCapacity(offset);
        const int keep = blockCount(offset) + kTrimSpare;
        if (capacity - keep >= static_cast<int>(kSplitMargin)) {
            setListHeader(offset, keep, blockCount(offset));
            insertFreeBlockAfter(previousFree, blockEnd(offset, keep), capacity - keep - 1);
        }
    });
}

std::uint32_t listArenaUsedSlots() {
    std::uint32_t used = 3;
    if (currentArena != nullptr) {
        forEachListBlock([&used](std::uint32_t offset, std::uint32_t) {
            const int count = blockCount(offset);
            used += (count < 2 ? 2 : count) + 1;
        });
    }
    return used;
}

std::uint32_t listArenaSize(const ListArena* arena) {
    return highWord(*reinterpret_cast<const Slot*>(arena));
}

int newList(int capacity, ListRef* list, int trimAllowed) {
    *list = 0;
    if (currentArena == nullptr || capacity > kListMaxCount) {
        return 0;
    }
    const std::uint32_t n = capacity < 2 ? 2 : capacity;
    std::uint32_t previous = 0;
    std::uint32_t block = 0;
    for (;;) {
        previous = 0;
        block = firstFree();
        while (block != 0 && !freeBlockFits(freeSlotCount(block), n)) {
            previous = block;
            block = nextFree(block);
        }
        if (block != 0) {
            break;
        }
        if (trimAllowed != 0) {
            trimListArena();
            trimAllowed = 0;
        } else if (growListArena() == 0) {
            return 0;
        }
    }

    const std::uint32_t slots = freeSlotCount(block);
    std::uint32_t taken = slots;
    std::uint32_t successor = nextFree(block);
    if (slots >= n + kSplitMargin) {
        taken = n;
        const std::uint32_t rest = blockEnd(block, n);
        setFreeSlotCount(rest, slots - n - 1);
        setNextFree(rest, successor);
        successor = rest;
    }
    if (previous != 0) {
        setNextFree(previous, successor);
    } else {
        setFirstFree(successor);
    }
    if (block == searchStart) {
        searchStart = 0;
    }
    setListHeader(block, static_cast<int>(taken), 0);
    *list = block;
    return 1;
}

int newListWithCount(int capacity, ListRef* list, int count) {
    if (newList(capacity, list, 1) == 0) {
        return 0;
    }
    setListCount(*list, count);
    return 1;
}

void freeList(ListRef* list) {
    if (*list == 0) {
        return;
    }
    insertFreeBlock(*list, blockCapacity(*list));
    *list = 0;
}

}  // namespace trellion
