/*
 * Checks what runMenuCommand does between receiving a command id and calling a handler. Every
 * handler is replaced by one that records its argument, and the hook that ends active modes
 * records the mask it is given. The hook can also release the entry being run, which shows that
 * the entry must still exist once the modes have ended.
 */
#include <vector>

#include "../shell_test_support.h"
#include "commands/command_services.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/run_menu_command.h"

namespace trellion {
namespace {

// At namespace scope, so the captureless lambdas can reach them; SetUp empties them because they
// outlive each test.
std::vector<std::int32_t> ran;
std::vector<std::uint32_t> kept;
int entryToDrop = -1;

class MenuCommandTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ran.clear();
        kept.clear();
        entryToDrop = -1;
        for (int h = 0; h < kCommandHandlerCount; ++h)
            setCommandHandler(h, [](std::int32_t argument) -> std::int32_t {
                ran.push_back(argument);
                return 0;
            });
        commandServices().endActiveModes = [](std::uint32_t keep) {
            kept.push_back(keep);
            if (entryToDrop >= 0) releaseCommandEntry(entryToDrop);
        };
        ASSERT_EQ(reserveCommandEntries(8), 1);
    }
    void TearDown() override {
        commandServices().endActiveModes = nullptr;
        ShellTest::TearDown();
    }
    static std::int32_t idOf(int entry) { return kFirstCommandEntryId + entry; }
    static int entryFor(int row) {
        return newCommandEntry({.kind = 0, .menu = 3, .position = static_cast<std::uint16_t>(row)}, row);
    }
};

TEST_F(MenuCommandTest, EndsModesButMotionsEditingAndBalloonsThenRuns) {
    EXPECT_TRUE(runMenuCommand(idOf(entryFor(15))));  // Quit
    EXPECT_EQ(ran, std::vector<std::int32_t>{15});
    EXPECT_EQ(kept, std::vector<std::uint32_t>{0x1E});
}

TEST_F(MenuCommandTest, EntryWhoseHandlerGoesWithTheModesRunsNothing) {
    entryToDrop = entryFor(15);
    // The id had an entry when the call began, so the result is true although the hook released
    // it. The unknown id below gives false before the hook is reached, so the entry is not
    // released twice.
    EXPECT_TRUE(runMenuCommand(idOf(entryToDrop)));
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(runMenuCommand(idOf(999)));
    EXPECT_EQ(kept.size(), 1u) << "no entry: nothing at all";
}

}  // namespace
}  // namespace trellion
