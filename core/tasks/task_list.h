// The engine task list: all timed and background work of the engine, polled
// from the user-interface thread at every idle pass (and by every loop that
// waits inside the engine).
//
// Timed tasks (group 0) run when their deadline has passed, optionally
// repeating every `interval` milliseconds. Idle tasks (group > 0) run at
// every pass, but a pass serves only the highest group that has a task in the
// list: lower groups wait until the higher ones have left.
//
// The list never allocates: a client owns its TaskRecord (usually a field of
// its own record), and the record leaves the list when it is destroyed, so
// the list never holds the record of an owner that is gone. A client
// reaches its own record from the callback by deriving from TaskRecord:
//
//   struct Heartbeat : TaskRecord { TimeValue latenessDeadline; ... };
//
//   // Arming (test `active` first: a queued task must not be added twice):
//   if (!beat.active) {
//       addTimedTask(&beat, heartbeatTick, 0, 33);   // delay 0: runs at the next pass
//       beat.latenessDeadline = deadlineAfter(100);
//   }
//
//   std::int32_t heartbeatTick(TaskRecord* task, std::int32_t runNow) {
//       auto& beat = static_cast<Heartbeat&>(*task);
//       const bool late = deadlinePassed(beat.latenessDeadline);
//       ... adjust the load by `late`, do the tick's work ...
//       // The pass has already re-armed the task to now + interval; a task
//       // that wants another spacing for its next run says so here.
//       setTaskTiming(task, 33 + load, 33 + load);
//       beat.latenessDeadline = deadlineAfter(100);
//       return stillNeeded;   // 0 takes the task out of the list
//   }
#pragma once

#include <cstdint>

#include "core/tasks/time_base.h"

namespace trellion {

struct TaskRecord;

// runNow is 0 in a pass: return non-zero to stay in the list, 0 to leave it.
// runNow is 1 from runTaskNow: return non-zero while there is more to do.
using TaskCallback = std::int32_t (*)(TaskRecord* task, std::int32_t runNow);

struct TaskRecord {
    TaskRecord() = default;
    // A copy is a record of its own: it takes the callback and the timing,
    // never the original's place in the list.
    TaskRecord(const TaskRecord& other) noexcept;
    // The record leaves the list first, so assigning a fresh record resets one.
    TaskRecord& operator=(const TaskRecord& other) noexcept;
    ~TaskRecord();

    TaskRecord* next = nullptr;
    TaskCallback callback = nullptr;
    // 0 a timed task; a positive number an idle task of that priority group.
    std::int32_t group = 0;
    // Milliseconds between runs of a timed task, 0 for none (due again at the next pass).
    std::int32_t interval = 0;
    // 0 means due at once.
    TimeValue deadline = 0;
    // 1 while the task is in the list.
    std::int32_t active = 0;
};

// Idle groups in use.
inline constexpr std::int32_t kCommandRefreshTaskGroup = 20;
inline constexpr std::int32_t kLocusCheckTaskGroup = 10;
inline constexpr std::int32_t kStatusPromptTaskGroup = 5;
inline constexpr std::int32_t kToolFolderScanTaskGroup = 2;

// Pushes a timed task at the head; due at now + delay, or at once for delay 0.
void addTimedTask(TaskRecord* task, TaskCallback callback, std::int32_t delayMs,
                  std::int32_t intervalMs);
// Inserts an idle task after the timed tasks and the higher groups, in front
// of the tasks of its own group. Group 0 makes a timed task that is always due.
void addIdleTask(TaskRecord* task, TaskCallback callback, std::int32_t group);
// New interval, and a deadline of now + delay (or 0 for delay 0).
void setTaskTiming(TaskRecord* task, std::int32_t delayMs, std::int32_t intervalMs);
// Takes the task out of the list and clears `active`. Safe at any time,
// also from inside any callback and for a task that is not queued.
void unlinkTask(TaskRecord* task);

// One pass: every due timed task once, then every task of the highest idle
// group once. 1 when the list is not empty afterwards.
std::int32_t runDueTasks();
// Runs one task to completion at once (callback with runNow 1 until it
// returns 0 or leaves the list), then takes it out of the list.
void runTaskNow(TaskRecord* task);
// 0 when the list is empty or starts with an idle task. Otherwise 1, and the
// earliest deadline of the timed tasks at the head goes to *earliest (when
// not null).
std::int32_t nextTaskDueTime(TimeValue* earliest);

// Whether an idle task (group > 0) is in the list.
bool idleTaskWaiting();

// Engine shut-down and tests: takes every task out of the list at once.
void resetTaskList();

}  // namespace trellion
