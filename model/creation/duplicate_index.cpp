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
// object, and a probe compares the parents themselves. A slot keeps the top
// 19 bits of the hash in the address's unused bits (16 above a 48-bit
// address, 3 below an 8-byte aligned one): a probe passes over entries of
// other parents, and a rebuild of up to 2^19 slots places entries, without
// reading their objects (in a large sketch each such read misses the cache).
// Taken out entries leave a tombstone until the next rebuild.
class DuplicateIndex {
  public:
    std::vector<std::uintptr_t> objects;
    int shift = 0;  // the slot count is 2^shift
    std::size_t live = 0;
    std::size_t used = 0;  // live entries and tombstones
};

namespace {

constexpr std::size_t kFirstCapacity = 64;
// A mark bit of the object: it is in its sketch's index.
constexpr std::uint32_t kDuplicateIndexedMark = 0x20000;

static_assert(sizeof(std::uintptr_t) == 8 && alignof(GObj) >= 8,
              "slots keep hash bits beside a 48-bit, 8-byte aligned address");
constexpr int kHighShift = 48;
constexpr int kKeptBits = 19;
constexpr std::uintptr_t kAddressBits = ((std::uintptr_t{1} << kHighShift) - 1) & ~std::uintptr_t{7};

GObj* tombstone() {
    alignas(GObj) static char mark[sizeof(GObj)];
    return reinterpret_cast<GObj*>(mark);
}

// The hash's top 19 bits, which a slot keeps.
std::uint32_t keptBits(std::uint32_t hash) {
    return hash >> (32 - kKeptBits);
}

std::uintptr_t slotOf(const GObj* obj, std::uint32_t hash) {
    const std::uint32_t kept = keptBits(hash);
    return reinterpret_cast<std::uintptr_t>(obj) | (static_cast<std::uintptr_t>(kept >> 3) << kHighShift) |
           (kept & 7u);
}

std::uint32_t keptBitsOf(std::uintptr_t slot) {
    return static_cast<std::uint32_t>(((slot >> kHighShift) << 3) | (slot & 7u));
}

GObj* objectIn(std::uintptr_t slot) {
    return reinterpret_cast<GObj*>(slot & kAddressBits);
}

std::uintptr_t tombstoneSlot() {
    return reinterpret_cast<std::uintptr_t>(tombstone());
}

// The home of an entry: the hash's top bits, as many as the slot count needs.
std::size_t homeOf(std::uint32_t hash, int shift) {
    return hash >> (32 - shift);
}

// An address beyond 48 bits or not 8-byte aligned leaves no room for the
// hash: the index is given up and the search walks the children.
struct UnmarkableAddress {};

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

bool isLive(std::uintptr_t slot) {
    return slot != 0 && slot != tombstoneSlot();
}

bool hasParents(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count > 0;
}

// Places an entry whose home is known.
void placeAt(DuplicateIndex& index, std::size_t at, std::uintptr_t slot) {
    const std::size_t mask = index.objects.size() - 1;
    while (index.objects[at] != 0) {
        at = (at + 1) & mask;
    }
    index.objects[at] = slot;
    ++index.live;
    ++index.used;
}

void rebuild(DuplicateIndex& index, std::size_t capacity) {
    std::vector<std::uintptr_t> objects(capacity, 0);
    objects.swap(index.objects);
    index.shift = 0;
    while ((std::size_t{1} << index.shift) < capacity) {
        ++index.shift;
    }
    index.live = 0;
    index.used = 0;
    for (std::uintptr_t slot : objects) {
        if (!isLive(slot)) {
            continue;
        }
        const std::size_t home = index.shift <= kKeptBits
                                     ? keptBitsOf(slot) >> (kKeptBits - index.shift)
                                     : homeOf(parentsHash(objectIn(slot)->parents), index.shift);
        placeAt(index, home, slot);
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
    index.objects[at] = tombstoneSlot();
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
    bool giveUp = false;
    try {
        if (index == nullptr) {
            auto made = std::make_unique<DuplicateIndex>();
            setIndexOf(sketch, made.get());
            index = made.release();
        }
        if (4 * (index->used + 1) > 3 * index->objects.size()) {
            rebuild(*index, capacityFor(index->live + 1));
        }
        if ((reinterpret_cast<std::uintptr_t>(obj) & ~kAddressBits) != 0) {
            throw UnmarkableAddress{};
        }
        const std::uint32_t hash = parentsHash(obj->parents);
        placeAt(*index, homeOf(hash, index->shift), slotOf(obj, hash));
        obj->markBits |= kDuplicateIndexedMark;
    } catch (const std::bad_alloc&) {
        giveUp = true;
    } catch (const UnmarkableAddress&) {
        giveUp = true;
    }
    if (giveUp) {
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
    for (std::size_t at = homeOf(parentsHash(obj->parents), index->shift); index->objects[at] != 0;
         at = (at + 1) & mask) {
        if (objectIn(index->objects[at]) == obj) {
            takeOut(*index, at);
            return;
        }
    }
    // Its parents changed behind the index's back: no stale address stays.
    for (std::size_t at = 0; at < index->objects.size(); ++at) {
        if (objectIn(index->objects[at]) == obj) {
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
    const std::uint32_t hash = parentsHash(parents);
    const std::uint32_t kept = keptBits(hash);
    for (std::size_t at = homeOf(hash, index->shift); index->objects[at] != 0; at = (at + 1) & mask) {
        const std::uintptr_t slot = index->objects[at];
        if (keptBitsOf(slot) != kept || slot == tombstoneSlot()) {
            continue;
        }
        GObj* obj = objectIn(slot);
        if (listsEqual(obj->parents, parents, 1, nullptr)) {
            visit(obj, context);
        }
    }
}

}  // namespace trellion
