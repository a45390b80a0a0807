// What a command or a key that changes nothing costs on an unmodified
// document of 1,000, 10,000 and 100,000 objects (the mixed sketch of
// scale_documents.h): its watch writes the page as a save would before and
// after, as it does while only unsaved undo steps make the document
// modified. Once the modified flag is set the watch costs nothing, and a drag
// has none.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_change_watch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

void unchangedRoad(benchmark::State& state) {
    const bench::BenchEngine engine;
    DocumentRecord* document =
        bench::buildScaleDocument(bench::DocumentShape::mixed, static_cast<int>(state.range(0)));
    Sketch* page = document->pages[0];
    bench::savedBytes(document);
    setCurrentSketch(page);
    activateFrontSketch();
    for (auto _ : state) {
        const PageChangeWatch watch(page);
    }
    if (isDocumentModified(document)) {
        state.SkipWithError("a road that changed nothing marked the document");
    }
    const int objects = bench::objectCount(document);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    dropFrontSketch();
    setCurrentSketch(nullptr);
    freeDocument(document);
}

}  // namespace

BENCHMARK(unchangedRoad)->ArgName("objects")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
