/*
 * Checks how a value list grows, searches, and keeps its contents when memory is refused.
 */
#include "document/preferences/value_list.h"

#include <gtest/gtest.h>

#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using ValueListTest = testing::EngineTest;

TEST_F(ValueListTest, GrowsByDoublingAndFindsFirstIndexes) {
    ValueList list;
    const std::int32_t capacities[] = {1, 2, 4, 4, 8};
    for (std::int32_t i = 0; i < 5; ++i) {
        // Appends 10, 11, 12, 10, 11, so 11 stands at 1 and 4 and the search must return 1.
        ASSERT_TRUE(appendToValueList(&list, 10 + i % 3));
        EXPECT_EQ(list.capacity, capacities[i]);
    }
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(findInValueList(list, 11), 1);
    EXPECT_EQ(findInValueList(list, 99), -1);
    ASSERT_TRUE(reserveValueList(&list, 3));
    EXPECT_EQ(list.capacity, 8);  // never shrinks
    // Reserving takes exactly the size asked for, 20, without doubling.
    ASSERT_TRUE(reserveValueList(&list, 20));
    EXPECT_EQ(list.capacity, 20);
    EXPECT_EQ(list.items[4], 11);
    freeValueList(&list);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
}

TEST_F(ValueListTest, AFailedGrowthKeepsTheList) {
    ValueList list;
    ASSERT_TRUE(appendToValueList(&list, 1));
    releaseMemoryReserve();
    // Refuses heap requests of any size, so both growths below fail.
    setHeapRefusalHook([](std::size_t) { return true; });
    EXPECT_FALSE(appendToValueList(&list, 2));
    EXPECT_FALSE(reserveValueList(&list, 9));
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.capacity, 1);
    EXPECT_EQ(list.items[0], 1);
    // The copy shares the items. Clearing it only forgets the pointer, and `list` still owns and
    // frees them.
    ValueList borrowed = list;
    clearValueList(&borrowed);
    EXPECT_EQ(borrowed.items, nullptr);
    freeValueList(&list);
}

}  // namespace
}  // namespace trellion
