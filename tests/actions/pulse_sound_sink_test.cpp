// The program's audio output against a real audio server (the ctest entries
// actions_sound_output_* start a private one, tests/shell/with_sound_server.sh):
// blocks come back played in order, a reset falls silent for good, and
// a server that goes away fails the output and the next open.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "actions/sound/pulse_sound_sink.h"
#include "actions/sound/sound_format.h"

namespace trellion::testing {
namespace {

// What the output reported played, in order.
struct PlayedBlocks {
    std::mutex lock;
    std::vector<int> blocks;

    static void note(void* self, int block) {
        auto* played = static_cast<PlayedBlocks*>(self);
        std::lock_guard<std::mutex> guard(played->lock);
        played->blocks.push_back(block);
    }
    std::vector<int> now() {
        std::lock_guard<std::mutex> guard(lock);
        return blocks;
    }
    // Waits (at most ten seconds) until `count` blocks were reported.
    bool waitFor(std::size_t count) {
        for (int waited = 0; waited < 1000; ++waited) {
            if (now().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// A tone of `frames` stereo frames.
std::vector<std::int16_t> pulseTestTone(int frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * kSoundChannels);
    for (int i = 0; i < frames; ++i) {
        const auto s = soundSample(0.5 * std::sin(2765.0 * i / kSoundSampleRate));
        samples[2 * static_cast<std::size_t>(i)] = s;
        samples[2 * static_cast<std::size_t>(i) + 1] = s;
    }
    return samples;
}

TEST(PulseSoundSinkTest, PlaysBlocksInOrderAndAResetFallsSilentForGood) {
    if (std::getenv("TRELLION_SOUND_SERVER_PID") == nullptr)
        GTEST_SKIP() << "plays into the audio server that tests/shell/with_sound_server.sh starts (ctest: actions_sound_output_*)";
    PlayedBlocks played;
    std::unique_ptr<SoundSink> sink;
    ASSERT_EQ(openPulseSoundSink(PlayedBlocks::note, &played, &sink), kResultSuccess);
    ASSERT_NE(sink, nullptr);
    const std::vector<std::int16_t> block = pulseTestTone(kSoundBlockFrames);
    const std::int16_t primer[16] = {};
    // A primer alone wakes nothing: it waits for the first block.
    EXPECT_TRUE(sink->write(-1, primer, 8));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(played.now().empty());
    EXPECT_TRUE(sink->write(0, block.data(), kSoundBlockFrames));
    EXPECT_TRUE(sink->write(1, block.data(), kSoundBlockFrames));
    ASSERT_TRUE(played.waitFor(3));
    EXPECT_EQ(played.now(), (std::vector<int>{-1, 0, 1}));

    // Ten seconds queued, dropped by the reset: nothing more is reported, the
    // long block included.
    const std::vector<std::int16_t> long_sound = pulseTestTone(10 * kSoundSampleRate);
    EXPECT_TRUE(sink->write(7, long_sound.data(), 10 * kSoundSampleRate));
    EXPECT_TRUE(sink->write(0, block.data(), kSoundBlockFrames));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sink->reset();
    const std::size_t atReset = played.now().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(played.now().size(), atReset);
    EXPECT_FALSE(sink->failed());

    // It plays again after the reset.
    EXPECT_TRUE(sink->write(1, block.data(), kSoundBlockFrames));
    ASSERT_TRUE(played.waitFor(atReset + 1));
    EXPECT_EQ(played.now().back(), 1);
    sink->reset();
    sink.reset();
}

TEST(PulseSoundSinkTest, AServerThatGoesAwayFailsTheOutputAndTheNextOpen) {
    const char* server = std::getenv("TRELLION_SOUND_SERVER_PID");
    if (server == nullptr)
        GTEST_SKIP() << "kills the audio server that tests/shell/with_sound_server.sh starts (ctest: actions_sound_output_*)";
    PlayedBlocks played;
    std::unique_ptr<SoundSink> sink;
    ASSERT_EQ(openPulseSoundSink(PlayedBlocks::note, &played, &sink), kResultSuccess);
    const std::vector<std::int16_t> block = pulseTestTone(kSoundBlockFrames);
    EXPECT_TRUE(sink->write(0, block.data(), kSoundBlockFrames));
    ASSERT_TRUE(played.waitFor(1));
    EXPECT_FALSE(sink->failed());
    ASSERT_EQ(::kill(static_cast<pid_t>(std::atoi(server)), SIGKILL), 0);
    for (int waited = 0; waited < 1000 && !sink->failed(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(sink->failed());
    EXPECT_FALSE(sink->write(1, block.data(), kSoundBlockFrames));
    sink->reset();
    sink.reset();

    // With no server to answer, the opener refuses at once.
    EXPECT_EQ(openPulseSoundSink(PlayedBlocks::note, &played, &sink), kResultSoundDeviceFailed);
    EXPECT_EQ(sink, nullptr);
}

}  // namespace
}  // namespace trellion::testing
