// The list arena's blocks: making, growing and trimming the arena, and taking
// and returning list blocks (first fit, split, merge on free). An index of the
// free blocks (list_arena_index.h) finds the first fit and a freed block's
// place without walking the free list, which a sketch of many objects makes
// long and full of small holes.
#include "core/memory/list_arena.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

#include "core/memory/list_arena_blocks.h"
#include "core/memory/list_arena_index.h"
#include "core/memory/list_arena_tail.h"
#include "core/memory/memory_reserve.h"
#include "core/memory/reserved_space.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

// A free list this short is walked; an arena whose walk goes further gets an
// index, kept from then on.
constexpr int kShortWalk = 32;

// Free-block indexes of the arenas that have needed one, by arena. An arena
// changes only while it is current, so its index stays true while it is
// swapped out; a new or moved arena never meets the index of a freed one
// that stood at the same address.
// Never destroyed: a sketch freed while the program exits still reaches it.
using IndexMap = std::unordered_map<const ListArena*, std::unique_ptr<FreeBlockIndex>>;
IndexMap& indexes() {
    static auto* map = new IndexMap;
    return *map;
}
// The current arena's index, or null when it has none yet.
FreeBlockIndex* currentIndex = nullptr;

// The current arena's index when it is up to date, for keeping it so.
FreeBlockIndex* liveIndex() {
    if (currentIndex == nullptr) {
        return nullptr;
    }
    if (currentIndex->arenaBytes != arenaBytes()) {
        // Out of step: it is read afresh before its next search.
        currentIndex->arenaBytes = 0;
        return nullptr;
    }
    return currentIndex;
}

// The current arena's index, made or brought up to date when it is not; null
// when memory runs out (the free list is then walked).
FreeBlockIndex* searchIndex() {
    if (currentArena == nullptr) {
        return nullptr;
    }
    if (FreeBlockIndex* index = liveIndex()) {
        return index;
    }
    try {
        std::unique_ptr<FreeBlockIndex>& slot = indexes()[currentArena];
        if (!slot) {
            slot = std::make_unique<FreeBlockIndex>();
        }
        currentIndex = slot.get();
    } catch (const std::bad_alloc&) {
        currentIndex = nullptr;
        return nullptr;
    }
    if (!currentIndex->rebuild()) {
        indexes().erase(currentArena);
        currentIndex = nullptr;
    }
    return currentIndex;
}

void forgetIndex(const ListArena* arena) {
    auto found = indexes().find(arena);
    if (found != indexes().end()) {
        if (found->second.get() == currentIndex) {
            currentIndex = nullptr;
        }
        indexes().erase(found);
    }
}

// The current arena moved from `from`: its index follows it.
void moveIndex(const ListArena* from) {
    if (from == currentArena) {
        return;
    }
    auto stale = indexes().find(currentArena);
    if (stale != indexes().end()) {
        indexes().erase(stale);
    }
    auto found = indexes().find(from);
    if (found == indexes().end()) {
        currentIndex = nullptr;
        return;
    }
    std::unique_ptr<FreeBlockIndex> index = std::move(found->second);
    indexes().erase(found);
    try {
        indexes()[currentArena] = std::move(index);
    } catch (const std::bad_alloc&) {
        currentIndex = nullptr;
    }
}

// The last free block below `offset` (0 for none), walking from the head.
// With `steps`, the walk gives up (and clears *steps) after that many blocks.
std::uint32_t walkToLastFreeBefore(std::uint32_t offset, int* steps = nullptr) {
    std::uint32_t previous = 0;
    int step = 0;
    for (std::uint32_t next = firstFree(); next != 0 && next < offset; next = nextFree(next)) {
        if (steps != nullptr && step++ == *steps) {
            *steps = 0;
            return 0;
        }
        previous = next;
    }
    return previous;
}

// A free block can become a list of n items unless taking it whole would
// leave a capacity that its 16-bit field cannot hold.
bool freeBlockFits(std::uint32_t slots, std::uint32_t n) {
    return slots >= n && (slots >= n + kSplitMargin || slots <= kListMaxCount);
}

// First fit by walking the free list: the block and, through `previous` (may
// be null), the free block before it. With `steps`, the walk gives up (and
// clears *steps) after that many blocks.
std::uint32_t walkToFirstFit(std::uint32_t n, std::uint32_t* previous, int* steps = nullptr) {
    std::uint32_t before = 0;
    std::uint32_t block = firstFree();
    for (int step = 0; block != 0 && !freeBlockFits(freeSlotCount(block), n); ++step) {
        if (steps != nullptr && step == *steps) {
            *steps = 0;
            return 0;
        }
        before = block;
        block = nextFree(block);
    }
    if (previous != nullptr) {
        *previous = before;
    }
    return block;
}

