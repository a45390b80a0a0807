// The Table data rows and handlers, and a double click on a table, run the
// table operations the product installs.
#include <gtest/gtest.h>

#include "../commands_fixture.h"
#include "commands/commands_state.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/rows/command_handlers.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_dialogs.h"
#include "interact/interact_services.h"
#include "model/constraints/constraint.h"

namespace trellion::testing {
namespace {

class AddNow : public TableDialogs {
  public:
    bool addTableData(TableAddRecord&) override { return true; }
    bool removeTableData(TableRemoveRecord&) override { return true; }
    bool plotTableData(PlotTableRecord&) override { return false; }
};

class TableCommandRowsTest : public CommandsTest {};

TEST_F(TableCommandRowsTest, RemoveIsOfferedOnceATableHasTwoEntries) {
    // A table without parents would be a free object: it tabulates a point.
    GObj* table = constructInSketch(constraint::UserTabulation, {freePointInSketch(10, 20)});
    ASSERT_NE(table, nullptr);
    selectOnly({table});
    ASSERT_EQ(tableData(table).rowCount, 3);
    // Until the dialog layer installs the dialogs the commands would do
    // nothing, so they have no handlers and their items stay disabled.
    EXPECT_EQ(commandHandler(handler_slot::AddTableData), nullptr);
    AddNow dialogs;
    setTableDialogs(&dialogs);
    installTableCommandHandlers();
    EXPECT_TRUE(evaluate(125).enabled);
    EXPECT_FALSE(evaluate(126).enabled);

    const RowResult add = evaluate(125);
    ASSERT_EQ(add.handler, handler_slot::AddTableData);
    const CommandHandler run = commandHandler(add.handler);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run(add.argument), 0);
    EXPECT_EQ(tableData(table).rowCount, 4);
    EXPECT_TRUE(evaluate(126).enabled);

    // A double click adds; with the extend key it removes.
    const InteractServices& interact = interactServices();
    ASSERT_NE(interact.addTableEntry, nullptr);
    interact.addTableEntry(table);
    EXPECT_EQ(interact.tableEntryCount(table), 5);
    interact.removeLastTableEntry(table);
    interact.removeLastTableEntry(table);
    interact.removeLastTableEntry(table);
    EXPECT_EQ(interact.tableEntryCount(table), 3);
    setTableDialogs(nullptr);
}

}  // namespace
}  // namespace trellion::testing
