// Cut, Copy and Paste of objects and text (handlers 53, 54 and 55), and the
// rectangle a paste may land in.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

// Paste's argument: bit 0 replaces the one selected picture's image; bit 28
// (outside the Shift-held menu mode) applies the transparent colour key.
inline constexpr std::int32_t kPasteReplacesPicture = 1;
inline constexpr std::int32_t kPasteKeyColourBit = 1 << 28;

// Copies the selection (or the text edit's selection) to the clipboard; a
// cut deletes it once the clipboard has taken it. 0, or the code shown.
std::int32_t copyOrCut(bool cut);
std::int32_t cutCommand(std::int32_t argument);
std::int32_t copyCommand(std::int32_t argument);
std::int32_t pasteCommand(std::int32_t argument);

// The visible part of the sketch grown by 10 on every side, clipped to the
// sketch's extent.
Rect16 pasteTargetRect();

// Where the last copied objects were, relative to the sketch's scroll
// origin; none for text and lone pictures.
struct PasteAnchor {
    bool set = false;
    std::int16_t x = 0x7FFF;
    std::int16_t y = 0x7FFF;
};
const PasteAnchor& pasteAnchor();

}  // namespace trellion
