/*
 * A growable array of objects with their depths. Pushing enlarges it when full; truncating only
 * lowers the count, keeping the memory for later pushes and leaving the objects themselves alone.
 */
#include "draw/gdi_object_stack.h"

#include "core/memory_reserve.h"

namespace trellion {

GdiObjectStack* newGdiObjectStack() {
    // Zeroed memory stands in for the constructor: no entries, count and capacity 0.
    return static_cast<GdiObjectStack*>(allocWithReserve(sizeof(GdiObjectStack), kAllocZero));
}

void freeGdiObjectStack(GdiObjectStack* stack) {
    if (stack != nullptr) {
        freeWithReserve(stack->entries);
        freeWithReserve(stack);
    }
}

GdiObjectStackEntry* pushGdiObjectEntry(GdiObjectStack* stack, GdiObject* object, int depth) {
    if (stack == nullptr) {
        return nullptr;
    }
    if (stack->count == stack->capacity) {
        // Capacity runs 16, 32, 64 and so on.
        const int capacity = stack->capacity == 0 ? 16 : stack->capacity * 2;
        if (!reallocWithReserve(1, &stack->entries, sizeof(GdiObjectStackEntry) * capacity)) {
            return nullptr;
        }
        // Raised only once the growth has succeeded.
        stack->capacity = capacity;
    }
    GdiObjectStackEntry* entry = &stack->entries[stack->count++];
    *entry = {object, depth};
    return entry;
}

void truncateGdiObjectStack(GdiObjectStack* stack, int count) {
    if (stack != nullptr && count >= 0 && count < stack->count) {
        stack->count = count;
    }
}

}  // namespace trellion
