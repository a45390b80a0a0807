#include "draw/backbuffer/triangle_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace trellion {

namespace {

// Positions are snapped to 1/256 of a pixel, so that the edge tests are exact
// integer arithmetic and shared edges give the same answer on both sides.
constexpr int kSubpixelBits = 8;
constexpr double kSubpixel = 1 << kSubpixelBits;
constexpr std::int64_t kHalfPixel = std::int64_t{1} << (kSubpixelBits - 1);
// Coordinates beyond this many pixels are not drawn; it keeps the products of
// the edge tests within 64 bits.
constexpr double kCoordinateLimit = 1 << 20;

struct FixedPoint {
    std::int64_t x, y;
};

// llround, halves away from zero, for the drawable range (|v| < 2^28 here),
// without the library call a corner.
std::int64_t roundToSubpixel(double v) {
    std::int64_t whole = static_cast<std::int64_t>(v);
    const double rest = v - static_cast<double>(whole);
    if (rest >= 0.5) {
        ++whole;
    } else if (rest <= -0.5) {
        --whole;
    }
    return whole;
}

FixedPoint snap(const RasterVertex& v) {
    return {roundToSubpixel(v.x * kSubpixel), roundToSubpixel(v.y * kSubpixel)};
}

// The edge from a to b: positive on the inside of a triangle whose corners
// run clockwise on the screen (y down).
struct Edge {
    std::int64_t stepX;  // change of the value per pixel to the right
    std::int64_t bias;   // 0 on a top or left edge, −1 elsewhere: a centre on the edge is out
    std::int64_t at(std::int64_t px, std::int64_t py, FixedPoint a, FixedPoint b) const {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    }
};

Edge edgeOf(FixedPoint a, FixedPoint b) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const bool topOrLeft = (dy == 0 && dx > 0) || dy < 0;
    return {-dy * (std::int64_t{1} << kSubpixelBits), topOrLeft ? 0 : -1};
}

// One channel as a plane over the target: value = dx·x + dy·y + c.
struct Plane {
    double dx, dy, c;
};

// The planes of the four channels (alpha, red, green, blue); the corners'
// geometry is worked out once for all four.
void planesOf(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, Plane planes[4]) {
    const double x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    const double det = x1 * y2 - x2 * y1;
    for (int k = 0; k < 4; ++k) {
        const int shift = 24 - 8 * k;
        const auto channel = [shift](const RasterVertex& v) {
            return static_cast<double>((v.argb >> shift) & 0xFFu);
        };
        const double v1 = channel(b) - channel(a), v2 = channel(c) - channel(a);
        const double dx = (v1 * y2 - v2 * y1) / det;
        const double dy = (x1 * v2 - x2 * v1) / det;
        planes[k] = {dx, dy, channel(a) - dx * a.x - dy * a.y};
    }
}

int toByte(float value) {
    return std::clamp(static_cast<int>(value + 0.5f), 0, 255);
}

std::uint32_t over(std::uint32_t destination, int r, int g, int b, int a) {
    if (a == 255) {
        return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
               (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
    }
    const int keep = 255 - a;
    const auto mix = [keep](int source, std::uint32_t dest) {
        return std::min(255, source + static_cast<int>((dest & 0xFFu) * keep + 127) / 255);
    };
    return (static_cast<std::uint32_t>(mix(a, destination >> 24)) << 24) |
           (static_cast<std::uint32_t>(mix(r, destination >> 16)) << 16) |
           (static_cast<std::uint32_t>(mix(g, destination >> 8)) << 8) |
           static_cast<std::uint32_t>(mix(b, destination));
}

bool drawable(const RasterVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::abs(v.x) < kCoordinateLimit &&
           std::abs(v.y) < kCoordinateLimit;
}

}  // namespace

void rasterizeTriangle(const RasterTarget& target, const RasterVertex& a, const RasterVertex& b,
                       const RasterVertex& c) {
    if (target.pixels == nullptr || !drawable(a) || !drawable(b) || !drawable(c)) {
        return;
    }
    FixedPoint p0 = snap(a), p1 = snap(b), p2 = snap(c);
    const RasterVertex* v0 = &a;
    const RasterVertex* v1 = &b;
    const RasterVertex* v2 = &c;
    std::int64_t area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        std::swap(p1, p2);
        std::swap(v1, v2);
    }
    const Edge e0 = edgeOf(p1, p2), e1 = edgeOf(p2, p0), e2 = edgeOf(p0, p1);

    const int clipRight = std::min(target.clipRight, target.width);
    const int clipBottom = std::min(target.clipBottom, target.height);
    const auto pixelFloor = [](std::int64_t v) {
        return static_cast<int>((v - kHalfPixel) >> kSubpixelBits);
    };
    const int left = std::max(0, pixelFloor(std::min({p0.x, p1.x, p2.x})));
    const int top = std::max(0, pixelFloor(std::min({p0.y, p1.y, p2.y})));
    const int right = std::min(clipRight - 1, pixelFloor(std::max({p0.x, p1.x, p2.x})) + 1);
    const int bottom = std::min(clipBottom - 1, pixelFloor(std::max({p0.y, p1.y, p2.y})) + 1);
    if (left > right || top > bottom) {
        return;
    }

    Plane planes[4];
    planesOf(*v0, *v1, *v2, planes);
    const std::int64_t startX = (std::int64_t{left} << kSubpixelBits) + kHalfPixel;
    auto* row = reinterpret_cast<unsigned char*>(target.pixels) +
                static_cast<std::ptrdiff_t>(top) * target.pitchBytes;
    // Each edge's value at the row's first pixel, stepped a row at a time.
    const std::int64_t startY = (std::int64_t{top} << kSubpixelBits) + kHalfPixel;
    std::int64_t row0 = e0.at(startX, startY, p1, p2) + e0.bias;
    std::int64_t row1 = e1.at(startX, startY, p2, p0) + e1.bias;
    std::int64_t row2 = e2.at(startX, startY, p0, p1) + e2.bias;
    const std::int64_t down0 = (p2.x - p1.x) << kSubpixelBits;
    const std::int64_t down1 = (p0.x - p2.x) << kSubpixelBits;
    const std::int64_t down2 = (p1.x - p0.x) << kSubpixelBits;
    for (int y = top; y <= bottom;
         ++y, row += target.pitchBytes, row0 += down0, row1 += down1, row2 += down2) {
        std::int64_t w0 = row0;
        std::int64_t w1 = row1;
        std::int64_t w2 = row2;
        auto* pixels = reinterpret_cast<std::uint32_t*>(row);
        const float cy = static_cast<float>(y) + 0.5f;
        bool entered = false;
        for (int x = left; x <= right; ++x, w0 += e0.stepX, w1 += e1.stepX, w2 += e2.stepX) {
            if ((w0 | w1 | w2) < 0) {
                if (entered) {
                    break;  // a triangle meets each row in one span
                }
                continue;
            }
            entered = true;
            const float cx = static_cast<float>(x) + 0.5f;
            int channel[4];
            for (int k = 0; k < 4; ++k) {
                channel[k] =
                    toByte(static_cast<float>(planes[k].dx * cx + planes[k].dy * cy + planes[k].c));
            }
            pixels[x] = over(pixels[x], channel[1], channel[2], channel[3], channel[0]);
        }
    }
}

}  // namespace trellion
