#include "core/memory/list_arena.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/memory/list_arena_blocks.h"
#include "core/memory/list_arena_tail.h"
#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using FreeBlocks = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Offsets and slot counts of the current arena's free blocks, in list order.
FreeBlocks freeBlocks() {
    FreeBlocks blocks;
    for (std::uint32_t b = list_arena_blocks::firstFree(); b != 0;
         b = list_arena_blocks::nextFree(b)) {
        blocks.emplace_back(b, list_arena_blocks::freeSlotCount(b));
    }
    return blocks;
}

// Offset of the block after a list block of `capacity` slots at `offset`.
constexpr std::uint32_t after(std::uint32_t offset, std::uint32_t capacity) {
    return offset + (capacity + 1) * 8;
}

class ListArenaTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        arena_ = newListArena();
        ASSERT_NE(arena_, nullptr);
        swapListArena(arena_);
    }
    void TearDown() override {
        freeListArena();
        EngineTest::TearDown();
    }

    static ListRef make(std::initializer_list<ListItem> items) {
        ListRef list = 0;
        for (ListItem item : items) {
            EXPECT_EQ(listAppend(&list, item), 1);
        }
        return list;
    }
    static std::vector<ListItem> contents(ListRef list) {
        int count = 0;
        const ListItem* items = listItems(list, &count);
        return std::vector<ListItem>(items, items + count);
    }
    static int capacity(ListRef list) { return listCount(list, nullptr); }
    // Growth moves the arena, so ask for the current one.
    static std::uint32_t currentSize() {
        ListArena* current = swapListArena(nullptr);
        swapListArena(current);
        return listArenaSize(current);
    }

    ListArena* arena_ = nullptr;
};

constexpr ListItem A = 0xA, B = 0xB, C = 0xC;

TEST_F(ListArenaTest, NewArenaIsOneFreeBlockOf1023Slots) {
    EXPECT_EQ(listArenaSize(arena_), 8200u);
    EXPECT_EQ(freeBlocks(), (FreeBlocks{{8, 1023}}));
    EXPECT_EQ(listArenaUsedSlots(), 3u);
}

TEST_F(ListArenaTest, FirstAppendsSplitTheFreeBlockAndGrowingFreesTheOldBlock) {
    ListRef list = make({A});
    EXPECT_EQ(list, 8u);
    EXPECT_EQ(capacity(list), 2);
    EXPECT_EQ(freeBlocks(), (FreeBlocks{{after(8, 2), 1020}}));

    listAppend(&list, B);
    listAppend(&list, C);
    EXPECT_EQ(list, after(8, 2));
    EXPECT_EQ(capacity(list), 4);
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, B, C}));
    EXPECT_EQ(freeBlocks(), (FreeBlocks{{8, 2}, {after(after(8, 2), 4), 1015}}));
    EXPECT_EQ(listArenaUsedSlots(), 3u + 3u + 1u);
}

TEST_F(ListArenaTest, CapacitiesDoubleThenGrowBy32) {
    ListRef list = 0;
    std::vector<int> capacities;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(listAppend(&list, static_cast<ListItem>(i)), 1);
        if (capacities.empty() || capacities.back() != capacity(list)) {
            capacities.push_back(capacity(list));
        }
    }
    EXPECT_EQ(capacities, (std::vector<int>{2, 4, 8, 16, 32, 64, 96, 128, 160, 192, 224}));
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(listItem(list, i), static_cast<ListItem>(i));
    }
}

