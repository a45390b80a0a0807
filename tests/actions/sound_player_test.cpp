// Sound buttons with a stand-in output: the samples a function gives, the
// channels, the refill on the timer pass, the fade after an edit, stopping,
// the kept output, failures and the audibility checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "actions/buttons/button_timers.h"
#include "actions/sound/sound_check.h"
#include "actions/sound/sound_format.h"
#include "compute/parameters/parameters.h"
#include "core/memory/memory_reserve.h"
#include "model/geometry/display_units.h"
#include "model/sketch/preferences.h"
#include "motion_fixture.h"
#include "support/fake_sound_output.h"
#include "support/token_rows.h"
#include "../support/refusal_rounds.h"

namespace trellion::testing {
namespace {

constexpr double kTwoPi = 6.283185307179586;

class SoundPlayerTest : public MotionTest {
  protected:
    void SetUp() override {
        MotionTest::SetUp();
        // Installed after the engine's own output, which it replaces.
        output = std::make_unique<FakeSoundOutput>();
        sketchPrefs()->angleUnit = kRadians;
        refreshDisplayUnits();
    }
    void TearDown() override {
        output->stopPlaying();
        MotionTest::TearDown();
    }
    static GObj* function(std::string_view text, std::initializer_list<GObj*> parents = {}) {
        GObj* made = functionInSketch(text, parents);
        EXPECT_NE(made, nullptr) << text;
        return made;
    }
    GObj* sound(std::initializer_list<GObj*> functions) {
        return button(functions.size() == 2 ? button_type::SoundOfTwo : button_type::Sound, functions);
    }
    void timerPass() { modelServices().runButtonTimers(sketch); }
    // Sample of channel c (0 left) at frame i of the n-th block written.
    std::int16_t sampleAt(std::size_t n, int i, int c = 0) const {
        const auto blocks = output->blocks();
        EXPECT_LT(n, blocks.size());
        return n < blocks.size() ? blocks[n].frames[2 * i + c] : 0;
    }

    std::unique_ptr<FakeSoundOutput> output;
};

TEST_F(SoundPlayerTest, LevelsBecomeSamplesClippedWithUndefinedAsSilence) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        bool defined;
        std::int16_t sample;
    } cases[] = {
        {1, true, 32767},    {-1, true, -32766}, {2.5, true, 32767}, {-7, true, -32766},
        {0.5, true, 16384},  {-0.5, true, -16383}, {0, true, 0},     {0.7, false, 0},
        {nan, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(soundSample(soundLevel(c.value, c.defined)), c.sample) << c.value << " " << c.defined;
    }
    EXPECT_EQ(kSoundBlockBytes, 13228);
    EXPECT_DOUBLE_EQ(kSoundBlockDuration, 0.14997732426303856);
}

TEST_F(SoundPlayerTest, OneFunctionPlaysInBothChannelsAndTheTimerPassRefillsWhatWasPlayed) {
    GObj* tone = function("sin(2*pi*440*x)");
    GObj* hear = sound({tone});
    ASSERT_EQ(pressButton(hear, nullptr), 0);
    EXPECT_TRUE(buttonActionRunning(hear));
    EXPECT_TRUE(isButtonScheduled(hear));
    ASSERT_EQ(output->blocks().size(), 2u);
    // Frame i of the k-th block plays x = (3307 k + i) / 22050.
    const auto expected = [](int k, int i) {
        return soundSample(std::sin(kTwoPi * 440 * (kSoundBlockFrames * k + i) / kSoundSampleRate));
    };
    for (int i : {0, 1, 13, 25, 1000, 3306}) {
        EXPECT_NEAR(sampleAt(0, i, 0), expected(0, i), 1) << i;
        EXPECT_EQ(sampleAt(0, i, 1), sampleAt(0, i, 0)) << i;
        EXPECT_NEAR(sampleAt(1, i), expected(1, i), 1) << i;
    }
    // Nothing was played yet: the pass queues nothing.
    timerPass();
    EXPECT_EQ(output->blocks().size(), 2u);
    output->playQueued();
    timerPass();
    const auto blocks = output->blocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[2].block, 0);
    EXPECT_EQ(blocks[3].block, 1);
    for (int i : {0, 7, 3306}) {
        EXPECT_NEAR(sampleAt(2, i), expected(2, i), 1) << i;
        EXPECT_NEAR(sampleAt(3, i), expected(3, i), 1) << i;
    }
}

