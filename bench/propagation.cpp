// Moving one free point of a sketch of 10,000 dependents and recomputing
// them all: in a chain (each object built on the one before) and in a wide
// fan (every object built on the point itself).
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/create_gobj.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace {

using namespace trellion;

// A cheap compute: the object sits one pixel right of its first parent.
void followParent(GObj* obj, GObj* const* parents) {
    const Rect16& box = parents[0]->screenBox;
    obj->screenBox = Rect16{static_cast<std::int16_t>(box.left + 1), box.top,
                            static_cast<std::int16_t>(box.right + 1), box.bottom};
}

GObj* makeObject(std::int32_t constraint, GObj* parent) {
    GObjHead templ;
    templ.constraint = constraint;
    templ.kind = kind::Point;
    ListRef parents = 0;
    if (parent) {
        listAppendPointer(&parents, parent);
    }
    int reuse = 0;
    GObj* obj = newGObjFromTemplate(&reuse, nullptr, nullptr, templ, nullptr, parents, 0);
    recomputeGObj(obj, nullptr, false);
    return obj;
}

void moveFreePoint(benchmark::State& state, bool chain) {
    const int dependents = static_cast<int>(state.range(0));
    bench::startBenchEngine();
    setConstraintCompute(constraint::Midpoint, followParent);
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    GObj* point = makeObject(constraint::Free, nullptr);
    GObj* last = point;
    for (int i = 0; i < dependents; ++i) {
        last = makeObject(constraint::Midpoint, chain ? last : point);
    }
    std::int16_t x = 0;
    for (auto _ : state) {
        ++x;
        point->screenBox = Rect16{x, 0, static_cast<std::int16_t>(x + 4), 4};
        recomputeDependents(point);
        sketch->invalidRect = kEmptyRect16;
    }
    benchmark::DoNotOptimize(last->screenBox);
    state.SetItemsProcessed(state.iterations() * (dependents + 1));
    freeSketch(sketch);
    bench::stopBenchEngine();
}

void dependencyChain(benchmark::State& state) {
    moveFreePoint(state, true);
}
void wideFan(benchmark::State& state) {
    moveFreePoint(state, false);
}

}  // namespace

BENCHMARK(dependencyChain)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(wideFan)->Arg(10000)->Unit(benchmark::kMicrosecond);
