// A link button's address: an owned, zero-terminated copy.
#pragma once

#include <string_view>

namespace trellion {

// False when memory runs out (*out is then null).
bool copyButtonAddress(std::u16string_view address, char16_t** out);
void freeButtonAddress(char16_t** address);

}  // namespace trellion