// Returns a span of slots to the free blocks after `previous` (0 for the head),
// the last free block before it, merging it with `previous` when that ends
// where it starts and with the next free block when that starts where it
// ends.
void insertFreeBlockAfter(std::uint32_t previous, std::uint32_t offset, std::uint32_t slots) {
    FreeBlockIndex* index = liveIndex();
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
        setFreeSlotCount(block, freeSlotCount(block) + freeSlotCount(next) + 1);
        setNextFree(block, nextFree(next));
        if (index != nullptr) {
            index->removed(next, nextFree(block));
        }
    }
    if (index != nullptr) {
        if (block == offset) {
            index->added(block);
        } else {
            index->countChanged(block);
        }
    }
}

// The same, finding its place in address order.
void insertFreeBlock(std::uint32_t offset, std::uint32_t slots) {
    const FreeBlockIndex* index = liveIndex();
    std::uint32_t previous = 0;
    int steps = kShortWalk;
    if (index == nullptr) {
        previous = walkToLastFreeBefore(offset, &steps);
        if (steps == 0) {
            index = searchIndex();
        }
    }
    if (index != nullptr) {
        previous = index->lastBefore(offset);
    } else if (steps == 0) {
        previous = walkToLastFreeBefore(offset);
    }
    assert(previous == walkToLastFreeBefore(offset));
    insertFreeBlockAfter(previous, offset, slots);
}

// An arena larger than this leaves the heap for address space of its own,
// reserved once for the largest size 32-bit offsets reach, and from then on
// grows and shrinks in place. Growing a large heap block copies all of it
// whenever the heap has no room behind it, which a heap that many objects have
// fragmented seldom has; a small arena stays on the heap, where it is cheap.
constexpr std::uint32_t kHeapArenaLimit = 256 * 1024;
constexpr std::size_t kReservedArenaBytes = std::size_t{1} << 32;

// The arenas that live in reserved address space, with the bytes committed
// to each. Never destroyed, like the indexes.
using ReservedMap = std::unordered_map<const ListArena*, std::size_t>;
ReservedMap& reservedArenas() {
    static auto* map = new ReservedMap;
    return *map;
}

std::size_t wholePages(std::size_t bytes) {
    const std::size_t page = addressSpacePageBytes();
    return (bytes + page - 1) / page * page;
}

// The lists hold object pointers: the leak checker reads reserved arenas as it
// reads heap blocks.
void watchReservedArena([[maybe_unused]] const void* base) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_register_root_region(base, kReservedArenaBytes);
#endif
}
void unwatchReservedArena([[maybe_unused]] const void* base) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(base, kReservedArenaBytes);
#endif
}

// The span of the last reserved arena freed, with the bytes still committed
// in it, kept for the next arena that leaves the heap: a sketch read or built
// again after one was freed finds its room ready instead of faulting it in
// page by page. At most kSpareCommittedBytes stay committed.
constexpr std::size_t kSpareCommittedBytes = std::size_t{32} << 20;
void* spareSpan = nullptr;
std::size_t spareCommitted = 0;

void keepOrReleaseSpan(void* base, std::size_t committed) {
    if (spareSpan != nullptr) {
        releaseAddressSpace(base, kReservedArenaBytes);
        return;
    }
    const std::size_t keep = std::min(committed, kSpareCommittedBytes);
    decommitAddressSpace(base, keep, committed);
    spareSpan = base;
    spareCommitted = keep;
}

// Moves the current heap arena of `oldBytes` into reserved space with
// `bytes` usable: 1, or 0 with nothing changed.
int moveIntoReservedSpace(int allowReserve, std::uint32_t oldBytes, std::uint32_t bytes) {
    void* base = std::exchange(spareSpan, nullptr);
    std::size_t committed = std::exchange(spareCommitted, 0);
    if (base == nullptr) {
        base = reserveAddressSpace(kReservedArenaBytes);
        if (base == nullptr) {
            return 0;
        }
    }
    const std::size_t wanted = wholePages(bytes);
    if (wanted > committed) {
        if (commitAddressSpace(allowReserve, base, committed, wanted) == 0) {
            keepOrReleaseSpan(base, committed);
            return 0;
        }
        committed = wanted;
    }
    try {
        reservedArenas()[static_cast<const ListArena*>(base)] = committed;
    } catch (const std::bad_alloc&) {
        keepOrReleaseSpan(base, committed);
        return 0;
    }
    watchReservedArena(base);
    std::memcpy(base, currentArena, oldBytes);
    freeWithReserve(currentArena);
    currentArena = static_cast<ListArena*>(base);
    return 1;
}

