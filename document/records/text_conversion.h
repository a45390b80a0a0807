// Whole-text conversions between the 8-bit encodings documents store and
// UTF-16 (encoding 8), for readers that hold 8-bit text in allocated blocks.
#pragma once

#include <cstddef>

namespace trellion {

// Converts `count` units of `source` (bytes of 8-bit text, code units of
// UTF-16) from `sourceEncoding` to `destinationEncoding`: to UTF-16 from an
// 8-bit encoding or from UTF-16 (a copy), from UTF-16 to an 8-bit encoding,
// and between two 8-bit encodings through UTF-16. Writes into `destination`,
// which holds `capacity` units of the destination encoding (null: only
// measures), and returns the units produced; 0 when the destination is too
// small. Characters without a form in the destination set *lossy.
std::size_t convertTextCodePage(void* destination, std::size_t capacity, int* lossy,
                                int destinationEncoding, const void* source, int sourceEncoding,
                                std::size_t count);

// Replaces the allocated 8-bit text *text (`byteCount` bytes in `encoding`)
// by an allocated UTF-16 text (freed with freeWithReserve), terminated when
// asked, and sets *characterCount to its length without the terminator. In
// encoding 8 the bytes already are UTF-16 (an odd last byte is dropped).
// When memory runs out the text stays as it was, *characterCount is the byte
// count and the result is 0; otherwise 1.
int convertTextToUtf16(int encoding, std::size_t byteCount, void** text, bool terminate,
                       std::size_t* characterCount, int* lossy);

}  // namespace trellion
