#include "draw/shapes/box_kinds/object_fading.h"

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

FadeLevelScope::FadeLevelScope(std::uint8_t drawFlags) : saved_(drawingState().fadeLevel) {
    if ((drawFlags & kDrawProvisional) != 0) {
        drawingState().fadeLevel = kFadedObjectLevel;
    }
}

FadeLevelScope::~FadeLevelScope() {
    drawingState().fadeLevel = saved_;
}

ColorRef fadeColorTowardBackground(const DrawPort* port, ColorRef rgb) {
    const int level = drawingState().fadeLevel;
    if (level == 0) {
        return rgb;
    }
    ColorRef faded = rgb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int background = static_cast<int>((port->backgroundColor >> shift) & 0xFF);
        const int byte = static_cast<int>((rgb >> shift) & 0xFF);
        const int mixed = (level * background + (20 - level) * byte) / 20;
        faded |= static_cast<ColorRef>(mixed & 0xFF) << shift;
    }
    return faded;
}

}  // namespace trellion
