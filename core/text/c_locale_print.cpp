/*
 * Prints doubles with a point as the decimal separator by two routes. One lends the calling thread
 * the "C" locale around a single snprintf call and then puts the previous one back. The other
 * relies on std::to_chars, which ignores locales, and carries by hand when the shortest decimal
 * form shows a tie.
 */
#include "core/text/c_locale_print.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace trellion {

namespace {
locale_t cLocale() {
    // Created on the first call and kept for the life of the process, so no print pays for
    // building it again.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}
}  // namespace

int printDoubleInCLocale(char* buffer, std::size_t capacity, const char* format, double value) {
    // uselocale affects only the calling thread, so the others keep their locale; the previous one
    // must be back before returning.
    const locale_t previous = uselocale(cLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int printed = std::snprintf(buffer, capacity, format, value);
#pragma GCC diagnostic pop
    uselocale(previous);
    return printed;
}

std::size_t printFixedInCLocale(char* buffer, std::size_t capacity, double value, int decimals) {
    decimals = std::max(decimals, 0);
    const auto copyOut = [&](const char* text, std::size_t length) -> std::size_t {
        if (length > capacity) {
            return 0;
        }
        std::memcpy(buffer, text, length);
        return length;
    };
    // The shortest digits that read back as the value: what the value "is"
    // to whoever typed or computed it.
    char shortest[400];
    const auto read =
        std::isfinite(value)
            ? std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed)
            : std::to_chars_result{shortest, std::errc::value_too_large};
    if (read.ec == std::errc{}) {
        const std::string_view digits(shortest, static_cast<std::size_t>(read.ptr - shortest));
        const std::size_t point = digits.find('.');
        const std::size_t places = point == std::string_view::npos ? 0 : digits.size() - point - 1;
        // 2.675 to two places has three places and ends in 5, so "2.67" becomes "2.68"; rounding
        // its binary value, slightly below the tie, would give 2.67.
        if (places == static_cast<std::size_t>(decimals) + 1 && digits.back() == '5') {
            // A tie: drop the 5 and carry one into the last kept digit.
            std::string rounded(digits.substr(0, digits.size() - 1));
            if (decimals == 0) {
                rounded.pop_back();  // the point
            }
            std::size_t at = rounded.size();
            bool carry = true;
            while (carry && at > 0) {
                char& digit = rounded[--at];
                // The point and the sign are stepped over with the carry still pending.
                if (digit < '0' || digit > '9') {
                    continue;
                }
                carry = digit == '9';
                digit = carry ? '0' : static_cast<char>(digit + 1);
            }
            // Every digit was a 9: 9.995 to two places has become "0.00" and needs a leading 1 to
            // read "10.00". With a minus sign the 1 goes after it.
            if (carry) {
                rounded.insert(rounded.front() == '-' ? 1 : 0, 1, '1');
            }
            return copyOut(rounded.data(), rounded.size());
        }
    }
    char fixed[400];
    const auto printed =
        std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, decimals);
    return printed.ec != std::errc{}
               ? 0
               : copyOut(fixed, static_cast<std::size_t>(printed.ptr - fixed));
}

}  // namespace trellion
