/*
 * Exercises the table of menu command entries: reserving and growing it, chaining entries by
 * group, caching the entry of a row and refreshing groups marked dirty. The tests place entries on
 * a fake menu, evaluate them through a refresh or a flush, and then read commandsState() or the
 * writes that the host recorded. New entries leave their group dirty, so a test that counts writes
 * flushes first.
 */
#include "commands/rows/command_entries.h"

#include <gtest/gtest.h>

#include "../commands_fixture.h"
#include "commands/commands_state.h"
#include "commands/rows/command_rows.h"
#include "core/tasks/task_list.h"

namespace trellion::testing {
namespace {

using CommandEntriesTest = CommandsTest;

// Kind and menu are fixed, so items differ by position and are found in the host under {7,
// position}.
CommandPlacement at(std::uint16_t position) {
    return {.kind = 0, .menu = 7, .position = position};
}

TEST_F(CommandEntriesTest, EntryZeroIsAnOrdinaryEntry) {
    ASSERT_EQ(reserveCommandEntries(2), 1);
    const int quit = newCommandEntry(at(0), 15);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(getCommandEntry(15), 0);
    EXPECT_EQ(findCommandEntry(15), 0);
    // Group 0's chain starts at entry 0, one-based.
    EXPECT_EQ(commandsState().groupHeads[0], 1);
    // Entry 0 is held as 2 here but as 1 in the group head. The two tables use different offsets,
    // so a value from one must not be read as the other.
    EXPECT_EQ(commandsState().rowCache[15], 2);
    releaseCommandEntry(0);
    EXPECT_EQ(commandsState().groupHeads[0], 0);
    EXPECT_EQ(getCommandEntry(15), -1);
    EXPECT_EQ(commandsState().rowCache[15], kRowHasNoEntry);
}

TEST_F(CommandEntriesTest, EntriesChainPerGroupAndCacheTheFirst) {
    ASSERT_EQ(reserveCommandEntries(4), 1);
    const int a = newCommandEntry(at(0), 1);  // Midpoint, group 1
    const int b = newCommandEntry(at(1), 1);  // a second appearance
    const int c = newCommandEntry(at(2), 3);  // Segment, group 1
    EXPECT_EQ(getCommandEntry(1), a);
    // Releasing the cached entry makes the next lookup search the chain.
    releaseCommandEntry(a);
    // The mark is "unknown" and not "no entry", because b still shows the same row and the next
    // lookup has to find it.
    EXPECT_EQ(commandsState().rowCache[1], kRowEntryUnknown);
    EXPECT_EQ(getCommandEntry(1), b);
    EXPECT_EQ(getCommandEntry(3), c);
    // A released entry is reused first.
    EXPECT_EQ(newCommandEntry(at(3), 2), a);
}

TEST_F(CommandEntriesTest, NewEntryGrowsAnEmptyFreeList) {
    // The context menu takes entries it never reserved.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(newCommandEntry(at(static_cast<std::uint16_t>(i)), 1 + i % 5), i);
    }
    EXPECT_GE(commandEntryCapacity(), 300);
    ASSERT_EQ(reserveCommandEntries(1000), 1);
    // The 300 entries in use stay where they are and 1000 more are added, so the capacity is at
    // least 1300.
    EXPECT_GE(commandEntryCapacity(), 1300);
    // The cache keeps the row's first entry; the chain is newest first.
    EXPECT_EQ(getCommandEntry(1), 0);
    // Row 1 went to every i divisible by 5: entry 0 was its first and 295 its last, which is why
    // the two lookups differ.
    EXPECT_EQ(findCommandEntry(1), 295);
}

TEST_F(CommandEntriesTest, ReinstallClearsEveryCache) {
    ASSERT_EQ(reserveCommandEntries(2), 1);
    newCommandEntry(at(0), 15);
    newCommandEntry(at(1), 16);
    freeCommandEntries();
    // Every row is looked up, because an index cached before the release would point into a table
    // that is gone.
    for (int row = 0; row < kCommandRowCount; ++row) {
        EXPECT_EQ(getCommandEntry(row), -1);
    }
    ASSERT_EQ(reserveCommandEntries(1), 1);
    EXPECT_EQ(newCommandEntry(at(0), 16), 0);
    EXPECT_EQ(getCommandEntry(16), 0);
}

TEST_F(CommandEntriesTest, DirtyGroupsRefreshOnceEachLowestFirst) {
    ASSERT_EQ(reserveCommandEntries(3), 1);
    const int save = newCommandEntry(at(0), 20);     // Save As, group 3
    const int midpoint = newCommandEntry(at(1), 1);  // group 1
    flushCommandStates();
    ASSERT_EQ(commandsState().dirtyMask, 0u);
    const auto writes = [&](int position) { return host.items[{7, static_cast<std::uint16_t>(position)}].fullWrites; };
    const int saveWrites = writes(0);
    const int midpointWrites = writes(1);
    EXPECT_EQ(saveWrites, 1);  // the first evaluation always writes
    invalidateCommandGroup(1);
    invalidateCommandGroup(1);
    invalidateCommandGroup(3);
    // One call refreshes one group and returns 1 while another is still dirty. Marking group 1
    // twice sets the same bit, so it costs a single pass.
    EXPECT_EQ(refreshCommandStates(), 1);  // group 1 first, group 3 still dirty
    EXPECT_EQ(commandsState().dirtyMask, 1u << 3);
    EXPECT_EQ(refreshCommandStates(), 0);
    EXPECT_EQ(refreshCommandStates(), 0);
    // An unchanged, plain state rewrites nothing.
    EXPECT_EQ(writes(0), saveWrites);
    EXPECT_EQ(writes(1), midpointWrites);
    (void)save;
    (void)midpoint;
}

TEST_F(CommandEntriesTest, EmptyGroupIsClearedWithoutTouchingTheSketch) {
    flushCommandStates();
    // Neither group has entries in this test. The refresh just clears their bits, one per call,
    // and so gets by with a null current sketch.
    invalidateCommandGroups((1u << 9) | (1u << 4));
    setCurrentSketch(nullptr);
    EXPECT_EQ(refreshCommandStates(), 1);
    EXPECT_EQ(refreshCommandStates(), 0);
    EXPECT_EQ(currentSketch(), nullptr);
}

TEST_F(CommandEntriesTest, FirstEvaluationWritesTheMenuItem) {
    ASSERT_EQ(reserveCommandEntries(1), 1);
    const int entry = newCommandEntry(at(5), 1);
    flushCommandStates();
    const FakeMenuHost::Item& item = host.items[{7, 5}];
    EXPECT_EQ(item.fullWrites, 1);
    EXPECT_EQ(item.write.text, u"&Midpoint");
    EXPECT_FALSE(item.write.enabled);
    EXPECT_FALSE(isCommandEntryEnabled(entry));
}

}  // namespace
}  // namespace trellion::testing
