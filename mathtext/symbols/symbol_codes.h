// The characters that codes of the symbol font (0 to 255) and the notation
// symbol codes (256 to 259) stand for.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

inline constexpr int kSymbolCodeCount = 260;

// The Unicode character of a code, or 0 for none (code 0 itself stands for
// U+0000, which reads the same).
char16_t symbolCodeToUnicode(int code);

// The built-in table, before the characters always taken from the symbol
// font are struck out; it seeds the font list's fallback as well.
const std::array<char16_t, kSymbolCodeCount>& builtInSymbolCodes();

// The characters that always come from the symbol font (a resource string);
// a seam until the string groups are in place. Resets the table's cache.
void setSymbolFontOnlyCharacters(const char16_t* characters);

}  // namespace trellion
