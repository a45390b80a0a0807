// Refilling one block of a sound button that plays two functions of 200
// tokens each: from the values computed a block ahead, and afresh with the
// fade after the functions changed. A block plays for 150 ms; the goal for a
// refill is under 10 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "actions/sound/sound_player.h"
#include "actions/sound/sound_sink.h"
#include "bench/bench_engine.h"
#include "core/tasks/task_list.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/token_rows.h"

namespace {

using namespace trellion;

// An output that has played each block as soon as it gets it.
class InstantSink final : public SoundSink {
  public:
    InstantSink(SoundBlockDone done, void* context) : done_(done), context_(context) {}
    bool write(int block, const std::int16_t*, int) override {
        done_(context_, block);
        return true;
    }
    void reset() override {}

  private:
    SoundBlockDone done_;
    void* context_;
};

VqdErrTag openInstantSink(SoundBlockDone done, void* context, std::unique_ptr<SoundSink>* sink) {
    *sink = std::make_unique<InstantSink>(done, context);
    return 0;
}

// sin(1.55*x)+sin(2.5*x)+...: 25 sines, 200 tokens.
std::string twoHundredTokens(int seed) {
    std::string text = "sin(1.55*x)";
    for (int k = 1; k < 25; ++k) {
        text += "+sin(" + std::to_string((seed + k) % 10) + ".5*x)";
    }
    return text;
}

void refillOneBlock(benchmark::State& state, bool edited) {
    bench::BenchEngine engine;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    setSoundSinkOpener(openInstantSink);
    if (testing::tokensOf(twoHundredTokens(1)).size() != 200) {
        state.SkipWithError("the functions are not 200 tokens long");
    }
    GObj* left = testing::functionInSketch(twoHundredTokens(1));
    GObj* right = testing::functionInSketch(twoHundredTokens(4));
    SoundPlayer* player = nullptr;
    if (newSoundPlayer(right, left, &player) != 0) {
        state.SkipWithError("no player");
    }
    for (auto _ : state) {
        if (edited) {
            ++left->computeCount;
            ++right->computeCount;
        }
        fillSoundBuffers(player, 0);
        queueSoundBuffer(player, 0);
    }
    stopSoundPlayer(player);
    unlinkTask(&sketch->heartbeat);
    setCurrentSketch(nullptr);
    freeSketch(sketch);
}

void refillAhead(benchmark::State& state) {
    refillOneBlock(state, false);
}
void refillAfterAnEdit(benchmark::State& state) {
    refillOneBlock(state, true);
}

}  // namespace

BENCHMARK(refillAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(refillAfterAnEdit)->Unit(benchmark::kMillisecond);
