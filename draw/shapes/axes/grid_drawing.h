// The grids of coordinate systems, drawn on the current port in the current
// drawing state's colour and opacity: square grids as lines or dots at the
// nodes, polar grids as circles with twelve rays or as dots every 15°.
// Pen widths and dot radii come from the style metrics, so printing scales
// them; every position is rounded to whole pixels and held to ±30000.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

// The visible rectangle in grid spacings from the origin, y counted upward:
// `top` is the largest index, `bottom` the smallest.
struct GridIndexRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct GridDrawing {
    GridIndexRect index;
    double xSpacing = 0;
    double ySpacing = 0;
    bool lined = true;
    bool dotted = false;
    std::int32_t pointSize = 1;
    bool highlighted = false;
    double originX = 0;
    double originY = 0;
    Rect16 clip;
};

// The frame in grid spacings, each edge rounded half up and held to ±30000.
GridIndexRect gridIndexRect(const Rect16& frame, double originX, double originY, double xSpacing,
                            double ySpacing);

void drawSquareGrid(const GridDrawing& grid);
void drawPolarGrid(const GridDrawing& grid);

}  // namespace trellion
