// The compact text style of documents: style bits (1 bold, 2 italic,
// 4 underline) and a size; the font is stored apart, by name.
#pragma once

#include <cstdint>

#include "core/styles/mfs_text_style.h"

namespace trellion {

struct StoredTextStyle {
    std::uint16_t bits = 0;
    std::uint16_t size = 0;
};

inline constexpr std::uint16_t kStoredBold = 1;
inline constexpr std::uint16_t kStoredItalic = 2;
inline constexpr std::uint16_t kStoredUnderline = 4;

// Keeps the style's font; plain black text of the stored size and faces.
void expandStoredTextStyle(MfsTextStyle* style, StoredTextStyle stored);
void packStoredTextStyle(StoredTextStyle* stored, const MfsTextStyle& style);

}  // namespace trellion
