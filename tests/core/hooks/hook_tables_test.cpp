/*
 * Walks tables of callbacks and checks which fields are reported, under what name, and whether
 * they are filled. One test walks a local object directly; the other finds the registered table by
 * name and walks it, which reads `mixedTable` as it stands at that moment.
 */
#include "core/hooks/hook_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trellion::hook_tables_test {

using Opener = bool (*)(int);

// Hooks of every spelling among plain state, which the walk passes over.
struct MixedHookTable {
    int counter = 0;
    void (*beep)() = nullptr;
    std::vector<int> rows;
    std::function<int(int)> measure;
    Opener opener = nullptr;
    const char* label = nullptr;
    std::function<void()> refresh;
};

// Registration is tied to this one shared object, so a test that fills it has to empty it again.
MixedHookTable mixedTable;
TRELLION_HOOK_TABLE(MixedHookTable, mixedTable)

std::vector<std::string> walked(const MixedHookTable& table) {
    std::vector<std::string> out;
    walkHookEntries(table, [&](std::string_view entry, bool filled) {
        out.push_back(std::string(entry) + (filled ? "+" : "-"));
    });
    return out;
}

TEST(HookTableWalk, VisitsEveryHookByNameAndPassesOverOtherFields) {
    MixedHookTable table;
    EXPECT_EQ(walked(table),
              (std::vector<std::string>{"beep-", "measure-", "opener-", "refresh-"}));
    table.beep = [] {};
    table.measure = [](int x) { return x; };
    table.opener = [](int) { return true; };
    // Set, yet absent from the result: a pointer to data is not a hook.
    table.label = "set";
    EXPECT_EQ(walked(table),
              (std::vector<std::string>{"beep+", "measure+", "opener+", "refresh-"}));
}

TEST(HookTableWalk, ARegisteredTableIsWalkedThroughItsObject) {
    const HookTable* found = nullptr;
    // The registered name is that of the type, not of the object. `found` stays null if nothing
    // matches.
    for (const HookTable& table : hookTables())
        if (table.name == "MixedHookTable")
            found = &table;
    ASSERT_NE(found, nullptr);
    mixedTable = {};
    mixedTable.refresh = [] {};
    std::vector<std::string> filled;
    found->walk([&](std::string_view entry, bool isFilled) {
        if (isFilled)
            filled.emplace_back(entry);
    });
    EXPECT_EQ(filled, std::vector<std::string>{"refresh"});
    mixedTable = {};
}

}  // namespace trellion::hook_tables_test
