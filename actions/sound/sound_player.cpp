/*
 * Turns one or two functions into blocks of 16-bit samples and keeps two such blocks going round
 * at the output. Filling a block uses up the levels computed ahead, moves the time on and computes
 * the next levels ahead; queueing then interleaves the channels into the device's buffer. A new
 * player therefore needs its look-ahead before the first fill, and both blocks are filled before
 * the output is started. After that each refill pass repeats fill and queue for the blocks that
 * have been played.
 */
#include "actions/sound/sound_player.h"

#include <algorithm>
#include <new>

#include "actions/sound/wave_out.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/expression_program.h"
#include "core/memory/memory_reserve.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// Memory comes zeroed and no constructor runs, so T has to be a plain number type. Null when
// memory ran out.
template <typename T>
T* allocArray(int n) {
    return static_cast<T*>(allocWithReserve(sizeof(T) * static_cast<std::size_t>(n), kAllocZero));
}

// A failure part way frees nothing here: the pointers already set stay in the channel for
// freeSoundPlayer to release.
bool allocChannel(SoundChannel& channel, GObj* function) {
    channel.function = function;
    channel.lookahead = allocArray<double>(kSoundBlockFrames);
    for (std::int16_t*& block : channel.blocks) {
        block = allocArray<std::int16_t>(kSoundBlockFrames);
    }
    return channel.lookahead != nullptr && channel.blocks[0] != nullptr && channel.blocks[1] != nullptr;
}

void freeChannel(SoundChannel& channel) {
    freeWithReserve(channel.lookahead);
    for (std::int16_t* block : channel.blocks) {
        freeWithReserve(block);
    }
    channel = SoundChannel{};
}

}  // namespace

void soundLevels(GObj* function, double x0, double step, int n, double* levels,
                 std::uint8_t* scratch) {
    bool undefined = false;
    ExprProgram* program =
        function != nullptr && function->defined ? functionProgramOf(function, &undefined) : nullptr;
    if (program == nullptr || undefined) {
        std::fill(levels, levels + n, 0.0);
    } else {
        const double range[] = {x0, step};
        evaluateExpressionBatch(*program, n, range, true, levels, scratch);
        for (int i = 0; i < n; ++i) {
            levels[i] = soundLevel(levels[i], scratch[i] != 0);
        }
    }
    // The program is released on both paths, also when it was obtained but the function turned out
    // undefined.
    if (program != nullptr) {
        releaseExpressionProgram(program);
    }
}

void computeSoundLookahead(SoundPlayer* player) {
    for (int c = 0; c < player->channelCount; ++c) {
        SoundChannel& channel = player->channels[c];
        soundLevels(channel.function, player->t, player->step, kSoundBlockFrames, channel.lookahead,
                    player->scratchDefined);
        // fillSoundBuffers compares this count with the function's current one to learn whether
        // the look-ahead is out of date.
        channel.changeCount = channel.function->computeCount;
    }
}

// The look-ahead must have been computed for the current time, which moves on only after all
// channels are filled, so left and right cover the same stretch.
void fillSoundBuffers(SoundPlayer* player, int block) {
    for (int c = 0; c < player->channelCount; ++c) {
        SoundChannel& channel = player->channels[c];
        std::int16_t* samples = channel.blocks[block];
        const double* ahead = channel.lookahead;
        if (channel.changeCount == channel.function->computeCount) {
            for (int i = 0; i < kSoundBlockFrames; ++i) {
                samples[i] = soundSample(ahead[i]);
            }
            continue;
        }
        // The channels share this scratch array; its values are used up before the next channel
        // overwrites them.
        double* fresh = player->scratchValues;
        soundLevels(channel.function, player->t, player->step, kSoundBlockFrames, fresh,
                    player->scratchDefined);
        for (int i = 0; i < kSoundBlockFrames; ++i) {
            // Frame 0 is wholly the old waveform, so the block joins the one before without a
            // jump, and the last frame has weight 3306/3307 for the new one. With 0.2 before and
            // 0.6 after, frame 1653 comes to about 0.4.
            samples[i] = soundSample(crossFadeLevel(i, ahead[i], fresh[i]));
        }
    }
    // The time has to move first, because the look-ahead is evaluated at the player's time.
    player->t += player->blockDuration;
    computeSoundLookahead(player);
}

