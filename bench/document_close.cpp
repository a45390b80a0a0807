// Closing a mixed document (scale_documents.h): freeing every object, whose
// parent and child lists go back to the page's list arena one by one, then
// the arena. Argument 1 says how the document came to be: 0 built as commands
// build it, 1 read back from its saved bytes as File > Open reads it. The
// time per object (items_per_second) should hold as the document grows.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"

namespace {

using namespace trellion;

void closeMixedDocument(benchmark::State& state) {
    const bench::BenchEngine engine;
    const int size = static_cast<int>(state.range(0));
    const bool read = state.range(1) != 0;
    DocumentRecord* built = bench::buildScaleDocument(bench::DocumentShape::mixed, size);
    const int objects = bench::objectCount(built);
    std::string bytes;
    if (read) {
        bytes = bench::savedBytes(built);
        freeDocument(built);
        built = nullptr;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DocumentRecord* document =
            built != nullptr ? built : read ? bench::openedFromBytes(bytes)
                                            : bench::buildScaleDocument(bench::DocumentShape::mixed, size);
        built = nullptr;
        state.ResumeTiming();
        freeDocument(document);
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
}

}  // namespace

BENCHMARK(closeMixedDocument)
    ->ArgNames({"objects", "read"})
    ->ArgsProduct({{10000, 30000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
