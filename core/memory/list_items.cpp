// Operations on the items of lists in the current arena.
#include <algorithm>
#include <cstring>

#include "core/memory/list_arena.h"
#include "core/memory/list_arena_blocks.h"

namespace trellion {

using namespace list_arena_blocks;

namespace {

// Small lists double; longer ones grow by a fixed step so that a list of many
// objects does not waste half its block.
int grownCapacity(int capacity) {
    // 2 grows to 4, 30 to 60, but 31 to 63; 65520 would reach 65552 and is held at 65535.
    const int grown = capacity <= 30 ? capacity + capacity : capacity + 32;
    return std::min(grown, kListMaxCount);
}

}  // namespace

// A full list moves to a larger block, so its reference changes; other copies of the old reference
// then name a freed block.
int listAppend(ListRef* list, ListItem item) {
    if (*list == 0 && newList(2, list, 1) == 0) {
        return 0;
    }
    const int count = blockCount(*list);
    const int capacity = blockCapacity(*list);
    // Must precede the growth step: at 65535 the grown capacity would be 65535 again, leaving no
    // slot for the item.
    if (count == kListMaxCount) {
        return 0;  // the 16-bit count and capacity would wrap
    }
    if (count == capacity) {
        // Kept as an offset, not a pointer, because `newList` may move the arena. `*list` is
        // untouched until the copy is done, so a failed allocation leaves the list whole.
        const ListRef old = *list;
        ListRef grown = 0;
        if (newList(grownCapacity(capacity), &grown, 1) == 0) {
            return 0;
        }
        // Trimming may have shrunk the old block, never below its count.
        std::memcpy(blockItems(grown), blockItems(old), count * sizeof(ListItem));
        // The capacity is read back from the header since the new block may be larger than
        // requested.
        setListHeader(grown, blockCapacity(grown), count);
        ListRef freed = old;
        freeList(&freed);
        *list = grown;
    }
    blockItems(*list)[count] = item;
    setListHeader(*list, blockCapacity(*list), count + 1);
    return 1;
}

void listRemove(ListRef list, ListItem item, int keepOrder) {
    // The empty list gives -1 here, so offset 0, the arena header, is never treated as a block
    // below.
    const int index = listFind(list, item);
    if (index < 0) {
        return;
    }
    ListItem* items = blockItems(list);
    const int last = blockCount(list) - 1;
    if (keepOrder != 0) {
        // The ranges overlap, hence memmove. Removing B from A B C D has index 1 and last 3, so
        // two items move down.
        std::memmove(items + index, items + index + 1, (last - index) * sizeof(ListItem));
    } else {
        items[index] = items[last];
    }
    // The capacity stays, so the freed slot serves a later append.
    setListCount(list, last);
}

int listsEqual(ListRef a, ListRef b, int allowReverse, int* reversed) {
    if (reversed != nullptr) {
        *reversed = 0;
    }
    int countA = 0;
    int countB = 0;
    const ListItem* itemsA = listItems(a, &countA);
    const ListItem* itemsB = listItems(b, &countB);
    if (countA != countB) {
        return 0;
    }
    // The forward order is tried first, so a list such as A B A that equals its own reverse
    // reports `*reversed` as 0. The count test keeps null item pointers out of the comparison.
    if (countA == 0 || std::equal(itemsA, itemsA + countA, itemsB)) {
        return 1;
    }
    if (allowReverse != 0 &&
        std::equal(itemsA, itemsA + countA, std::reverse_iterator(itemsB + countB))) {
        if (reversed != nullptr) {
            *reversed = 1;
        }
        return 1;
    }
    return 0;
}

int listCount(ListRef list, int* count) {
    if (count != nullptr) {
        *count = list == 0 ? 0 : blockCount(list);
    }
    return list == 0 ? 0 : blockCapacity(list);
}

ListItem* listItems(ListRef list, int* count) {
    listCount(list, count);
    return list == 0 ? nullptr : blockItems(list);
}

ListItem listItem(ListRef list, int index) {
    if (list == 0 || index < 0 || index >= blockCount(list)) {
        return 0;
    }
    return blockItems(list)[index];
}

// `list` must not be 0: the write would land on the arena header and destroy the free list's start
// and the arena size.
void setListCount(ListRef list, int count) {
    setListHeader(list, blockCapacity(list), count);
}

int listFind(ListRef list, ListItem item) {
    int count = 0;
    const ListItem* items = listItems(list, &count);
    const ListItem* found = std::find(items, items + count, item);
    return found == items + count ? -1 : static_cast<int>(found - items);
}

int listCopy(ListRef list, ListRef* copy) {
    *copy = 0;
    const int count = list == 0 ? 0 : blockCount(list);
    // A list that has a block but no items also copies to 0, and that counts as success.
    if (count == 0) {
        return 1;
    }
    // The copy's items are unset until the memcpy, whose pointers are taken only after this
    // allocation.
    if (newListWithCount(count, copy, count) == 0) {
        return 0;
    }
    std::memcpy(blockItems(*copy), blockItems(list), count * sizeof(ListItem));
    return 1;
}

// A B A C A becomes A B C without `cyclic` and A B A C with it. The copy is allocated for the full
// source count, so the kept items always fit. Without `cyclic` each item is searched among all
// kept ones, so time grows with the square of the count.
ListRef listCopyUnique(ListRef list, int cyclic) {
    const int count = list == 0 ? 0 : blockCount(list);
    ListRef copy = 0;
    if (count == 0 || newList(count, &copy, 1) == 0) {
        return 0;
    }
    // Read the source only now: making the copy may have moved the arena.
    const ListItem* source = blockItems(list);
    ListItem* kept = blockItems(copy);
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
        const bool repeated =
            cyclic != 0 ? keptCount > 0 && kept[keptCount - 1] == source[i]
                        : std::find(kept, kept + keptCount, source[i]) != kept + keptCount;
        if (!repeated) {
            kept[keptCount++] = source[i];
        }
    }
    // One drop is enough: neighbouring kept items differ, so the new last item cannot equal the
    // first as well.
    if (cyclic != 0 && keptCount > 1 && kept[keptCount - 1] == kept[0]) {
        --keptCount;
    }
    setListCount(copy, keptCount);
    return copy;
}

int listCyclicRunCount(ListRef list) {
    int count = 0;
    const ListItem* items = listItems(list, &count);
    if (count == 0) {
        return 0;
    }
    int runs = count;
    for (int i = 0; i < count; ++i) {
        // Adding `count` - 1 before the remainder makes index 0 compare with the last item. A A B
        // A loses one at index 0 and one at index 1, giving 2.
        if (items[i] == items[(i + count - 1) % count]) {
            --runs;
        }
    }
    // When all items are equal, or there is just one, every item matches its predecessor and
    // `runs` falls to 0.
    return std::max(runs, 1);
}

}  // namespace trellion
