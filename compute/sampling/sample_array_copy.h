// A private copy of an object's sample records, which a drawing may move or
// restyle while the object keeps its own.
#pragma once

#include <cstddef>
#include <vector>

namespace trellion {

struct GObj;

// The sample count × stride bytes of a sampler's array in `out`; false, and
// `out` left alone, for an object that keeps no sample array.
bool copySampleArray(const GObj* locus, std::vector<std::byte>& out);

}  // namespace trellion
