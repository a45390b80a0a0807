// Naming images: N points reflected in one line, then each image's name asked
// in turn, which names its point too (A', B' ... A[1]'). An image's name
// comes from what is kept of the names the sketch holds, not from a walk over
// the objects made before it, so the time grows as N does.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;
using testing::buildInSketch;
using testing::freePointInSketch;

void reflectedPointsNamed(benchmark::State& state) {
    const bench::BenchEngine engine;
    const auto count = static_cast<int>(state.range(0));
    bool named = true;
    for (auto _ : state) {
        state.PauseTiming();
        Sketch* sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        GObj* mirror =
            buildInSketch(constraint::Line, {freePointInSketch(-1, 0), freePointInSketch(-1, 10)});
        std::vector<GObj*> images;
        for (int i = 0; i < count; ++i) {
            images.push_back(
                buildInSketch(constraint::Reflect, {freePointInSketch(i % 200, i / 200), mirror}));
        }
        state.ResumeTiming();
        for (GObj* image : images) {
            benchmark::DoNotOptimize(getObjectLabel(image, label_origin::Derived).size());
        }
        state.PauseTiming();
        named = named && labelText(images.back()->label).back() == u'\'';
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        state.ResumeTiming();
    }
    if (!named) {
        state.SkipWithError("an image was not named after its point");
    }
    state.counters["images"] = count;
    state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(reflectedPointsNamed)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
