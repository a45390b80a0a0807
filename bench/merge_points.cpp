// Merging a point that 5,000 objects depend on into another point of a sketch
// of 10,000 objects, and undoing the merge.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_engine.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/kinds/geometric_kinds.h"
#include "model/model_services.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/order/merge_points.h"
#include "model/order/undo_dispatch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;
using testing::buildInSketch;
using testing::freePointInSketch;

std::vector<std::byte> gBuilding;
std::vector<std::byte> gPushed;

UndoRecord* newRecord(const UndoRecordHeader&, int, std::size_t bytes, std::byte** first) {
    gBuilding.assign(bytes, std::byte{0});
    *first = gBuilding.data();
    return reinterpret_cast<UndoRecord*>(&gBuilding);
}

void pushRecord(UndoRecord*, int) {
    gPushed = gBuilding;
}

int childCount(const GObj* obj) {
    int count = 0;
    listCount(obj->children, &count);
    return count;
}

struct MergeSketch {
    Sketch* sketch = nullptr;
    GObj* point = nullptr;
    GObj* target = nullptr;

    // With targetLast the target comes after every dependent, so the merge
    // moves them all behind it.
    explicit MergeSketch(bool targetLast) {
        bench::startBenchEngine();
        modelServices().newUndoRecord = newRecord;
        modelServices().pushUndoRecord = pushRecord;
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        point = freePointInSketch(0, 0);
        if (!targetLast) {
            target = freePointInSketch(500, 500);
        }
        for (int i = 0; i < 2498; ++i) {
            freePointInSketch(i % 1000, i / 1000);
        }
        for (int i = 0; i < 2500; ++i) {
            GObj* other = freePointInSketch(1000 + i % 1000, 100 + i / 1000);
            GObj* segment = buildInSketch(constraint::Segment, {point, other});
            buildInSketch(constraint::Midpoint, {segment});
        }
        if (targetLast) {
            target = freePointInSketch(500, 500);
        }
    }
    ~MergeSketch() {
        freeSketch(sketch);
        bench::stopBenchEngine();
    }
};

// Each run starts from a fresh sketch: a merge reorders the chain, and undo
// leaves it in an order that the next merge would not need to change.
void mergeAndUndo(benchmark::State& state, bool timeMerge) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            MergeSketch s(state.range(0) != 0);
            if (timeMerge) {
                state.ResumeTiming();
            }
            const int result = mergePoints(s.point, s.target);
            if (timeMerge) {
                state.PauseTiming();
            }
            if (result != 0) {
                state.SkipWithError("merge failed");
                break;
            }
            state.counters["children moved"] = childCount(s.target);
            if (!timeMerge) {
                state.ResumeTiming();
            }
            applyUndoPayload(1, gPushed.data(), gPushed.size());
            if (!timeMerge) {
                state.PauseTiming();
            }
            releaseUndoPayload(gPushed.data(), gPushed.size(), false);
        }
        state.ResumeTiming();
    }
}

void mergePointOfFiveThousand(benchmark::State& state) {
    mergeAndUndo(state, true);
}
void undoMergeOfFiveThousand(benchmark::State& state) {
    mergeAndUndo(state, false);
}

}  // namespace

// Argument 0: the target comes early in the chain; 1: it comes last.
BENCHMARK(mergePointOfFiveThousand)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(undoMergeOfFiveThousand)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
