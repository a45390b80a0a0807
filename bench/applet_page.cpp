// The applet web page of a 10,000-object sketch (the mixed document of
// scale_documents.h: points, segments, midpoints, circles, interiors,
// polygons, arcs, rays and lines), written to memory. Goal: under 100 ms.
#include "bench/document_export_bench.h"
#include "document/applet/applet_page.h"

namespace {

using namespace trellion;

void appletPage(benchmark::State& state) {
    bench::measureDocumentExport(
        state, 1, [](StreamRef ref, DocumentRecord* document) { return exportHtmlPage(ref, document, u"Bench.vqd"); },
        "page_bytes");
}
BENCHMARK(appletPage)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
