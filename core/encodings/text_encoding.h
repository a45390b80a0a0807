// Text encodings: the number a document stores to name the 8-bit code page of
// its text, the module-wide default encoding, and the conversions between
// wide text and 8-bit text in any of them.
#pragma once

#include <cstdint>
#include <span>

namespace trellion {

struct TextEncodingRow {
    std::uint32_t codePage;  // 0 for none
    std::uint32_t offered;   // 1 when listed for the user to choose
};

inline constexpr int kTextEncodingCount = 135;
inline constexpr int kUtf8TextEncoding = 9;
// Not a code page: the text is UTF-16 itself.
inline constexpr int kUtf16TextEncoding = 8;
inline constexpr int kFallbackTextEncoding = 3;  // code page 1252

std::span<const TextEncodingRow, kTextEncodingCount> textEncodingTable();

// This system has no ANSI code page of its own; text that documents from other
// systems store as "the system's" code page is taken as Windows Western.
inline constexpr std::uint32_t kSystemAnsiCodePage = 1252;

// The first encoding whose code page is the system's ANSI code page, else 3.
int currentTextLanguageIndex();

// The module-wide default encoding, set by engine start-up.
int defaultTextEncoding();
void setDefaultTextEncoding(int encoding);

// The code page an encoding converts with: encoding 0, one above 134 and one
// whose row has no code page use the default encoding's, or the system's ANSI
// code page when the default's row has none either.
std::uint32_t textEncodingCodePage(int encoding);

// Whether the encoding's own row names a code page this machine converts.
bool textEncodingConvertible(int encoding);

// 1 for the code pages that refuse conversion flags, else 0.
int codePageTakesNoFlags(std::uint32_t codePage);

// Converts `byteCount` bytes in `codePage` to wide text; returns the number of
// code units (0 for a byte count of 0). With no destination it only measures;
// a destination with too little capacity gets nothing and the result is 0.
// With a lossy flag that is not already 1 the conversion first runs strict
// and, when the input has no Unicode translation, sets the flag and runs again
// replacing what cannot be read. A code page this machine cannot convert
// converts nothing: the result is 0 and the lossy flag is set.
int multiByteToWide(char16_t* destination, int byteCount, std::uint32_t codePage, const char* bytes,
                    int capacity, int* lossy);

// Converts 8-bit text in an encoding. No destination pointer: returns the
// measure. *destination null: allocates the measured units (release with
// freeWithReserve) and stores the block only when something was converted.
// Otherwise converts into *destination with `capacity` units (0: unbounded).
// Returns the code units made, 0 when memory runs out. The lossy flag starts
// at 0.
int encodedTextToWide(int encoding, int capacity, const char* bytes, int byteCount,
                      char16_t** destination, int* lossy);

// The reverse, returning bytes, in the same measuring and allocating pattern.
// Where the code page takes flags, characters without a form in it become
// '?' (never a best-fit look-alike) and the used-default flag says so. A code
// page this machine cannot convert gives 0 and sets the flag.
int wideToEncodedText(int encoding, const char16_t* text, int unitCount, char** destination,
                      int capacity, int* usedDefault);

}  // namespace trellion
