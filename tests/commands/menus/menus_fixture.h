// A started engine whose menus are built in an in-memory menu bar.
#pragma once

#include <string>

#include "../commands_fixture.h"
#include "commands/menus/menu_builder.h"
#include "commands/rows/command_entries.h"
#include "fake_menu_bar.h"

namespace trellion::testing {

class MenusTest : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        setMenuBarHost(&bar);
    }
    void TearDown() override {
        setMenuBarHost(nullptr);
        CommandsTest::TearDown();
    }
    // The built item of the row's first entry, after a refresh.
    MenuItem itemOf(int row) {
        flushCommandStates();
        const CommandEntry* entry = commandEntryAt(getCommandEntry(row));
        if (entry == nullptr) {
            ADD_FAILURE() << "row " << row << " has no entry";
            return {};
        }
        return bar.at(entry->placement.menu, entry->placement.position);
    }
    static std::int32_t idOf(int row) { return kFirstCommandEntryId + getCommandEntry(row); }

    FakeMenuBar bar;
};

}  // namespace trellion::testing
