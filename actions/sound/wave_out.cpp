/*
 * Lends an output device to one player at a time and tracks which blocks the output still holds.
 * Starting a player takes the idle device out of the shared actions state or opens a new one;
 * stopping silences the device, detaches it and puts it back if that place is free. Queueing sets
 * a block's flag and the completion clears it, both under the player's lock. A completion finds
 * the player through the device's owner, so the sink must be reset and the owner cleared before
 * the player is freed.
 */
#include "actions/sound/wave_out.h"

#include <new>

#include "actions/actions_state.h"
#include "core/memory/memory_reserve.h"

namespace trellion {

namespace {

// Played first on an opened or silenced device: 32 zero bytes.
constexpr int kPrimerBlock = -1;
constexpr int kPrimerFrames = 8;
// Static storage, because the sink may read the data until the block is reported done, long after
// write has returned.
constexpr std::int16_t kPrimer[kPrimerFrames * kSoundChannels] = {};

void freeDevice(WaveOutDevice* device) {
    if (device == nullptr) {
        return;
    }
    // This destroys the sink itself. It goes before the stereo buffers, which it may still be
    // reading.
    device->sink.reset();
    for (std::int16_t*& buffer : device->stereo) {
        freeWithReserve(buffer);
        buffer = nullptr;
    }
    device->~WaveOutDevice();
    freeWithReserve(device);
}

// A new output with its two block buffers; 0, 100 or 418.
VqdErrTag openWaveOutDevice(WaveOutDevice** out) {
    void* block = allocWithReserve(sizeof(WaveOutDevice), 0);
    if (block == nullptr) {
        return kResultOutOfMemory;
    }
    auto* device = new (block) WaveOutDevice{};
    for (std::int16_t*& buffer : device->stereo) {
        buffer = static_cast<std::int16_t*>(allocWithReserve(kSoundBlockBytes, kAllocZero));
        if (buffer == nullptr) {
            freeDevice(device);
            return kResultOutOfMemory;
        }
    }
    const SoundSinkOpener open = soundSinkOpener();
    const VqdErrTag opened =
        open != nullptr ? open(waveOutDoneCallback, device, &device->sink) : kResultSoundDeviceFailed;
    // A sink left null counts as a failure even if the opener reported success. Every error except
    // lack of memory becomes the device failure.
    if (opened != kResultSuccess || device->sink == nullptr) {
        freeDevice(device);
        return opened == kResultOutOfMemory ? kResultOutOfMemory : kResultSoundDeviceFailed;
    }
    device->sink->write(kPrimerBlock, kPrimer, kPrimerFrames);
    *out = device;
    return kResultSuccess;
}

}  // namespace

VqdErrTag startWaveOutPlayer(WaveOutPlayer** out) {
    *out = nullptr;
    void* block = allocWithReserve(sizeof(WaveOutPlayer), 0);
    if (block == nullptr) {
        return kResultOutOfMemory;
    }
    auto* player = new (block) WaveOutPlayer{};
    WaveOutDevice*& kept = actionsState().idleSoundDevice;
    WaveOutDevice* device = kept;
    // The place is emptied at once, so a second player started meanwhile opens its own device
    // instead of sharing this one.
    kept = nullptr;
    if (device != nullptr && device->sink->failed()) {
        // Its server went away while it was kept: open afresh.
        freeDevice(device);
        device = nullptr;
    }
    if (device == nullptr) {
        if (const VqdErrTag opened = openWaveOutDevice(&device); opened != kResultSuccess) {
            player->~WaveOutPlayer();
            freeWithReserve(player);
            return opened;
        }
    }
    player->device = device;
    // The owner is set last, when the player is complete, since completions may arrive on another
    // thread.
    device->owner.store(player);
    *out = player;
    return kResultSuccess;
}

void stopWaveOutPlayer(WaveOutPlayer* player) {
    if (player == nullptr) {
        return;
    }
    if (WaveOutDevice* device = player->device; device != nullptr) {
        // No completion runs after the reset, so none can reach the player
        // once it is detached and freed below.
        device->sink->reset();
        {
            std::lock_guard<std::mutex> guard(player->lock);
            device->owner.store(nullptr);
            player->device = nullptr;
        }
        // The device is primed again before it is put away, so the next player finds it as if
        // newly opened.
        device->sink->write(kPrimerBlock, kPrimer, kPrimerFrames);
        WaveOutDevice*& kept = actionsState().idleSoundDevice;
        // Only one device is kept: of two players that sounded together, the second to stop has
        // its device freed.
        if (kept == nullptr && !device->sink->failed()) {
            kept = device;
        } else {
            freeDevice(device);
        }
    }
    player->~WaveOutPlayer();
    freeWithReserve(player);
}

bool waveBlockQueued(WaveOutPlayer* player, int block) {
    std::lock_guard<std::mutex> guard(player->lock);
    return player->queued[block] != 0;
}

void queueWaveBlock(WaveOutPlayer* player, int block) {
    WaveOutDevice* device = player->device;
    if (device == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(player->lock);
        // The flag is set before the write because the block may be reported done before write
        // returns. Set afterwards, it could undo that report and the block would never be
        // refilled.
        player->queued[block] = 1;
    }
    // The lock is not held during the write: the completion takes it too, and a sink that reported
    // from within write would deadlock.
    if (!device->sink->write(block, device->stereo[block], kSoundBlockFrames)) {
        // Left unqueued: the next timer pass fills and hands it over again.
        std::lock_guard<std::mutex> guard(player->lock);
        player->queued[block] = 0;
    }
}

bool waveOutFailed(const WaveOutPlayer* player) {
    return player != nullptr && player->device != nullptr && player->device->sink->failed();
}

void waveOutDoneCallback(void* context, int block) {
    // The primer's number, -1, stops here; it would index outside the queued flags.
    if (block < 0 || block >= kSoundBlocks) {
        return;
    }
    auto* device = static_cast<WaveOutDevice*>(context);
    if (WaveOutPlayer* player = device->owner.load(); player != nullptr) {
        std::lock_guard<std::mutex> guard(player->lock);
        player->queued[block] = 0;
    }
}

void closePooledWaveDevices() {
    WaveOutDevice*& kept = actionsState().idleSoundDevice;
    if (kept != nullptr) {
        // Silences the sink first, so that no completion runs while the device is being freed.
        kept->sink->reset();
    }
    freeDevice(kept);
    kept = nullptr;
}

// The opener is read only when a device is opened, so a change does not affect a device already
// kept.
void setSoundSinkOpener(SoundSinkOpener opener) {
    actionsState().soundSinkOpener = opener;
}

SoundSinkOpener soundSinkOpener() {
    return actionsState().soundSinkOpener;
}

}  // namespace trellion
