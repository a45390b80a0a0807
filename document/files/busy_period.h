// The busy progress a document read or write shows while it runs: one
// period per read or write, stepped at each entry and each object with the
// stream position in 16-byte units, so the range is the stream size / 16.
#pragma once

#include <cstdint>

#include "core/streams/stream.h"

namespace trellion {

inline constexpr int kProgressDifferentiating = 0;
inline constexpr int kProgressOpeningDocument = 1;
inline constexpr int kProgressSaving = 2;
inline constexpr int kProgressOpeningTools = 4;
inline constexpr int kProgressComputing = 7;

// Opens the period through the shell's entry and ends it on every path out.
// Periods do not nest: an inner one (a sketch written by itself) steps the
// outer one's progress.
class BusyPeriod {
  public:
    BusyPeriod(int text, std::uint32_t range);
    ~BusyPeriod();
    BusyPeriod(const BusyPeriod&) = delete;
    BusyPeriod& operator=(const BusyPeriod&) = delete;

  private:
    bool opened_ = false;
};

// One step of the open period, if any, at the stream's position.
void stepBusyPeriod(StreamRef ref);

// Whether a document read or write is under way.
bool busyPeriodOpen();

}  // namespace trellion
