// A clock that a test moves by hand. It runs in counter mode at 1000 ticks a
// second, so one tick is one millisecond and deadlines read as milliseconds.
#pragma once

#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"

namespace trellion::testing {

class ManualClock {
  public:
    explicit ManualClock(TimeValue start = 1000) : now_(start) {
        setTimeSource([this] { return now_; }, 1000);
    }
    ~ManualClock() { setTimeSource(nullptr, 0); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    TimeValue now() const { return now_; }
    void advance(TimeValue ms) { now_ += ms; }

  private:
    TimeValue now_;
};

// Runs the task list until nothing is queued, the clock moving 50 ms a pass
// (timed animations finish without waiting).
inline void runTasksToEnd(ManualClock& clock) {
    while (nextTaskDueTime(nullptr) != 0) {
        clock.advance(50);
        runDueTasks();
    }
}

}  // namespace trellion::testing
