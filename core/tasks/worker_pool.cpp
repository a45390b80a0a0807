#include "core/tasks/worker_pool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <sched.h>

#include "core/listeners.h"
#include "core/memory/memory_reserve.h"

namespace trellion {

// Lives on the caller's stack for one run. `pending` is guarded by `mutex`.
struct JobCompletion {
    std::mutex mutex;
    std::condition_variable condition;
    std::int32_t pending = 0;
    ParallelJobFunction function = nullptr;
};

struct WorkerSlot {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable condition;
    // Guarded by `mutex`, as are the two pointers below.
    std::int32_t state = kWorkerNoThread;
    void* record = nullptr;
    JobCompletion* completion = nullptr;
};

namespace {

// Guards making and destroying the pool.
std::mutex poolMutex;
WorkerSlot* slots = nullptr;
std::int32_t slotCount = 0;
ListenerEntry* shutdownListener = nullptr;

std::int32_t processorCountOverride = 0;
std::atomic<WallClockReader> wallClockReader{nullptr};
SlotLockRefusal slotLockRefusal = nullptr;

// The processors this process may run on: a program pinned to some cores
// (taskset, a container's cpuset) gains nothing from more workers than that.
std::int32_t allowedProcessorCount() {
    const unsigned online = std::max(1u, std::thread::hardware_concurrency());
    // The mask must cover every possible processor number, which may exceed
    // the online count (and CPU_SETSIZE) on large machines.
    for (std::size_t bits = std::max<std::size_t>(CPU_SETSIZE, online); bits <= (std::size_t{1} << 20);
         bits *= 2) {
        cpu_set_t* set = CPU_ALLOC(bits);
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(bits);
        CPU_ZERO_S(size, set);
        const int result = sched_getaffinity(0, size, set);
        const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (result == 0) return count > 0 ? count : 1;
        if (errno != EINVAL) break;
    }
    return static_cast<std::int32_t>(online);
}

std::int32_t processorCount() {
    if (processorCountOverride > 0) {
        return processorCountOverride;
    }
    return allowedProcessorCount();
}

std::chrono::system_clock::time_point wallClockNow() {
    const WallClockReader reader = wallClockReader.load();
    return reader != nullptr ? reader() : std::chrono::system_clock::now();
}

std::int32_t slotIndex(const WorkerSlot* slot) {
    return static_cast<std::int32_t>(slot - slots);
}

// std::mutex reports a lock that cannot be taken by throwing.
bool lockForHandOver(WorkerSlot& slot) {
    if (slotLockRefusal != nullptr && slotLockRefusal(slotIndex(&slot))) {
        return false;
    }
    try {
        slot.mutex.lock();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// Starts the slot's thread and reserves the slot; false when no thread could
// be started. The slot's mutex is held.
bool startWorker(WorkerSlot& slot) {
    slot.state = kWorkerReserved;
    try {
        slot.thread = std::thread(workerThreadMain, &slot);
    } catch (const std::system_error&) {
        slot.state = kWorkerNoThread;
        return false;
    }
    return true;
}

void onEngineExit(void*, void*, std::int32_t) {
    shutdownWorkerPool();
}

void destroySlots(WorkerSlot* array, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        array[i].~WorkerSlot();
    }
    freeWithReserve(array);
}

// Stops waiting for work at two seconds past the current whole second, so an
// idle worker lives between one and two seconds.
std::chrono::system_clock::time_point idleDeadline() {
    return std::chrono::floor<std::chrono::seconds>(wallClockNow()) + std::chrono::seconds(2);
}

}  // namespace

std::int32_t initWorkerPool() {
    std::lock_guard pool(poolMutex);
    if (slotCount != 0) {
        return 1;
    }
    const std::int32_t count = std::min(processorCount(), kMaxWorkerThreads);
    auto* array = static_cast<WorkerSlot*>(allocWithReserve(sizeof(WorkerSlot) * count, 0));
    if (array == nullptr) {
        return 0;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        new (&array[i]) WorkerSlot;
    }
    // Without its shut-down registered the pool would never be joined.
    shutdownListener = addListener(&exitListeners, nullptr, onEngineExit);
    if (shutdownListener == nullptr) {
        destroySlots(array, count);
        return 0;
    }
    slots = array;
    slotCount = count;
    return 1;
}

std::int32_t beginParallelJob(ParallelJob* job, std::int32_t wanted, std::int32_t recordSize) {
    if (initWorkerPool() == 0) {
        return 0;
    }
    std::array<std::uint8_t, kMaxWorkerThreads> reserved{};
    std::int32_t count = 0;
    if (wanted >= 2) {
        for (std::int32_t i = 0; i < slotCount && count < wanted; ++i) {
            WorkerSlot& slot = slots[i];
            std::lock_guard lock(slot.mutex);
            if (slot.state == kWorkerNoThread ? startWorker(slot) : slot.state == kWorkerIdle) {
                slot.state = kWorkerReserved;
                reserved[i] = 1;
                ++count;
            }
        }
    }
    // A single worker is not worth a thread switch.
    if (count == 1) {
        releaseWorkers(slotCount, reserved.data());
    }
    WorkerSlot** workers = nullptr;
    if (count >= 2) {
        workers = static_cast<WorkerSlot**>(allocWithReserve(sizeof(WorkerSlot*) * count, 0));
        if (workers == nullptr) {
            releaseWorkers(slotCount, reserved.data());
            *job = {};
            return 0;
        }
        std::int32_t next = 0;
        for (std::int32_t i = 0; i < slotCount; ++i) {
            if (reserved[i] != 0) {
                workers[next++] = &slots[i];
            }
        }
    } else {
        count = 1;
    }
    auto* records = static_cast<unsigned char*>(
        allocWithReserve(static_cast<std::size_t>(count) * recordSize, kAllocZero));
    if (records == nullptr) {
        if (workers != nullptr) {
            releaseWorkers(slotCount, reserved.data());
            freeWithReserve(workers);
        }
        *job = {};
        return 0;
    }
    *job = {count, recordSize, workers, records, 0};
    return count;
}

void runParallelJob(ParallelJobFunction function, ParallelJob* job) {
    if (job->workerCount == 1) {
        function(job->records);
        job->ran = 1;
        return;
    }
    if (job->workerCount < 1) {
        return;
    }
    // Set up before any worker can see it; the slot mutexes publish it.
    JobCompletion completion;
    completion.function = function;
    completion.pending = job->workerCount;
    // The records are handed over without the completion mutex held, and a
    // worker takes the completion mutex only after letting go of its slot, so
    // no two locks are ever held together.
    std::array<std::uint8_t, kMaxWorkerThreads> unreached{};
    std::int32_t unreachedCount = 0;
    for (std::int32_t i = 0; i < job->workerCount; ++i) {
        WorkerSlot& slot = *job->workers[i];
        if (!lockForHandOver(slot)) {
            unreached[slotIndex(&slot)] = 1;
            ++unreachedCount;
            continue;
        }
        slot.completion = &completion;
        slot.record = parallelJobRecord<void>(*job, i);
        slot.state = kWorkerHasRecord;
        slot.mutex.unlock();
        slot.condition.notify_one();
    }
    // A slice whose worker could not be reached is computed here instead of
    // being left undone, and its worker goes back to idle.
    if (unreachedCount > 0) {
        for (std::int32_t i = 0; i < job->workerCount; ++i) {
            if (unreached[slotIndex(job->workers[i])] != 0) {
                function(parallelJobRecord<void>(*job, i));
            }
        }
        releaseWorkers(slotCount, unreached.data());
    }
    {
        std::unique_lock lock(completion.mutex);
        completion.pending -= unreachedCount;
        completion.condition.wait(lock, [&completion] { return completion.pending == 0; });
    }
    job->ran = 1;
}

void endParallelJob(ParallelJob* job) {
    if (job->ran == 0 && job->workerCount > 1) {
        for (std::int32_t i = 0; i < job->workerCount; ++i) {
            WorkerSlot& slot = *job->workers[i];
            {
                std::lock_guard lock(slot.mutex);
                slot.state = kWorkerIdle;
            }
            slot.condition.notify_one();
        }
    }
    freeWithReserve(job->records);
    freeWithReserve(job->workers);
    *job = {};
}

void releaseWorkers(std::int32_t count, const std::uint8_t* reserved) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (reserved[i] == 0) {
            continue;
        }
        WorkerSlot& slot = slots[i];
        {
            std::lock_guard lock(slot.mutex);
            if (slot.state == kWorkerReserved) {
                slot.state = kWorkerIdle;
            }
        }
        slot.condition.notify_one();
    }
}

