// The worker pool: a few engine computations (function-plot sampling, finding
// breaks in sampled curves, picture transforms) run in slices on worker
// threads, at most one per processor the process may run on.
//
// Calling order:
//   ParallelJob job;
//   const std::int32_t count = beginParallelJob(&job, wanted, sizeof(Slice));
//   if (count == 0) -> do the work in this thread, or fail;
//   cut the data into `count` slices: parallelJobRecord<Slice>(job, i) for i < count;
//   runParallelJob(computeSlice, &job);      // returns when every slice is done
//   combine the slices;
//   endParallelJob(&job);
// The count may be anything from 1 to `wanted`; with 1 the job runs in the
// calling thread. Only the user-interface thread begins and runs jobs. The job
// function may touch nothing but its record and data no other thread writes
// meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace trellion {

inline constexpr std::int32_t kMaxWorkerThreads = 512;

enum WorkerSlotState : std::int32_t {
    kWorkerNoThread = 0,
    kWorkerReserved = 1,   // reserved by a job, waiting for its record
    kWorkerHasRecord = 2,  // record handed over: work to do
    kWorkerIdle = 3,       // thread alive, free to be reserved
    kWorkerStopping = 4,
};

// One possible worker: its thread, its own mutex and condition, its state and
// the record it is to work on (defined in worker_pool.cpp).
struct WorkerSlot;

// Runs on one record; its result is ignored.
using ParallelJobFunction = void (*)(void* record);

struct ParallelJob {
    // 1: the job runs in the calling thread; 0: setting it up failed.
    std::int32_t workerCount = 0;
    std::int32_t recordSize = 0;
    // The reserved slots, in slot order (null when the count is 1).
    WorkerSlot** workers = nullptr;
    // workerCount records of recordSize bytes each, zero-filled, owned by the job.
    unsigned char* records = nullptr;
    std::int32_t ran = 0;
};

template <typename Record>
Record* parallelJobRecord(const ParallelJob& job, std::int32_t index) {
    return reinterpret_cast<Record*>(job.records +
                                     static_cast<std::size_t>(index) * job.recordSize);
}

// Makes the pool once: one slot per processor the process may run on (its
// affinity), at most kMaxWorkerThreads, and registers its shut-down on
// exitListeners. 1 on success (also when it exists already), 0 when it
// cannot be made.
std::int32_t initWorkerPool();
// Reserves up to `wanted` idle workers (starting threads where needed) and
// allocates the records. Returns the worker count, also stored in the job;
// 0 when the pool or the records cannot be had.
std::int32_t beginParallelJob(ParallelJob* job, std::int32_t wanted, std::int32_t recordSize);
// Runs the function once on every record, in parallel when the count is above
// 1, and returns when all runs have finished. A slice whose worker cannot be
// reached runs in the calling thread, and that worker goes back to idle.
void runParallelJob(ParallelJobFunction function, ParallelJob* job);
// Hands the workers back if the job did not run, frees the records and clears the job.
void endParallelJob(ParallelJob* job);
// Hands the reserved slots flagged in `reserved` (one flag per slot, `count`
// slots) back to idle.
void releaseWorkers(std::int32_t count, const std::uint8_t* reserved);
// Stops and joins every worker and destroys the pool.
void shutdownWorkerPool();
// The body of each worker thread.
void workerThreadMain(WorkerSlot* slot);

// The pool's slot count (0 until it is made) and one slot's state.
std::int32_t workerSlotCount();
WorkerSlotState workerSlotState(std::int32_t index);

// Test seams. The processor count is read when the pool is made (0: ask the
// system). The wall clock gives the "now" from which an idle worker sets its
// deadline (null: the system clock); a clock far in the past makes idle
// workers end at once. The hand-over refusal makes the lock of a slot fail
// when a job hands it its record (null: never).
using WallClockReader = std::chrono::system_clock::time_point (*)();
using SlotLockRefusal = bool (*)(std::int32_t slotIndex);
void setProcessorCount(std::int32_t count);
void setWallClock(WallClockReader reader);
void setSlotLockRefusal(SlotLockRefusal refusal);

}  // namespace trellion
