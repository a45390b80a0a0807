// The stack of fonts and pens made inside drawing levels: each entry is an
// object and the level depth it was made at. A paged table, so entries never
// move while the stack grows.
#pragma once

#include <cstdint>

#include "core/memory/paged_table.h"
#include "draw/port/immediate_mode/gdi_objects.h"

namespace trellion {

struct GdiObjectStackEntry {
    GdiObject* object;
    std::int32_t depth;
};

using GdiObjectStack = PagedTable;

// Null when memory runs out.
GdiObjectStack* newGdiObjectStack();
int gdiObjectStackCount(const GdiObjectStack* stack);
GdiObjectStackEntry* gdiObjectStackEntry(GdiObjectStack* stack, int index);
// The new entry, or null when it cannot grow.
GdiObjectStackEntry* pushGdiObjectEntry(GdiObjectStack* stack, GdiObject* object, int depth);
// Keeps the first `count` entries.
void truncateGdiObjectStack(GdiObjectStack* stack, int count);

}  // namespace trellion
