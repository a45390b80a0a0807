// A clock that a test moves by hand. It runs in counter mode at 1000 ticks a
// second, so one tick is one millisecond and deadlines read as milliseconds.
#pragma once

#include "core/time_base.h"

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

}  // namespace trellion::testing
