// Scanning a tool folder of 200 documents of one tool each, one directory
// entry per idle pass: the time of one pass (the goal is under 2 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "core/tasks/task_list.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "interact/tools/tool_folder.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;
namespace fs = std::filesystem;

// Writes a folder of small tool documents, points the tool folder preference at it, and drives the
// scan to its end by running the due tasks by hand. Each turn of the inner loop counts as one
// pass, and the total over all iterations gives the time of one. The tools found are freed between
// iterations, so that each scan starts with none.
constexpr int kDocuments = 200;

// A tool of two given points.
Sketch* twoPointTool() {
    Sketch* tool = newSketch(nullptr);
    CurrentSketchScope scope(tool);
    std::vector<GObj*> objects = {testing::freePointInSketch(0, 0), testing::freePointInSketch(10, 0)};
    std::vector<ToolGivenGenus> givens = {{objects[0], genus::Point}, {objects[1], genus::Point}};
    installToolArrays(tool, objects, givens);
    return tool;
}

// Stops at the first failure and returns false; files already written stay in the folder, and the
// caller removes them with it.
bool writeFolder(const fs::path& folder) {
    for (int i = 0; i < kDocuments; ++i) {
        DocumentRecord* document = nullptr;
        Sketch* page = nullptr;
        if (newDocument(&document, nullptr) != 0 || addNewPage(document, &page, nullptr, false) != 0 ||
            insertPage(twoPointTool(), document, kToolList, nullptr) != 0) {
            return false;
        }
        const fs::path path = folder / ("tools " + std::to_string(i) + ".vqd");
        // The result is kept in a variable so that the document is freed whether or not the save
        // worked.
        const bool saved = !isErrorCode(saveDocumentToPath(document, path.u16string(), kSaveFormatCurrent));
        freeDocument(document);
        if (!saved) {
            return false;
        }
    }
    return true;
}

void BM_ToolFolderScanPass(benchmark::State& state) {
    bench::BenchEngine engine;
    // mkdtemp replaces the six X's in place, so the name has to be a writable string.
    std::string name = (fs::temp_directory_path() / "trellion-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(name.data());
    if (!writeFolder(folder)) {
        state.SkipWithError("the documents could not be written");
        fs::remove_all(folder);
        return;
    }
    const std::string text = folder.string();
    std::copy(text.begin(), text.end(), globalPreferences().toolFolder.begin());
    globalPreferences().toolFolder[text.size()] = 0;
    std::int64_t passes = 0;
    for (auto _ : state) {
        startToolFolderScan(false);
        while (toolFolderScanRunning()) {
            runDueTasks();
            ++passes;
        }
        // Checking and freeing the tools is kept out of the measured time.
        state.PauseTiming();
        if (toolFolderTools().size() != kDocuments) {
            state.SkipWithError("a document was not read");
        }
        freeToolFolderTools();
        state.ResumeTiming();
    }
    // A rate divides the passes by the elapsed seconds and the inversion turns that into seconds
    // per pass: 1,000 passes in 0.5 s are 2,000 a second, shown as 0.0005 s.
    state.counters["per pass"] = benchmark::Counter(static_cast<double>(passes),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    globalPreferences().toolFolder[0] = 0;
    fs::remove_all(folder);
}
BENCHMARK(BM_ToolFolderScanPass)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

