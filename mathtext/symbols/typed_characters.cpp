#include "mathtext/symbols/typed_characters.h"

#include <string_view>

#include "core/text/string_groups.h"

namespace trellion {

namespace {
constexpr int kValueSymbolGroup = 3;
constexpr int kValueSymbolItem = 55;
}  // namespace

bool translateTypedChar(char16_t* character) {
    // Pairs of (typed, replacement); the resources live for the process.
    static const std::u16string_view pairs = groupStringView(kValueSymbolGroup, kValueSymbolItem);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == *character) {
            *character = pairs[i + 1];
            return true;
        }
    }
    return false;
}

}  // namespace trellion
