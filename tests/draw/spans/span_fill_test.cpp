// Fills blended from the rasteriser's spans come within a few units a
// channel of the painter's own fill on all but a few edge pixels, stay inside their clip and mask, and
// refuse what the rasteriser cannot take.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/port/anti_aliased/translucent_fill_tile.h"
#include "draw/port/row_runs.h"
#include "draw/spans/span_fill.h"

namespace trellion {
namespace {

QImage spanFillGround() {
    QImage image(160, 140, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = y % 70 < 35 ? 255 : (x * 5 + y * 3) % 256;
            image.setPixelColor(x, y, QColor((x * 11) % 256, (y * 23) % 256, (x + y) % 256, alpha));
        }
    }
    return image;
}

int largestChannelGap(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

struct SpanCase {
    std::string name;
    QPainterPath path;
    QTransform transform;
    QColor color;
    QRect clip;
};

QPainterPath spanRing(const QRectF& outer, const QRectF& inner, Qt::FillRule rule) {
    QPainterPath path;
    path.setFillRule(rule);
    path.addEllipse(outer);
    path.addEllipse(inner);
    return path;
}

QPainterPath spanPolygon(std::initializer_list<QPointF> points, Qt::FillRule rule) {
    QPainterPath path;
    path.setFillRule(rule);
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

TEST(SpanFill, ComesWithinThreeUnitsOfThePaintersFill) {
    const QTransform half = QTransform::fromTranslate(0.5, 0.5);
    const QRect all(0, 0, 160, 140);
    QPainterPath curved;
    curved.moveTo(10, 10);
    curved.cubicTo(150, 0, 0, 130, 150, 130);
    curved.lineTo(20, 120);
    const std::vector<SpanCase> cases = {
        {"triangle", spanPolygon({{10.3, 5.1}, {150.7, 40.2}, {30.2, 135.9}}, Qt::OddEvenFill), half,
         QColor(200, 40, 90, 0x4C), all},
        {"ring odd-even", spanRing({5, 5, 140, 120}, {40, 30, 60, 50}, Qt::OddEvenFill), half,
         QColor(0, 128, 255, 200), all},
        {"ring winding", spanRing({5, 5, 140, 120}, {40, 30, 60, 50}, Qt::WindingFill), half,
         QColor(0, 128, 255, 200), all},
        {"star crossing itself",
         spanPolygon({{80, 2}, {120, 130}, {10, 45}, {150, 45}, {40, 130}}, Qt::OddEvenFill), half,
         QColor(30, 200, 10, 1), all},
        {"scaled ellipse, clipped", spanRing({-30.25, 20.5, 100.1, 80.3}, {}, Qt::OddEvenFill),
         QTransform(1.5, 0, 0, 0.75, 7.5, -3.5), QColor(90, 60, 30, 150), QRect(20, 15, 90, 60)},
        {"sheared curve", curved, QTransform(1, 0.2, -0.1, 1, 3, 1), QColor(255, 255, 0, 128), all},
        {"beyond the image", spanRing({-400, -300, 1000, 900}, {}, Qt::OddEvenFill), half,
         QColor(9, 9, 9, 99), all},
    };
    SpanFill fill;
    const QImage ground = spanFillGround();
    for (const SpanCase& c : cases) {
        QImage spans = spanFillGround();
        QImage painted = spanFillGround();
        ASSERT_TRUE(fill.fill(spans, c.path, c.transform, qPremultiply(c.color.rgba()), c.clip)) << c.name;
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(c.clip);
            painter.setTransform(c.transform);
            painter.fillPath(c.path, c.color);
        }
        int off = 0;
        int worst = 0;
        for (int y = 0; y < spans.height(); ++y) {
            for (int x = 0; x < spans.width(); ++x) {
                const int gap = largestChannelGap(spans.pixel(x, y), painted.pixel(x, y));
                worst = std::max(worst, gap);
                off += gap > 3 ? 1 : 0;
                if (!c.clip.contains(x, y)) {
                    ASSERT_EQ(spans.pixel(x, y), ground.pixel(x, y)) << c.name;
                }
            }
        }
        // The painter flattens curves into chords that the rasteriser here
        // follows more closely: small curved edges may differ by more.
        EXPECT_LE(off, spans.width() * spans.height() / 500) << c.name << ", worst " << worst;
        EXPECT_LE(worst, 32) << c.name;
    }
}

TEST(SpanFill, BlendsASolidSpanAsThePainterDoes) {
    // Every coverage over pixels of every alpha.
    for (int coverage = 1; coverage <= 255; coverage += 2) {
        std::vector<std::uint32_t> row(64);
        for (int i = 0; i < 64; ++i) {
            row[i] = qPremultiply(qRgba(i * 4, 255 - i * 4, i, i * 4 + 3));
        }
        QImage painted(64, 1, QImage::Format_ARGB32_Premultiplied);
        std::copy(row.begin(), row.end(), reinterpret_cast<std::uint32_t*>(painted.bits()));
        const QColor color(10, 200, 130, 170);
        blendSolidSpan(row.data(), 64, qPremultiply(color.rgba()), coverage);
        {
            QPainter painter(&painted);
            painter.setOpacity(coverage / 255.0);
            painter.fillRect(painted.rect(), color);
        }
        for (int i = 0; i < 64; ++i) {
            ASSERT_LE(largestChannelGap(row[i], painted.pixel(i, 0)), 1) << coverage << " at " << i;
        }
    }
}

TEST(SpanFill, UnderAMaskBlendsOnlyInTheMarkedTiles) {
    constexpr int kTile = 16;
    const int columns = 160 / kTile;
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(columns * (140 / kTile + 1)), 0);
    for (std::size_t i = 0; i < marks.size(); i += 3) {
        marks[i] = 1;
    }
    QImage image = spanFillGround();
    const FillTileMask mask(marks, columns, kTile);
    SpanFill fill;
    ASSERT_TRUE(fill.fill(image, spanRing({0, 0, 160, 140}, {}, Qt::OddEvenFill), QTransform(),
                          qPremultiply(qRgba(0, 0, 255, 128)), image.rect(), FillTileMask::active()));
    const QImage ground = spanFillGround();
    int changed = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground.pixel(x, y)) {
                ASSERT_TRUE(mask.marked(x / kTile, y / kTile)) << x << "," << y;
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 1000);
}

