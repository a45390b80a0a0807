/*
 * Checks the queue of deferred callbacks, in which an entry is a pair of key and function. Tests
 * queue Job records with logJob, run or flush the queue, and compare the shared string calls,
 * which SetUp empties. An ordinary run calls the head with flag 0 and removes it if it answers
 * nonzero, while a flush calls the entries with flag 1 and removes them whatever they answer. The
 * callbacks in the later tests change or run the queue from inside a call.
 */
#include "core/tasks/deferred_callbacks.h"

#include <string>

#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// Keys are records the callbacks own; these ones log their name and flag and
// answer what `answer` says.
struct Job {
    char name;
    std::int32_t answer = 1;
};

std::string calls;

std::int32_t logJob(void* key, std::int32_t flush) {
    auto* job = static_cast<Job*>(key);
    calls += job->name;
    // The flag becomes a digit after the name: "a0" is an ordinary run of job a, "a1" a flush.
    calls += static_cast<char>('0' + flush);
    return job->answer;
}

std::int32_t otherFunction(void*, std::int32_t) {
    return 1;
}

class DeferredCallbacksTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
};

TEST_F(DeferredCallbacksTest, PairIsQueuedOnceAndRunsFirstInFirstOut) {
    Job a{'a'}, b{'b'};
    EXPECT_EQ(deferCallback(&a, logJob), 1);
    EXPECT_EQ(deferCallback(&b, logJob), 1);
    // This pair is already waiting, so the call succeeds without adding an entry. The next one has
    // the same key but another function and counts as a new pair, which makes three entries in
    // all.
    EXPECT_EQ(deferCallback(&a, logJob), 1);
    EXPECT_EQ(deferCallback(&a, otherFunction), 1);
    EXPECT_TRUE(isCallbackDeferred(&a, otherFunction));
    EXPECT_NE(findDeferredCallback(&b, logJob), nullptr);
    EXPECT_EQ(findDeferredCallback(&b, otherFunction), nullptr);
    runFirstDeferredCallback();
    runFirstDeferredCallback();
    EXPECT_EQ(calls, "a0b0");
    EXPECT_FALSE(isCallbackDeferred(&a, logJob));
    // The third entry is otherFunction, which logs nothing; the empty queue is the evidence that
    // it ran.
    runFirstDeferredCallback();
    EXPECT_FALSE(hasDeferredCallbacks());
}

TEST_F(DeferredCallbacksTest, UnfinishedHeadStaysAndBlocksTheQueue) {
    Job busy{'x', 0}, next{'n'};
    deferCallback(&busy, logJob);
    deferCallback(&next, logJob);
    runFirstDeferredCallback();
    // The head answered 0, so this second run calls it again instead of moving on to the next job.
    runFirstDeferredCallback();
    EXPECT_EQ(calls, "x0x0");
    busy.answer = 1;
    runFirstDeferredCallback();
    runFirstDeferredCallback();
    EXPECT_EQ(calls, "x0x0x0n0");
    EXPECT_FALSE(hasDeferredCallbacks());
}

TEST_F(DeferredCallbacksTest, FlushCallsEachOnceInOrderAndEmptiesTheQueue) {
    Job a{'a', 0}, b{'b', 0}, c{'c', 1};
    deferCallback(&a, logJob);
    deferCallback(&b, logJob);
    deferCallback(&c, logJob);
    flushDeferredCallbacks();
    EXPECT_EQ(calls, "a1b1c1");
    EXPECT_FALSE(hasDeferredCallbacks());
}

TEST_F(DeferredCallbacksTest, CancelRemovesWithoutCallingAndKeepsTheOrder) {
    Job a{'a'}, b{'b'}, c{'c'};
    deferCallback(&a, logJob);
    deferCallback(&b, logJob);
    deferCallback(&c, logJob);
    EXPECT_EQ(cancelDeferredCallback(&b, logJob), 1);
    EXPECT_EQ(cancelDeferredCallback(&b, logJob), 0);
    EXPECT_EQ(cancelDeferredCallback(&c, logJob), 1);  // the tail
    // The tail was just removed, so the new entry must be linked behind a. A leftover reference to
    // c would lose it, and "b1" would be missing from the log.
    deferCallback(&b, logJob);
    flushDeferredCallbacks();
    EXPECT_EQ(calls, "a1b1");
}

// A function that cancels its own pair, or whose message box runs idle passes
// (and so the queue) while it is open, must not free or re-enter the entry
// under itself.
std::int32_t cancelItself(void* key, std::int32_t flush) {
    logJob(key, flush);
    cancelDeferredCallback(key, cancelItself);
    return 1;
}

std::int32_t runIdlePasses(void* key, std::int32_t flush) {
    logJob(key, flush);
    // The entry for b is still at the head while it runs. These nested runs must neither call b
    // again nor go on to c, which is why the log stops at "a0b0" until the next outer run.
    runFirstDeferredCallback();
    runFirstDeferredCallback();
    return 1;
}

TEST_F(DeferredCallbacksTest, RunningEntryIsNeitherFreedNorCalledUnderItself) {
    Job a{'a'}, b{'b'}, c{'c'};
    deferCallback(&a, cancelItself);
    deferCallback(&b, runIdlePasses);
    deferCallback(&c, logJob);
    runFirstDeferredCallback();
    EXPECT_FALSE(isCallbackDeferred(&a, cancelItself));
    runFirstDeferredCallback();
    EXPECT_EQ(calls, "a0b0");
    runFirstDeferredCallback();
    EXPECT_EQ(calls, "a0b0c0");
    EXPECT_FALSE(hasDeferredCallbacks());
}

TEST_F(DeferredCallbacksTest, OutOfMemoryQueuesNothingAndLeavesTheReserve) {
    Job a{'a'};
    setHeapRefusalHook([](std::size_t) { return true; });
    EXPECT_EQ(deferCallback(&a, logJob), 0);
    EXPECT_FALSE(hasDeferredCallbacks());
    // The refused allocation fails the request without spending the large memory reserve on it.
    EXPECT_TRUE(memoryReserveState().largeHeld);
}

}  // namespace
}  // namespace trellion