TEST_F(ListArenaTest, FreeBlockIsSplitOnlyWithThreeSlotsToSpare) {
    struct Case {
        int blockSlots;
        int request;
        int capacity;
        FreeBlocks remainder;
    };
    const Case cases[] = {
        {6, 6, 6, {}}, {7, 6, 7, {}}, {8, 6, 8, {}}, {9, 6, 6, {{after(8, 6), 2}}}, {2, 1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSlots);
        freeListArena();
        swapListArena(arena_ = newListArena());
        ListRef hole = 0;
        ListRef guard = 0;
        ASSERT_EQ(newList(c.blockSlots, &hole, 0), 1);
        ASSERT_EQ(newList(2, &guard, 0), 1);
        const std::uint32_t tail = after(guard, 2);
        freeList(&hole);
        EXPECT_EQ(hole, 0u);

        ListRef list = 0;
        ASSERT_EQ(newList(c.request, &list, 0), 1);
        EXPECT_EQ(list, 8u);
        EXPECT_EQ(capacity(list), c.capacity);
        FreeBlocks expected = c.remainder;
        expected.emplace_back(tail, 1023 - (c.blockSlots + 1) - 3);
        EXPECT_EQ(freeBlocks(), expected);
    }
}

TEST_F(ListArenaTest, FreeingNeighboursMergesInEitherOrder) {
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        freeListArena();
        swapListArena(arena_ = newListArena());
        ListRef first = 0, second = 0, guard = 0;
        newList(2, &first, 0);
        newList(4, &second, 0);
        newList(2, &guard, 0);
        const std::uint32_t tail = after(guard, 2);
        if (forward) {
            freeList(&first);
            freeList(&second);
        } else {
            freeList(&second);
            freeList(&first);
        }
        EXPECT_EQ(freeBlocks(), (FreeBlocks{{8, 2 + 4 + 1}, {tail, 1023 - 3 - 5 - 3}}));
    }
}

// Lists freed in runs up and down the arena, with new lists taken between
// the runs: after every step the free list is exactly the gaps between the
// live lists, in address order and merged.
TEST_F(ListArenaTest, FreeListIsTheGapsBetweenLiveListsWhateverTheOrderOfFreeing) {
    std::vector<ListRef> lists;
    for (int i = 0; i < 400; ++i) {
        ListRef list = 0;
        ASSERT_EQ(newList(2 + i % 5, &list, 0), 1);
        lists.push_back(list);
    }
    const auto gaps = [&] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> live;
        for (ListRef list : lists) {
            if (list != 0) {
                live.emplace_back(list, static_cast<std::uint32_t>(capacity(list)));
            }
        }
        std::sort(live.begin(), live.end());
        FreeBlocks expected;
        std::uint32_t at = 8;
        const auto gapTo = [&](std::uint32_t end) {
            if (end > at) {
                expected.emplace_back(at, (end - at) / 8 - 1);
            }
        };
        for (const auto& [offset, slots] : live) {
            gapTo(offset);
            at = after(offset, slots);
        }
        gapTo(currentSize());
        return expected;
    };
    std::uint32_t seed = 99;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 60; ++round) {
        const std::size_t start = next(static_cast<std::uint32_t>(lists.size()));
        const std::size_t length = 1 + next(12);
        for (std::size_t k = 0; k < length; ++k) {
            const std::size_t i = round % 2 == 0 ? start + k : start + length - k;
            if (i < lists.size()) {
                freeList(&lists[i]);
            }
        }
        ASSERT_EQ(freeBlocks(), gaps()) << "round " << round;
        ListRef list = 0;
        ASSERT_EQ(newList(2 + round % 7, &list, 0), 1);
        lists.push_back(list);
        ASSERT_EQ(freeBlocks(), gaps()) << "round " << round;
    }
    for (ListRef& list : lists) {
        freeList(&list);
    }
    EXPECT_EQ(freeBlocks(), gaps());
    EXPECT_EQ(freeBlocks().size(), 1u);
}

// The free block first fit must take: the lowest one that fits, as a walk
// of the free list from its head finds it.
std::uint32_t firstFitOf(const FreeBlocks& blocks, std::uint32_t n) {
    for (const auto& [offset, slots] : blocks) {
        if (slots >= n && (slots >= n + 3 || slots <= 65535)) {
            return offset;
        }
    }
    return 0;
}

