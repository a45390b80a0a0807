// One heartbeat's timer pass over 1,000 scheduled buttons: presentations
// that wait for their elapsed time, none of them due yet.
#include <benchmark/benchmark.h>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_timers.h"
#include "bench/bench_engine.h"
#include "core/tasks/task_list.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

constexpr int kScheduled = 1000;
// A minute: no entry comes due while the benchmark runs.
constexpr std::int32_t kWaitTenths = 600;

void buttonTimerPass(benchmark::State& state) {
    bench::BenchEngine engine;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    for (int i = 0; i < kScheduled; ++i) {
        GObj* presentation = createActionButton(button_type::Presentation, 0, 0, nullptr, false);
        scheduleButton(presentation, kWaitTenths);
    }
    const auto pass = modelServices().runButtonTimers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass(sketch));
    }
    state.SetItemsProcessed(state.iterations() * kScheduled);
    unlinkTask(&sketch->heartbeat);
    setCurrentSketch(nullptr);
    freeSketch(sketch);
}

}  // namespace

BENCHMARK(buttonTimerPass)->Unit(benchmark::kMicrosecond);