void workerThreadMain(WorkerSlot* slot) {
    std::unique_lock lock(slot->mutex);
    for (;;) {
        slot->condition.wait(lock, [slot] { return slot->state != kWorkerReserved; });
        if (slot->state == kWorkerHasRecord) {
            void* record = slot->record;
            JobCompletion* completion = slot->completion;
            lock.unlock();
            completion->function(record);
            lock.lock();
            // Idle before the caller can see the job finished, so the next
            // job finds this worker free.
            slot->state = kWorkerIdle;
            slot->record = nullptr;
            slot->completion = nullptr;
            lock.unlock();
            {
                std::lock_guard done(completion->mutex);
                if (--completion->pending == 0) {
                    completion->condition.notify_one();
                }
            }
            // The next job may have reserved this worker meanwhile.
            lock.lock();
            continue;
        }
        if (slot->state == kWorkerIdle) {
            const auto deadline = idleDeadline();
            while (slot->state == kWorkerIdle &&
                   slot->condition.wait_until(lock, deadline) == std::cv_status::no_timeout) {
            }
            if (slot->state != kWorkerIdle) {
                continue;
            }
            // Nothing came: end, and let nobody wait to join this thread.
            slot->state = kWorkerNoThread;
            slot->thread.detach();
            return;
        }
        slot->state = kWorkerNoThread;  // told to stop
        return;
    }
}

void shutdownWorkerPool() {
    std::lock_guard pool(poolMutex);
    for (std::int32_t i = 0; i < slotCount; ++i) {
        WorkerSlot& slot = slots[i];
        {
            std::lock_guard lock(slot.mutex);
            if (slot.state == kWorkerNoThread) {
                continue;
            }
            slot.state = kWorkerStopping;
        }
        slot.condition.notify_one();
        slot.thread.join();
    }
    if (slots != nullptr) {
        destroySlots(slots, slotCount);
    }
    slots = nullptr;
    slotCount = 0;
    // Called directly, the pool no longer needs its place on exitListeners.
    if (shutdownListener != nullptr) {
        shutdownListener->removed = 1;
        shutdownListener = nullptr;
    }
}

std::int32_t workerSlotCount() {
    return slotCount;
}

WorkerSlotState workerSlotState(std::int32_t index) {
    if (index < 0 || index >= slotCount) {
        return kWorkerNoThread;
    }
    std::lock_guard lock(slots[index].mutex);
    return static_cast<WorkerSlotState>(slots[index].state);
}

void setProcessorCount(std::int32_t count) {
    processorCountOverride = count;
}

void setWallClock(WallClockReader reader) {
    wallClockReader.store(reader);
}

void setSlotLockRefusal(SlotLockRefusal refusal) {
    slotLockRefusal = refusal;
}

}  // namespace trellion
