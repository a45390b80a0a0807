// Opening the heavy documents (loci nested three to six deep, a family of
// loci, forty families of loci), each made by the program's own engine: the
// engine time to read and compute each, the evaluations its samplings took,
// the samples its samplers keep and the peak resident memory of the process
// (ru_maxrss; run one document a process, with --benchmark_filter, for a
// peak of its own). Goal: each within the budget of evaluations and of
// stored samples, in well under the thumbnailer's four seconds of processor
// time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "bench/bench_engine.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/sampler_data.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

const char* const kDocuments[] = {
    "loci-nested-3-deep-250000.vqd",   "loci-nested-4-deep-250000.vqd",
    "loci-nested-5-deep-250000.vqd",   "loci-nested-5-deep-500.vqd",
    "loci-nested-6-deep-250000.vqd",   "family-of-loci-250000x250000.vqd",
    "families-of-loci-40x-250000.vqd",
};

std::string documentPath(std::size_t index) {
    const char* folder = std::getenv("TRELLION_HEAVY_DOCUMENTS");
    return std::string(folder != nullptr ? folder : TRELLION_HEAVY_DOCUMENTS_DIR) + "/" +
           kDocuments[index];
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double storedSamples(const DocumentRecord* document) {
    double stored = 0;
    for (const Sketch* page : document->pages) {
        for (GObj* obj = page->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
            if (isSampler(obj) && samplerData(obj).samples != nullptr) {
                stored += samplerData(obj).settings.sampleCount;
            }
        }
    }
    return stored;
}

void openHeavyDocument(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    const std::string path = documentPath(index);
    const std::u16string widePath(path.begin(), path.end());
    state.SetLabel(kDocuments[index]);
    const bench::BenchEngine engine;
    const double peakBefore = peakResidentMb();
    double evaluations = 0;
    double stored = 0;
    for (auto _ : state) {
        endSamplingWork();
        DocumentRecord* document = nullptr;
        std::u16string message;
        bool asCopy = false;
        const VqdErrTag code =
            openDocumentFromPath(widePath, &message, &document, &asCopy, nullptr);
        evaluations += static_cast<double>(endSamplingWork().evaluations);
        if (isErrorCode(code) || document == nullptr) {
            state.SkipWithError(("could not open " + path).c_str());
            break;
        }
        state.PauseTiming();
        stored = storedSamples(document);
        freeDocument(document);
        state.ResumeTiming();
    }
    state.counters["evaluations"] =
        benchmark::Counter(evaluations, benchmark::Counter::kAvgIterations);
    state.counters["stored_samples"] = stored;
    state.counters["peak_rss_mb"] = peakResidentMb();
    state.counters["peak_rss_growth_mb"] = peakResidentMb() - peakBefore;
}

}  // namespace

BENCHMARK(openHeavyDocument)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);
