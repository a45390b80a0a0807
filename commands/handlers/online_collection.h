// Opening a document of an online collection by its code: the lesson
// collection's room codes (row 17) and the sharing service's keys (row 18).
#pragma once

#include <string>
#include <string_view>

#include "core/result_codes.h"

namespace trellion {

inline constexpr int kRoomcodeRow = 17;
inline constexpr int kBazaarKeyRow = 18;
// The longest code each service takes.
inline constexpr int kRoomcodeLimit = 255;
inline constexpr int kBazaarKeyLimit = 128;

// The code in UTF-8 with every byte outside A-Z, a-z, 0-9, "-", "_", "."
// and "~" written as "%" and two upper-case hexadecimal digits. A lone
// surrogate becomes U+FFFD.
std::u16string percentEncodeCode(std::u16string_view code);

// The template with the percent-encoded code in place of its "^A" (empty
// when the template has none). Both services get the code encoded, so no
// code can reach another path or a query.
std::u16string collectionLocation(std::u16string_view locationTemplate, std::u16string_view code);

// Whether row 17's or row 18's service has a location template.
bool onlineCollectionAvailable(std::int32_t argument);

}  // namespace trellion
