// The player of a sound button: one function, or two as the left and right
// channel, played as a waveform (the value at x seconds is the signal at
// time x). The button-timer pass refills each block as soon as the output
// has played it. Values come from the function's batch program, a block
// ahead; when the function changed meanwhile (an edit, a drag), the block is
// evaluated afresh and fades from the values computed ahead to the new ones.
#pragma once

#include <cstdint>

#include "actions/sound/sound_format.h"
#include "core/result_codes.h"

namespace trellion {

struct GObj;
struct WaveOutPlayer;

struct SoundChannel {
    GObj* function = nullptr;
    // The function's compute count when the look-ahead was computed.
    std::int32_t changeCount = 0;
    // Levels of the block starting at the player's time, already clipped.
    double* lookahead = nullptr;
    // Mono samples of blocks 0 and 1.
    std::int16_t* blocks[kSoundBlocks] = {};
};

struct SoundPlayer {
    int channelCount = 1;
    WaveOutPlayer* waveOut = nullptr;
    SoundChannel channels[2];
    // Start, in seconds, of the next block to be computed.
    double t = 0;
    double step = kSoundStep;
    double blockDuration = kSoundBlockDuration;
    // Fresh evaluations.
    std::uint8_t* scratchDefined = nullptr;
    double* scratchValues = nullptr;
};

// A playing player for `first` (and `second` on the right, or null): 0, 100
// when memory ran out, 418 when the output failed. On failure nothing is left.
VqdErrTag newSoundPlayer(GObj* second, GObj* first, SoundPlayer** out);
// Fills and queues every block the output has played. Always 0: the sound
// never ends by itself.
int refillSoundPlayer(SoundPlayer* player);
// Whether the player's output broke down while it played (its audio server
// went away): the player then plays nothing until it is stopped.
bool soundOutputFailed(const SoundPlayer* player);
// Stops the output, then frees the player. Null does nothing.
void stopSoundPlayer(SoundPlayer* player);

// The steps of a player, apart for the tests and the benchmark: the levels of
// the block at t, the block b's samples (t then moves one block on), and
// handing block b to the output.
void computeSoundLookahead(SoundPlayer* player);
void fillSoundBuffers(SoundPlayer* player, int block);
void queueSoundBuffer(SoundPlayer* player, int block);
// Frees what the player holds once its output is stopped.
void freeSoundPlayer(SoundPlayer* player);

// The function's clipped levels at x0, x0 + step, ... into `levels`; all 0
// when it is undefined or cannot be evaluated. `scratch` holds n flags.
void soundLevels(GObj* function, double x0, double step, int n, double* levels,
                 std::uint8_t* scratch);

}  // namespace trellion
