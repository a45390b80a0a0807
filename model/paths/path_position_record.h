// A point's stored position on its path, as documents keep it: after the
// construction-data record's 32-bit type word, the family's 32-bit words as
// they stand (a circle's cosine and sine, a polygon's edge fraction and edge
// index, else the parameter).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/paths/path_types.h"

namespace trellion {

// Writes the family's words; answers the bytes written (4 per word).
std::size_t writePathPositionWords(int family, const PathPosition& position, std::uint8_t* out);

// `length` is the record's length after its type word. The word count the
// record carries must be the family's own: any other record (or a family
// that is no path) is damaged, and the position is left alone.
int readPathPositionWords(int family, const std::uint8_t* words, std::size_t length,
                          PathPosition& position);

}  // namespace trellion
