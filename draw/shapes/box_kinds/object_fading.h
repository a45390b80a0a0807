// Faded objects: while a box-shaped kind (texts, buttons, tables) draws an
// object whose drawing flags carry the provisional bit, the fade level is
// 15 of 20, and colours that cannot take an alpha are moved toward the
// port's background by that much instead.
#pragma once

#include <cstdint>

#include "draw/port/draw_port.h"

namespace trellion {

inline constexpr int kFadedObjectLevel = 15;

// Sets the fade level for a faded object's draw and puts the old one back.
class FadeLevelScope {
  public:
    explicit FadeLevelScope(std::uint8_t drawFlags);
    ~FadeLevelScope();
    FadeLevelScope(const FadeLevelScope&) = delete;
    FadeLevelScope& operator=(const FadeLevelScope&) = delete;

  private:
    int saved_;
};

// Each of the three colour bytes becomes (level x background + (20 - level)
// x byte) / 20 at the present fade level; unchanged at level 0.
ColorRef fadeColorTowardBackground(const DrawPort* port, ColorRef rgb);

}  // namespace trellion
