// Small text services the engine's text code shares: expansion of "^"
// markers in resource texts through a callback, bounded appending into fixed
// buffers, message boxes shown later from the deferred-callback queue, and
// the pointer hints of the status bar.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

// Asked first for the length of a marker's text (length 0, null
// destination), then, when it fits, to write exactly that many units.
// `variant` is the letter after the noun separator minus 'a', else 0.
using CaretMarkerCallback = std::size_t (*)(char16_t marker, int variant, void* user,
                                            std::size_t length, char16_t* destination);

// Copies the source (sourceLength units) into the destination, replacing
// each "^" and its marker letter (and an optional "|" and variant letter) by
// the callback's text, and answers the length of the expansion; no
// terminator is written. With a null destination only the length is counted.
// A marker text that does not fit is cut at the capacity (truncate), which
// ends the expansion, or replaced by the ellipsis when that fits. An
// expansion ended by the capacity finishes with the ellipsis. A final "^"
// with no letter after it is copied as it is.
std::size_t expandCaretsByCallback(std::size_t capacity, CaretMarkerCallback callback,
                                   const char16_t* source, std::size_t sourceLength, bool truncate,
                                   char16_t* destination, void* user);

// Appends up to n units of the source (all of it for n 0) at the
// destination's terminator, never past capacity - 1 units, and terminates;
// answers the units appended.
std::size_t appendWideText(std::size_t n, char16_t* destination, std::size_t capacity,
                           const char16_t* source);

// Queues a message box (caption cut to 255 units, text to 1023) that the
// next idle pass shows through the alert presenter; shut-down drops it
// unshown. Lost when memory runs out.
void postDeferredMessage(const char16_t* caption, const char16_t* text);

// Makes pointer hint n (string group 16) the status-bar prompt; nothing when
// that hint is already showing.
void showStatusHint(int item);
// Takes pointer hint n off the status bar when it is the prompt shown.
void clearStatusHint(int item);

// Removes ASCII white space (blanks, tabs, line ends) from both ends of the
// terminated text in place; answers the text.
char16_t* trimWideWhitespace(char16_t* text);
// Replaces \a \b \f \n \r \t \v in place by their control characters and
// any other escaped character by itself. A backslash right before the
// terminator stays as it is.
void decodeBackslashEscapes(char16_t* text);

}  // namespace trellion
