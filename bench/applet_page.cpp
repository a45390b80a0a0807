// The applet web page of a 10,000-object sketch (the mixed document of
// scale_documents.h: points, segments, midpoints, circles, interiors,
// polygons, arcs, rays and lines), written to memory. Goal: under 100 ms.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "core/memory_reserve.h"
#include "core/stream.h"
#include "document/applet/applet_page.h"
#include "document/document_record.h"

namespace {

using namespace trellion;

void appletPage(benchmark::State& state) {
    const bench::BenchEngine engine;
    DocumentRecord* document = bench::buildScaleDocument(bench::DocumentShape::mixed, static_cast<int>(state.range(0)));
    const int objects = bench::objectCount(document);
    std::uint32_t bytes = 0;
    for (auto _ : state) {
        StreamRef ref = 0;
        newMemoryStream(0, &ref, 1);
        benchmark::DoNotOptimize(exportHtmlPage(ref, document, u"Bench.vqd"));
        void* page = streamTakeContents(ref, &bytes);
        freeWithReserve(page);
    }
    freeDocument(document);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    state.counters["page_bytes"] = bytes;
}
BENCHMARK(appletPage)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
