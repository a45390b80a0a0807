// Many texts measured one after another (every value a parameter step
// rewrites) share one measuring port and one port drawing while a scope is
// open, so each style's font is made once rather than once per text.
#pragma once

namespace trellion {

struct DrawPort;

class BatchMeasuring {
  public:
    BatchMeasuring();
    ~BatchMeasuring();
    BatchMeasuring(const BatchMeasuring&) = delete;
    BatchMeasuring& operator=(const BatchMeasuring&) = delete;
};

// The port of the open scope; null when none is open (or nothing measures).
DrawPort* batchMeasuringPort();

}  // namespace trellion
