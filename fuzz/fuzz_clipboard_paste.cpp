// Feeds arbitrary bytes to Paste as the clipboard's script block: the block
// reader, the sketch reader and the copier into a page must check everything
// they take, and a paste that fails must leave nothing behind. An empty
// corpus folder is first seeded with real copies.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/commands_startup.h"
#include "commands/undo/undo_list.h"
#include "document/clipboard/script_clip_data.h"
#include "document/engine_startup.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "model/constraints/constraint.h"
#include "model/geometry/display_units.h"
#include "model/object_model_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "fuzz/fuzz_sketch_objects.h"
#include "interact/copy/copy_selection.h"
#include "interact/copy/paste_insert.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

using namespace trellion;

namespace {

// Larger inputs only slow the search (as for the other targets).
constexpr std::size_t kLargestInput = 1 << 20;

bool startEngine() {
    static const bool started = startUpEngineWithCommands() != 0;
    return started;
}

using fuzz_sketch::make;
using fuzz_sketch::point;

// A few real copies: a segment, a midpoint construction and a circle with
// a point on it.
void writeSeeds(const std::filesystem::path& folder) {
    Sketch* page = newSketch(nullptr);
    page->window = {0, 0, 800, 600};
    setCurrentSketch(page);
    GObj* a = point(10, 10);
    GObj* b = point(90, 40);
    GObj* segment = make(constraint::Segment, {a, b});
    GObj* middle = make(constraint::Midpoint, {segment});
    GObj* circle = make(constraint::CircleFromTwoPoints, {middle, b});
    GObj* onCircle = make(constraint::PointOnPath, {circle});
    const std::vector<std::vector<GObj*>> selections{
        {segment}, {segment, middle}, {circle, onCircle}, {a, b, segment, middle, circle}};
    int n = 0;
    for (const std::vector<GObj*>& selection : selections) {
        deselectAll();
        for (GObj* obj : selection) {
            if (obj != nullptr) {
                selectGObj(obj);
            }
        }
        SelectionScript script;
        if (copySelectionAsScript(false, &script) == 0) {
            const std::vector<std::uint8_t> block =
                writeScriptClipData(script.bounds, script.stream);
            std::ofstream out(folder / ("copy-" + std::to_string(n++)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(block.size()));
        }
    }
    freeSketch(page);
    setCurrentSketch(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    initMemoryReserve();
    initStreamTable();
    setDisplayUnits(DisplayUnits{});
    resetObjectModelState();
    startEngine();
    // The corpus folder is the last argument that is no option.
    for (int i = *argc - 1; i > 0; --i) {
        const std::string arg = (*argv)[i];
        if (!arg.empty() && arg[0] != '-') {
            std::error_code error;
            if (std::filesystem::is_directory(arg, error) &&
                std::filesystem::is_empty(arg, error)) {
                writeSeeds(arg);
            }
            break;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!startEngine() || size > kLargestInput) {
        return 0;
    }
    const std::vector<std::uint8_t> block(data, data + size);
    const ScriptClipRead read = readScriptFromClipboard({.current = block});
    if (!read.found) {
        return 0;
    }
    Sketch* page = newSketch(nullptr);
    page->window = {0, 0, 800, 600};
    setCurrentSketch(page);
    const int code = insertDocumentFromStream(read.sketchStream, read.bounds);
    if (code != 0 && page->firstObject != nullptr) {
        std::abort();  // a failed paste left objects outside its undo record
    }
    if (code == 0 && page->firstObject != nullptr) {
        // The paste's one record takes it all back and brings it again.
        if (replayUndoRecord(1) != 0 || page->firstObject != nullptr || replayUndoRecord(0) != 0) {
            std::abort();
        }
    }
    freeSketch(page);
    setCurrentSketch(nullptr);
    return 0;
}