// Many holes of many sizes (far more than a short walk of the free list
// covers): every request still takes the lowest hole that fits, splits it as
// a single hole would be split, and frees in any order merge back.
TEST_F(ListArenaTest, FirstFitAmongManyHolesTakesTheLowestThatFits) {
    std::vector<ListRef> lists;
    for (int i = 0; i < 600; ++i) {
        ListRef list = 0;
        ASSERT_EQ(newList(2 + (i * 7) % 23, &list, 0), 1);
        lists.push_back(list);
    }
    // Every third list goes, leaving 200 holes of 2 to 24 slots.
    for (std::size_t i = 0; i < lists.size(); i += 3) {
        freeList(&lists[i]);
    }
    ASSERT_GE(freeBlocks().size(), 200u);
    const int requests[] = {24, 2, 23, 3, 17, 24, 24, 9, 22, 2, 40, 21, 24, 5, 24, 13, 24, 60};
    for (int n : requests) {
        SCOPED_TRACE(n);
        const FreeBlocks before = freeBlocks();
        const std::uint32_t expected = firstFitOf(before, static_cast<std::uint32_t>(n));
        ASSERT_NE(expected, 0u);
        ListRef list = 0;
        ASSERT_EQ(newList(n, &list, 0), 1);
        EXPECT_EQ(list, expected);
        FreeBlocks after = before;
        const auto taken = std::find_if(after.begin(), after.end(),
                                        [&](const auto& block) { return block.first == expected; });
        const std::uint32_t slots = taken->second;
        if (slots >= static_cast<std::uint32_t>(n) + 3) {
            EXPECT_EQ(capacity(list), n);
            *taken = {expected + (n + 1) * 8u, slots - n - 1};
        } else {
            EXPECT_EQ(capacity(list), static_cast<int>(slots));
            after.erase(taken);
        }
        EXPECT_EQ(freeBlocks(), after);
        lists.push_back(list);
    }
    // Freed from the top down, as a closing sketch frees its objects.
    std::sort(lists.begin(), lists.end());
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
        freeList(&*it);
    }
    EXPECT_EQ(freeBlocks(), (FreeBlocks{{8, (currentSize() - 8) / 8 - 1}}));
}

// Each arena keeps what it learnt of its free blocks through swaps, growth
// (which moves it) and the release of its tail, and a new arena made where a
// freed one stood starts afresh.
TEST_F(ListArenaTest, ManyHolesSurviveSwapsGrowthAndTailRelease) {
    const auto withHoles = [](std::vector<ListRef>& lists, int count, int seed) {
        for (int i = 0; i < count; ++i) {
            ListRef list = 0;
            ASSERT_EQ(listAppend(&list, static_cast<ListItem>(seed + i)), 1);
            lists.push_back(list);
        }
        for (std::size_t i = 0; i < lists.size(); i += 2) {
            freeList(&lists[i]);
        }
    };
    std::vector<ListRef> here;
    withHoles(here, 300, 0);
    ListArena* other = newListArena();
    ASSERT_NE(other, nullptr);
    swapListArena(other);
    std::vector<ListRef> there;
    withHoles(there, 500, 1000);
    const FreeBlocks thereBlocks = freeBlocks();
    other = swapListArena(arena_);  // growth may have moved it
    // A request larger than any hole grows the arena, which may move it.
    ListRef big = 0;
    ASSERT_EQ(newList(5000, &big, 0), 1);
    ListRef small = 0;
    const std::uint32_t expected = firstFitOf(freeBlocks(), 2);
    ASSERT_EQ(newList(2, &small, 0), 1);
    EXPECT_EQ(small, expected);
    freeList(&big);
    releaseListArenaTail();
    ASSERT_FALSE(freeBlocks().empty());
    EXPECT_LT(after(freeBlocks().back().first, freeBlocks().back().second), currentSize());
    for (std::size_t i = 1; i < here.size(); i += 2) {
        EXPECT_EQ(listItem(here[i], 0), static_cast<ListItem>(i));
    }
    ListArena* mine = swapListArena(other);
    EXPECT_EQ(freeBlocks(), thereBlocks);
    ListRef again = 0;
    const std::uint32_t expectedThere = firstFitOf(thereBlocks, 2);
    ASSERT_EQ(newList(2, &again, 0), 1);
    EXPECT_EQ(again, expectedThere);
    freeListArena();
    // A new arena, perhaps at the freed one's address, has one free block.
    ListArena* fresh = newListArena();
    ASSERT_NE(fresh, nullptr);
    swapListArena(fresh);
    std::vector<ListRef> lists;
    withHoles(lists, 100, 0);
    for (std::size_t i = 1; i < lists.size(); i += 2) {
        EXPECT_EQ(listItem(lists[i], 0), static_cast<ListItem>(i));
        freeList(&lists[i]);
    }
    EXPECT_EQ(freeBlocks().size(), 1u);
    freeListArena();
    swapListArena(arena_ = mine);
}

