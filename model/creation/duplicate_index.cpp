#include "model/creation/duplicate_index.h"

#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

// Open addressing with linear probing over the objects alone (a slot is 8
// bytes; an open sketch keeps one to three slots an object): an entry's home
// follows from its parents' hash, which a rebuild computes again from the
// object, and a probe compares the parents themselves. Taken out entries
// leave a tombstone until the next rebuild.
class DuplicateIndex {
  public:
    std::vector<GObj*> objects;
    std::size_t live = 0;
    std::size_t used = 0;  // live entries and tombstones
};

namespace {

constexpr std::size_t kFirstCapacity = 64;
// A mark bit of the object: it is in its sketch's index.
constexpr std::uint32_t kDuplicateIndexedMark = 0x20000;

GObj* tombstone() {
    static char mark;
    return reinterpret_cast<GObj*>(&mark);
}

// Stands for an index that could not be made: the search then walks.
DuplicateIndex* brokenIndex() {
    static char mark;
    return reinterpret_cast<DuplicateIndex*>(&mark);
}

// Each sketch's index, made with its first object that has parents; the
// last one asked for is remembered, as one sketch is built at a time.
struct Indexes {
    std::unordered_map<const Sketch*, DuplicateIndex*> map;
    const Sketch* lastSketch = nullptr;
    DuplicateIndex* lastIndex = nullptr;
};

Indexes& indexes() {
    static Indexes all;
    return all;
}

DuplicateIndex* indexOf(const Sketch* sketch) {
    Indexes& all = indexes();
    if (sketch != all.lastSketch) {
        const auto found = all.map.find(sketch);
        all.lastSketch = sketch;
        all.lastIndex = found != all.map.end() ? found->second : nullptr;
    }
    return all.lastIndex;
}

void setIndexOf(const Sketch* sketch, DuplicateIndex* index) {
    Indexes& all = indexes();
    all.map[sketch] = index;
    all.lastSketch = sketch;
    all.lastIndex = index;
}

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The same for every order of the same parents.
std::uint32_t parentsHash(ListRef parents) {
    int count = 0;
    const ListItem* items = listItems(parents, &count);
    std::uint64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += mix(static_cast<std::uint64_t>(items[i]));
    }
    return static_cast<std::uint32_t>(mix(sum + static_cast<std::uint64_t>(count)));
}

bool isLive(const GObj* slot) {
    return slot != nullptr && slot != tombstone();
}

bool hasParents(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count > 0;
}

void place(DuplicateIndex& index, GObj* obj) {
    const std::size_t mask = index.objects.size() - 1;
    std::size_t at = parentsHash(obj->parents) & mask;
    while (index.objects[at] != nullptr) {
        at = (at + 1) & mask;
    }
    index.objects[at] = obj;
    ++index.live;
    ++index.used;
}

void rebuild(DuplicateIndex& index, std::size_t capacity) {
    std::vector<GObj*> objects(capacity, nullptr);
    objects.swap(index.objects);
    index.live = 0;
    index.used = 0;
    for (GObj* obj : objects) {
        if (isLive(obj)) {
            place(index, obj);
        }
    }
}

// Half full at most after a rebuild; the next one comes at three quarters.
std::size_t capacityFor(std::size_t live) {
    std::size_t capacity = kFirstCapacity;
    while (capacity < 2 * live) {
        capacity *= 2;
    }
    return capacity;
}

void takeOut(DuplicateIndex& index, std::size_t at) {
    index.objects[at] = tombstone();
    --index.live;
}

}  // namespace

void indexObjectParents(GObj* obj) {
    if ((obj->markBits & kDuplicateIndexedMark) || !hasParents(obj)) {
        return;
    }
    Sketch* sketch = currentSketch();
    DuplicateIndex* index = indexOf(sketch);
    if (sketch == nullptr || index == brokenIndex()) {
        return;
    }
    try {
        if (index == nullptr) {
            auto made = std::make_unique<DuplicateIndex>();
            setIndexOf(sketch, made.get());
            index = made.release();
        }
        if (4 * (index->used + 1) > 3 * index->objects.size()) {
            rebuild(*index, capacityFor(index->live + 1));
        }
        place(*index, obj);
        obj->markBits |= kDuplicateIndexedMark;
    } catch (const std::bad_alloc&) {
        freeDuplicateIndex(sketch);
        try {
            setIndexOf(sketch, brokenIndex());
        } catch (const std::bad_alloc&) {
        }
    }
}

void forgetObjectParents(GObj* obj) {
    if (!(obj->markBits & kDuplicateIndexedMark)) {
        return;
    }
    obj->markBits &= ~kDuplicateIndexedMark;
    DuplicateIndex* index = indexOf(currentSketch());
    if (index == nullptr || index == brokenIndex()) {
        return;
    }
    const std::size_t mask = index->objects.size() - 1;
    for (std::size_t at = parentsHash(obj->parents) & mask; index->objects[at] != nullptr;
         at = (at + 1) & mask) {
        if (index->objects[at] == obj) {
            takeOut(*index, at);
            return;
        }
    }
    // Its parents changed behind the index's back: no stale address stays.
    for (std::size_t at = 0; at < index->objects.size(); ++at) {
        if (index->objects[at] == obj) {
            takeOut(*index, at);
            return;
        }
    }
}

void freeDuplicateIndex(const Sketch* sketch) {
    Indexes& all = indexes();
    const auto found = all.map.find(sketch);
    if (found != all.map.end()) {
        if (found->second != brokenIndex()) {
            delete found->second;
        }
        all.map.erase(found);
    }
    all.lastSketch = nullptr;
    all.lastIndex = nullptr;
}

bool duplicateIndexUsable() {
    return indexOf(currentSketch()) != brokenIndex();
}

void visitObjectsWithParents(ListRef parents, void (*visit)(GObj* obj, void* context),
                             void* context) {
    const DuplicateIndex* index = indexOf(currentSketch());
    if (index == nullptr || index == brokenIndex()) {
        return;
    }
    const std::size_t mask = index->objects.size() - 1;
    for (std::size_t at = parentsHash(parents) & mask; index->objects[at] != nullptr;
         at = (at + 1) & mask) {
        GObj* obj = index->objects[at];
        if (obj != tombstone() && listsEqual(obj->parents, parents, 1, nullptr)) {
            visit(obj, context);
        }
    }
}

}  // namespace trellion
