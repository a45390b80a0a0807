#include "core/text/c_locale_print.h"

#include <locale.h>
#include <clocale>
#include <cstdio>

namespace trellion {

namespace {
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}
}  // namespace

int printDoubleInCLocale(char* buffer, std::size_t capacity, const char* format, double value) {
    const locale_t previous = uselocale(cLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int printed = std::snprintf(buffer, capacity, format, value);
#pragma GCC diagnostic pop
    uselocale(previous);
    return printed;
}

}  // namespace trellion
