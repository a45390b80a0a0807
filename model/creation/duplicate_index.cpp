#include "model/creation/duplicate_index.h"

#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

// Open addressing with linear probing over the object pointers; an entry's
// home follows from its parents, so nothing but the pointer is kept. Taken
// out entries leave a tombstone until the next rebuild.
class DuplicateIndex {
  public:
    std::vector<GObj*> slots;
    std::size_t live = 0;
    std::size_t used = 0;  // live entries and tombstones
};

namespace {

constexpr std::size_t kFirstCapacity = 64;
// A mark bit of the object: it is in its sketch's index.
constexpr std::uint32_t kDuplicateIndexedMark = 0x20000;

// Each sketch's index, made with its first object that has parents.
std::unordered_map<const Sketch*, DuplicateIndex*>& indexes() {
    static std::unordered_map<const Sketch*, DuplicateIndex*> map;
    return map;
}

DuplicateIndex* indexOf(const Sketch* sketch) {
    const auto found = indexes().find(sketch);
    return found != indexes().end() ? found->second : nullptr;
}

GObj* tombstone() {
    static char mark;
    return reinterpret_cast<GObj*>(&mark);
}

// Stands for an index that could not be made: the search then walks.
DuplicateIndex* brokenIndex() {
    static char mark;
    return reinterpret_cast<DuplicateIndex*>(&mark);
}

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The same for every order of the same parents.
std::uint64_t parentsHash(ListRef parents) {
    int count = 0;
    const ListItem* items = listItems(parents, &count);
    std::uint64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += mix(static_cast<std::uint64_t>(items[i]));
    }
    return mix(sum + static_cast<std::uint64_t>(count));
}

bool hasParents(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count > 0;
}

void place(DuplicateIndex& index, GObj* obj) {
    const std::size_t mask = index.slots.size() - 1;
    std::size_t at = parentsHash(obj->parents) & mask;
    while (index.slots[at] != nullptr) {
        at = (at + 1) & mask;
    }
    index.slots[at] = obj;
    ++index.live;
    ++index.used;
}

// Rehashes every entry from its parents as they are now.
void rebuild(DuplicateIndex& index, std::size_t capacity) {
    std::vector<GObj*> old(capacity, nullptr);
    old.swap(index.slots);
    index.live = 0;
    index.used = 0;
    for (GObj* obj : old) {
        if (obj != nullptr && obj != tombstone()) {
            place(index, obj);
        }
    }
}

std::size_t capacityFor(std::size_t live) {
    std::size_t capacity = kFirstCapacity;
    while (capacity < 3 * live) {
        capacity *= 2;
    }
    return capacity;
}

}  // namespace

void indexObjectParents(GObj* obj) {
    if ((obj->markBits & kDuplicateIndexedMark) || !hasParents(obj)) {
        return;
    }
    Sketch* sketch = currentSketch();
    DuplicateIndex* existing = indexOf(sketch);
    if (sketch == nullptr || existing == brokenIndex()) {
        return;
    }
    try {
        if (existing == nullptr) {
            auto made = std::make_unique<DuplicateIndex>();
            indexes().emplace(sketch, made.get());
            existing = made.release();
        }
        DuplicateIndex& index = *existing;
        if (2 * (index.used + 1) > index.slots.size()) {
            rebuild(index, capacityFor(index.live + 1));
        }
        place(index, obj);
        obj->markBits |= kDuplicateIndexedMark;
    } catch (const std::bad_alloc&) {
        freeDuplicateIndex(sketch);
        try {
            indexes().emplace(sketch, brokenIndex());
        } catch (const std::bad_alloc&) {
        }
    }
}

void forgetObjectParents(GObj* obj) {
    if (!(obj->markBits & kDuplicateIndexedMark)) {
        return;
    }
    obj->markBits &= ~kDuplicateIndexedMark;
    DuplicateIndex* found = indexOf(currentSketch());
    if (found == nullptr || found == brokenIndex()) {
        return;
    }
    DuplicateIndex& index = *found;
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = parentsHash(obj->parents) & mask; index.slots[at] != nullptr;
         at = (at + 1) & mask) {
        if (index.slots[at] == obj) {
            index.slots[at] = tombstone();
            --index.live;
            return;
        }
    }
    // Its parents changed behind the index's back: no stale pointer stays.
    for (GObj*& slot : index.slots) {
        if (slot == obj) {
            slot = tombstone();
            --index.live;
            return;
        }
    }
}

void freeDuplicateIndex(const Sketch* sketch) {
    const auto found = indexes().find(sketch);
    if (found == indexes().end()) {
        return;
    }
    if (found->second != brokenIndex()) {
        delete found->second;
    }
    indexes().erase(found);
}

bool duplicateIndexUsable() {
    return indexOf(currentSketch()) != brokenIndex();
}

void visitObjectsWithParents(ListRef parents, void (*visit)(GObj* obj, void* context),
                             void* context) {
    const DuplicateIndex* found = indexOf(currentSketch());
    if (found == nullptr || found == brokenIndex()) {
        return;
    }
    const DuplicateIndex& index = *found;
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = parentsHash(parents) & mask; index.slots[at] != nullptr;
         at = (at + 1) & mask) {
        GObj* obj = index.slots[at];
        if (obj != tombstone() && listsEqual(obj->parents, parents, 1, nullptr)) {
            visit(obj, context);
        }
    }
}

std::size_t duplicateIndexSize() {
    const DuplicateIndex* found = indexOf(currentSketch());
    return found != nullptr && found != brokenIndex() ? found->live : 0;
}

}  // namespace trellion
