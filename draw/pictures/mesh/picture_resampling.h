// Reading a picture's colour at fractional pixel coordinates, as the mesh of
// a transformed picture samples it: two taps on the diagonal (row A at
// column A, row B at column B), each weighted by its 256ths and its alpha,
// so that transparent pixels give no colour to their neighbours.
#pragma once

#include <QImage>

#include <cstdint>

namespace trellion {

// The pixels of an image held as 32-bit ARGB for reading (a shallow copy
// when the image is in that format already).
struct LockedPicturePixels {
    explicit LockedPicturePixels(const QImage& image);
    bool valid() const { return !pixels.isNull(); }
    QImage pixels;
};

struct PictureRowPair {
    const LockedPicturePixels* lock = nullptr;
    int weightA = 256;  // 0..256
    int weightB = 0;
    const std::uint32_t* rowA = nullptr;
    const std::uint32_t* rowB = nullptr;
};

// The rows about y (0 <= y < height); false for an empty lock.
bool preparePictureRows(const LockedPicturePixels& lock, double y, PictureRowPair* rows);

// The ARGB colour at x (0 <= x < width) between the prepared rows; where
// both taps are transparent, the current sketch's background colour (white
// without a sketch) at alpha 0.
std::uint32_t samplePicturePixel(const PictureRowPair& rows, double x);

}  // namespace trellion
