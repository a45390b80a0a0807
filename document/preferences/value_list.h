// A growable list of 32-bit values kept beside the preferences code; the
// document picture table keeps its image indexes in one.
#pragma once

#include <cstdint>

namespace trellion {

struct ValueList {
    std::int32_t count = 0;
    std::int32_t* items = nullptr;
    std::int32_t capacity = 0;
};

// Doubles the capacity when the list is full (1 when it was empty); false
// when memory runs out, the list unchanged.
bool appendToValueList(ValueList* list, std::int32_t value);
// Makes the capacity at least n; never shrinks. False when memory runs out.
bool reserveValueList(ValueList* list, std::int32_t n);
// The value's first index, or -1.
int findInValueList(const ValueList& list, std::int32_t value);
// Zeroes the record without freeing its items (they belong to someone else).
void clearValueList(ValueList* list);
// Frees the items and zeroes the record.
void freeValueList(ValueList* list);

}  // namespace trellion
