// Drives the formatted-text editor over nested trees with the steps of
// mfs_editor_steps.h; a step that leaves the tree without its invariants
// (fixed slots that hold their counts, markup that reads back unchanged) is
// a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_engine.h"
#include "mfs_editor_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > kLargestFuzzInput) {
        return 0;
    }
    startEngineTextOnce();
    const std::string fault = trellion::editor_steps::runEditorSteps(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
