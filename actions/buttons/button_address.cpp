#include "actions/buttons/button_address.h"

#include <cstring>

#include "core/memory_reserve.h"

namespace trellion {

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
        freeWithReserve(*address);
        *address = nullptr;
    }
}

namespace {

bool startsWithScheme(std::u16string_view address, std::u16string_view scheme) {
    if (address.size() <= scheme.size() || address[scheme.size()] != u':') {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char16_t c = address[i];
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
        if (c != scheme[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isOpenableAddress(std::u16string_view address) {
    return startsWithScheme(address, u"http") || startsWithScheme(address, u"https") ||
           startsWithScheme(address, u"mailto");
}

}  // namespace trellion