// Resizes the current arena's storage from `oldBytes` to `bytes`, leaving its
// header to the caller: 1, or 0 with the arena as it was. Only a heap arena
// may move.
int resizeArenaStorage(int allowReserve, std::uint32_t oldBytes, std::uint32_t bytes) {
    const auto found = reservedArenas().find(currentArena);
    if (found != reservedArenas().end()) {
        std::size_t& committed = found->second;
        const std::size_t wanted = wholePages(bytes);
        if (bytes < oldBytes) {
            decommitAddressSpace(currentArena, wanted, committed);
            committed = std::min(committed, wanted);
        } else if (wanted > committed) {
            if (commitAddressSpace(allowReserve, currentArena, committed, wanted) == 0) {
                return 0;
            }
            committed = wanted;
        }
        return 1;
    }
    if (bytes > oldBytes && bytes > kHeapArenaLimit &&
        moveIntoReservedSpace(allowReserve, oldBytes, bytes) == 1) {
        return 1;
    }
    return reallocWithReserve(allowReserve, &currentArena, bytes);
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
    auto* arena = reinterpret_cast<ListArena*>(slots);
    forgetIndex(arena);
    return arena;
}

ListArena* swapListArena(ListArena* arena) {
    ListArena* previous = currentArena;
    currentArena = arena;
    const auto found = arena != nullptr ? indexes().find(arena) : indexes().end();
    currentIndex = found != indexes().end() ? found->second.get() : nullptr;
    return previous;
}

void freeListArena() {
    forgetIndex(currentArena);
    const auto reserved = reservedArenas().find(currentArena);
    if (reserved != reservedArenas().end()) {
        const std::size_t committed = reserved->second;
        reservedArenas().erase(reserved);
        unwatchReservedArena(currentArena);
        keepOrReleaseSpan(currentArena, committed);
    } else {
        freeWithReserve(currentArena);
    }
    currentArena = nullptr;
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
    FreeBlockIndex* index = liveIndex();
    const ListArena* before = currentArena;
    if (resizeArenaStorage(1, oldBytes, oldBytes + growthBytes) == 0) {
        return 0;
    }
    moveIndex(before);
    slotAt(0) = joinWords(firstFree(), oldBytes + growthBytes);
    if (index != nullptr && index == currentIndex && !index->resize(oldBytes + growthBytes)) {
        forgetIndex(currentArena);
    }
    insertFreeBlock(oldBytes, growthSlots - 1);
    return 1;
}

void releaseListArenaTail() {
    if (currentArena == nullptr) {
        return;
    }
    FreeBlockIndex* index = searchIndex();
    std::uint32_t previous = 0;
    std::uint32_t last = 0;
    if (index != nullptr) {
        last = index->lastBefore(arenaBytes());
        previous = last != 0 ? index->lastBefore(last) : 0;
    } else {
        for (std::uint32_t block = firstFree(); block != 0; block = nextFree(block)) {
            previous = last;
            last = block;
        }
    }
    if (last == 0 || blockEnd(last, freeSlotCount(last)) != arenaBytes()) {
        return;
    }
    const ListArena* before = currentArena;
    if (resizeArenaStorage(0, arenaBytes(), last) == 0) {
        return;
    }
    moveIndex(before);
    if (previous != 0) {
        setNextFree(previous, 0);
    } else {
        setFirstFree(0);
    }
    slotAt(0) = joinWords(firstFree(), last);
    if (index != nullptr && index == currentIndex) {
        index->removed(last, 0);
        if (!index->resize(last)) {
            forgetIndex(currentArena);
        }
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
    const auto fits = [n](std::uint32_t slots) { return freeBlockFits(slots, n); };
    for (;;) {
        FreeBlockIndex* index = liveIndex();
        int steps = kShortWalk;
        if (index == nullptr) {
            block = walkToFirstFit(n, &previous, &steps);
            if (steps == 0) {
                index = searchIndex();
            }
        }
        if (index != nullptr) {
            block = index->firstFit(n, fits);
            previous = block != 0 ? index->lastBefore(block) : 0;
        } else if (steps == 0) {
            block = walkToFirstFit(n, &previous);
        }
        assert(block == walkToFirstFit(n, nullptr));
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
    if (FreeBlockIndex* index = liveIndex()) {
        index->removed(block, successor);
        if (taken != slots) {
            index->added(successor);
        }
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
