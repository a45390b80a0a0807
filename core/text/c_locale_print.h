// Formatted printing of numbers in the "C" locale, whatever locale the
// process runs in: what the engine shows puts in the user's decimal separator
// afterwards (decimalSeparator), and what it stores never depends on it.
#pragma once

#include <cstddef>

namespace trellion {

// snprintf with one double in the "C" locale; answers what snprintf answers.
int printDoubleInCLocale(char* buffer, std::size_t capacity, const char* format, double value);

// The value with `decimals` digits after the point, as "%.nf" prints it in
// the "C" locale, except that a value that reads as a half of the last
// digit (3.0625 to three places, 2.675 to two) rounds away from zero, as
// people round, not to the even digit. Answers the characters written, 0
// when they do not fit; no terminator is written.
std::size_t printFixedInCLocale(char* buffer, std::size_t capacity, double value, int decimals);

}  // namespace trellion
