// A started engine with a front sketch, a fake menu host that records what
// the command system writes, and helpers to evaluate rows against the
// current selection.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "commands/commands_state.h"
#include "commands/menus/menu_host.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

// Gives command tests one current, activated sketch and a menu host that keeps writes in memory.
// The host is installed before the sketch is activated, so whatever activation writes to a menu
// reaches the fake. A test then selects objects and evaluates a row, and can compare the returned
// result with the items the host has stored.
class FakeMenuHost : public MenuHost {
  public:
    struct Item {
        MenuItemWrite write{};
        int fullWrites = 0;
        int stateWrites = 0;
    };
    void setItem(std::uintptr_t menu, std::uint16_t position, const MenuItemWrite& item) override {
        // Indexing the map creates the item on its first write, so a key that is absent was never
        // written.
        Item& it = items[{menu, position}];
        it.write = item;
        ++it.fullWrites;
    }
    void setItemState(std::uintptr_t menu, std::uint16_t position, bool enabled, bool checked) override {
        Item& it = items[{menu, position}];
        // Only the two flags change; the rest of the last full write stays. An item with
        // stateWrites above 0 and fullWrites at 0 was never set up in full.
        it.write.enabled = enabled;
        it.write.checked = checked;
        ++it.stateWrites;
    }
    void setTextStyleControlEnabled(bool enabled) override { textStyleEnabled = enabled; }
    void setCustomTransformItemsEnabled(bool enabled) override { customTransformsEnabled = enabled; }

    std::map<std::pair<std::uintptr_t, std::uint16_t>, Item> items;
    bool textStyleEnabled = false;
    bool customTransformsEnabled = false;
};

struct RowResult {
    std::u16string text;
    int state;
    bool enabled;
    int handler;
    std::int32_t argument;
};

class CommandsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        setMenuHost(&host);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        activateFrontSketch();
    }
    void TearDown() override {
        // The host is a member of this fixture, so the global pointer to it is cleared first. The
        // sketch stops being current and front before it is freed.
        setMenuHost(nullptr);
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch);
        EngineTest::TearDown();
    }
    // The row evaluated as a refresh would: census first, then its evaluator.
    static RowResult evaluate(int row) {
        computeSelectionCensus();
        int entry = getCommandEntry(row);
        // A negative index means the row has no entry yet. The new one uses the row number as its
        // menu position, which keeps different rows apart in menu 1.
        if (entry < 0) {
            entry = newCommandEntry({.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row);
        }
        EvaluatedState state;
        const bool enabled = evaluateRow(entry, row, &state);
        return {evaluatedMenuText(state), state.state, enabled, state.handler, state.argument};
    }
    static void selectOnly(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) {
            selectGObj(obj);
        }
    }

    FakeMenuHost host;
    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
