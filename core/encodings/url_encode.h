// Percent-encoding of a location's text, in place, through its UTF-8 bytes.
#pragma once

#include <cstddef>
#include <span>

namespace trellion {

inline constexpr std::size_t kUrlTextUnits = 256;

// Replaces the zero-terminated text by its UTF-8 bytes with every byte other
// than A-Z, a-z, 0-9, "-", ".", "_" and "~" written as "%" and two upper-case
// hexadecimal digits. 1 on success; 0 when the result would not fit the
// buffer: the text is then unchanged when its UTF-8 form has 256 bytes or
// more, else only partly encoded.
int urlEncodeWide(std::span<char16_t, kUrlTextUnits> text);

}  // namespace trellion
