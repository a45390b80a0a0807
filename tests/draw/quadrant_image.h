// The picture tests' image: 24 × 16 in four quadrants whose colours show
// where a placement puts each part, and the sheet's cell size.
#pragma once

#include <QImage>

namespace trellion::testing {

inline constexpr int kCell = 80;
inline constexpr int kImageWidth = 24;
inline constexpr int kImageHeight = 16;
inline const QRgb kRed = qRgb(255, 0, 0);
inline const QRgb kGreen = qRgb(0, 160, 0);
inline const QRgb kBlue = qRgb(0, 0, 255);
inline const QRgb kWhite = qRgb(255, 255, 255);

// Quadrants of 12 × 8: red, green on top, blue and transparent below.
inline QImage quadrantImage() {
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            const bool right = x >= kImageWidth / 2;
            const bool bottom = y >= kImageHeight / 2;
            image.setPixel(x, y, bottom ? (right ? 0 : kBlue) : (right ? kGreen : kRed));
        }
    }
    return image;
}

}  // namespace trellion::testing
