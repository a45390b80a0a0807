// Rows laid over others by hand give exactly the pixels of the painter's own
// one-to-one image drawing, on every width and start (so that the wide and
// the narrow steps and the leftover pixels are all met), and the clearing
// variant leaves its source clear.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <vector>

#include "draw/port/anti_aliased/premultiplied_blend.h"

namespace trellion {
namespace {

constexpr int kWidth = 53;

// Premultiplied pixels of every kind a picture holds: clear, opaque, and
// translucent of every level, in runs and alone.
QImage sourceImage() {
    QImage image(kWidth, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int kind = (x / (y + 1) + y) % 4;
            const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : (x * 37 + y * 11) % 256;
            row[x] = qPremultiply(qRgba((x * 13) % 256, (y * 71) % 256, (x * y) % 256, alpha));
        }
    }
    return image;
}

QImage targetImage() {
    QImage image(kWidth, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int alpha = (x + y) % 3 == 0 ? 255 : (x * 7 + y * 3) % 256;
            image.setPixelColor(x, y, QColor((x * 29) % 256, (y * 5) % 256, 200, alpha));
        }
    }
    return image;
}

TEST(PremultipliedBlend, GivesThePixelsOfThePaintersImageDrawing) {
    const QImage source = sourceImage();
    for (int start = 0; start < 9; ++start) {
        for (int width = 1; start + width <= kWidth; ++width) {
            const QRect part(start, 0, width, source.height());
            QImage direct = targetImage();
            {
                QPainter painter(&direct);
                painter.drawImage(part.topLeft(), source, part);
            }
            QImage blended = targetImage();
            QImage cleared = targetImage();
            QImage clearing = source.copy();
            for (int y = 0; y < source.height(); ++y) {
                blendPremultipliedRow(
                    reinterpret_cast<const std::uint32_t*>(source.constScanLine(y)) + start,
                    reinterpret_cast<std::uint32_t*>(blended.scanLine(y)) + start, width);
                blendPremultipliedRowAndClear(
                    reinterpret_cast<std::uint32_t*>(clearing.scanLine(y)) + start,
                    reinterpret_cast<std::uint32_t*>(cleared.scanLine(y)) + start, width);
            }
            ASSERT_TRUE(blended == direct) << "start " << start << " width " << width;
            ASSERT_TRUE(cleared == direct) << "start " << start << " width " << width;
            // Cleared where it was laid, untouched on either side.
            QImage expected = source.copy();
            {
                QPainter painter(&expected);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(part, Qt::transparent);
            }
            ASSERT_TRUE(clearing == expected) << "start " << start << " width " << width;
        }
    }
}

TEST(PremultipliedBlend, FindsAnyPixelThatShowsAnything) {
    std::vector<std::uint32_t> row(kWidth, 0);
    EXPECT_FALSE(anyPremultipliedPixel(row.data(), kWidth));
    for (int at = 0; at < kWidth; ++at) {
        row.assign(kWidth, 0);
        // Even a pixel with no coverage but a stray colour counts.
        row[static_cast<std::size_t>(at)] = at % 2 == 0 ? 0x01000000u : 0x00000100u;
        EXPECT_TRUE(anyPremultipliedPixel(row.data(), kWidth)) << at;
        EXPECT_EQ(anyPremultipliedPixel(row.data(), at), false) << at;
    }
}

}  // namespace
}  // namespace trellion
