// Matching file names against a list of patterns such as "*.bmp;*.png".
#pragma once

#include <string_view>

namespace trellion {

// The longest pattern list looked at; the rest is ignored.
inline constexpr std::size_t kMaxPatternListUnits = 260;

// 1 when the name matches any pattern of the ";"-separated list, else 0.
// "*" stands for any run of characters and "?" for one; letters match without
// regard to case; blanks before a pattern are not part of it.
int matchesFilePatterns(std::u16string_view name, std::u16string_view patternList);

}  // namespace trellion
