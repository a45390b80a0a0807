// The swatch of a colour menu item: the colour between a 12-pixel left
// margin and a 4-pixel right one, outlined in black (3 pixels wide when
// highlighted); a greyed item mixes its colour two thirds toward light grey
// and outlines it in light grey.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <cstdint>

namespace trellion {

inline constexpr int kSwatchWidth = 40;
inline constexpr int kSwatchHeight = 16;

// At `ratio` device pixels a pixel, with that pixel ratio.
QPixmap colorSwatch(std::uint32_t colorRef, bool enabled, bool highlighted, double ratio = 1.0);
// Normal, disabled and active (highlighted) forms, each at 1 and at the
// ratio of every screen, so that no screen shows a swatch scaled.
QIcon colorSwatchIcon(std::uint32_t colorRef);

}  // namespace trellion
