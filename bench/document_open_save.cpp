// Opening (reading and recomputing) and saving a document of 10,000 objects,
// built as a command builds them. Each group of six objects is a free point
// F, the segment from the group's start point to F, its midpoint M, the
// circle about M through F, the line through M and a point P, and the
// intersection X of that line with the group's reference line. In the chain
// the start point, P and the reference line are the previous group's X, F
// and line, so every group hangs on the one before; in the fan every group
// starts at the page's first point, takes one fixed P and meets one fixed
// line.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "bench/bench_engine.h"
#include "core/list_arena.h"
#include "core/memory_reserve.h"
#include "core/stream.h"
#include "document/document_file.h"
#include "document/document_record.h"
#include "document/engine_startup.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr int kObjects = 10000;
constexpr int kGroup = 6;

using testing::buildInSketch;
using testing::freePointInSketch;

DocumentRecord* buildDocument(bool chain) {
    DocumentRecord* document = nullptr;
    newDocument(&document, nullptr);
    document->window = {800, 600};
    Sketch* page = nullptr;
    addNewPage(document, &page, nullptr, false);
    CurrentSketchScope scope(page);
    GObj* first = freePointInSketch(0, 0);
    GObj* start = first;
    GObj* reference = buildInSketch(constraint::Line, {first, freePointInSketch(400, 7)});
    GObj* second = freePointInSketch(-50, 300);
    GObj* through = second;
    int made = 4;
    for (int i = 0; made + kGroup <= kObjects; ++i, made += kGroup) {
        GObj* f = freePointInSketch(20 + (i % 37) * 9.5, 300 - (i % 23) * 11.25);
        GObj* segment = buildInSketch(constraint::Segment, {start, f});
        GObj* midpoint = buildInSketch(constraint::Midpoint, {segment});
        buildInSketch(constraint::CircleFromTwoPoints, {midpoint, f});
        GObj* line = buildInSketch(constraint::Line, {midpoint, through});
        GObj* meet = buildInSketch(constraint::Intersection, {line, reference});
        if (chain) {
            start = meet;
            reference = line;
            through = f;
        }
    }
    return document;
}

std::string saved(DocumentRecord* document) {
    StreamRef ref = 0;
    newMemoryStream(0, &ref, 1);
    writeDocument(document, ref, kSaveFormatCurrent);
    std::uint32_t length = 0;
    void* data = streamTakeContents(ref, &length);
    std::string bytes(static_cast<const char*>(data), length);
    freeWithReserve(data);
    return bytes;
}

DocumentRecord* open(const std::string& bytes) {
    StreamRef ref = 0;
    newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1);
    std::u16string message;
    DocumentRecord* document = nullptr;
    bool asCopy = false;
    openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, false);
    freeStream(ref);
    return document;
}

int objectCount(const DocumentRecord* document) {
    int count = 0;
    for (const GObj* object = document->pages[0]->firstObject; object != nullptr;
         object = object->next) {
        ++count;
    }
    return count;
}

struct Engine {
    Engine() { bench::startBenchEngine(); }
    ~Engine() { bench::stopBenchEngine(); }
};

void openDocument(benchmark::State& state, bool chain) {
    const Engine engine;
    DocumentRecord* built = buildDocument(chain);
    const int objects = objectCount(built);
    const std::string bytes = saved(built);
    freeDocument(built);
    // Heap bytes an opened document holds, per object.
    const std::size_t before = mallinfo2().uordblks;
    DocumentRecord* measured = open(bytes);
    const std::size_t after = mallinfo2().uordblks;
    freeDocument(measured);
    for (auto _ : state) {
        DocumentRecord* document = open(bytes);
        benchmark::DoNotOptimize(document);
        freeDocument(document);
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
    state.counters["savedBytesPerObject"] = static_cast<double>(bytes.size()) / objects;
    state.counters["heapBytesPerObject"] = static_cast<double>(after - before) / objects;
}

void saveDocument(benchmark::State& state, bool chain) {
    const Engine engine;
    DocumentRecord* document = buildDocument(chain);
    const int objects = objectCount(document);
    std::size_t size = 0;
    for (auto _ : state) {
        size = saved(document).size();
        benchmark::DoNotOptimize(size);
    }
    freeDocument(document);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = objects;
}

void openChain(benchmark::State& state) {
    openDocument(state, true);
}
void openFan(benchmark::State& state) {
    openDocument(state, false);
}
void saveChain(benchmark::State& state) {
    saveDocument(state, true);
}
void saveFan(benchmark::State& state) {
    saveDocument(state, false);
}

}  // namespace

BENCHMARK(openChain)->Unit(benchmark::kMillisecond);
BENCHMARK(openFan)->Unit(benchmark::kMillisecond);
BENCHMARK(saveChain)->Unit(benchmark::kMillisecond);
BENCHMARK(saveFan)->Unit(benchmark::kMillisecond);
