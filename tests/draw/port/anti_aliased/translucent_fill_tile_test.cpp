// Fills through the scratch tile give exactly the pixels of the painter's
// own fill, and the fills it does not take are left to the caller.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "draw/port/anti_aliased/translucent_fill_tile.h"

namespace trellion {
namespace {

// Opaque and translucent pixels of every level, so that blending errors show.
QImage patternedImage() {
    QImage image(120, 200, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Rows 0 to 44, 90 to 134 and 180 to 199 are opaque and the rows between them vary in
            // alpha, so a tall shape crosses both kinds. The pattern depends on the position
            // alone, so a fresh call also serves as the untouched reference.
            const int alpha = y % 90 < 45 ? 255 : (x * 7 + y * 3) % 256;
            image.setPixelColor(x, y, QColor((x * 13) % 256, (y * 29) % 256, (x * y) % 256, alpha));
        }
    }
    return image;
}

// One fill with the painter state it needs, applied alike to the painter used through the tile and
// to the one that fills directly.
struct Fill {
    QPainterPath path;
    QColor color;
    bool antialiased;
    QTransform transform;
    // In device pixels; when empty, the painter is left unclipped and the tile receives a null
    // pointer.
    std::optional<QRect> clip;
};

void prepare(QPainter& painter, const Fill& fill) {
    painter.setRenderHint(QPainter::Antialiasing, fill.antialiased);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fill.antialiased);
    // The clip is set before the transform because QPainter reads a clip rectangle in the
    // coordinates current at that moment. Set afterwards, it would be shifted or scaled, and would
    // no longer agree with the device rectangle handed to the tile.
    if (fill.clip) {
        painter.setClipRect(*fill.clip);
    }
    painter.setTransform(fill.transform);
}

