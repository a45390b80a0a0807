// Routines on the engine's wide text: UTF-16 code units terminated by 0.
// Lengths and capacities count code units; capacities include the terminator.
// Case and character classes follow the "C" rules below 128; every unit from
// 128 up is neither letter nor space and is its own upper and lower case.
//
// 8-bit text given to these routines must be ASCII: each byte is widened as a
// signed value (0x80 to 0xFF would become U+FF80 to U+FFFF), so other text goes
// through the code-page conversions of text_encoding.h. Debug builds assert it.
//
// Prefer the bounded forms: wideCopy, wideAppend and wideCopyReturnEnd trust
// the destination to hold the text, and wideCopyN may leave no terminator.
#pragma once

#include <cstddef>

namespace trellion {

std::size_t wideLength(const char16_t* text);

// Null when absent; an empty sought text is found at the start.
const char16_t* wideFindText(const char16_t* text, const char16_t* sought);
const char16_t* wideFindChar(const char16_t* text, char16_t unit);
// Searches n units; needs no terminator.
const char16_t* wideFindCharN(const char16_t* units, char16_t unit, std::size_t n);

void wideAppend(char16_t* destination, const char16_t* text);
void wideCopy(char16_t* destination, const char16_t* text);
// Copies at most n units, stopping after the terminator; adds no terminator
// when the limit is reached. Returns the source position after the last unit
// copied.
const char16_t* wideCopyN(const char16_t* text, char16_t* destination, std::size_t n);
// wideCopyN, then a terminator at destination[n - 1] (nothing when n is 0).
const char16_t* wideCopyTerminated(const char16_t* text, std::size_t n, char16_t* destination);
// Copies at most n - 1 units and always terminates (writes nothing when n is
// 0). Returns the position of the terminator.
char16_t* wideCopyBounded(char16_t* destination, std::size_t n, const char16_t* text);
// Appends so that the whole stays within n units, terminator included.
void wideAppendBounded(char16_t* destination, std::size_t n, const char16_t* text);
inline constexpr std::size_t kWideAppendNarrowUnits = 256;
// Appends ASCII bytes, widened, to a destination of 256 units.
void wideAppendNarrow256(char16_t* destination, const char* text);
// Widens at most n - 1 bytes and terminates (nothing when n is 0).
void narrowToWideBounded(char16_t* destination, const char* text, std::size_t n);
// Widens the whole text with its terminator when it fits, else n - 1 bytes and
// a terminator. With n 0 writes nothing and returns the capacity needed
// (length + 1); otherwise returns 0.
std::size_t narrowToWide(char16_t* destination, const char* text, std::size_t n);

inline constexpr std::size_t kWideToAsciiHeldBytes = 256;
// 0 when any unit is 128 or more. With no holder, 1 (a test only). Otherwise
// copies the low bytes: into a new block (allocWithReserve, the caller frees)
// when *holder is null, else into the held buffer of 256 bytes, cut to 255
// characters and a terminator; returns 1 (0 when the block cannot be had).
int wideToAscii(char** holder, const char16_t* text);

// A heap copy (allocWithReserve, release with freeWithReserve), or null.
char16_t* wideDuplicate(const char16_t* text);

// 0 when equal, else -1 or 1 by the first differing unit compared unsigned.
int wideCompare(const char16_t* a, const char16_t* b);
int wideCompareN(const char16_t* a, const char16_t* b, std::size_t n);
// ASCII letters folded to lower case.
int wideCompareNoCase(const char16_t* a, const char16_t* b);
int wideCompareNoCaseN(const char16_t* a, const char16_t* b, std::size_t n);
// 8-bit (ASCII) text against wide text.
int wideCompareNarrow(const char* a, const char16_t* b);
int wideCompareNarrowNoCase(const char* a, const char16_t* b);
int wideCompareNarrowNoCaseN(const char* a, const char16_t* b, std::size_t n);

// Cuts the text at its first CR or LF: 1 when it cut, 0 when there was none.
int wideCutAtLineEnd(char16_t* text);
// Removes leading and trailing white space in place: 1 when anything changed.
int wideTrim(char16_t* text);
// 1 when every unit is a space (U+0020), also for the empty text.
int wideIsBlank(const char16_t* text);
int wideIsAscii(char16_t unit);
int wideIsAlpha(char16_t unit);
int wideIsSpace(char16_t unit);
char16_t wideToLower(char16_t unit);
char16_t wideToUpper(char16_t unit);
// Copies the text with its terminator (the areas may overlap); returns the
// source position after the terminator.
const char16_t* wideCopyReturnEnd(const char16_t* text, char16_t* destination);

}  // namespace trellion
