// The program's audio output: a playback stream on the default PulseAudio
// sink at 22050 Hz, 16-bit stereo, fed from the blocks written to it on the
// client library's own mainloop thread.
#pragma once

#include "actions/sound/sound_sink.h"

namespace trellion {

// The SoundSinkOpener of the program: 418 when no audio server answers or it
// refuses the stream, 100 when memory ran out.
VqdErrTag openPulseSoundSink(SoundBlockDone done, void* context, std::unique_ptr<SoundSink>* sink);

}  // namespace trellion
