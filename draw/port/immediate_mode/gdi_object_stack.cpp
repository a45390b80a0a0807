/*
 * Keeps graphics objects with their drawing depths in a paged table used as a stack. The stack
 * never deletes the objects; callers do that before truncating.
 */
#include "draw/port/immediate_mode/gdi_object_stack.h"

namespace trellion {

GdiObjectStack* newGdiObjectStack() {
    return newPagedTable(16, sizeof(GdiObjectStackEntry), 0, 0);
}

int gdiObjectStackCount(const GdiObjectStack* stack) {
    return stack ? pagedTableHighIndex(stack) + 1 : 0;
}

GdiObjectStackEntry* gdiObjectStackEntry(GdiObjectStack* stack, int index) {
    return pagedTableAt<GdiObjectStackEntry>(stack, index);
}

GdiObjectStackEntry* pushGdiObjectEntry(GdiObjectStack* stack, GdiObject* object, int depth) {
    if (stack == nullptr) {
        return nullptr;
    }
    // The new entry goes one past the highest index. Null tells the caller that nothing was
    // stored.
    GdiObjectStackEntry* entry = gdiObjectStackEntry(stack, gdiObjectStackCount(stack));
    if (entry != nullptr) {
        *entry = {object, depth};
    }
    return entry;
}

void truncateGdiObjectStack(GdiObjectStack* stack, int count) {
    if (stack != nullptr && count >= 0 && count < gdiObjectStackCount(stack)) {
        // The table takes the last index to keep, so a count of 0 passes -1 and empties it.
        pagedTableTruncate(stack, count - 1);
    }
}

}  // namespace trellion
