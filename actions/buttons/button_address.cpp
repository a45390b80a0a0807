/*
 * Copies a link address into an owned, zero-terminated buffer and releases it again.
 */
#include "actions/buttons/button_address.h"

#include <cstring>

#include "core/memory/memory_reserve.h"

namespace trellion {

// An address already held in *out is overwritten, not freed.
bool copyButtonAddress(std::u16string_view address, char16_t** out) {
    *out = static_cast<char16_t*>(
        allocFromOutsideData((address.size() + 1) * sizeof(char16_t)));
    if (*out == nullptr) {
        return false;
    }
    std::memcpy(*out, address.data(), address.size() * sizeof(char16_t));
    (*out)[address.size()] = 0;
    return true;
}

void freeButtonAddress(char16_t** address) {
    if (*address != nullptr) {
        // Clearing the pointer makes a second call do nothing.
        freeWithReserve(*address);
        *address = nullptr;
    }
}

}  // namespace trellion
