// The web-edition JSON of a 10,000-object page (the mixed document of
// scale_documents.h: points, segments, midpoints, circles, interiors,
// polygons, arcs, rays and lines), exported to memory. Goal: under 150 ms.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "core/memory_reserve.h"
#include "core/stream.h"
#include "document/document_record.h"
#include "document/web/web_export.h"

namespace {

using namespace trellion;

void webExport(benchmark::State& state) {
    const bench::BenchEngine engine;
    DocumentRecord* document = bench::buildScaleDocument(bench::DocumentShape::mixed, static_cast<int>(state.range(0)));
    const int objects = bench::objectCount(document);
    std::uint32_t bytes = 0;
    for (auto _ : state) {
        StreamRef ref = 0;
        newMemoryStream(0, &ref, 0);
        benchmark::DoNotOptimize(exportDocumentJson(ref, document, {}));
        void* text = streamTakeContents(ref, &bytes);
        freeWithReserve(text);
    }
    freeDocument(document);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    state.counters["json_bytes"] = bytes;
}
BENCHMARK(webExport)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
