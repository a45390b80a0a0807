/*
 * Checks the pool that splits a job over worker threads, by summing a large array in slices and
 * comparing with a serial sum. A job goes through three calls: beginParallelJob reserves workers
 * and allocates one record per slice, runParallelJob runs the function on each record, and
 * endParallelJob frees the records and returns the workers. The caller fills the records between
 * the first two calls and reads them before the last. Other tests look at the slot states to see
 * whether threads are idle, ended or not yet started.
 */
#include "core/tasks/worker_pool.h"

#include <chrono>
#include <cstdint>
#include <numeric>
#include <sched.h>
#include <thread>
#include <vector>

#include "core/listeners.h"
#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

struct SumSlice {
    const std::int64_t* values;
    std::size_t count;
    std::int64_t sum;
    std::thread::id ranOn;
};

void sumSlice(void* record) {
    auto& slice = *static_cast<SumSlice*>(record);
    slice.sum = std::accumulate(slice.values, slice.values + slice.count, std::int64_t{0});
    // The thread id tells the tests whether a worker or the calling thread ran this slice.
    slice.ranOn = std::this_thread::get_id();
}

class WorkerPoolTest : public testing::EngineTest {
  protected:
    WorkerPoolTest() : values(1 << 20) {
        // A fixed seed gives the same values in every run. They have both signs and stay below
        // about 307 million in size, so the sum of 2^20 of them fits easily into 64 bits.
        std::uint32_t seed = 12345;
        for (auto& value : values) {
            seed = seed * 1103515245u + 12345u;
            value = static_cast<std::int32_t>(seed) / 7;
        }
        serialSum = std::accumulate(values.begin(), values.end(), std::int64_t{0});
    }

    // Begins a job of `wanted` slices over the values; the granted count.
    std::int32_t beginSum(ParallelJob& job, std::int32_t wanted) {
        const std::int32_t count = beginParallelJob(&job, wanted, sizeof(SumSlice));
        for (std::int32_t i = 0; i < count; ++i) {
            // Each slice begins where the previous one ends, and the last ends at the array's end,
            // whatever the count. Three slices of 1,048,576 values begin at 0, 349,525 and
            // 699,050, and the last takes the extra value. A count of 0 fills nothing.
            const std::size_t begin = values.size() * i / count;
            const std::size_t end = values.size() * (i + 1) / count;
            *parallelJobRecord<SumSlice>(job, i) = {values.data() + begin, end - begin, 0, {}};
        }
        return count;
    }

    std::int64_t joinedSum(const ParallelJob& job) {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < job.workerCount; ++i) {
            sum += parallelJobRecord<SumSlice>(job, i)->sum;
        }
        return sum;
    }

    // Runs one whole job; the granted count.
    std::int32_t runSum(std::int32_t wanted) {
        ParallelJob job;
        const std::int32_t count = beginSum(job, wanted);
        runParallelJob(sumSlice, &job);
        // This must come before endParallelJob, which frees the records that joinedSum reads.
        EXPECT_EQ(joinedSum(job), serialSum) << wanted << " wanted, " << count << " granted";
        endParallelJob(&job);
        return count;
    }

    // Also true for a pool without slots, so a test that relies on it should know the slot count
    // as well.
    static bool allSlotsAre(WorkerSlotState state) {
        for (std::int32_t i = 0; i < workerSlotCount(); ++i) {
            if (workerSlotState(i) != state) {
                return false;
            }
        }
        return true;
    }

    // Workers change state on their own threads; wait (boundedly) for them.
    static bool waitUntilAllSlotsAre(WorkerSlotState state) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!allSlotsAre(state)) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::vector<std::int64_t> values;
    std::int64_t serialSum = 0;
};