TEST_F(ListArenaTest, FreeingTheListBetweenTwoFreeBlocksMergesAllThree) {
    ListRef first = 0, middle = 0, last = 0, guard = 0;
    newList(2, &first, 0);
    newList(3, &middle, 0);
    newList(5, &last, 0);
    newList(2, &guard, 0);
    freeList(&first);
    freeList(&last);
    freeList(&middle);
    EXPECT_EQ(freeBlocks(), (FreeBlocks{{8, 2 + 3 + 5 + 2}, {after(guard, 2), 1023 - 13 - 3}}));
    ListRef nothing = 0;
    freeList(&nothing);  // the empty list is ignored
}

TEST_F(ListArenaTest, RequestThatFitsNowhereTrimsBeforeGrowing) {
    ListRef one = 0, two = 0;
    ASSERT_EQ(newListWithCount(500, &one, 0), 1);
    ASSERT_EQ(newListWithCount(500, &two, 0), 1);
    listAppend(&one, A);
    listAppend(&two, B);
    EXPECT_EQ(freeBlocks(), (FreeBlocks{{after(two, 500), 21}}));

    ListRef big = 0;
    ASSERT_EQ(newList(100, &big, 1), 1);
    EXPECT_EQ(currentSize(), 8200u);  // trimming was enough
    EXPECT_EQ(capacity(one), 5);
    EXPECT_EQ(capacity(two), 5);
    EXPECT_EQ(big, after(one, 5));
    EXPECT_EQ(contents(one), std::vector<ListItem>{A});
    EXPECT_EQ(contents(two), std::vector<ListItem>{B});
    // The tail trimmed from `two` merged with the free space behind it.
    EXPECT_EQ(freeBlocks(),
              (FreeBlocks{{after(big, 100), 494 - 101}, {after(two, 5), 494 + 21 + 1}}));
}

TEST_F(ListArenaTest, GrowthAddsMergedSpaceAndReferencesSurviveTheMove) {
    const ListRef list = make({A, B, C});
    ListRef big = 0;
    ASSERT_EQ(newList(5000, &big, 0), 1);
    // 1015 free slots + 2 growths of 2048 slots each.
    EXPECT_EQ(currentSize(), 8200u + 2 * 16384u);
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, B, C}));
    EXPECT_EQ(capacity(big), 5000);
    EXPECT_EQ(freeBlocks().back().second, 1015u + 2 * 2048u - 5001u);
}

// A large arena grows by an eighth of its size, so that filling it costs
// time in proportion to what it holds, not one move per 16 KB.
TEST_F(ListArenaTest, LargeArenaGrowsByAnEighthOfItsSize) {
    std::uint32_t size = currentSize();
    for (int step = 0; step < 40; ++step) {
        ASSERT_EQ(growListArena(), 1);
        const std::uint32_t grown = currentSize() - size;
        EXPECT_EQ(grown, std::max(16384u, size / 8 / 8 * 8)) << "step " << step;
        size = currentSize();
    }
    EXPECT_GT(size, 4u << 20) << "growth steps are geometric";
    EXPECT_EQ(freeBlocks().size(), 1u) << "the grown space merges into one free block";
}

