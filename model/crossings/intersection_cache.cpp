/*
 * Keeps computed data per ordered group of key objects, in entries that sit in one doubly linked
 * chain for each key object. A lookup walks the first key object's chain, adds an entry when none
 * matches, and refills the data when a key object's compute count differs from its stamp. Freeing
 * an object's cache empties its chain and takes each entry out of the other key object's chain
 * too, so no chain keeps a pointer to freed memory.
 */
#include "model/crossings/intersection_cache.h"

#include "core/memory/memory_reserve.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

int keyPosition(const IntersectionCacheEntry* entry, const GObj* object) {
    for (int i = 0; i < entry->count; ++i) {
        if (entry->key[i] == object) {
            return i;
        }
    }
    return -1;
}

// An entry has one link per key position, so the link to follow depends on where the object stands
// in this entry's key, which can differ from one entry to the next.
IntersectionCacheEntry* nextInChain(const IntersectionCacheEntry* entry, const GObj* object) {
    const int position = keyPosition(entry, object);
    return position < 0 ? nullptr : entry->links[position].next;
}

bool sameKey(const IntersectionCacheEntry* entry, GObj* const* key, int count) {
    if (entry->count != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (entry->key[i] != key[i]) {
            return false;
        }
    }
    return true;
}

IntersectionCacheEntry* findEntry(GObj* const* key, int count) {
    for (IntersectionCacheEntry* entry = intersectionCacheOf(*key[0]); entry != nullptr;
         entry = nextInChain(entry, key[0])) {
        if (sameKey(entry, key, count)) {
            return entry;
        }
    }
    return nullptr;
}

// Puts the new entry at the head of every key object's chain. The zeroed allocation matters: the
// null data pointer tells getIntersectionCache that the data is still to be allocated.
IntersectionCacheEntry* newEntry(GObj* const* key, int count) {
    auto* entry = static_cast<IntersectionCacheEntry*>(
        allocWithReserve(sizeof(IntersectionCacheEntry), kAllocZero));
    if (entry == nullptr) {
        return nullptr;
    }
    entry->count = count;
    for (int i = 0; i < count; ++i) {
        GObj* object = key[i];
        entry->key[i] = object;
        IntersectionCacheEntry*& first = gobjSide(object).intersectionCache;
        entry->links[i] = CacheLink{nullptr, first};
        if (first != nullptr) {
            // The old head may name the object at the other position: first in the new key, second
            // in the old one.
            first->links[keyPosition(first, object)].previous = entry;
        }
        first = entry;
    }
    return entry;
}

void unlinkEntry(IntersectionCacheEntry* entry) {
    for (int i = 0; i < entry->count; ++i) {
        GObj* object = entry->key[i];
        IntersectionCacheEntry* previous = entry->links[i].previous;
        IntersectionCacheEntry* next = entry->links[i].next;
        // Without a previous entry this one heads the chain, so the object's own pointer has to
        // move on.
        if (previous != nullptr) {
            previous->links[keyPosition(previous, object)].next = next;
        } else {
            object->side->intersectionCache = next;
        }
        if (next != nullptr) {
            next->links[keyPosition(next, object)].previous = previous;
        }
    }
}

void freeEntry(IntersectionCacheEntry* entry) {
    unlinkEntry(entry);
    if (entry->data != nullptr && entry->ops != nullptr) {
        entry->ops->freeData(entry->data);
    }
    freeWithReserve(entry);
}

}  // namespace

void* getIntersectionCache(GObj* const* key, int count, const IntersectionCacheOps& ops) {
    if (count < 1 || count > kCacheKeySize) {
        return nullptr;
    }
    IntersectionCacheEntry* entry = findEntry(key, count);
    if (entry == nullptr) {
        entry = newEntry(key, count);
        if (entry == nullptr) {
            return nullptr;
        }
    }
    // An entry whose data allocation failed stays linked with null data, and the next call tries
    // again here.
    if (entry->data == nullptr) {
        entry->ops = &ops;
        entry->data = ops.allocateData();
        if (entry->data == nullptr) {
            return nullptr;
        }
        entry->filled = false;
    }
    // Stamps 3 and 5 against compute counts 3 and 6 make the entry stale.
    bool stale = !entry->filled;
    for (int i = 0; i < count; ++i) {
        stale = stale || entry->computeStamps[i] != key[i]->computeCount;
    }
    if (stale) {
        ops.computeData(entry->data, entry->key, count);
        for (int i = 0; i < count; ++i) {
            entry->computeStamps[i] = key[i]->computeCount;
        }
        entry->filled = true;
    }
    return entry->data;
}

void freeIntersectionCache(GObj* object) {
    // Each pass frees the head and unlinking installs the next one, so the loop ends on an empty
    // chain.
    while (IntersectionCacheEntry* entry = intersectionCacheOf(*object)) {
        freeEntry(entry);
    }
}

}  // namespace trellion
