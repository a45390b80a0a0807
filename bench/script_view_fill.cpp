// Filling the Script View with a tool of 200 steps: the rows are made, their
// formatted texts built and measured, and the list's items sized. Goal: under
// 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <vector>

#include "bench/bench_engine.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/script_view_port.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/bars/script_view/script_view.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

// Builds a tool sketch, makes it the current tool of a Script View, and times emptying and
// refilling that view's rows. The view is registered as the port before the tool is set, and the
// tool state this leaves supplies the row count and comment for each refill. Teardown runs
// backwards: tool and port are cleared while the view still exists, and the tool sketch is freed
// last.
void ensureApplication() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must
    // outlive this call.
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

constexpr int kSteps = 200;

// Two point givens, their segment and 199 midpoints of it.
Sketch* toolOfSteps() {
    Sketch* tool = newSketch(nullptr);
    CurrentSketchScope scope(tool);
    GObj* a = trellion::testing::freePointInSketch(0, 0);
    GObj* b = trellion::testing::freePointInSketch(100, 0);
    GObj* side = trellion::testing::buildInSketch(constraint::Segment, {a, b});
    std::vector<GObj*> objects{a, b, side};
    // The list starts at 3 and stops at 202; less the two givens, that leaves 200 steps.
    while (static_cast<int>(objects.size()) < kSteps + 2) {
        objects.push_back(trellion::testing::buildInSketch(constraint::Midpoint, {side}));
    }
    installToolArrays(tool, objects, std::vector<ToolGivenGenus>{{a, genus::Point}, {b, genus::Point}});
    return tool;
}

void BM_ScriptViewFill200Steps(benchmark::State& state) {
    // Qt reads the platform when the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureApplication();
    bench::BenchEngine engine;
    InstalledFontSource fonts;
    startFontList(&fonts);
    Sketch* tool = toolOfSteps();
    {
        CScriptView view;
        setScriptViewPort(&view);
        setCurrentTool(nullptr, tool);
        const ScriptToolState& shown = scriptToolState();
        for (auto _ : state) {
            // Going back to no rows makes the next call fill from empty; the time covers both
            // calls.
            view.showToolState(0, {});
            view.showToolState(shown.scriptRowCount, shown.comment);
            benchmark::DoNotOptimize(view.rows().count());
        }
        state.counters["rows"] = view.rows().count();
        setCurrentTool(nullptr, nullptr);
        setScriptViewPort(nullptr);
    }
    freeToolSketch(tool);
}
BENCHMARK(BM_ScriptViewFill200Steps)->Unit(benchmark::kMillisecond);

}  // namespace
