// Filling one triangle with colours shaded between its corners, the way the
// software back buffer draws the strips of a picture mesh.
//
// Pixel centres lie at (x + 0.5, y + 0.5). A pixel is filled when its centre
// lies inside the triangle, or exactly on an edge that is a top edge
// (horizontal, the inside below it) or a left edge (the inside to its
// right); so two triangles that share an edge fill each pixel on it once,
// and a strip never blends a pixel twice. Either winding fills.
//
// Each channel is interpolated linearly over the triangle from its corners'
// straight colours; the result is composed over the target with the weights
// one and one minus source alpha.
#pragma once

#include <cstdint>

namespace trellion {

// A corner: its position in target pixels and its colour as a 32-bit ARGB
// value (alpha in the high byte, not premultiplied).
struct RasterVertex {
    float x = 0;
    float y = 0;
    std::uint32_t argb = 0;
};

// Rows of 32-bit ARGB pixels; only the pixels left of clipRight and above
// clipBottom (both at most the size) are touched.
struct RasterTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
    int clipRight = 0;
    int clipBottom = 0;
};

void rasterizeTriangle(const RasterTarget& target, const RasterVertex& a, const RasterVertex& b,
                       const RasterVertex& c);

}  // namespace trellion
