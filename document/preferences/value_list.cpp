/*
 * Keeps a plain array of 32-bit values, with growTo as the single place that obtains memory for
 * both appending and reserving.
 */
#include "document/preferences/value_list.h"

#include <limits>

#include "core/memory/memory_reserve.h"

namespace trellion {

namespace {

// Items and capacity are stored only after the allocation succeeded, so a failure leaves the old
// pair matching.
bool growTo(ValueList* list, std::int32_t capacity) {
    std::int32_t* items = list->items;
    const std::size_t bytes = sizeof(std::int32_t) * static_cast<std::size_t>(capacity);
    if (items == nullptr) {
        items = static_cast<std::int32_t*>(allocWithReserve(bytes, 0));
        if (items == nullptr) {
            return false;
        }
    } else if (reallocWithReserve(1, &items, bytes) == 0) {
        return false;
    }
    list->items = items;
    list->capacity = capacity;
    return true;
}

}  // namespace

bool appendToValueList(ValueList* list, std::int32_t value) {
    if (list->count >= list->capacity) {
        // Beyond half the maximum, doubling would overflow; otherwise capacities run 1, 2, 4, 8.
        if (list->capacity > std::numeric_limits<std::int32_t>::max() / 2) {
            return false;
        }
        if (!growTo(list, list->capacity == 0 ? 1 : 2 * list->capacity)) {
            return false;
        }
    }
    list->items[list->count++] = value;
    return true;
}

bool reserveValueList(ValueList* list, std::int32_t n) {
    // Grows to exactly n, without doubling, and leaves the count alone.
    return n <= list->capacity || growTo(list, n);
}

int findInValueList(const ValueList& list, std::int32_t value) {
    for (std::int32_t i = 0; i < list.count; ++i) {
        if (list.items[i] == value) {
            return i;
        }
    }
    return -1;
}

// Items owned by this list alone would leak here; use freeValueList for those.
void clearValueList(ValueList* list) {
    *list = ValueList{};
}

void freeValueList(ValueList* list) {
    freeWithReserve(list->items);
    *list = ValueList{};
}

}  // namespace trellion