// Releasing the tail cuts the free block at the arena's end and nothing
// else; the lists keep their items and the arena grows again when it must.
TEST_F(ListArenaTest, ReleasingTheTailCutsTheFreeEndOnly) {
    const ListRef list = make({A, B, C});
    ListRef big = 0;
    ASSERT_EQ(newList(5000, &big, 0), 1);
    const ListRef end = after(big, 5000);
    FreeBlocks kept = freeBlocks();
    ASSERT_EQ(kept.back().first, end);
    kept.pop_back();
    releaseListArenaTail();
    EXPECT_EQ(currentSize(), end);
    EXPECT_EQ(freeBlocks(), kept);
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, B, C}));
    releaseListArenaTail();
    EXPECT_EQ(currentSize(), end) << "no free end, nothing to cut";

    const ListRef bigAt = big;
    freeList(&big);
    ListRef more = 0;
    ASSERT_EQ(newList(6000, &more, 0), 1);
    EXPECT_EQ(more, bigAt) << "the freed list merged with the new room";
    EXPECT_GT(currentSize(), end);
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, B, C}));
}

// Past 256 KB an arena leaves the heap once and from then on grows and
// shrinks in place: a large sketch never copies its lists to grow them. Its
// lists stay whole through the move, growth may still be refused, and room
// given back by a tail release is usable again.
TEST_F(ListArenaTest, LargeArenaGrowsAndShrinksInPlace) {
    const ListRef list = make({A, B, C});
    while (currentSize() <= 256u * 1024u) {
        ASSERT_EQ(growListArena(), 1);
    }
    const ListArena* settled = swapListArena(nullptr);
    swapListArena(const_cast<ListArena*>(settled));
    const auto current = [] {
        ListArena* arena = swapListArena(nullptr);
        swapListArena(arena);
        return arena;
    };
    for (int step = 0; step < 20; ++step) {
        ASSERT_EQ(growListArena(), 1);
        EXPECT_EQ(current(), settled) << "step " << step;
    }
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, B, C}));

    // A list filling the far end of the room is written and read in full.
    const FreeBlocks before = freeBlocks();
    ListRef far = 0;
    const int farCount = std::min<int>(kListMaxCount, static_cast<int>(before.back().second));
    ASSERT_EQ(newListWithCount(farCount, &far, farCount), 1);
    ListItem* items = listItems(far, nullptr);
    for (int i = 0; i < farCount; ++i) {
        items[i] = static_cast<ListItem>(i);
    }

    // Room made usable before (by this arena or a freed one whose space it
    // took over) is grown into without asking; beyond it the heap is asked.
    setHeapRefusalHook([](std::size_t) { return true; });
    std::uint32_t size = currentSize();
    int grown = 1;
    for (int step = 0; step < 64 && grown == 1; ++step) {
        size = currentSize();
        grown = growListArena();
    }
    setHeapRefusalHook(nullptr);
    rearmMemoryReserve();
    EXPECT_EQ(grown, 0);
    EXPECT_EQ(currentSize(), size);

    ListRef big = 0;
    ASSERT_EQ(newList(60000, &big, 0), 1);
    const std::uint32_t bigAt = big;
    freeList(&big);
    releaseListArenaTail();
    EXPECT_EQ(currentSize(), bigAt);
    EXPECT_EQ(current(), settled);
    ASSERT_EQ(newListWithCount(60000, &big, 60000), 1);
    EXPECT_EQ(big, bigAt);
    items = listItems(big, nullptr);
    for (int i = 0; i < 60000; ++i) {
        items[i] = static_cast<ListItem>(i) ^ 0x5A;
    }
    EXPECT_EQ(current(), settled);
    EXPECT_EQ(listItem(big, 59999), static_cast<ListItem>(59999) ^ 0x5A);
    EXPECT_EQ(listItem(far, farCount - 1), static_cast<ListItem>(farCount - 1));
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, B, C}));
}

