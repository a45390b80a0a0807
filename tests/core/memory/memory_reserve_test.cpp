/*
 * Exercises an allocator that holds a large and a small block back for the moment the heap refuses
 * a request. A refusal hook plays the exhausted heap: returning true refuses the request, false
 * lets it through, and a null hook ends the refusals. Tests install a hook, call the allocation
 * functions, then read memoryReserveState() to see which blocks were spent. They count on both
 * blocks being held at the start.
 */
#include "core/memory/memory_reserve.h"

#include <cstring>
#include <vector>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

using MemoryReserveTest = testing::EngineTest;

void refuseEveryRequest() {
    setHeapRefusalHook([](std::size_t) { return true; });
}

TEST_F(MemoryReserveTest, RefusingHeapGivesBackLargeThenSmallThenFails) {
    // Count the retries: with both blocks held there are three heap requests.
    int requests = 0;
    std::vector<MemoryReserveState> seen;
    // Records the reserve as it stands when a request arrives, so seen[0] shows it before anything
    // is given back and seen[2] before the last try.
    setHeapRefusalHook([&](std::size_t) {
        ++requests;
        seen.push_back(memoryReserveState());
        return true;
    });
    EXPECT_EQ(allocWithReserve(64, 0), nullptr);
    EXPECT_EQ(requests, 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].largeHeld && seen[0].smallHeld);
    EXPECT_TRUE(!seen[1].largeHeld && seen[1].smallHeld);
    EXPECT_TRUE(!seen[2].largeHeld && !seen[2].smallHeld);
}

TEST_F(MemoryReserveTest, RetrySucceedsAfterLargeBlockIsGivenBack) {
    int requests = 0;
    // Only request 1 is refused, so request 2 succeeds once the large block is released and the
    // small one is not needed. The zeroing flag must still hold on that retry.
    setHeapRefusalHook([&](std::size_t) { return ++requests == 1; });
    void* block = allocWithReserve(100, kAllocZero);
    ASSERT_NE(block, nullptr);
    const auto state = memoryReserveState();
    EXPECT_FALSE(state.largeHeld);
    EXPECT_TRUE(state.smallHeld);
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(bytes[i], 0);
    }
    freeWithReserve(block);
}

TEST_F(MemoryReserveTest, NoReserveFlagFailsAtOnceAndKeepsBothBlocks) {
    refuseEveryRequest();
    EXPECT_EQ(allocWithReserve(64, kAllocNoReserve), nullptr);
    EXPECT_EQ(allocFromOutsideData(0xFFFFFFF0u), nullptr);
    const auto state = memoryReserveState();
    EXPECT_TRUE(state.largeHeld);
    EXPECT_TRUE(state.smallHeld);
}

TEST_F(MemoryReserveTest, RearmTakesLargeBlockOnlyWhileSmallIsHeld) {
    int requests = 0;
    setHeapRefusalHook([&](std::size_t) { return ++requests == 1; });
    freeWithReserve(allocWithReserve(8, 0));  // costs the large block
    setHeapRefusalHook(nullptr);
    // 0 means both blocks are held again; 1 means the reserve is still incomplete.
    EXPECT_EQ(rearmMemoryReserve(), 0);
    EXPECT_TRUE(memoryReserveState().largeHeld);
    EXPECT_TRUE(memoryReserveReady());

    refuseEveryRequest();
    EXPECT_EQ(allocWithReserve(8, 0), nullptr);  // both blocks gone
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(rearmMemoryReserve(), 1);  // the small block never comes back
    EXPECT_FALSE(memoryReserveState().largeHeld);
    EXPECT_FALSE(memoryReserveReady());
}

TEST_F(MemoryReserveTest, RearmWithOnlySmallBlockHeldCanStillFail) {
    int requests = 0;
    setHeapRefusalHook([&](std::size_t) { return ++requests == 1; });
    freeWithReserve(allocWithReserve(8, 0));
    // Rearming cannot replace the large block now, and must report that without losing the small
    // one.
    refuseEveryRequest();
    EXPECT_EQ(rearmMemoryReserve(), 1);
    EXPECT_TRUE(memoryReserveState().smallHeld);
}

TEST_F(MemoryReserveTest, FailedResizeLeavesCallersBlockAlone) {
    auto* block = static_cast<char*>(allocWithReserve(16, 0));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "fifteen chars!!", 16);
    char* before = block;
    refuseEveryRequest();
    // First argument 0 keeps the reserve out of the resize, 1 lets it be spent. On failure the
    // pointer behind &block is unchanged, so the caller still owns the old block.
    EXPECT_EQ(reallocWithReserve(0, &block, 1 << 20), 0);
    EXPECT_EQ(block, before);
    EXPECT_STREQ(block, "fifteen chars!!");
    EXPECT_TRUE(memoryReserveState().largeHeld);

    EXPECT_EQ(reallocWithReserve(1, &block, 1 << 20), 0);  // spends the reserve, still fails
    EXPECT_EQ(block, before);
    EXPECT_FALSE(memoryReserveState().smallHeld);
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(reallocWithReserve(1, &block, 64), 1);
    EXPECT_STREQ(block, "fifteen chars!!");
    freeWithReserve(block);
}

TEST_F(MemoryReserveTest, ReleaseTwiceIsHarmless) {
    EXPECT_EQ(releaseMemoryReserve(), 1);
    EXPECT_EQ(releaseMemoryReserve(), 1);
    const auto state = memoryReserveState();
    EXPECT_FALSE(state.largeHeld || state.smallHeld);
}

}  // namespace
}  // namespace trellion
