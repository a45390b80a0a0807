// How an action button looks: a grey face with a bevel, a strip in the
// button's colour on its left, an outline with a separator, the label, and
// the frame of a highlighted or selected button. Every size comes from the
// display metrics, so a printed button keeps its proportions.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct DrawPort;
struct GObj;

// The display metrics the face is built from, in pixels.
struct ButtonFaceMetrics {
    int bevel;      // W
    int frameLine;  // F
    int strip;      // S
    int labelLeft;  // Lx
    int labelDown;  // Ly
    int labelTop;   // T0
};
ButtonFaceMetrics buttonFaceMetrics();

// Draws the button at `box` (its bounds as the pass maps them) with the
// given drawing flags (the selection slot adds the selected bit). Held down,
// the face is darker, the bevel sunken and the label moved by the bevel
// width.
void drawButtonFace(DrawPort* port, GObj* button, const Rect16& box, std::uint8_t drawFlags,
                    bool heldDown);

}  // namespace trellion
