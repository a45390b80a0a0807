/*
 * Provides string routines for terminated char16_t text, independent of the C library's wide
 * character type and of the locale. The comparisons all run through one template, which folds case
 * for ASCII letters only and widens 8-bit text as it goes. Bounded variants count the terminator
 * in their limit, while the unbounded ones trust the caller to supply enough room. Routines that
 * allocate use the memory reserve and leave the block to the caller.
 */
#include "core/text/wide_text.h"

#include <cassert>
#include <cstring>

#include "core/memory/memory_reserve.h"

namespace trellion {
namespace {

// The specified widening takes the byte as signed; only ASCII survives it.
char16_t widenAsciiByte(char byte) {
    assert(static_cast<unsigned char>(byte) < 0x80 && "non-ASCII text needs a code page");
    // In builds without asserts a byte from 0x80 up is sign-extended: 0xE9 becomes 0xFFE9.
    return static_cast<char16_t>(static_cast<signed char>(byte));
}

bool isCSpace(char16_t unit) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

bool isCAlpha(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

int orderOf(char16_t a, char16_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Length, but never looking at more than `limit` units.
std::size_t boundedLength(const char16_t* text, std::size_t limit) {
    std::size_t length = 0;
    // The limit is tested before the unit is read, so a full buffer without a terminator is not
    // read past its end.
    while (length < limit && text[length] != 0) {
        ++length;
    }
    return length;
}

// This pair of overloads lets compareFolded take wide or 8-bit text on its left side with the same
// code.
char16_t widen(char16_t unit) {
    return unit;
}
char16_t widen(char byte) {
    return widenAsciiByte(byte);
}

// `a` is wide text, or 8-bit text widened unit by unit.
template <typename Unit, typename Fold>
int compareFolded(const Unit* a, const char16_t* b, std::size_t n, Fold fold) {
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = fold(widen(a[i]));
        const char16_t y = fold(b[i]);
        // The terminator takes part in the comparison, so a prefix sorts first: "ab" against "abc"
        // compares 0 with c and gives -1. With n 0 nothing is read and the texts count as equal.
        if (x != y) {
            return orderOf(x, y);
        }
        if (x == 0) {
            break;
        }
    }
    return 0;
}

constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);
constexpr auto kSame = [](char16_t unit) { return unit; };
constexpr auto kLower = [](char16_t unit) { return wideToLower(unit); };

}  // namespace

std::size_t wideLength(const char16_t* text) {
    return boundedLength(text, kUnlimited);
}

const char16_t* wideFindText(const char16_t* text, const char16_t* sought) {
    const std::size_t soughtLength = wideLength(sought);
    for (const char16_t* at = text;; ++at) {
        // Comparing before testing for the end lets an empty sought text match at once, even in an
        // empty text. Near the end the comparison stops at the terminator, which differs from the
        // sought unit.
        if (wideCompareN(at, sought, soughtLength) == 0) {
            return at;
        }
        if (*at == 0) {
            return nullptr;
        }
    }
}

const char16_t* wideFindChar(const char16_t* text, char16_t unit) {
    // The terminator is never matched, so seeking 0 gives null.
    for (; *text != 0; ++text) {
        if (*text == unit) {
            return text;
        }
    }
    return nullptr;
}

const char16_t* wideFindCharN(const char16_t* units, char16_t unit, std::size_t n) {
    // Goes through all n units without stopping at a terminator, so 0 can be sought here.
    for (std::size_t i = 0; i < n; ++i) {
        if (units[i] == unit) {
            return units + i;
        }
    }
    return nullptr;
}

void wideAppend(char16_t* destination, const char16_t* text) {
    wideCopy(destination + wideLength(destination), text);
}

void wideCopy(char16_t* destination, const char16_t* text) {
    // Takes the terminator along. The two ranges must not overlap, as memcpy requires.
    std::memcpy(destination, text, (wideLength(text) + 1) * sizeof(char16_t));
}

const char16_t* wideCopyN(const char16_t* text, char16_t* destination, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // The answer points just past the last unit read, terminator included. From "abc", n 2
        // copies two units without a terminator, while n 8 copies four and stops.
        destination[i] = *text++;
        if (destination[i] == 0) {
            break;
        }
    }
    return text;
}

const char16_t* wideCopyTerminated(const char16_t* text, std::size_t n, char16_t* destination) {
    const char16_t* after = wideCopyN(text, destination, n);
    if (n > 0) {
        // The last place always becomes the terminator: "abcd" with n 3 leaves "ab".
        destination[n - 1] = 0;
    }
    return after;
}

char16_t* wideCopyBounded(char16_t* destination, std::size_t n, const char16_t* text) {
    if (n == 0) {
        return destination;
    }
    const std::size_t length = boundedLength(text, n - 1);
    std::memcpy(destination, text, length * sizeof(char16_t));
    destination[length] = 0;
    // Answers the address of the new terminator, where a further append can start.
    return destination + length;
}

void wideAppendBounded(char16_t* destination, std::size_t n, const char16_t* text) {
    const std::size_t used = boundedLength(destination, n);
    // Also covers a destination with no terminator within n units, which is left unchanged.
    if (used + 1 >= n) {
        return;
    }
    wideCopyBounded(destination + used, n - used, text);
}

