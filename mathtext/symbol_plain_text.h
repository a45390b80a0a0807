// The plain-text form of a symbol code, for text export: the word or
// character the resources give it (string group 20 in ASCII, group 26
// otherwise), else the character the symbol-code table gives it.
#pragma once

#include <cstddef>

namespace trellion {

// Writes at most `capacity` units (no terminator) and answers how many the
// whole form has (0 when the code has none).
std::size_t symbolPlainText(char16_t* out, std::size_t capacity, int code, bool ascii);

}  // namespace trellion
