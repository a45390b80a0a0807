// A link button's address: an owned, zero-terminated copy.
#pragma once

#include <string_view>

namespace trellion {

// False when memory runs out (*out is then null).
bool copyButtonAddress(std::u16string_view address, char16_t** out);
void freeButtonAddress(char16_t** address);

// Whether a document may open the address: only web and mail links, so a
// document can never start a program or open a local file.
bool isOpenableAddress(std::u16string_view address);

}  // namespace trellion
