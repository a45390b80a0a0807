/*
 * Checks a table that stores elements in fixed-size pages reached through a directory of page
 * pointers. An index splits into a page number (index >> pageShift) and a slot (index & pageMask);
 * locating it makes the missing page, lengthens the directory if needed and raises the high index.
 * Growth leaves existing pages where they are, so element addresses stay valid until their page is
 * freed. A refusal hook makes allocations fail on demand.
 */
#include "core/memory/paged_table.h"

#include <cstring>
#include <vector>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

using PagedTableTest = testing::EngineTest;

// Lists the directory slots that hold a page, in ascending order, so untouched slots can be told
// from made pages.
std::vector<int> madePages(const PagedTable* table) {
    std::vector<int> pages;
    for (int p = 0; p < table->directoryLength; ++p) {
        if (table->pageDirectory[p] != nullptr) {
            pages.push_back(p);
        }
    }
    return pages;
}

void refuseHeap(bool refuse) {
    setHeapRefusalHook(refuse ? HeapRefusalHook([](std::size_t) { return true; }) : nullptr);
}

TEST_F(PagedTableTest, ShapeFromTheRequest) {
    struct Case {
        int perPage, elementSize, expected;
        int shift, actualElementSize, directoryLength;
    };
    // A request for 9 per page rounds up to 16 (shift 4), and 1 rounds up to 8. Element size 51
    // becomes 52, while 2 stays 2. The directory covers twice the expected count: 24 * 2 / 8 = 6,
    // 24 * 2 / 16 = 3, and at least 1. An expected count of 0 gives 25 entries.
    const Case cases[] = {
        {1, 4, 24, 3, 4, 6},   {5, 4, 24, 3, 4, 6}, {8, 4, 24, 3, 4, 6}, {9, 4, 24, 4, 4, 3},
        {8, 51, 24, 3, 52, 6}, {8, 4, 0, 3, 4, 25}, {64, 2, 3, 6, 2, 1}, {1000, 8, 10, 10, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perPage);
        PagedTable* table = newPagedTable(c.perPage, c.elementSize, c.expected, 0);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->pageShift, static_cast<std::uint32_t>(c.shift));
        EXPECT_EQ(table->pageMask, (1u << c.shift) - 1);
        EXPECT_EQ(table->elementSize, c.actualElementSize);
        EXPECT_EQ(table->directoryLength, c.directoryLength);
        EXPECT_EQ(pagedTableHighIndex(table), -1);
        EXPECT_EQ(madePages(table), std::vector<int>{});
        freePagedTable(table);
    }
    freePagedTable(nullptr);
}

TEST_F(PagedTableTest, LocateMakesOnlyThePageItNeeds) {
    PagedTable* table = newPagedTable(8, 6, 24, 0);
    void* page = nullptr;
    int offset = -1;
    ASSERT_EQ(pagedTableLocate(table, 0, &page, &offset), 1);
    EXPECT_EQ(page, table->pageDirectory[0]);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(madePages(table), std::vector<int>{0});

    // 1003 = 125 * 8 + 3, so it is slot 3 of page 125. The offset is in bytes, 3 * 6 = 18, and
    // pages 1 to 124 stay null.
    ASSERT_EQ(pagedTableLocate(table, 1003, &page, &offset), 1);
    EXPECT_EQ(table->directoryLength, 126);  // 6 + 6 / 4 = 7 would not reach page 125
    EXPECT_EQ(madePages(table), (std::vector<int>{0, 125}));
    EXPECT_EQ(offset, 3 * 6);
    EXPECT_EQ(pagedTableHighIndex(table), 1003);

    // 1010 >> 3 is page 126, one past the last entry; 126 + 126 / 4 = 157 reaches it.
    ASSERT_EQ(pagedTableLocate(table, 1010, &page, &offset), 1);
    EXPECT_EQ(table->directoryLength, 157);  // grows by a quarter when that reaches
    EXPECT_EQ(pagedTableHighIndex(table), 1010);

    ASSERT_EQ(pagedTableLocate(table, 7, &page, &offset), 1);
    EXPECT_EQ(pagedTableHighIndex(table), 1010);  // never lowered by locating

    // A non-null value goes in first, so the check below proves that a failed locate writes null.
    page = table;
    EXPECT_EQ(pagedTableLocate(table, -1, &page, &offset), 0);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(pagedTableElement(table, -5), nullptr);
    EXPECT_EQ(pagedTableHighIndex(table), 1010);
    freePagedTable(table);
}

