// Paths are UTF-16 in the engine and UTF-8 for the operating system.
#pragma once

#include <string>
#include <string_view>

namespace trellion {

// False when the path is not valid UTF-16 (a lone surrogate) or holds a zero.
bool toNativePath(std::u16string_view path, std::string* out);

// A path the operating system gave us, as UTF-16; false when it is not valid UTF-8.
bool fromNativePath(std::string_view path, std::u16string* out);

}  // namespace trellion
