/*
 * Stores fixed-size elements in pages reached through a directory of page pointers, with all
 * memory taken from the reserve-backed allocator. pagedTableElement goes through pagedTableLocate,
 * which splits an index into page and offset, grows the directory if needed, makes the page and
 * then raises highIndex. Only the directory is resized, so an element's address holds until its
 * page is freed by pagedTableTruncate or freePagedTable.
 */
#include "core/memory/paged_table.h"

#include <cstddef>
#include <cstring>

namespace trellion {
namespace {

constexpr int kMinElementsPerPage = 8;  // 2^3
constexpr int kDefaultExpectedCount = 100;

std::size_t pageBytes(const PagedTable* table) {
    return (static_cast<std::size_t>(table->pageMask) + 1) *
           static_cast<std::size_t>(table->elementSize);
}

}  // namespace

PagedTable* newPagedTable(int elementsPerPage, int elementSize, int expectedCount,
                          AllocFlags flags) {
    auto* table = static_cast<PagedTable*>(allocWithReserve(sizeof(PagedTable), flags));
    if (table == nullptr) {
        return nullptr;
    }
    table->elementSize = elementSize + (elementSize & 1);
    // A request for 20 elements of 5 bytes with an expected count of 0 gives 6-byte elements, 32
    // per page, a shift of 5, a mask of 31 and 200 / 32 = 6 directory slots.
    std::int64_t perPage = kMinElementsPerPage;
    std::uint32_t shift = 3;
    while (perPage < elementsPerPage) {
        perPage <<= 1;
        ++shift;
    }
    table->pageShift = shift;
    table->pageMask = static_cast<std::uint32_t>(perPage - 1);
    const std::int64_t expected = expectedCount == 0 ? kDefaultExpectedCount : expectedCount;
    const std::int64_t length = (2 * expected) / perPage;
    table->directoryLength = length < 1 ? 1 : static_cast<std::int32_t>(length);
    table->flags = flags;
    table->highIndex = -1;
    // Zeroed whatever the caller's flags, because a null slot marks a page not yet made and
    // freePagedTable frees every slot.
    table->pageDirectory = static_cast<void**>(allocWithReserve(
        table->directoryLength * sizeof(void*), static_cast<AllocFlags>(flags | kAllocZero)));
    if (table->pageDirectory == nullptr) {
        freeWithReserve(table);
        return nullptr;
    }
    return table;
}

void freePagedTable(PagedTable* table) {
    if (table == nullptr) {
        return;
    }
    for (int p = 0; p < table->directoryLength; ++p) {
        freeWithReserve(table->pageDirectory[p]);
    }
    freeWithReserve(table->pageDirectory);
    freeWithReserve(table);
}

int pagedTableGrow(PagedTable* table, int neededPageIndex) {
    const int oldLength = table->directoryLength;
    int length = oldLength + oldLength / 4;
    // A directory of 6 slots grows to 7, or to 10 when page 9 is needed; below 4 slots the quarter
    // rounds to 0.
    if (length <= neededPageIndex) {
        length = neededPageIndex + 1;
    }
    if (reallocWithReserve(1, &table->pageDirectory, length * sizeof(void*)) == 0) {
        return 0;
    }
    std::memset(table->pageDirectory + oldLength, 0, (length - oldLength) * sizeof(void*));
    table->directoryLength = length;
    return 1;
}

int pagedTableAddPage(PagedTable* table, int pageIndex) {
    if (pageIndex < 0 || pageIndex >= table->directoryLength) {
        return 0;
    }
    if (table->pageDirectory[pageIndex] == nullptr) {
        table->pageDirectory[pageIndex] =
            allocWithReserve(pageBytes(table), static_cast<AllocFlags>(table->flags | kAllocZero));
    }
    return table->pageDirectory[pageIndex] != nullptr ? 1 : 0;
}

int pagedTableLocate(PagedTable* table, int index, void** page, int* offset) {
    *page = nullptr;
    if (index < 0) {
        return 0;
    }
    // With 32 elements of 6 bytes per page, index 70 falls in page 2 at offset 6 * 6 = 36.
    const int pageIndex = index >> table->pageShift;
    *offset = static_cast<int>(index & table->pageMask) * table->elementSize;
    if (pageIndex >= table->directoryLength && pagedTableGrow(table, pageIndex) == 0) {
        return 0;
    }
    if (pagedTableAddPage(table, pageIndex) == 0) {
        return 0;
    }
    *page = table->pageDirectory[pageIndex];
    // Raised only once the page exists, so a failed call leaves the mark where it was.
    if (index > table->highIndex) {
        table->highIndex = index;
    }
    return 1;
}

void* pagedTableElement(PagedTable* table, int index) {
    void* page = nullptr;
    int offset = 0;
    if (pagedTableLocate(table, index, &page, &offset) == 0) {
        return nullptr;
    }
    return static_cast<char*>(page) + offset;
}

void pagedTableClear(PagedTable* table) {
    for (int p = 0; p < table->directoryLength; ++p) {
        if (table->pageDirectory[p] != nullptr) {
            std::memset(table->pageDirectory[p], 0, pageBytes(table));
        }
    }
}

int pagedTableHighIndex(const PagedTable* table) {
    return table->highIndex;
}

void pagedTableTruncate(PagedTable* table, int index) {
    // Division truncates toward zero, so -1 keeps page 0.
    const int keptPage = index / static_cast<int>(table->pageMask + 1);
    // With 32 elements per page, index 40 keeps pages 0 and 1. Elements above the index in the
    // kept page retain their bytes, so locating them again does not give zeros.
    for (int p = keptPage + 1; p < table->directoryLength; ++p) {
        freeWithReserve(table->pageDirectory[p]);
        table->pageDirectory[p] = nullptr;
    }
    table->highIndex = index;
}

}  // namespace trellion
