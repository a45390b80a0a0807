// The stack of fonts and pens made inside drawing levels: each entry is an
// object and the level depth it was made at.
#pragma once

#include <cstdint>

#include "draw/gdi_objects.h"

namespace trellion {

struct GdiObjectStackEntry {
    GdiObject* object = nullptr;
    std::int32_t depth = 0;
};

struct GdiObjectStack {
    GdiObjectStackEntry* entries = nullptr;
    int count = 0;
    int capacity = 0;
};

// Null when memory runs out.
GdiObjectStack* newGdiObjectStack();
void freeGdiObjectStack(GdiObjectStack* stack);
// The new entry, or null when it cannot grow.
GdiObjectStackEntry* pushGdiObjectEntry(GdiObjectStack* stack, GdiObject* object, int depth);
// Keeps the first `count` entries.
void truncateGdiObjectStack(GdiObjectStack* stack, int count);

}  // namespace trellion
