// A growable array of fixed-size elements addressed by index. Storage comes
// in pages of a power-of-two number of elements, made zero-filled the first
// time an index inside them is touched; pages never move, so the address of
// an element stays valid while the table grows (only the directory of page
// pointers is re-allocated). The table doubles as a stack: it remembers the
// highest index located and can be cut back to an index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/memory_reserve.h"

namespace trellion {

struct PagedTable {
    std::int32_t elementSize;  // bytes, always even
    std::uint32_t pageMask;    // elements per page - 1
    std::uint32_t pageShift;   // log2 of the elements per page
    std::int32_t directoryLength;
    void** pageDirectory;    // a null slot is a page not yet made
    AllocFlags flags;        // used for every page
    std::int32_t highIndex;  // highest index located, -1 when none
};

// A new table, or null when memory runs out (nothing is left allocated then).
// Elements per page become the smallest power of two at least the request and
// at least 8; an odd element size is rounded up; an expected count of 0 means 100.
PagedTable* newPagedTable(int elementsPerPage, int elementSize, int expectedCount,
                          AllocFlags flags);
// Frees every page, the directory and the header; null is ignored.
void freePagedTable(PagedTable* table);
// 1 with the element's page and its byte offset inside it; 0 with a null page
// for a negative index or when memory runs out. Makes the directory slot and
// the page on demand and raises the high-water index.
int pagedTableLocate(PagedTable* table, int index, void** page, int* offset);
// The element's address, or null where pagedTableLocate fails.
void* pagedTableElement(PagedTable* table, int index);
// Makes and zero-fills page `pageIndex` (within the directory) if it is not
// made yet; 0 when memory runs out.
int pagedTableAddPage(PagedTable* table, int pageIndex);
// Grows the directory to reach page `neededPageIndex`: by a quarter, or to
// just that page when a quarter is not enough. 0 (table unchanged) when
// memory runs out.
int pagedTableGrow(PagedTable* table, int neededPageIndex);
// Zero-fills every page that exists; pages stay.
void pagedTableClear(PagedTable* table);
int pagedTableHighIndex(const PagedTable* table);
// Frees every page after the one that holds `index` and sets the high-water
// index to it; -1 keeps page 0 (popping the last entry of a stack).
void pagedTableTruncate(PagedTable* table, int index);

// The element's address when its page is made and the index is no higher
// than the highest located, so that locating it would change nothing; null
// otherwise. Tables are looked up far more often than they grow.
inline void* pagedTableExisting(const PagedTable* table, int index) {
    if (index < 0 || index > table->highIndex) {
        return nullptr;
    }
    const int pageIndex = index >> table->pageShift;
    if (pageIndex >= table->directoryLength || table->pageDirectory[pageIndex] == nullptr) {
        return nullptr;
    }
    return static_cast<char*>(table->pageDirectory[pageIndex]) +
           static_cast<std::size_t>(index & table->pageMask) * table->elementSize;
}

// Elements are plain records whose zero bytes are their initial state.
template <typename T>
T* pagedTableAt(PagedTable* table, int index) {
    void* element = pagedTableExisting(table, index);
    return static_cast<T*>(element != nullptr ? element : pagedTableElement(table, index));
}

}  // namespace trellion