TEST_F(WorkerPoolTest, GrantedCountIsLimitedByProcessorsAndIdleWorkers) {
    struct Case {
        std::int32_t processors;
        std::int32_t wanted;
        std::int32_t granted;
    };
    const Case cases[] = {
        {1, 4, 1}, {4, 8, 4}, {4, 3, 3}, {4, 1, 1}, {4, 0, 1}, {16, 16, 16},
    };
    for (const Case& c : cases) {
        // The old pool is dropped first so that the next job makes its slots for the new processor
        // count.
        shutdownWorkerPool();
        setProcessorCount(c.processors);
        // The grant is the smaller of the two numbers but at least 1: 8 wanted on 4 processors
        // gives 4, and 0 wanted still gives 1.
        EXPECT_EQ(runSum(c.wanted), c.granted)
            << c.processors << " processors, " << c.wanted << " wanted";
        EXPECT_EQ(workerSlotCount(), c.processors);
        // Threads are started for the reserved workers only (a lone one is
        // then handed back); asking for fewer than two starts none.
        for (std::int32_t i = 0; i < workerSlotCount(); ++i) {
            const bool started = c.wanted > 1 && i < c.wanted;
            EXPECT_EQ(workerSlotState(i), started ? kWorkerIdle : kWorkerNoThread) << "slot " << i;
        }
    }
}