// The block must not be queued at this point: the output reads the device's buffer until it
// reports the block played.
void queueSoundBuffer(SoundPlayer* player, int block) {
    WaveOutPlayer* out = player->waveOut;
    if (out == nullptr || out->device == nullptr) {
        return;
    }
    std::int16_t* frames = out->device->stereo[block];
    const std::int16_t* left = player->channels[0].blocks[block];
    // With one channel the index is 0, so both sides get the same samples; with two it is 1.
    const std::int16_t* right = player->channels[player->channelCount - 1].blocks[block];
    for (int i = 0; i < kSoundBlockFrames; ++i) {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = right[i];
    }
    queueWaveBlock(out, block);
}

// Both channels are freed whatever the channel count, as an unused one holds only null pointers.
// The output is not touched here, so it must have been stopped or never started.
void freeSoundPlayer(SoundPlayer* player) {
    if (player == nullptr) {
        return;
    }
    for (SoundChannel& channel : player->channels) {
        freeChannel(channel);
    }
    freeWithReserve(player->scratchDefined);
    freeWithReserve(player->scratchValues);
    player->~SoundPlayer();
    freeWithReserve(player);
}

VqdErrTag newSoundPlayer(GObj* second, GObj* first, SoundPlayer** out) {
    *out = nullptr;
    void* block = allocWithReserve(sizeof(SoundPlayer), 0);
    if (block == nullptr) {
        return kResultOutOfMemory;
    }
    auto* player = new (block) SoundPlayer{};
    player->channelCount = second != nullptr ? 2 : 1;
    player->scratchDefined = allocArray<std::uint8_t>(kSoundBlockFrames);
    player->scratchValues = allocArray<double>(kSoundBlockFrames);
    bool made = player->scratchDefined != nullptr && player->scratchValues != nullptr &&
                allocChannel(player->channels[0], first);
    if (made && second != nullptr) {
        made = allocChannel(player->channels[1], second);
    }
    if (!made) {
        freeSoundPlayer(player);
        return kResultOutOfMemory;
    }
    // Block 0 starts at 0 s and block 1 at about 0.15 s, which leaves the look-ahead at about 0.3
    // s for the first refill.
    computeSoundLookahead(player);
    fillSoundBuffers(player, 0);
    fillSoundBuffers(player, 1);
    // A failed start leaves waveOut null, so freeing the player is enough.
    if (const VqdErrTag started = startWaveOutPlayer(&player->waveOut); started != kResultSuccess) {
        freeSoundPlayer(player);
        return started;
    }
    queueSoundBuffer(player, 0);
    queueSoundBuffer(player, 1);
    *out = player;
    return kResultSuccess;
}

int refillSoundPlayer(SoundPlayer* player) {
    // If both blocks have run out, block 0 is filled first and takes the earlier time, which keeps
    // the order of play.
    for (int b = 0; b < kSoundBlocks; ++b) {
        if (player->waveOut != nullptr && !waveBlockQueued(player->waveOut, b)) {
            fillSoundBuffers(player, b);
            queueSoundBuffer(player, b);
        }
    }
    return 0;
}

bool soundOutputFailed(const SoundPlayer* player) {
    return player != nullptr && waveOutFailed(player->waveOut);
}

void stopSoundPlayer(SoundPlayer* player) {
    if (player == nullptr) {
        return;
    }
    stopWaveOutPlayer(player->waveOut);
    // stopWaveOutPlayer has freed the output player, so the pointer must not be used again.
    player->waveOut = nullptr;
    freeSoundPlayer(player);
}

}  // namespace trellion
