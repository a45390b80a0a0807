// OK on the advanced Preferences sheet with a sketch of 10,000 objects open:
// the pages' records stored, the values sent to the application, and the
// sketch recomputed and marked modified. With italics turned over on the
// Text page's records every label is laid out again as well. Goal: under
// 100 ms.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "bench/scale_documents.h"
#include "dialogs/preferences/pref_session.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"

namespace {

using namespace trellion;

void okOnAdvancedSheet(benchmark::State& state, bool italicsChange) {
    const bench::BenchEngine engine;
    DocumentRecord* document = bench::buildScaleDocument(bench::DocumentShape::mixed, static_cast<int>(state.range(0)));
    Sketch* page = document->pages[0];
    setCurrentSketch(page);
    setPrefSheetRunner([italicsChange](PrefSession& session) {
        // The samples of the Sampling page change, as a user's OK would
        // bring; the Text page's records ride along in the advanced sheet.
        session.pages[pref_page::Sampling][3].value = std::int32_t{90000};
        if (italicsChange) {
            auto& italics = session.pages[pref_page::Text][3];
            italics.value = std::int32_t{italics.integer() != 0 ? 0 : 1};
            session.applyMode = apply_mode::Both;
        }
        return true;
    });
    for (auto _ : state) {
        benchmark::DoNotOptimize(runPreferencesDialog(true));
    }
    setPrefSheetRunner(nullptr);
    state.counters["objects"] = bench::objectCount(document);
    setCurrentSketch(nullptr);
    freeDocument(document);
}

void okAdvanced(benchmark::State& state) {
    okOnAdvancedSheet(state, false);
}
void okAdvancedRelayingLabels(benchmark::State& state) {
    okOnAdvancedSheet(state, true);
}

}  // namespace

BENCHMARK(okAdvanced)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(okAdvancedRelayingLabels)->Arg(10000)->Unit(benchmark::kMillisecond);
