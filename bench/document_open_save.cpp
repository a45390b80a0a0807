// Building, opening (reading and recomputing) and saving documents of 1,000,
// 10,000 and 100,000 objects: a chain, a fan and a mixed sketch (see
// scale_documents.h). Each stays linear: the time per object
// (items_per_second) holds as the document grows tenfold. Opening also
// counts the heap bytes the opened document holds per object. The file
// benchmarks save and open through a file on disk with the busy progress
// stepped per record, as the program's File > Open and Save do.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;
using bench::DocumentShape;

// The progress the program shows, stepped at every record as the program's
// own entry steps it (the step itself costs nothing here).
struct ProgressSteps {
    ProgressSteps() : saved(documentShellServices()) {
        DocumentShellServices services = saved;
        services.beginBusyProgress = [](int, std::uint32_t) {};
        services.stepBusyProgress = [](std::uint32_t position) { benchmark::DoNotOptimize(position); };
        services.endBusyProgress = [] {};
        setDocumentShellServices(services);
    }
    ~ProgressSteps() { setDocumentShellServices(saved); }
    DocumentShellServices saved;
};

std::u16string scratchPath() {
    const std::string path = "/tmp/trellion_bench_" + std::to_string(getpid()) + ".vqd";
    return std::u16string(path.begin(), path.end());
}

DocumentShape shapeOf(const benchmark::State& state) {
    return static_cast<DocumentShape>(state.range(1));
}

void buildDocument(benchmark::State& state) {
    const bench::BenchEngine engine;
    int objects = 0;
    for (auto _ : state) {
        DocumentRecord* document =
            bench::buildScaleDocument(shapeOf(state), static_cast<int>(state.range(0)));
        state.PauseTiming();
        objects = bench::objectCount(document);
        freeDocument(document);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
}

// Where an opened document's heap bytes go, per object: the object records
// (the common head and the kind's data, with the heap's own word and rounding)
// and the page's list arena; the rest is everything else the objects made.
struct HeapShares {
    double records = 0;
    double kindData = 0;
    double listArena = 0;
};

HeapShares heapShares(DocumentRecord* document, int objects) {
    HeapShares shares;
    Sketch* page = document->pages[0];
    for (const GObj* object = page->firstObject; object != nullptr; object = object->next) {
        shares.records += static_cast<double>(malloc_usable_size(const_cast<GObj*>(object)) +
                                              sizeof(std::size_t));
        shares.kindData += static_cast<double>(kindClass(object->kind).recordSize - sizeof(GObj));
    }
    shares.listArena = page->listArena ? listArenaSize(page->listArena) : 0;
    shares.records /= objects;
    shares.kindData /= objects;
    shares.listArena /= objects;
    return shares;
}

void openDocument(benchmark::State& state) {
    const bench::BenchEngine engine;
    DocumentRecord* built =
        bench::buildScaleDocument(shapeOf(state), static_cast<int>(state.range(0)));
    const int objects = bench::objectCount(built);
    const std::string bytes = bench::savedBytes(built);
    freeDocument(built);
    // Heap bytes an opened document holds, per object.
    const std::size_t before = mallinfo2().uordblks;
    DocumentRecord* measured = bench::openedFromBytes(bytes);
    const std::size_t after = mallinfo2().uordblks;
    const HeapShares shares = heapShares(measured, objects);
    freeDocument(measured);
    for (auto _ : state) {
        DocumentRecord* document = bench::openedFromBytes(bytes);
        benchmark::DoNotOptimize(document);
        state.PauseTiming();
        freeDocument(document);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    state.counters["savedBytesPerObject"] = static_cast<double>(bytes.size()) / objects;
    state.counters["heapBytesPerObject"] = static_cast<double>(after - before) / objects;
    state.counters["recordBytesPerObject"] = shares.records;
    state.counters["kindDataBytesPerObject"] = shares.kindData;
    state.counters["listArenaBytesPerObject"] = shares.listArena;
}

void saveDocument(benchmark::State& state) {
    const bench::BenchEngine engine;
    DocumentRecord* document =
        bench::buildScaleDocument(shapeOf(state), static_cast<int>(state.range(0)));
    const int objects = bench::objectCount(document);
    std::size_t size = 0;
    for (auto _ : state) {
        size = bench::savedBytes(document).size();
        benchmark::DoNotOptimize(size);
    }
    freeDocument(document);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
}

void openDocumentFile(benchmark::State& state) {
    const bench::BenchEngine engine;
    const ProgressSteps progress;
    DocumentRecord* built =
        bench::buildScaleDocument(shapeOf(state), static_cast<int>(state.range(0)));
    const int objects = bench::objectCount(built);
    const std::u16string path = scratchPath();
    saveDocumentToPath(built, path, kSaveFormatCurrent);
    freeDocument(built);
    for (auto _ : state) {
        std::u16string message;
        DocumentRecord* document = nullptr;
        bool asCopy = false;
        // With the file's stamp, as the program's open takes it.
        std::optional<FileStamp> stamp;
        openDocumentFromPath(path, &message, &document, &asCopy, nullptr, &stamp);
        benchmark::DoNotOptimize(document);
        benchmark::DoNotOptimize(stamp);
        state.PauseTiming();
        freeDocument(document);
        state.ResumeTiming();
    }
    std::remove(std::string(path.begin(), path.end()).c_str());
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
}

void saveDocumentFile(benchmark::State& state) {
    const bench::BenchEngine engine;
    const ProgressSteps progress;
    DocumentRecord* document =
        bench::buildScaleDocument(shapeOf(state), static_cast<int>(state.range(0)));
    const int objects = bench::objectCount(document);
    const std::u16string path = scratchPath();
    for (auto _ : state) {
        // With the saved file's stamp, as the program's save learns it.
        SaveStamps stamps;
        benchmark::DoNotOptimize(saveDocumentToPath(document, path, kSaveFormatCurrent, &stamps));
        benchmark::DoNotOptimize(stamps);
    }
    std::remove(std::string(path.begin(), path.end()).c_str());
    freeDocument(document);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
}

void sizesAndShapes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"objects", "shape"});
    for (const auto shape : {DocumentShape::chain, DocumentShape::fan, DocumentShape::mixed}) {
        for (const int objects : {1000, 10000, 100000}) {
            benchmark->Args({objects, static_cast<int>(shape)});
        }
    }
}

}  // namespace

BENCHMARK(buildDocument)->Apply(sizesAndShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(openDocument)->Apply(sizesAndShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(saveDocument)->Apply(sizesAndShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(openDocumentFile)->Apply(sizesAndShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(saveDocumentFile)->Apply(sizesAndShapes)->Unit(benchmark::kMillisecond);
