// The cache of data computed for a pair of objects (the crossings of two
// sampled paths), keyed by the ordered pair and linked from each key
// object's header, so destroying either object finds and frees the entry.
// An entry is refilled when a key object's compute count moved on.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

inline constexpr int kCacheKeySize = 2;

struct IntersectionCacheEntry;

// One key object's link in the chain of entries that name it.
struct CacheLink {
    IntersectionCacheEntry* previous;
    IntersectionCacheEntry* next;
};

struct IntersectionCacheOps {
    void* (*allocateData)();
    void (*freeData)(void* data);
    void (*computeData)(void* data, GObj* const* key, int count);
};

struct IntersectionCacheEntry {
    GObj* key[kCacheKeySize];
    std::int32_t count;
    CacheLink links[kCacheKeySize];
    std::int32_t computeStamps[kCacheKeySize];
    // Filled at least once: a key object whose compute count is still 0
    // would otherwise match the new entry's zero stamps.
    bool filled;
    const IntersectionCacheOps* ops;
    void* data;
};

// The entry's data, computed when missing or stale; null when memory runs out.
void* getIntersectionCache(GObj* const* key, int count, const IntersectionCacheOps& ops);

// Frees every entry that has the object in its key.
void freeIntersectionCache(GObj* object);

}  // namespace trellion
