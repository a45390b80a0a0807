// Formatted printing of numbers in the "C" locale, whatever locale the
// process runs in: what the engine shows puts in the user's decimal separator
// afterwards (decimalSeparator), and what it stores never depends on it.
#pragma once

#include <cstddef>

namespace trellion {

// snprintf with one double in the "C" locale; answers what snprintf answers.
int printDoubleInCLocale(char* buffer, std::size_t capacity, const char* format, double value);

}  // namespace trellion
