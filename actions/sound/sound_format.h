// The sound of function values as the output hears it: 22050 frames a
// second of 16-bit stereo, played in blocks of 3307 frames (about 0.15 s),
// and how a function value becomes a sample.
#pragma once

#include <cmath>
#include <cstdint>

namespace trellion {

inline constexpr int kSoundSampleRate = 22050;
inline constexpr int kSoundChannels = 2;
inline constexpr int kSoundBlockFrames = 3307;
inline constexpr int kSoundFrameBytes = 4;
inline constexpr int kSoundBlockBytes = kSoundBlockFrames * kSoundFrameBytes;
inline constexpr double kSoundStep = 1.0 / kSoundSampleRate;
inline constexpr double kSoundBlockDuration = static_cast<double>(kSoundBlockFrames) / kSoundSampleRate;
// Two blocks are queued at any time: while one plays the other waits.
inline constexpr int kSoundBlocks = 2;

// A value as the output plays it: clipped to [-1, 1]; an undefined value
// (and NaN, which no clipping orders) is silence.
inline double soundLevel(double value, bool defined) {
    if (!defined || std::isnan(value)) {
        return 0;
    }
    return value < -1 ? -1 : (value > 1 ? 1 : value);
}

// A level in [-1, 1] as a sample: 1 gives 32767 and -1 gives -32766.
inline std::int16_t soundSample(double level) {
    return static_cast<std::int16_t>(std::trunc(0.5 + 32767 * level));
}

// Frame i of a block that moves from the old waveform to the new one.
inline double crossFadeLevel(int i, double before, double after) {
    const double w = static_cast<double>(i) / kSoundBlockFrames;
    return (1 - w) * before + w * after;
}

}  // namespace trellion
