// Private copies of a sampler's chain, so that sampling can recompute a
// driver and its chain on a worker without touching the sketch's objects:
// each chain object is replaced by a shallow copy whose parents inside the
// chain are the other copies.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;

// Whether every chain object (from the chain's first index) can be copied:
// its kind has a shallow copy and its construction allows it (flag bit 22).
// *count receives the number of entries of the sampler's parent list.
bool canCloneSampleChain(const GObj* sampler, std::int32_t* count);
// A new parent list like the sampler's with the chain objects copied, the
// traced object's copy first; 0 when a copy or the list cannot be made.
ListRef cloneSampleChain(const GObj* sampler);
// Destroys every copy of the list, then the list.
void freeSampleChainCopy(ListRef* copied, const GObj* sampler);

}  // namespace trellion