TEST_F(ListArenaTest, FailedGrowthLeavesArenaAndListUnchanged) {
    ListRef list = 0;
    ASSERT_EQ(newList(64, &list, 0), 1);
    for (int i = 0; i < 64; ++i) {
        listAppend(&list, static_cast<ListItem>(i));
    }
    // A full filler leaves nothing free and nothing to trim.
    ListRef filler = 0;
    ASSERT_EQ(newListWithCount(1023 - 65, &filler, 1023 - 65), 1);
    ASSERT_EQ(freeBlocks(), FreeBlocks{});
    const ListRef before = list;

    setHeapRefusalHook([](std::size_t) { return true; });
    EXPECT_EQ(listAppend(&list, 64), 0);
    EXPECT_EQ(list, before);
    EXPECT_EQ(capacity(list), 64);
    ListRef refused = 7;
    EXPECT_EQ(newList(2000, &refused, 1), 0);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(growListArena(), 0);
    setHeapRefusalHook(nullptr);

    EXPECT_EQ(currentSize(), 8200u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(listItem(list, i), static_cast<ListItem>(i));
    }
}

// Past 65535 items the 16-bit capacity would wrap and the block overrun its
// neighbours; the append is refused instead.
TEST_F(ListArenaTest, AppendBeyond65535ItemsIsRefused) {
    ListRef list = 0;
    for (int i = 0; i < kListMaxCount; ++i) {
        ASSERT_EQ(listAppend(&list, static_cast<ListItem>(i)), 1);
    }
    const ListRef before = list;
    EXPECT_EQ(listAppend(&list, 1), 0);
    EXPECT_EQ(list, before);
    int count = 0;
    EXPECT_EQ(listCount(list, &count), kListMaxCount);
    EXPECT_EQ(count, kListMaxCount);
    EXPECT_EQ(listItem(list, kListMaxCount - 1), static_cast<ListItem>(kListMaxCount - 1));

    ListRef tooBig = 0;
    EXPECT_EQ(newList(kListMaxCount + 1, &tooBig, 1), 0);
    ListRef next = make({A});
    EXPECT_EQ(contents(next), std::vector<ListItem>{A});
}

