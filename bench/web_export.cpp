// The web-edition JSON of a 10,000-object page (the mixed document of
// scale_documents.h: points, segments, midpoints, circles, interiors,
// polygons, arcs, rays and lines), exported to memory. Goal: under 150 ms.
#include "bench/document_export_bench.h"
#include "document/web/web_export.h"

namespace {

using namespace trellion;

void webExport(benchmark::State& state) {
    bench::measureDocumentExport(
        state, 0, [](StreamRef ref, DocumentRecord* document) { return exportDocumentJson(ref, document, {}); },
        "json_bytes");
}
BENCHMARK(webExport)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
