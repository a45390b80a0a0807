// One heartbeat tick of dragging a free point that 10,000 shown distance
// measurements depend on, run as the heartbeat runs it: every measurement
// computes its value and rewrites it in its caption, laid out through the Qt
// port.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "compute/measurements/measurement.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"
// Qt headers last: their keyword macros would rewrite names in the model's.
#include "bench/gui_application.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"

namespace {

using namespace trellion;

GObj* create(ConstraintId construction, ListRef parents, KindId kind = kind::Measure) {
    GObjHead head;
    head.constraint = construction;
    head.kind = kind;
    head.genus = genus::Point;
    GObjCreateRec rec;
    rec.templ = &head;
    rec.parents = parents;
    rec.insert = true;
    GObj* obj = createGObj(rec);
    if (obj != nullptr) {
        recomputeGObj(obj, nullptr, false);
    }
    return obj;
}

// The distance from the dragged point to a fixed one; no duplicate search,
// so every measurement is an object of its own.
GObj* distance(GObj* dragged, GObj* fixed) {
    ListRef parents = 0;
    listAppendPointer(&parents, dragged);
    listAppendPointer(&parents, fixed);
    return create(constraint::MeasurementDistance, parents);
}

void dragTickOfMeasuredPoint(benchmark::State& state) {
    const int dependents = static_cast<int>(state.range(0));
    bench::ensureGuiApplication();
    bench::startBenchEngine();
    InstalledFontSource fonts;
    startFontList(&fonts);
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    GObj* dragged = testing::freePointInSketch(100, 100);
    GObj* fixed = testing::freePointInSketch(300, 200);
    GObj* last = nullptr;
    for (int i = 0; i < dependents; ++i) {
        last = distance(dragged, fixed);
    }
    DragPlan plan;
    planDrag(kDragTranslate, &dragged, 1, plan);
    beginTrackedDrag(kDragTranslate, std::move(plan), Point16{100, 100}, 0);
    double x = 0;
    for (auto _ : state) {
        x = x < 500 ? x + 1 : 0;
        trackDragTo(DPoint{100 + x, 100 + x / 2});
        modelServices().runMotionTick(sketch);  // the heartbeat's road
        sketch->invalidRect = kEmptyRect16;
    }
    endTrackedDrag();
    benchmark::DoNotOptimize(measureData(last).value);
    if (last == nullptr || measureData(last).caption == nullptr ||
        last->screenBox.right <= last->screenBox.left || (measureData(last).stale & 1) != 0) {
        state.SkipWithError("the measurements have no laid-out, current caption");
    }
    state.SetItemsProcessed(state.iterations() * dependents);
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    bench::stopBenchEngine();
}

}  // namespace

BENCHMARK(dragTickOfMeasuredPoint)->Arg(10000)->Unit(benchmark::kMicrosecond);
