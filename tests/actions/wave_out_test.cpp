// The output side of sound players against a stand-in output that plays on
// a thread of its own: played blocks clear their flags, and a stop while the
// output plays leaves nothing that a late completion could reach. Needs no
// engine, so it also builds alone under ThreadSanitizer.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "actions/sound/wave_out.h"
#include "support/fake_sound_output.h"

namespace trellion::testing {
namespace {

class WaveOutTest : public ::testing::Test {
  protected:
    void SetUp() override { output = std::make_unique<FakeSoundOutput>(); }
    void TearDown() override {
        output->stopPlaying();
        closePooledWaveDevices();
        output.reset();
    }
    std::unique_ptr<FakeSoundOutput> output;
};

TEST_F(WaveOutTest, APlayedBlockIsNoLongerQueuedAndOtherNumbersAreIgnored) {
    WaveOutPlayer* player = nullptr;
    ASSERT_EQ(startWaveOutPlayer(&player), 0);
    for (int b : {0, 1}) {
        queueWaveBlock(player, b);
        EXPECT_TRUE(waveBlockQueued(player, b));
    }
    // The primer (-1) and a stray number come back as well.
    waveOutDoneCallback(player->device, 2);
    EXPECT_TRUE(waveBlockQueued(player, 0) && waveBlockQueued(player, 1));
    output->playQueued();
    EXPECT_FALSE(waveBlockQueued(player, 0) || waveBlockQueued(player, 1));
    stopWaveOutPlayer(player);
    EXPECT_EQ(output->resets(), 1);
}

// Run under ThreadSanitizer as well: completions arrive on the output's
// thread while blocks are queued again and the player is stopped.
TEST_F(WaveOutTest, StoppingWhileTheOutputPlaysLeavesNothingBehind) {
    output->startPlaying();
    for (int round = 0; round < 200; ++round) {
        WaveOutPlayer* player = nullptr;
        ASSERT_EQ(startWaveOutPlayer(&player), 0);
        queueWaveBlock(player, 0);
        queueWaveBlock(player, 1);
        for (int pass = 0; pass < round % 5; ++pass) {
            for (int b : {0, 1}) {
                if (!waveBlockQueued(player, b)) {
                    queueWaveBlock(player, b);
                }
            }
            std::this_thread::yield();
        }
        stopWaveOutPlayer(player);
    }
    output->stopPlaying();
    EXPECT_GE(output->blocks().size(), 400u);
    // Each stop silenced the output before it let the player go.
    EXPECT_EQ(output->resets(), 200);
    // The one output served every player.
    EXPECT_EQ(output->opens(), 1);
}

}  // namespace
}  // namespace trellion::testing
