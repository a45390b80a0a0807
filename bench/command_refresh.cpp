// The command-state refresh after a change, with 10,000 objects selected:
// every state group dirty, one entry per command row, the census counted
// once per group that reads it and every entry evaluated into a menu host.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "bench/bench_engine.h"
#include "commands/commands_startup.h"
#include "commands/commands_state.h"
#include "commands/menus/menu_host.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_rows.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/object_model_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;
using testing::buildInSketch;
using testing::freePointInSketch;

// Takes the menu updates and drops them, so the benchmark measures working out the states and not
// drawing a menu. The item's text is still passed to DoNotOptimize, so that preparing it counts as
// used.
class DiscardingMenuHost : public MenuHost {
  public:
    void setItem(std::uintptr_t, std::uint16_t, const MenuItemWrite& item) override {
        benchmark::DoNotOptimize(item.text.data());
    }
    void setItemState(std::uintptr_t, std::uint16_t, bool, bool) override {}
    void setTextStyleControlEnabled(bool) override {}
    void setCustomTransformItemsEnabled(bool) override {}
};

void refreshWithAllSelected(benchmark::State& state) {
    bench::startBenchEngine();
    DiscardingMenuHost host;
    setMenuHost(&host);
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    activateFrontSketch();
    GObj* previous = freePointInSketch(0, 0);
    selectGObj(previous);
    int objects = 1;
    // Each pass adds a point and a segment back to the previous point, making one long chain. From
    // 1 the count rises by 2, so the loop stops at 10,001 after 5,000 passes.
    while (objects < 10000) {
        // The count is odd here, so the points lie on odd x positions, and a new row starts after
        // 500 of them: 999 gives (999, 0) and 1001 gives (1, 1).
        GObj* point = freePointInSketch(objects % 1000, objects / 1000);
        GObj* segment = buildInSketch(constraint::Segment, {previous, point});
        selectGObj(point);
        selectGObj(segment);
        previous = point;
        objects += 2;
    }
    reserveCommandEntries(kCommandRowCount);
    for (int row = 0; row < kCommandRowCount; ++row) {
        // The row number serves as both the menu position and the command row, so no two entries
        // share a place in menu 1.
        newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row);
    }
    // Settles what the setup left dirty, so the first timed pass does the same work as the later
    // ones.
    flushCommandStates();
    for (auto _ : state) {
        // Marks the groups dirty again in each iteration; after the first flush there would
        // otherwise be nothing left to refresh.
        invalidateCommandGroups(kAllCommandGroups | 1u);
        flushCommandStates();
    }
    state.counters["objects"] = objects;
    // The host is a local object, so its pointer is withdrawn before the teardown and before it
    // goes out of scope.
    setMenuHost(nullptr);
    setCurrentSketch(nullptr);
    dropFrontSketch();
    freeSketch(sketch);
    bench::stopBenchEngine();
}

}  // namespace

BENCHMARK(refreshWithAllSelected)->Unit(benchmark::kMillisecond);
