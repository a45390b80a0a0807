// The program's audio output: a QAudioSink on the default output device at
// 22050 Hz, 16-bit stereo, pulling from a feed of the blocks written to it.
#pragma once

#include "actions/sound/sound_sink.h"

namespace trellion {

// The SoundSinkOpener of the program: 418 without an application object, a
// default output device or support for the format.
VqdErrTag openQtSoundSink(SoundBlockDone done, void* context, std::unique_ptr<SoundSink>* sink);

}  // namespace trellion
