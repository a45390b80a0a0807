// The formatted-text folder's module state, reset in one place.
#pragma once

#include <cstdint>

#include "core/mfs_text_style.h"
#include "core/rect16.h"

namespace trellion {

struct GObj;

// The one label drag there can be: its object and the pointer's offset from
// the label's top-left when it was grabbed.
struct LabelDrag {
    GObj* object = nullptr;
    Point16 grab{};
};

struct MathTextState {
    // The application's default text style, which applyDefaultTextStyle puts
    // over new calculation texts (all zero: none).
    MfsTextStyle applicationTextStyle{};
    // The font id that a font field of 1 stands for (null: 1 itself).
    std::int16_t (*currentFontId)() = nullptr;
    // Lines wrap to their width; a measuring that must see the unwrapped
    // extent turns it off for its duration.
    bool lineWrapping = true;
    LabelDrag labelDrag;
    // The default system beep with which the text editor refuses a command;
    // the shell installs it (null: silent).
    void (*beep)() = nullptr;
};

MathTextState& mathTextState();
void resetMathTextState();

}  // namespace trellion
