// The plain-text form of a symbol code, for text export: the word or
// character the resources give it (string group 20 in ASCII, group 26
// otherwise), else the character the symbol-code table gives it.
#pragma once

#include <cstddef>

namespace trellion {

// Writes at most `capacity` units (no terminator) and answers how many the
// whole form has (0 when the code has none).
std::size_t symbolPlainText(char16_t* out, std::size_t capacity, int code, bool ascii);

// The same in a text encoding (0: the document's default): into *out with
// `capacity` bytes, or into a new block (freeWithReserve) when *out is null,
// or only measured when out is null. Answers the bytes; *lossy tells that a
// character had no form in the encoding.
int symbolPlainTextBytes(char** out, int capacity, int code, bool ascii, int encoding, int* lossy);

}  // namespace trellion
