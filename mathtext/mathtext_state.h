// The formatted-text folder's module state, reset in one place.
#pragma once

#include <cstdint>

#include "core/mfs_text_style.h"

namespace trellion {

struct MathTextState {
    // The application's default text style, which applyDefaultTextStyle puts
    // over new calculation texts (all zero: none).
    MfsTextStyle applicationTextStyle{};
    // The font id that a font field of 1 stands for (null: 1 itself).
    std::int16_t (*currentFontId)() = nullptr;
    // Lines wrap to their width; a measuring that must see the unwrapped
    // extent turns it off for its duration.
    bool lineWrapping = true;
};

MathTextState& mathTextState();
void resetMathTextState();

}  // namespace trellion
