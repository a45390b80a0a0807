// A stand-in for the audio output: records what sound players write and
// plays their blocks on a thread of its own when the test says so, reporting
// each as the real output would. Installs itself as the output for its
// lifetime; outputs it opened may outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "actions/sound/sound_sink.h"

namespace trellion::testing {

class FakeSoundOutput {
  public:
    struct Written {
        int block;
        std::vector<std::int16_t> frames;
    };

    FakeSoundOutput();
    ~FakeSoundOutput();
    FakeSoundOutput(const FakeSoundOutput&) = delete;
    FakeSoundOutput& operator=(const FakeSoundOutput&) = delete;

    // What the next opens answer (0, 100 or 418).
    void setOpenResult(VqdErrTag result);
    int opens() const;
    int resets() const;
    // The blocks written so far (the primer's -1 left out), in order.
    std::vector<Written> blocks() const;
    // Plays every queued block, on a thread of its own, and waits for it.
    void playQueued();
    // Keeps playing whatever is queued on a thread of its own until
    // stopPlaying (or the end of the output).
    void startPlaying();
    void stopPlaying();

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace trellion::testing
