// The engine's wide texts as Qt strings.
#pragma once

#include <QString>
#include <string_view>

namespace trellion {

inline QString qtText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace trellion