TEST_F(ListArenaTest, ItemAccessFindAndRemove) {
    ListRef list = make({A, B, C, A});
    EXPECT_EQ(listItem(list, 3), A);
    EXPECT_EQ(listItem(list, 4), 0u);
    EXPECT_EQ(listItem(list, -1), 0u);
    EXPECT_EQ(listFind(list, C), 2);
    EXPECT_EQ(listFind(list, 0xD), -1);

    listRemove(list, A, 1);
    EXPECT_EQ(contents(list), (std::vector<ListItem>{B, C, A}));
    listRemove(list, B, 0);
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, C}));
    listRemove(list, 0xD, 1);
    EXPECT_EQ(contents(list), (std::vector<ListItem>{A, C}));

    // The empty list answers every question.
    int count = 9;
    EXPECT_EQ(listItems(0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(listCount(0, &count), 0);
    EXPECT_EQ(listFind(0, A), -1);
    EXPECT_EQ(listItem(0, 0), 0u);
    listRemove(0, A, 1);
}

TEST_F(ListArenaTest, ListsEqual) {
    struct Case {
        std::vector<ListItem> a, b;
        int allowReverse, equal, reversed;
    };
    const Case cases[] = {
        {{A, B, C}, {A, B, C}, 0, 1, 0},
        {{A, B, C}, {C, B, A}, 0, 0, 0},
        {{A, B, C}, {C, B, A}, 1, 1, 1},
        {{A, B, C}, {A, B}, 1, 0, 0},
        {{}, {}, 0, 1, 0},
        {{A, B, A}, {A, B, A}, 1, 1, 0},
        {{A, B, C}, {B, C, A}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ListRef a = 0, b = 0;
        for (ListItem item : c.a)
            listAppend(&a, item);
        for (ListItem item : c.b)
            listAppend(&b, item);
        int reversed = 7;
        EXPECT_EQ(listsEqual(a, b, c.allowReverse, &reversed), c.equal);
        EXPECT_EQ(reversed, c.reversed);
        freeList(&a);
        freeList(&b);
    }
}

TEST_F(ListArenaTest, CopiesAndRuns) {
    struct Case {
        std::vector<ListItem> source;
        int cyclic;
        std::vector<ListItem> unique;
        int runs;
    };
    const Case cases[] = {
        {{A, B, A, C}, 0, {A, B, C}, 4},
        {{A, A, B, B, A}, 1, {A, B}, 2},
        {{A, A, A}, 1, {A}, 1},
        {{A, A, A}, 0, {A}, 1},
        {{A, B, A}, 1, {A, B}, 2},
        {{A, B, A}, 0, {A, B}, 2},
        {{}, 1, {}, 0},
    };
    for (const Case& c : cases) {
        ListRef source = 0;
        for (ListItem item : c.source)
            listAppend(&source, item);
        ListRef unique = listCopyUnique(source, c.cyclic);
        EXPECT_EQ(contents(unique), c.unique);
        EXPECT_EQ(listCyclicRunCount(source), c.runs);

        ListRef copy = 9;
        EXPECT_EQ(listCopy(source, &copy), 1);
        EXPECT_EQ(contents(copy), c.source);
        freeList(&copy);
        freeList(&unique);
        freeList(&source);
    }
}

TEST_F(ListArenaTest, UsedSlotsCountEveryLiveList) {
    ListRef empty = 0, one = make({A}), five = make({A, B, C, A, B});
    ASSERT_EQ(newListWithCount(10, &empty, 0), 1);
    EXPECT_EQ(listArenaUsedSlots(), 3u + (2 + 1) + (2 + 1) + (5 + 1));
    setListCount(empty, 3);
    EXPECT_EQ(listArenaUsedSlots(), 3u + (3 + 1) + (2 + 1) + (5 + 1));
    trimListArena();
    // Each list keeps its count + 4 slots when 3 or more are spare.
    EXPECT_EQ(capacity(one), 2);
    EXPECT_EQ(capacity(five), 8);
    EXPECT_EQ(capacity(empty), 7);
    // The trimmed tail merged with the free space behind it.
    ASSERT_EQ(freeBlocks().size(), 2u);
    EXPECT_EQ(freeBlocks()[1].first, after(empty, 7));
    EXPECT_EQ(after(freeBlocks()[1].first, freeBlocks()[1].second), currentSize());
    EXPECT_EQ(contents(five), (std::vector<ListItem>{A, B, C, A, B}));
}

TEST_F(ListArenaTest, EachArenaKeepsItsOwnLists) {
    const ListRef here = make({A, B});
    ListArena* other = newListArena();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(swapListArena(other), arena_);
    const ListRef there = make({C});
    EXPECT_EQ(there, here);  // same offset, different arena
    EXPECT_EQ(contents(there), std::vector<ListItem>{C});
    freeListArena();
    EXPECT_EQ(swapListArena(arena_), nullptr);
    EXPECT_EQ(contents(here), (std::vector<ListItem>{A, B}));
}

struct Node {
    int id;
};

TEST_F(ListArenaTest, PointerListsSurviveAllocationDuringIteration) {
    Node nodes[3] = {{0}, {1}, {2}};
    ListRef list = 0;
    for (Node& node : nodes) {
        ASSERT_EQ(listAppendPointer(&list, &node), 1);
    }
    EXPECT_EQ(listPointer<Node>(list, 1), &nodes[1]);
    EXPECT_EQ(listFindPointer(list, &nodes[2]), 2);

    std::vector<int> seen;
    ListRef grown = 0;
    for (Node* node : listPointers<Node>(list)) {
        seen.push_back(node->id);
        ListRef big = 0;
        ASSERT_EQ(newList(3000, &big, 0), 1);  // moves the arena
        listAppendPointer(&grown, node);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(listsEqual(list, grown, 0, nullptr));
    listRemovePointer(list, &nodes[0], 1);
    EXPECT_EQ(listPointer<Node>(list, 0), &nodes[1]);
}

}  // namespace
}  // namespace trellion