// The odd-even rule leaves a hole wherever an outline overlaps itself. addPolygon does not join
// the last point to the first, so the path is closed explicitly.
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// The box is given as left, top, width and height, not as two corners: {15, 15, 90, 60} reaches
// from 15 to 105 across and from 15 to 75 down.
QPainterPath ellipse(const QRectF& box) {
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

TEST(TranslucentFillTile, GivesThePixelsOfTheDirectFill) {
    const QTransform halfPixel = QTransform::fromTranslate(0.5, 0.5);
    // The alphas run from 1 to 200 for the translucent fills, and the last three are opaque. The
    // triangle starting at x = 200 misses the 120 pixel wide image, yet the tile must still accept
    // it and change nothing.
    const Fill fills[] = {
        {polygon({{10.3, 5.1}, {100.7, 40.2}, {30.2, 85.9}}), QColor(200, 40, 90, 0x4C), true,
         halfPixel, std::nullopt},
        {ellipse({-30.25, 20.5, 100.1, 80.3}), QColor(0, 128, 255, 200), true,
         QTransform(1.5, 0, 0, 0.75, 7.5, -3.5), std::nullopt},
        {polygon({{0, 0}, {119, 10}, {60, 89}, {5, 60}, {90, 20}}), QColor(30, 200, 10, 1), true,
         halfPixel, QRect(20, 15, 70, 50)},
        {ellipse({15, 15, 90, 60}), QColor(255, 255, 0, 128), false, halfPixel,
         QRect(0, 30, 120, 60)},
        {polygon({{200, 10}, {260, 10}, {230, 60}}), QColor(9, 9, 9, 99), true, halfPixel,
         std::nullopt},  // off the image
        {ellipse({-40, -60, 200, 330}), QColor(90, 60, 30, 150), true, halfPixel,
         QRect(10, 5, 100, 190)},  // in several bands
        // Opaque, cut by a clip much smaller than the shape: a strip, a
        // small rectangle, a quarter of the image's rows.
        {polygon({{2.5, 1.2}, {118.7, 30.4}, {20.1, 198.6}}), QColor(200, 40, 90), true,
         halfPixel, QRect(0, 90, 120, 12)},
        {ellipse({-10.5, 3.25, 135.3, 190.1}), QColor(0, 128, 255), true, halfPixel,
         QRect(40, 60, 30, 25)},
        {ellipse({-10.5, 3.25, 135.3, 190.1}), QColor(60, 60, 60), false, halfPixel,
         QRect(0, 50, 120, 50)},
    };
    // Both images also collect the fills in turn, so a wrong pixel from an early fill can keep
    // later comparisons failing too.
    TranslucentFillTile tile;
    QImage viaTile = patternedImage();
    QImage direct = patternedImage();
    // One after another, so that each fill also finds the tile left clear.
    for (const Fill& fill : fills) {
        {
            QPainter painter(&viaTile);
            prepare(painter, fill);
            const QRect* clip = fill.clip ? &*fill.clip : nullptr;
            EXPECT_TRUE(tile.fill(painter, fill.path, QBrush(fill.color), clip));
            // The tile may change the painter's state while it works, but the caller must find its
            // transform and smoothing hint as they were.
            EXPECT_EQ(painter.transform(), fill.transform);
            EXPECT_EQ(painter.testRenderHint(QPainter::SmoothPixmapTransform), fill.antialiased);
        }
        {
            QPainter painter(&direct);
            prepare(painter, fill);
            painter.fillPath(fill.path, QBrush(fill.color));
        }
        EXPECT_TRUE(viaTile == direct) << fill.color.name(QColor::HexArgb).toStdString();
    }
    // Guards against an empty success: two images that nobody had drawn on would be equal as well.
    EXPECT_FALSE(direct == patternedImage());
}

TEST(TranslucentFillTile, UnderAMaskFillsOnlyTheMarkedTilesAndLeavesTheTileClear) {
    // Tiles of 16 pixels in a checkerboard, one row of tiles left out whole.
    constexpr int kTile = 16;
    // Rounding up keeps the partial tiles at the edges: 120 pixels need 8 columns, the last half
    // used, and 200 rows need 13.
    const int columns = (120 + kTile - 1) / kTile;
    const int rows = (200 + kTile - 1) / kTile;
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(columns * rows), 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Marks are stored row by row. The condition covers the whole conjunction, so tile row
            // 5, pixel rows 80 to 95, stays unmarked across its full width.
            marks[static_cast<std::size_t>(row * columns + column)] =
                row != 5 && (row + column) % 2 == 0 ? 1 : 0;
        }
    }
    const Fill fills[] = {
        {ellipse({-40, -60, 200, 330}), QColor(90, 60, 30, 150), true,
         QTransform::fromTranslate(0.5, 0.5), QRect(10, 5, 100, 190)},
        {polygon({{10.3, 5.1}, {100.7, 40.2}, {30.2, 85.9}}), QColor(200, 40, 90, 0x4C), true,
         QTransform::fromTranslate(0.5, 0.5), std::nullopt},
    };
    TranslucentFillTile tile;
    for (const Fill& fill : fills) {
        // Unlike in the test above, the images start afresh for each fill, so that a pixel left
        // out can be compared with the plain pattern.
        QImage viaTile = patternedImage();
        QImage direct = patternedImage();
        {
            QPainter painter(&viaTile);
            prepare(painter, fill);
            // The mask is never passed to the fill; it works by being alive while the fill runs.
            // It needs a name, since an unnamed temporary would be gone before the next statement.
            const FillTileMask mask(marks, columns, kTile);
            EXPECT_TRUE(tile.fill(painter, fill.path, QBrush(fill.color),
                                  fill.clip ? &*fill.clip : nullptr));
        }
        {
            QPainter painter(&direct);
            prepare(painter, fill);
            painter.fillPath(fill.path, QBrush(fill.color));
        }
        const QImage untouched = patternedImage();
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) {
                // The division by the tile size has to come before the multiplication. Pixel (50,
                // 100) lies in column 3 of row 6, which is mark 6 * 8 + 3 = 51; 6 + 3 is odd, so
                // it is left out.
                const bool marked = marks[static_cast<std::size_t>(y / kTile * columns + x / kTile)];
                ASSERT_EQ(viaTile.pixel(x, y), (marked ? direct : untouched).pixel(x, y))
                    << x << ", " << y << (marked ? " marked" : " left out");
            }
        }
    }
    // Without the mask, the tile the masked fills left behind is clear: the
    // next fill is exact everywhere.
    QImage viaTile = patternedImage();
    QImage direct = patternedImage();
    // This entry must have a clip, because the optional is dereferenced below without a check. Its
    // ellipse covers the whole of that clip, so residue in the tile anywhere under it would show.
    const Fill& last = fills[0];
    {
        QPainter painter(&viaTile);
        prepare(painter, last);
        EXPECT_TRUE(tile.fill(painter, last.path, QBrush(last.color), &*last.clip));
    }
    {
        QPainter painter(&direct);
        prepare(painter, last);
        painter.fillPath(last.path, QBrush(last.color));
    }
    EXPECT_TRUE(viaTile == direct);
}

