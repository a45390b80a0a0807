/*
 * Blends two diagonally neighbouring pixels into one colour at fractional coordinates.
 * preparePictureRows settles the rows and weights for one y, after which samplePicturePixel can be
 * called for many x. The prepared pair points into the lock's pixels, so the lock must stay alive
 * and unchanged while it is used.
 */
#include "draw/pictures/mesh/picture_resampling.h"

#include <cmath>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/view_services.h"

namespace trellion {

namespace {

// Coordinates outside the image are held to its edge pixels rather than
// read past them.
int clampedIndex(double v, int size) {
    // The negated comparison also sends NaN to 0, which must not reach the cast below.
    if (!(v > 0.0)) {
        return 0;
    }
    return v >= size - 1 ? size - 1 : static_cast<int>(v);
}

// 256ths of the lower neighbour: trunc((1 − frac) × 256).
int lowerWeight(double v) {
    // 2.25 gives 192, and a whole number gives 256, leaving the upper neighbour nothing.
    return static_cast<int>((1.0 - (v - std::floor(v))) * 256.0);
}

std::uint32_t backgroundRgb() {
    SketchServices* sketches = sketchServices();
    Sketch* sketch = sketches != nullptr ? sketches->currentSketch() : nullptr;
    const ColorRef background = sketch != nullptr ? sketches->backgroundColor(sketch) : 0xFFFFFF;
    return opaqueArgb(background) & 0x00FFFFFFu;
}

}  // namespace

LockedPicturePixels::LockedPicturePixels(const QImage& image)
    : pixels(image.format() == QImage::Format_ARGB32
                 ? image
                 : image.convertToFormat(QImage::Format_ARGB32)) {}

bool preparePictureRows(const LockedPicturePixels& lock, double y, PictureRowPair* rows) {
    const int n = lock.pixels.height();
    if (!lock.valid() || n <= 0 || lock.pixels.width() <= 0) {
        return false;
    }
    const int rowA = clampedIndex(y, n);
    const int rowB = rowA + 1 < n ? rowA + 1 : rowA;
    rows->lock = &lock;
    rows->rowA = reinterpret_cast<const std::uint32_t*>(lock.pixels.constScanLine(rowA));
    rows->rowB = reinterpret_cast<const std::uint32_t*>(lock.pixels.constScanLine(rowB));
    rows->weightA = lowerWeight(y);
    rows->weightB = 256 - rows->weightA;
    return true;
}

std::uint32_t samplePicturePixel(const PictureRowPair& rows, double x) {
    const int w = rows.lock->pixels.width();
    const int columnA = clampedIndex(x, w);
    const int columnB = columnA + 1 < w ? columnA + 1 : columnA;
    const int xWeight = lowerWeight(x);
    const std::uint32_t p = rows.rowA[columnA];
    const std::uint32_t q = rows.rowB[columnB];
    // The two position weights add up to 512 before alpha is applied, hence the division by 512
    // below. With xWeight 192 and weightA 128 they are 320 and 192; if p is opaque and q
    // transparent, total is 81600, alpha 159, and the colour is p's own.
    const int weightP = (xWeight + rows.weightA) * static_cast<int>(p >> 24);
    const int weightQ = ((256 - xWeight) + rows.weightB) * static_cast<int>(q >> 24);
    const int total = weightP + weightQ;
    const auto alpha = static_cast<std::uint32_t>(total / 512) << 24;
    if (total == 0) {
        return alpha | backgroundRgb();
    }
    std::uint32_t rgb = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int channelP = static_cast<int>((p >> shift) & 0xFF);
        const int channelQ = static_cast<int>((q >> shift) & 0xFF);
        rgb |= static_cast<std::uint32_t>((weightQ * channelQ + weightP * channelP) / total) << shift;
    }
    return alpha | rgb;
}

}  // namespace trellion
