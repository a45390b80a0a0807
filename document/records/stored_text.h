// Text as documents store it: 8-bit text in a text encoding, the
// length-prefixed stored string of entry headers, line ends, and the colour
// lists of the preferences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/port/color_utilities.h"

namespace trellion {

// A stored string: u16 byte length n, n bytes, a zero byte, and a zero pad
// byte when 3 + n is odd; its size is n + 4 rounded down to even.
constexpr std::size_t storedStringSize(std::size_t byteLength) {
    return (byteLength + 4) & ~std::size_t{1};
}
inline constexpr std::size_t kLongestStoredStringBytes = 0xFFFF;

// Encodes `count` units of `text` (0: all) as a stored string into
// `destination` (null: only measures) and returns its size. Characters
// without a form in the encoding set *lossy. Text that would need more than
// 65535 bytes is cut at a character and sets *lossy too.
std::size_t convertToDocumentCodePage(int encoding, std::u16string_view text, int* lossy,
                                      unsigned char* destination, std::size_t count);

// Decodes the stored string at the start of `stored` (`available` bytes of
// it may be read) into *out (null: only measures). The text runs to its zero
// byte, whatever the stored length says: that is how every reader finds the
// next string. Returns the stored size (through the zero byte and the pad),
// or 0 when no zero byte follows the length within what is available.
std::size_t readStoredString(std::u16string* out, const unsigned char* stored,
                             std::size_t available, int encoding, int* lossy);

// Bare 8-bit text in an encoding; returns the characters plus 1.
std::size_t encodedToWideString(std::u16string* out, const char* text, std::size_t byteCount,
                                int encoding, int* lossy);

// Every CR LF, lone CR and lone LF becomes CR LF.
std::u16string normalizeLineBreaks(std::u16string_view text);

// A packed list is a u32 count and then red, green, blue and a zero byte per
// colour. Unpacking takes at most 16 colours and never more than `available`
// bytes hold; null when there are none or memory runs out (the caller frees
// the list with freeWithReserve).
ColorList* unpackColorList(const unsigned char* packed, std::size_t available);
// Writes the packed form of `list` into `packed` (null: only measures) and
// returns its size, 4 + 4 × count.
std::size_t packColorList(const ColorList& list, unsigned char* packed);

}  // namespace trellion