TEST(TranslucentFillTile, FillsTheVisiblePartOfAShapeBeyondWholePixels) {
    // The disc of a circle through three nearly collinear points: its left
    // edge crosses the image, the rest reaches far past the range of int.
    const QPainterPath disc = ellipse({30, 100 - 1e10, 2e10, 2e10});
    // The disc has its centre 1e10 pixels to the right and its leftmost point at x = 30. Over the
    // image's 200 rows its edge bends by less than a millionth of a pixel, so it looks like a
    // vertical line with everything to its right filled.
    const QColor color(20, 90, 160, 77);
    QImage viaTile = patternedImage();
    QImage direct = patternedImage();
    {
        QPainter painter(&viaTile);
        painter.setRenderHint(QPainter::Antialiasing);
        TranslucentFillTile tile;
        // With no clip given, the image's own bounds are all that limits the area to be filled.
        EXPECT_TRUE(tile.fill(painter, disc, QBrush(color), nullptr));
    }
    {
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(disc, QBrush(color));
    }
    // At such a distance the edge's coverage may round one level apart.
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb a = viaTile.pixel(x, y);
            const QRgb b = direct.pixel(x, y);
            ASSERT_LE(std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}),
                      1)
                << x << ", " << y;
        }
    }
    EXPECT_FALSE(direct == patternedImage());
}

// A refusal has two parts: fill returns false, and the image is unchanged, since the caller will
// then draw the shape itself and anything already laid down would be blended twice.
TEST(TranslucentFillTile, LeavesOtherFillsToTheCaller) {
    const QPainterPath triangle = polygon({{10, 10}, {100, 20}, {40, 80}});
    const QColor translucent(10, 20, 30, 100);
    struct Case {
        const char* what;
        QBrush brush;
        QPainter::CompositionMode mode;
        double opacity;
    };
    // Each entry departs from an acceptable fill in one respect. The opaque brush is refused here
    // for want of a clip, while the first test has opaque fills accepted under small ones.
    const Case cases[] = {
        {"opaque, not clipped", QBrush(QColor(10, 20, 30)), QPainter::CompositionMode_SourceOver,
         1.0},
        {"clear", QBrush(QColor(10, 20, 30, 0)), QPainter::CompositionMode_SourceOver, 1.0},
        {"pattern", QBrush(translucent, Qt::DiagCrossPattern), QPainter::CompositionMode_SourceOver,
         1.0},
        {"copy", QBrush(translucent), QPainter::CompositionMode_Source, 1.0},
        {"faded", QBrush(translucent), QPainter::CompositionMode_SourceOver, 0.5},
    };
    TranslucentFillTile tile;
    for (const Case& c : cases) {
        QImage image = patternedImage();
        {
            QPainter painter(&image);
            painter.setCompositionMode(c.mode);
            painter.setOpacity(c.opacity);
            EXPECT_FALSE(tile.fill(painter, triangle, c.brush, nullptr)) << c.what;
        }
        EXPECT_TRUE(image == patternedImage()) << c.what;
    }
    // The brush, mode and opacity are all acceptable here, so the refusal comes from the image
    // format, which has no alpha channel.
    QImage rgb(50, 50, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    QPainter painter(&rgb);
    EXPECT_FALSE(tile.fill(painter, triangle, QBrush(translucent), nullptr));
}

}  // namespace
}  // namespace trellion
