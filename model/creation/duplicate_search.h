// Looking for an existing object that a new construction would duplicate.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;

// The existing object the construction would duplicate, or null. *reversed
// is set when the match holds the same parents in reverse order.
GObj* findExistingGObj(ListRef parents, std::int32_t searchCode, ListRef data,
                       std::int32_t constraint, void* kindArgument, std::int32_t hidden,
                       int* reversed);

// A point other than `excluded` that lies on both objects by construction.
bool findCommonIntersection(GObj* first, GObj* second, GObj* excluded, GObj** point);

}  // namespace trellion