void wideAppendNarrow256(char16_t* destination, const char* text) {
    std::size_t used = boundedLength(destination, kWideAppendNarrowUnits);
    // No terminator within the assumed buffer size means there is no known end to append at.
    if (used == kWideAppendNarrowUnits) {
        return;
    }
    for (; used + 1 < kWideAppendNarrowUnits && *text != 0; ++used) {
        destination[used] = widenAsciiByte(*text++);
    }
    destination[used] = 0;
}

void narrowToWideBounded(char16_t* destination, const char* text, std::size_t n) {
    if (n == 0) {
        return;
    }
    std::size_t i = 0;
    for (; i + 1 < n && text[i] != 0; ++i) {
        destination[i] = widenAsciiByte(text[i]);
    }
    destination[i] = 0;
}

std::size_t narrowToWide(char16_t* destination, const char* text, std::size_t n) {
    if (n == 0) {
        // With n 0 this only reports the units needed, terminator included: "abc" gives 4. The
        // destination is not touched, and any other n answers 0.
        return std::strlen(text) + 1;
    }
    narrowToWideBounded(destination, text, n);
    return 0;
}

int wideToAscii(char** holder, const char16_t* text) {
    const std::size_t length = wideLength(text);
    // The whole text is checked before anything is allocated or written, so a non-ASCII unit
    // leaves the holder as it was.
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] >= 0x80) {
            return 0;
        }
    }
    if (holder == nullptr) {
        return 1;
    }
    std::size_t kept = length;
    // A null holder receives a new block with room for the whole text, which the caller then owns.
    // A holder that already points somewhere must have kWideToAsciiHeldBytes bytes, and longer
    // text is cut to that.
    if (*holder == nullptr) {
        *holder = static_cast<char*>(allocWithReserve(length + 1, 0));
        if (*holder == nullptr) {
            return 0;
        }
    } else if (kept > kWideToAsciiHeldBytes - 1) {
        kept = kWideToAsciiHeldBytes - 1;
    }
    for (std::size_t i = 0; i < kept; ++i) {
        (*holder)[i] = static_cast<char>(text[i]);
    }
    (*holder)[kept] = 0;
    return 1;
}

char16_t* wideDuplicate(const char16_t* text) {
    const std::size_t bytes = (wideLength(text) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(allocWithReserve(bytes, 0));
    // Null comes back when no memory is available; otherwise the caller must release the copy.
    if (copy != nullptr) {
        std::memcpy(copy, text, bytes);
    }
    return copy;
}

int wideCompare(const char16_t* a, const char16_t* b) {
    return compareFolded(a, b, kUnlimited, kSame);
}

int wideCompareN(const char16_t* a, const char16_t* b, std::size_t n) {
    return compareFolded(a, b, n, kSame);
}

int wideCompareNoCase(const char16_t* a, const char16_t* b) {
    return compareFolded(a, b, kUnlimited, kLower);
}

int wideCompareNoCaseN(const char16_t* a, const char16_t* b, std::size_t n) {
    return compareFolded(a, b, n, kLower);
}

int wideCompareNarrow(const char* a, const char16_t* b) {
    return compareFolded(a, b, kUnlimited, kSame);
}

int wideCompareNarrowNoCase(const char* a, const char16_t* b) {
    return compareFolded(a, b, kUnlimited, kLower);
}

int wideCompareNarrowNoCaseN(const char* a, const char16_t* b, std::size_t n) {
    return compareFolded(a, b, n, kLower);
}

int wideCutAtLineEnd(char16_t* text) {
    for (; *text != 0; ++text) {
        // The first line end of either kind cuts the text, so "ab\r\ncd" becomes "ab".
        if (*text == u'\r' || *text == u'\n') {
            *text = 0;
            return 1;
        }
    }
    return 0;
}

int wideTrim(char16_t* text) {
    std::size_t length = wideLength(text);
    std::size_t start = 0;
    while (start < length && isCSpace(text[start])) {
        ++start;
    }
    std::size_t end = length;
    while (end > start && isCSpace(text[end - 1])) {
        --end;
    }
    // 0 tells the caller that the text was already trimmed and nothing was written.
    if (start == 0 && end == length) {
        return 0;
    }
    // Source and target overlap when leading space is removed, hence memmove.
    std::memmove(text, text + start, (end - start) * sizeof(char16_t));
    text[end - start] = 0;
    return 1;
}

int wideIsBlank(const char16_t* text) {
    // An empty text counts as blank, but a tab does not.
    for (; *text != 0; ++text) {
        if (*text != u' ') {
            return 0;
        }
    }
    return 1;
}

int wideIsAscii(char16_t unit) {
    return unit < 0x80 ? 1 : 0;
}
int wideIsAlpha(char16_t unit) {
    return isCAlpha(unit) ? 1 : 0;
}
int wideIsSpace(char16_t unit) {
    return isCSpace(unit) ? 1 : 0;
}

char16_t wideToLower(char16_t unit) {
    // Only A to Z change, by the fixed ASCII distance of 32; accented letters come back as they
    // are.
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

char16_t wideToUpper(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
}

const char16_t* wideCopyReturnEnd(const char16_t* text, char16_t* destination) {
    const std::size_t units = wideLength(text) + 1;
    std::memmove(destination, text, units * sizeof(char16_t));
    // Points past the source's terminator, so strings stored back to back can be walked: after
    // "ab" the answer is three units on, at the next string.
    return text + units;
}

}  // namespace trellion