TEST_F(SoundPlayerTest, TwoFunctionsPlayLeftAndRightAndAnEditFadesTheNextBlock) {
    GObj* level = newParameterFromValue(0.5);
    ASSERT_NE(level, nullptr);
    GObj* left = function("m0", {level});
    GObj* right = function("~0.25");
    GObj* hear = sound({left, right});
    ASSERT_EQ(pressButton(hear, nullptr), 0);
    for (int i : {0, 3306}) {
        EXPECT_EQ(sampleAt(0, i, 0), 16384);
        EXPECT_EQ(sampleAt(0, i, 1), -8191);
    }
    ASSERT_EQ(setParameterValue(level, -0.5, false), 0);
    output->playQueued();
    timerPass();
    // Block 0 fades from 0.5 to -0.5; block 1 plays the new value.
    for (int i : {0, 1, 1000, 1653, 3306}) {
        const double w = static_cast<double>(i) / 3307;
        EXPECT_EQ(sampleAt(2, i, 0), std::trunc(0.5 + 32767 * ((1 - w) * 0.5 + w * -0.5))) << i;
        EXPECT_EQ(sampleAt(2, i, 1), -8191) << i;
        EXPECT_EQ(sampleAt(3, i, 0), -16383) << i;
    }
}

TEST_F(SoundPlayerTest, ASecondPressStopsAndTheNextSoundReusesTheKeptOutput) {
    GObj* tone = function("sin(2*pi*440*x)");
    GObj* hear = sound({tone});
    GObj* other = sound({tone});
    ASSERT_EQ(pressButton(hear, nullptr), 0);
    ASSERT_EQ(pressButton(hear, nullptr), 0);
    EXPECT_FALSE(buttonActionRunning(hear));
    EXPECT_FALSE(isButtonScheduled(hear));
    EXPECT_EQ(buttonData(hear).buttonState, 0);
    EXPECT_EQ(output->resets(), 1);
    ASSERT_EQ(pressButton(other, nullptr), 0);
    EXPECT_EQ(output->opens(), 1);
    // Two at once need two outputs.
    ASSERT_EQ(pressButton(hear, nullptr), 0);
    EXPECT_EQ(output->opens(), 2);
    // Stopping the sketch's sounds stops both; a motion keeps running.
    GObj* p = freePointInSketch(10, 10);
    GObj* animate = button(button_type::Animate, {p});
    ASSERT_EQ(pressButton(animate, nullptr), 0);
    EXPECT_TRUE(stopSoundButtons());
    EXPECT_FALSE(buttonActionRunning(hear) || buttonActionRunning(other));
    EXPECT_EQ(sketch->buttonTimers, nullptr);
    EXPECT_TRUE(buttonActionRunning(animate));
    EXPECT_FALSE(stopSoundButtons());
}

TEST_F(SoundPlayerTest, AFailedOutputOrMemoryLeavesTheButtonIdle) {
    GObj* hear = sound({function("sin(2*pi*440*x)")});
    for (VqdErrTag failure : {418, 100}) {
        output->setOpenResult(failure);
        EXPECT_EQ(pressButton(hear, nullptr), failure);
        EXPECT_FALSE(buttonActionRunning(hear));
        EXPECT_EQ(sketch->buttonTimers, nullptr);
    }
    output->setOpenResult(0);
    // Memory running out at each request in turn: 100 and nothing kept
    // (the leak check sees the rest), until the press gets all it needs.
    bool pressed = false;
    for (int allowed = 0; !pressed && allowed < testing::kMostRefusalRounds; ++allowed) {
        int requests = 0;
        setHeapRefusalHook([&](std::size_t) { return ++requests > allowed; });
        const VqdErrTag result = pressButton(hear, nullptr);
        setHeapRefusalHook(nullptr);
        rearmMemoryReserve();
        if (result == 0) {
            pressed = true;
            break;
        }
        ASSERT_EQ(result, 100) << allowed;
        EXPECT_FALSE(buttonActionRunning(hear)) << allowed;
    }
    ASSERT_TRUE(pressed) << "the press never got all it needs";
    EXPECT_TRUE(buttonActionRunning(hear));
}

TEST_F(SoundPlayerTest, TheChecksWarnAboutWhatIsHardToHear) {
    const struct {
        const char* text;
        VqdErrTag check;
    } cases[] = {
        {"sin(2*pi*440*x)", 0},
        {"2*sin(2*pi*440*x)", 0},
        {"3+sin(2*pi*440*x)", kResultSoundAlwaysClipped},
        {"0.5", kResultSoundNotOscillating},
        {"0.01*sin(2*pi*440*x)", kResultSoundTooQuiet},
        {"sin(2*pi*10*x)", kResultSoundTooSlow},
        // Four periods in 20 s are about four oscillations, enough not to
        // count as flat: the direction changes are halved once.
        {"sin(2*pi*0.2*x)", kResultSoundTooSlow},
        {"sqrt(~1)", kResultSoundTooQuiet},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkSoundFunction(function(c.text)), c.check) << c.text;
    }
}

}  // namespace
}  // namespace trellion::testing
