// A stamped disc lays the pixels the painter's smoothed fill of the same disc
// lays, at every fraction of a pixel its centre may fall on, and stays within
// its clip. Not to the unit: the painter truncates each flattened point to
// its grid, so its own fill of one small disc moved by whole pixels changes
// a rim pixel by several units; half a pixel astray changes it by a hundred.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>

#include "draw/port/anti_aliased/disc_stamp.h"

namespace trellion {
namespace {

QImage stampGround() {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = y < 12 ? 255 : (x * 37 + y * 11) % 256;
            image.setPixelColor(x, y, QColor((x * 11) % 256, (y * 23) % 256, (x + y) % 256, alpha));
        }
    }
    return image;
}

struct Gaps {
    int largest = 0;
    int total = 0;
};

Gaps channelGaps(const QImage& a, const QImage& b) {
    Gaps gaps;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int gap =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            gaps.largest = std::max(gaps.largest, gap);
            gaps.total += gap;
        }
    }
    return gaps;
}

TEST(DiscStampTest, MatchesThePaintersFillAtEveryPhase) {
    const double radii[] = {0.55, 1.0, 1.5, 2.25, 3.7};
    const QColor colours[] = {QColor(20, 60, 200), QColor(200, 30, 40, 140)};
    for (const double radius : radii) {
        for (const QColor& colour : colours) {
            for (int step = 0; step < 40; ++step) {
                // Phases across the pixel, on the rasteriser's grid and off it.
                const QPointF centre(11 + step * 0.0251, 12 + ((step * 7) % 40) * 0.0249);
                QImage painted = stampGround();
                {
                    QPainter painter(&painted);
                    painter.setRenderHint(QPainter::Antialiasing);
                    QPainterPath path;
                    path.addEllipse(centre, radius, radius);
                    painter.fillPath(path, colour);
                }
                QImage stamped = stampGround();
                ASSERT_TRUE(stampDisc(stamped, centre, radius, qPremultiply(colour.rgba()),
                                      stamped.rect()));
                const Gaps gaps = channelGaps(painted, stamped);
                EXPECT_LE(gaps.largest, 12);
                EXPECT_LE(gaps.total, 40)
                    << "radius " << radius << " centre " << centre.x() << ", " << centre.y()
                    << " alpha " << colour.alpha() << " largest " << gaps.largest;
            }
        }
    }
}

TEST(DiscStampTest, StaysWithinItsClipAndRefusesLargeDiscs) {
    const QImage ground = stampGround();
    QImage stamped = ground;
    const QRect clip(0, 0, 12, 24);
    ASSERT_TRUE(stampDisc(stamped, QPointF(12, 12), 3, 0xff000000u, clip));
    for (int y = 0; y < stamped.height(); ++y) {
        for (int x = 0; x < stamped.width(); ++x) {
            if (!clip.contains(x, y)) {
                EXPECT_EQ(stamped.pixel(x, y), ground.pixel(x, y)) << x << ", " << y;
            }
        }
    }
    EXPECT_NE(stamped.pixel(10, 12), ground.pixel(10, 12));
    EXPECT_FALSE(
        stampDisc(stamped, QPointF(12, 12), kStampedDiscRadius + 1, 0xff000000u, stamped.rect()));
}

}  // namespace
}  // namespace trellion
