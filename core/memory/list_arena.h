// The list arena: one growable block per sketch that holds every short list of
// the engine (parents, children, candidate lists), and list references that
// name a list by its byte offset, so they survive the block moving.
//
// One arena is current at a time and every list operation works on it; making
// a sketch current makes its arena current.
//
// Layout. The arena is an array of slots, each wide enough for a pointer
// (8 bytes here). Offsets, including a ListRef, are byte offsets from the
// start of the arena and always fall on a slot.
//   slot 0, the header: bits 0-31 the offset of the first free block (0 when
//     there is none), bits 32-63 the arena size in bytes.
//   From offset 8, blocks tile the rest without gaps; each is one header slot
//   followed by its slots:
//   - a list block: header bits 0-15 the capacity, bits 16-31 the count; then
//     `capacity` item slots.
//   - a free block: header bits 0-31 the offset of the next free block (0 for
//     the last); its first slot holds its slot count (a full 32-bit count:
//     merged free blocks may exceed 65535 slots); it spans 1 + count slots.
//   Free blocks form a list in increasing address order and are never
//   adjacent. A new arena has one free block of 1023 slots (8200 bytes in
//   all); growth adds 2048 slots or an eighth of the arena, whichever is more,
//   which become one free block.
//
// Pointers from listItems become invalid after anything that may allocate
// (newList, newListWithCount, listAppend, listCopy, listCopyUnique,
// growListArena, trimListArena): the arena may move and lists be re-packed.
#pragma once

#include <cstdint>

namespace trellion {

// A heap block laid out as above; only this module looks inside.
struct ListArena;

// Byte offset of a list block in the current arena; 0 is the empty list.
using ListRef = std::uint32_t;
// An item is compared only for equality; mostly an object pointer.
using ListItem = std::uintptr_t;

inline constexpr int kListMaxCount = 65535;

// A new arena, or null when memory runs out. It is not made current.
ListArena* newListArena();
// Makes `arena` current (null is allowed) and returns the one that was current.
ListArena* swapListArena(ListArena* arena);
// Frees the current arena and clears the current pointer.
void freeListArena();
// Enlarges the current arena by one growth step (see above); 0 when memory runs out
// (the arena is then as it was).
int growListArena();
// Gives the spare tail of every list (beyond its count + 4 slots) back to the
// free blocks.
void trimListArena();
// Slots the live lists need: 3, plus for every list its count (at least 2) + 1.
std::uint32_t listArenaUsedSlots();
// The arena's size in bytes, read from its header.
std::uint32_t listArenaSize(const ListArena* arena);

// A list with room for at least `capacity` items (at least 2) and count 0: 1,
// or 0 with *list 0 when memory runs out or the capacity is beyond 65535.
// With trimAllowed, the arena is trimmed once before it is grown.
int newList(int capacity, ListRef* list, int trimAllowed);
// newList with trimming allowed, then the count set (items left as they were).
int newListWithCount(int capacity, ListRef* list, int count);
// Returns the list's block to the free blocks and sets *list to 0.
void freeList(ListRef* list);

// Appends, making the list when *list is 0. 1, or 0 with the list unchanged
// when memory runs out or the list already holds 65535 items.
int listAppend(ListRef* list, ListItem item);
// Removes the first occurrence: keepOrder 1 moves the later items down, 0
// moves the last item into the hole. An absent item changes nothing.
void listRemove(ListRef list, ListItem item, int keepOrder);
// 1 when both hold the same items in the same order; with allowReverse also
// when b holds a's items reversed, which sets *reversed (may be null) to 1.
int listsEqual(ListRef a, ListRef b, int allowReverse, int* reversed);
// The capacity; the count through *count (may be null). 0 for the empty list.
int listCount(ListRef list, int* count);
// The first item and the count (may be null); null and 0 for the empty list.
ListItem* listItems(ListRef list, int* count);
// The item at index, or 0 when the index is not below the count.
ListItem listItem(ListRef list, int index);
// The caller keeps the count within the capacity.
void setListCount(ListRef list, int count);
// Index of the first occurrence, or -1.
int listFind(ListRef list, ListItem item);
// A new list of the same count and items in *copy (0 for an empty source):
// 1, or 0 when memory runs out.
int listCopy(ListRef list, ListRef* copy);
// A new list without repeated items: without cyclic an item equal to any
// earlier one is dropped; with cyclic one equal to the item kept just before
// it, and the last when it equals the first. 0 for an empty source or when
// memory runs out.
ListRef listCopyUnique(ListRef list, int cyclic);
// The count minus the items equal to their cyclic predecessor; at least 1 for
// a non-empty list.
int listCyclicRunCount(ListRef list);

// Lists of object pointers.

template <typename T>
ListItem listItemOf(const T* pointer) {
    return reinterpret_cast<ListItem>(pointer);
}

template <typename T>
T* listPointer(ListRef list, int index) {
    return reinterpret_cast<T*>(listItem(list, index));
}

template <typename T>
int listAppendPointer(ListRef* list, T* pointer) {
    return listAppend(list, listItemOf(pointer));
}

template <typename T>
int listFindPointer(ListRef list, const T* pointer) {
    return listFind(list, listItemOf(pointer));
}

template <typename T>
void listRemovePointer(ListRef list, const T* pointer, int keepOrder) {
    listRemove(list, listItemOf(pointer), keepOrder);
}

// The pointers of a list for a range-for. Each step reads the arena afresh,
// so the loop body may allocate lists; the count is the one at the start.
template <typename T>
class ListPointers {
  public:
    class Iterator {
      public:
        Iterator(ListRef list, int index) : list_(list), index_(index) {}
        T* operator*() const { return listPointer<T>(list_, index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

      private:
        ListRef list_;
        int index_;
    };

    explicit ListPointers(ListRef list) : list_(list) { listCount(list, &count_); }
    Iterator begin() const { return Iterator(list_, 0); }
    Iterator end() const { return Iterator(list_, count_); }
    int size() const { return count_; }

  private:
    ListRef list_;
    int count_ = 0;
};

template <typename T>
ListPointers<T> listPointers(ListRef list) {
    return ListPointers<T>(list);
}

}  // namespace trellion
