// Reading the index of a large online collection: 10,000 documents, each
// with a description, a file name and a relative address, read from a
// memory stream as a download hands it over.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_engine.h"
#include "core/streams/stream.h"
#include "document/online/collection_index.h"

namespace {

using namespace trellion;

std::string largeIndex(int entries) {
    std::string text = "[CollectionInfo]\r\nDescription=\"Lessons of the year\\nall of them\"\r\n";
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        text += "\r\n[Document]\r\nPrimaryDescription=Lesson " + n +
                "\r\nSecondaryDescription=\"Part " + n + " of the course\"\r\nFilename=lesson" + n +
                ".vqd\r\nURL=lessons/lesson" + n + ".vqd\r\n";
    }
    return text;
}

void BM_ReadCollectionIndex(benchmark::State& state) {
    bench::BenchEngine engine;
    const std::string text = largeIndex(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        StreamRef stream = 0;
        newMemoryStreamCopy(&stream, static_cast<std::uint32_t>(text.size()), text.data(), 0);
        CollectionIndex* collection = nullptr;
        if (readCollectionIndex(&collection, stream, u"http://host.test/courses/index.duv") != 0)
            state.SkipWithError("index not read");
        benchmark::DoNotOptimize(collection);
        freeCollectionIndex(collection);
        freeStream(stream);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadCollectionIndex)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