// A program pinned to a few processors (by the user, or by a container's
// cpuset) makes one slot per processor it may run on, not per processor the
// machine has. The affinity is the calling thread's, set here and restored.
TEST_F(WorkerPoolTest, PoolFollowsTheProcessAffinity) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original)) allowed.push_back(cpu);
    if (allowed.size() < 2) GTEST_SKIP() << "needs a machine on which two processors may run the tests";
    for (const std::size_t pinned : {std::size_t{1}, std::size_t{2}}) {
        cpu_set_t set;
        CPU_ZERO(&set);
        // The bits come from the processors allowed at the start, because their numbers need not
        // begin at 0 or be consecutive.
        for (std::size_t i = 0; i < pinned; ++i) CPU_SET(allowed[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        shutdownWorkerPool();
        // With 0 the pool counts the processors itself, which is what this test is about; a
        // positive number would override the affinity.
        setProcessorCount(0);
        const std::int32_t made = initWorkerPool();
        const std::int32_t slots = workerSlotCount();
        const std::int32_t granted = runSum(8);
        // The results are held in variables so that the original affinity is back before any of
        // them is checked.
        ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
        EXPECT_EQ(made, 1);
        EXPECT_EQ(slots, static_cast<std::int32_t>(pinned)) << pinned << " processors allowed";
        EXPECT_EQ(granted, static_cast<std::int32_t>(pinned));
    }
}

TEST_F(WorkerPoolTest, PoolHasAtMost512Slots) {
    setProcessorCount(1000);
    EXPECT_EQ(initWorkerPool(), 1);
    EXPECT_EQ(workerSlotCount(), kMaxWorkerThreads);
    EXPECT_EQ(initWorkerPool(), 1);
    // Making the slots starts no threads; that happens only when a job reserves workers.
    EXPECT_TRUE(allSlotsAre(kWorkerNoThread));
}

TEST_F(WorkerPoolTest, ParallelSumEqualsSerialSumForEveryWorkerCount) {
    setProcessorCount(16);
    for (std::int32_t wanted = 1; wanted <= 16; ++wanted) {
        ParallelJob job;
        ASSERT_EQ(beginSum(job, wanted), wanted);
        runParallelJob(sumSlice, &job);
        EXPECT_EQ(job.ran, 1);
        EXPECT_EQ(joinedSum(job), serialSum) << wanted << " workers";
        for (std::int32_t i = 0; i < job.workerCount; ++i) {
            const bool inCaller =
                parallelJobRecord<SumSlice>(job, i)->ranOn == std::this_thread::get_id();
            // A single slice runs in the calling thread. With two or more, all slices go to
            // workers and the caller takes none.
            EXPECT_EQ(inCaller, wanted == 1) << "slice " << i << " of " << wanted;
        }
        endParallelJob(&job);
        EXPECT_EQ(job.records, nullptr);
        EXPECT_EQ(job.workerCount, 0);
    }
}

TEST_F(WorkerPoolTest, SingleReservableWorkerIsHandedBackAndUnrunJobFreesItsWorkers) {
    setProcessorCount(4);
    ParallelJob holding;
    ASSERT_EQ(beginSum(holding, 3), 3);
    ParallelJob single;
    // Three of the four workers are held, so only one could be reserved. One worker would gain
    // nothing over the caller, so it goes back, the job has no worker list, and its only slice
    // runs here.
    EXPECT_EQ(beginSum(single, 4), 1);
    EXPECT_EQ(single.workers, nullptr);
    runParallelJob(sumSlice, &single);
    EXPECT_EQ(joinedSum(single), serialSum);
    EXPECT_EQ(parallelJobRecord<SumSlice>(single, 0)->ranOn, std::this_thread::get_id());
    endParallelJob(&single);
    endParallelJob(&holding);  // never ran: its three workers go back to idle
    EXPECT_TRUE(allSlotsAre(kWorkerIdle));
    EXPECT_EQ(runSum(4), 4);
}

TEST_F(WorkerPoolTest, WorkersWaitIdleAfterAJobAndEngineExitJoinsThem) {
    setProcessorCount(4);
    EXPECT_EQ(runSum(4), 4);
    EXPECT_TRUE(allSlotsAre(kWorkerIdle));
    // The pool is shut down through the exit listeners here, without a direct call to
    // shutdownWorkerPool.
    closeListeners(&exitListeners);
    EXPECT_EQ(workerSlotCount(), 0);
    // Made again on the next use.
    EXPECT_EQ(runSum(4), 4);
    shutdownWorkerPool();
    EXPECT_EQ(workerSlotCount(), 0);
}

TEST_F(WorkerPoolTest, IdleWorkersEndAtTheirDeadlineAndAreStartedAgain) {
    setProcessorCount(4);
    // A wall clock long past: every idle deadline has gone by already.
    setWallClock([] { return std::chrono::system_clock::time_point{std::chrono::seconds(7)}; });
    EXPECT_EQ(runSum(4), 4);
    // A worker ends on its own thread some time after the job is over, so the state has to be
    // polled. The time limit uses the real steady clock and is not affected by the replaced wall
    // clock.
    EXPECT_TRUE(waitUntilAllSlotsAre(kWorkerNoThread));
    EXPECT_EQ(runSum(4), 4);
    EXPECT_TRUE(waitUntilAllSlotsAre(kWorkerNoThread));
}

TEST_F(WorkerPoolTest, SliceWhoseWorkerCannotBeReachedRunsInTheCallerAndFreesTheWorker) {
    setProcessorCount(4);
    // Slot 2 can be reserved but refuses its lock when the slice is handed over. The caller then
    // runs that slice itself, and the worker must still return to idle or later jobs would get one
    // fewer.
    setSlotLockRefusal([](std::int32_t slot) { return slot == 2; });
    ParallelJob job;
    ASSERT_EQ(beginSum(job, 4), 4);
    runParallelJob(sumSlice, &job);
    EXPECT_EQ(joinedSum(job), serialSum);
    for (std::int32_t i = 0; i < 4; ++i) {
        const bool inCaller =
            parallelJobRecord<SumSlice>(job, i)->ranOn == std::this_thread::get_id();
        EXPECT_EQ(inCaller, i == 2) << "slice " << i;
    }
    endParallelJob(&job);
    EXPECT_TRUE(allSlotsAre(kWorkerIdle));
    setSlotLockRefusal(nullptr);
    EXPECT_EQ(runSum(4), 4);
}

TEST_F(WorkerPoolTest, OutOfMemoryReturnsZeroAndLeavesWorkersIdle) {
    setProcessorCount(4);
    setHeapRefusalHook([](std::size_t) { return true; });
    ParallelJob job;
    EXPECT_EQ(beginParallelJob(&job, 4, sizeof(SumSlice)), 0);
    // Here the pool itself could not be allocated, so there are no slots at all. In the second
    // case below the pool already exists and only the job's records are refused.
    EXPECT_EQ(workerSlotCount(), 0);
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(runSum(4), 4);
    // Records of 4 × 1 MiB refused: the reserved workers are handed back.
    setHeapRefusalHook([](std::size_t size) { return size >= (std::size_t{4} << 20); });
    EXPECT_EQ(beginParallelJob(&job, 4, 1 << 20), 0);
    EXPECT_EQ(job.workerCount, 0);
    EXPECT_TRUE(allSlotsAre(kWorkerIdle));
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(runSum(4), 4);
}

}  // namespace
}  // namespace trellion
