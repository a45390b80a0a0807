// What keeping "modified" true costs a road of input on an unmodified
// document of 1,000, 10,000 and 100,000 objects (the mixed sketch of
// scale_documents.h). The doors hold nothing for it: an undo step moves the
// undo position, and a change no step holds marks the document where it is
// made. unchangedRoad is a key that changes nothing (Escape with nothing
// selected) taken through the sketch's key door, then the question the
// window asks after every road (the title's "*", Save's state); changedRoad
// turns snapping on or off (a change no undo step holds: its mark), then the
// same question.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "document/open_document/document_record.h"
#include "interact/keyboard/keyboard_commands.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

struct SavedScaleDocument {
    const bench::BenchEngine engine;
    DocumentRecord* document = nullptr;
    Sketch* page = nullptr;

    explicit SavedScaleDocument(int objects)
        : document(bench::buildScaleDocument(bench::DocumentShape::mixed, objects)),
          page(document->pages[0]) {
        bench::savedBytes(document);
        setCurrentSketch(page);
        activateFrontSketch();
    }
    ~SavedScaleDocument() {
        dropFrontSketch();
        setCurrentSketch(nullptr);
        freeDocument(document);
    }
    SavedScaleDocument(const SavedScaleDocument&) = delete;
    SavedScaleDocument& operator=(const SavedScaleDocument&) = delete;

    void count(benchmark::State& state) const {
        const int objects = bench::objectCount(document);
        state.SetItemsProcessed(state.iterations() * objects);
        state.counters["objects"] = objects;
    }
};

void unchangedRoad(benchmark::State& state) {
    const SavedScaleDocument saved(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        onSketchSpecialKey(key_code::Escape, false);
        benchmark::DoNotOptimize(isDocumentModified(saved.document));
    }
    if (isDocumentModified(saved.document)) {
        state.SkipWithError("a road that changed nothing marked the document");
    }
    saved.count(state);
}

void changedRoad(benchmark::State& state) {
    const SavedScaleDocument saved(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        snapPointsCommand();
        benchmark::DoNotOptimize(isDocumentModified(saved.document));
    }
    if (!isDocumentModified(saved.document)) {
        state.SkipWithError("a road that changed the page left the document unmarked");
    }
    saved.count(state);
}

}  // namespace

BENCHMARK(unchangedRoad)
    ->ArgName("objects")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(changedRoad)
    ->ArgName("objects")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
