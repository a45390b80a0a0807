// After the program's real start-up every hook of every registered hook
// table is filled, unless it is on the program's short list of hooks left
// empty on purpose. The tables register themselves and are walked field by
// field, so a table or a hook added later without a filler fails here too.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/rows/command_handlers.h"
#include "core/hooks/hook_tables.h"
#include "dialogs/hooks_left_empty.h"
#include "dialogs_program_test.h"
#include "draw/view_services.h"
#include "model/update/draw_port_interface.h"

namespace trellion {
namespace {

class ServiceHooksTest : public testing::DialogsProgramTest {};

TEST_F(ServiceHooksTest, TheProgramsStartUpFillsEveryHookNotLeftEmptyOnPurpose) {
    std::vector<std::string> empty;
    std::set<std::string> tables;
    for (const HookTable& table : hookTables()) {
        EXPECT_TRUE(tables.insert(std::string(table.name)).second)
            << table.name << " is registered twice";
        table.walk([&](std::string_view hook, bool filled) {
            if (!filled)
                empty.push_back(std::string(table.name) + "::" + std::string(hook));
        });
    }
    // A registration the linker dropped would hide a whole table: one table
    // of each layer must have reached the list.
    for (const char* table : {"DisplayServices", "ModelServices", "MathTextState", "ComputeState",
                              "DocumentFileServices", "ActionsState", "InteractServices",
                              "CommandServices", "ShellState", "DialogsState"})
        EXPECT_TRUE(tables.count(table)) << table << " is not registered";
    for (int slot = 0; slot < kCommandHandlerCount; ++slot)
        if (slot != handler_slot::Unused && commandHandler(slot) == nullptr)
            empty.push_back("CommandHandlerTable::" + std::to_string(slot));
    if (drawPortServices() == nullptr)
        empty.push_back("DrawPortServices");
    if (sketchServices() == nullptr)
        empty.push_back("SketchServices");
    if (shellServices() == nullptr)
        empty.push_back("ShellServices");

    std::set<std::string> onPurpose;
    for (const HookLeftEmpty& hook : hooksLeftEmpty())
        onPurpose.insert(std::string(hook.table) + "::" + std::string(hook.hook));
    std::set<std::string> stillListed = onPurpose;
    for (const std::string& hook : empty) {
        EXPECT_TRUE(onPurpose.count(hook)) << hook << " is empty after the program's start-up";
        stillListed.erase(hook);
    }
    // A hook on the list that the program fills after all is taken off it.
    for (const std::string& hook : stillListed)
        ADD_FAILURE() << hook << " is filled but listed as left empty";
}

}  // namespace
}  // namespace trellion
