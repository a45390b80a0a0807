// The output side of a sound player: a device (an open output with its two
// stereo block buffers) and the player's view of it (which blocks are still
// queued). The output's completion runs on the audio thread and only clears
// a queued flag under the player's lock; everything else runs on the
// user-interface thread. A stopped player's device stays open and is kept
// for the next player, so starting a sound again opens nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "actions/sound/sound_format.h"
#include "actions/sound/sound_sink.h"
#include "core/result_codes.h"

namespace trellion {

struct WaveOutPlayer;

struct WaveOutDevice {
    std::unique_ptr<SoundSink> sink;
    // Interleaved frames, left then right, one buffer per block.
    std::int16_t* stereo[kSoundBlocks] = {};
    // The player the completions go to; null while the device is kept idle.
    std::atomic<WaveOutPlayer*> owner{nullptr};
};

struct WaveOutPlayer {
    WaveOutDevice* device = nullptr;
    std::mutex lock;
    // 1 from the moment a block is handed to the output until it was played.
    std::int32_t queued[kSoundBlocks] = {};
};

// Takes the kept device (or opens one) for a new player: 0, 100 or 418.
VqdErrTag startWaveOutPlayer(WaveOutPlayer** out);
// Silences the device and waits out a completion under way, detaches the
// player from it and keeps the device for the next player, then frees the
// player. Null does nothing.
void stopWaveOutPlayer(WaveOutPlayer* player);

// Whether block b waits for the output (read under the lock).
bool waveBlockQueued(WaveOutPlayer* player, int block);
// Hands block b, already in the device's stereo buffer b, to the output.
void queueWaveBlock(WaveOutPlayer* player, int block);

// Whether the player's output broke down (see SoundSink::failed).
bool waveOutFailed(const WaveOutPlayer* player);

// The output's completion: block 0 or 1 was played (other numbers, such as
// the primer's, are ignored).
void waveOutDoneCallback(void* device, int block);

// Closes the kept device (engine shut-down).
void closePooledWaveDevices();

}  // namespace trellion