TEST_F(PagedTableTest, ElementsStayPutAndStartAsZero) {
    struct Record {
        std::int32_t value;
        void* owner;
    };
    PagedTable* table = newPagedTable(8, sizeof(Record), 8, 0);
    Record* first = pagedTableAt<Record>(table, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(first->owner, nullptr);
    first->value = 42;
    for (int i = 0; i < 5000; ++i) {
        Record* record = pagedTableAt<Record>(table, i);
        ASSERT_NE(record, nullptr);
        if (i != 3) {
            EXPECT_EQ(record->value, 0);
            record->value = i;
        }
    }
    // 5000 elements take 625 pages, so the directory has been lengthened since first was taken,
    // yet its page did not move.
    EXPECT_EQ(pagedTableAt<Record>(table, 3), first);
    EXPECT_EQ(first->value, 42);
    EXPECT_EQ(pagedTableAt<Record>(table, 4999)->value, 4999);

    // Clearing zeroes the elements but keeps the pages, so first may still be read.
    pagedTableClear(table);
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(pagedTableAt<Record>(table, 3), first);
    EXPECT_EQ(pagedTableAt<Record>(table, 4999)->value, 0);
    freePagedTable(table);
}

TEST_F(PagedTableTest, TruncateKeepsThePageOfTheIndex) {
    PagedTable* table = newPagedTable(8, 4, 24, 0);
    for (int i = 0; i < 40; ++i) {
        *pagedTableAt<std::int32_t>(table, i) = i + 1;
    }
    // 40 elements fill pages 0 to 4. Index 5 lies in page 0, so pages 1 to 4 are freed, while
    // elements 6 and 7 keep their values above the new mark.
    pagedTableTruncate(table, 5);
    EXPECT_EQ(madePages(table), std::vector<int>{0});
    EXPECT_EQ(pagedTableHighIndex(table), 5);
    EXPECT_EQ(*pagedTableAt<std::int32_t>(table, 7), 8);  // page 0 keeps its contents
    EXPECT_EQ(pagedTableHighIndex(table), 7);
    EXPECT_EQ(*pagedTableAt<std::int32_t>(table, 8), 0);  // a fresh page

    // -1 resets the mark but page 0 survives with its old values, so a truncated table does not
    // read as zero.
    pagedTableTruncate(table, -1);
    EXPECT_EQ(madePages(table), std::vector<int>{0});
    EXPECT_EQ(pagedTableHighIndex(table), -1);
    EXPECT_EQ(*pagedTableAt<std::int32_t>(table, 0), 1);

    pagedTableTruncate(table, 100);  // beyond every page: only the mark moves
    EXPECT_EQ(madePages(table), std::vector<int>{0});
    EXPECT_EQ(pagedTableHighIndex(table), 100);
    freePagedTable(table);
}

TEST_F(PagedTableTest, FailuresLeaveTheTableAsItWas) {
    refuseHeap(true);
    EXPECT_EQ(newPagedTable(8, 4, 24, kAllocNoReserve), nullptr);
    EXPECT_TRUE(memoryReserveState().largeHeld);
    refuseHeap(false);

    // The header fits but the directory does not: nothing stays allocated.
    int requests = 0;
    setHeapRefusalHook([&requests](std::size_t) { return ++requests > 1; });
    EXPECT_EQ(newPagedTable(8, 4, 24, kAllocNoReserve), nullptr);
    refuseHeap(false);

    PagedTable* table = newPagedTable(8, 4, 24, kAllocNoReserve);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(pagedTableElement(table, 0), nullptr);
    refuseHeap(true);
    EXPECT_EQ(pagedTableElement(table, 9), nullptr);  // the page cannot be made
    EXPECT_TRUE(memoryReserveState().largeHeld);      // and its flags keep the reserve out
    void* page = table;
    int offset = 0;
    EXPECT_EQ(pagedTableLocate(table, 1000, &page, &offset), 0);  // the directory cannot grow
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(table->directoryLength, 6);
    EXPECT_EQ(madePages(table), std::vector<int>{0});
    // Neither failed call, for 9 or for 1000, raised the mark above element 0.
    EXPECT_EQ(pagedTableHighIndex(table), 0);
    EXPECT_FALSE(memoryReserveState().smallHeld);  // the directory may spend the reserve
    refuseHeap(false);

    EXPECT_NE(pagedTableElement(table, 9), nullptr);  // a later locate tries again
    EXPECT_EQ(madePages(table), (std::vector<int>{0, 1}));
    freePagedTable(table);
}

}  // namespace
}  // namespace trellion
