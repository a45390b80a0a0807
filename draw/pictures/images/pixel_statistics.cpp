/*
 * Finds whether a block of ARGB pixels is close to a single colour, and recolours such a block.
 * findDominantPixel makes two passes: the first picks a reference among the most opaque pixels,
 * the second measures the others against it with pixelColorDistance. Strides are in bytes, so a
 * caller can pass a rectangle inside a wider bitmap.
 */
#include "draw/pictures/images/pixel_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace trellion {

namespace {

int byteAt(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

int alphaOf(std::uint32_t argb) {
    return byteAt(argb, 24);
}

int brightnessOf(std::uint32_t argb) {
    return std::max({byteAt(argb, 16), byteAt(argb, 8), byteAt(argb, 0)});
}

const std::uint32_t* rowAt(const std::uint32_t* pixels, int stride, int row) {
    // The row offset is computed in ptrdiff_t because the product of two ints could overflow.
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                                  static_cast<std::ptrdiff_t>(row) * stride);
}

std::uint32_t* rowAt(std::uint32_t* pixels, int stride, int row) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                            static_cast<std::ptrdiff_t>(row) * stride);
}

}  // namespace

float pixelColorDistance(std::uint32_t a, std::uint32_t b) {
    const auto difference = [&](int shift) {
        return static_cast<float>(std::abs(byteAt(a, shift) - byteAt(b, shift)));
    };
    const float dr = difference(16);
    const float dg = difference(8);
    const float db = difference(0);
    const float spread = std::sqrt(dr * dr + dg * dg + db * db);
    // Low alpha raises the weight and so shrinks the distance. Two opaque pixels differing by (3,
    // 4, 0) have a spread of 5 and a weight of 1 + 1, giving 2.5; with one of them fully
    // transparent the weight is 257 and the result about 0.02.
    const float weight = 256.0f / static_cast<float>(alphaOf(a) + 1) +
                         256.0f / static_cast<float>(alphaOf(b) + 1);
    return spread / weight;
}

bool findDominantPixel(int stride, int rows, const std::uint32_t* pixels, int width,
                       std::uint32_t* colour) {
    if (pixels == nullptr || rows <= 0 || width <= 0) {
        return false;
    }
    std::uint32_t choice = 0;
    int brightest = -1;
    for (int r = 0; r < rows; ++r) {
        const std::uint32_t* row = rowAt(pixels, stride, r);
        for (int c = 0; c < width; ++c) {
            const std::uint32_t p = row[c];
            const int brightness = brightnessOf(p);
            // Higher alpha wins outright, and brightness decides only between equal alphas.
            // Starting from choice 0 and brightest -1, the first pixel is accepted whatever its
            // value.
            if (alphaOf(p) >= alphaOf(choice) &&
                (alphaOf(p) > alphaOf(choice) || brightness > brightest)) {
                choice = p;
                brightest = std::max(brightest, brightness);
            }
        }
    }
    // The choice is still 0 only when every pixel is 0, so a wholly blank image has no dominant
    // colour.
    if (choice == 0) {
        return false;
    }
    for (int r = 0; r < rows; ++r) {
        const std::uint32_t* row = rowAt(pixels, stride, r);
        for (int c = 0; c < width; ++c) {
            if (pixelColorDistance(row[c], choice) > kDominantPixelTolerance) {
                return false;
            }
        }
    }
    if (colour != nullptr) {
        *colour = choice;
    }
    return true;
}

void recolorPixels(int stride, int rows, std::uint32_t* pixels, int width, std::uint32_t colour) {
    if (pixels == nullptr) {
        return;
    }
    const std::uint32_t rgb = colour & 0x00FFFFFFu;
    for (int r = 0; r < rows; ++r) {
        std::uint32_t* row = rowAt(pixels, stride, r);
        for (int c = 0; c < width; ++c) {
            // Only the value 0 is left alone: a pixel with alpha 0 but some colour bits still
            // takes the new colour. The alpha byte of the colour argument is ignored.
            if (row[c] != 0) {
                row[c] = (row[c] & 0xFF000000u) | rgb;
            }
        }
    }
}

}  // namespace trellion
