// One measurement for the exporters that write a whole document to memory:
// the mixed scale document of `state.range(0)` objects, exported each
// iteration by `exportTo(stream, document)`, its output size reported under
// `bytesCounter`.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/open_document/document_record.h"

namespace trellion::bench {

template <typename Export>
void measureDocumentExport(benchmark::State& state, int padFlag, Export exportTo,
                           const char* bytesCounter) {
    const BenchEngine engine;
    DocumentRecord* document = buildScaleDocument(DocumentShape::mixed, static_cast<int>(state.range(0)));
    const int objects = objectCount(document);
    std::uint32_t bytes = 0;
    for (auto _ : state) {
        StreamRef ref = 0;
        newMemoryStream(0, &ref, padFlag);
        benchmark::DoNotOptimize(exportTo(ref, document));
        void* output = streamTakeContents(ref, &bytes);
        freeWithReserve(output);
    }
    freeDocument(document);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    state.counters[bytesCounter] = bytes;
}

}  // namespace trellion::bench