// Fills kept as spans and blended at the flush, row by row, give exactly the
// pixels of the same fills blended one after another, masks and clips
// included, and nothing before the flush.
TEST(SpanFill, DeferredFillsGiveTheSamePixelsAtTheFlush) {
    RowRunsBuilder builder;
    builder.begin(160, 140);
    for (int y = 0; y < 140; y += 3) {
        builder.add(y, y % 50, 40 + y);
    }
    RowRuns runs;
    builder.make(runs);
    const QPainterPath shapes[] = {spanRing({5, 5, 150, 130}, {40, 30, 60, 50}, Qt::OddEvenFill),
                                   spanPolygon({{0, 0}, {160, 20}, {30, 140}}, Qt::WindingFill),
                                   spanRing({-20, 60, 120, 120}, {}, Qt::WindingFill)};
    const std::uint32_t colors[] = {qPremultiply(qRgba(0, 0, 255, 90)),
                                    qPremultiply(qRgba(200, 30, 0, 150)), 0xFF108020u};
    const QRect clips[] = {QRect(0, 0, 160, 140), QRect(10, 20, 120, 90), QRect(0, 0, 160, 140)};
    const auto fillAll = [&](QImage& image, SpanFill& fill) {
        for (int i = 0; i < 3; ++i) {
            const std::optional<FillTileMask> mask =
                i == 1 ? std::optional<FillTileMask>(std::in_place, runs) : std::nullopt;
            ASSERT_TRUE(fill.fill(image, shapes[i], QTransform::fromTranslate(0.5, 0.5),
                                  colors[i], clips[i], mask ? &*mask : nullptr));
        }
    };
    QImage direct = spanFillGround();
    SpanFill now;
    fillAll(direct, now);
    QImage deferred = spanFillGround();
    SpanFill later;
    later.setDeferring(true);
    fillAll(deferred, later);
    EXPECT_TRUE(deferred == spanFillGround());
    later.flush();
    EXPECT_TRUE(deferred == direct);
    EXPECT_FALSE(direct == spanFillGround());
    // Kept for another image, the spans are blended on theirs first.
    QImage other = spanFillGround();
    fillAll(other, later);
    QImage again = spanFillGround();
    fillAll(again, later);
    EXPECT_TRUE(other == direct);
    later.setDeferring(false);
    EXPECT_TRUE(again == direct);
}

TEST(SpanFill, RefusesShapesFarOutAndLeavesThePixels) {
    QImage image = spanFillGround();
    QPainterPath far;
    far.addRect(QRectF(-1e7, 10, 2e7, 20));
    SpanFill fill;
    EXPECT_FALSE(fill.fill(image, far, QTransform(), qPremultiply(qRgba(0, 0, 255, 128)), image.rect()));
    EXPECT_TRUE(image == spanFillGround());
    // Nothing to draw is drawn at once.
    EXPECT_TRUE(fill.fill(image, QPainterPath(), QTransform(), 0x80000080u, image.rect()));
    EXPECT_TRUE(fill.fill(image, far, QTransform(), 0x80000080u, QRect()));
}

}  // namespace
}  // namespace trellion
