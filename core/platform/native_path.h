// Paths are UTF-16 in the engine and bytes for the operating system, which
// are UTF-8 text in the common case. A name the system holds in other bytes
// (an old archive's Latin-1 name, say) still has to open and save under the
// same name, so each byte that is no part of a UTF-8 sequence travels as the
// lone surrogate U+DC80 to U+DCFF and turns back into that byte on the way
// out. No text holds a lone surrogate, so no real name is mistaken for one.
#pragma once

#include <string>
#include <string_view>

namespace trellion {

// The system's bytes for the path; false when it holds a zero or a lone
// surrogate that stands for no byte.
bool toNativePath(std::u16string_view path, std::string* out);

// A path the operating system gave us, as UTF-16, its stray bytes kept as
// above; every path converts.
bool fromNativePath(std::string_view path, std::u16string* out);

// The path as it is shown to the user: each stray byte (and any other lone
// surrogate) becomes the replacement character U+FFFD.
std::u16string shownPath(std::u16string_view path);

}  // namespace trellion
