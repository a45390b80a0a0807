// The audio output a sound player plays through: it takes blocks of
// interleaved 16-bit stereo frames at 22050 Hz, plays them in the order they
// came, and reports each played block through the completion function,
// possibly on a thread of its own. The program installs the PulseAudio
// output (pulse_sound_sink.h); tests install one of their own.
#pragma once

#include <cstdint>
#include <memory>

#include "core/result_codes.h"

namespace trellion {

// Called once per played block with the number the block was written with.
using SoundBlockDone = void (*)(void* context, int block);

class SoundSink {
  public:
    virtual ~SoundSink() = default;
    // Queues `frameCount` frames (the data stays the caller's until the block
    // is reported done). False when the output refused them.
    virtual bool write(int block, const std::int16_t* frames, int frameCount) = 0;
    // Drops what is queued and falls silent. When it returns no completion
    // runs any more until the next write.
    virtual void reset() = 0;
    // Whether the output broke down while playing (its audio server went
    // away): nothing written reaches the speaker any more, and no block
    // will be reported played.
    virtual bool failed() const { return false; }
};

// Opens an output: 0 with *sink set, 100 when memory ran out, 418 when the
// device failed or there is none.
using SoundSinkOpener = VqdErrTag (*)(SoundBlockDone done, void* context,
                                      std::unique_ptr<SoundSink>* sink);

// The opener sound players use; null refuses every player with 418.
void setSoundSinkOpener(SoundSinkOpener opener);
SoundSinkOpener soundSinkOpener();

}  // namespace trellion
