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

// The same ground on each call, so a fresh call doubles as the untouched copy to compare with.
// Bands of 35 rows take turns: rows 0 to 34 and 70 to 104 are opaque, the rows between run through
// the alphas, for example 170 at (10, 40) from (50 + 120) % 256. Fills are thus blended over
// opaque and see-through pixels alike.
QImage spanFillGround(QSize size = QSize(160, 140)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = y % 70 < 35 ? 255 : (x * 5 + y * 3) % 256;
            image.setPixelColor(x, y, QColor((x * 11) % 256, (y * 23) % 256, (x + y) % 256, alpha));
        }
    }
    return image;
}

// Compares channels as they are stored: pixel() hands back the premultiplied value for this image
// format, so a colour difference under a low alpha counts for little.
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

// Both ellipses run the same way round, so the rule alone decides the middle: odd-even leaves the
// inner ellipse empty, winding fills it. A default inner rectangle encloses no area and gives one
// plain ellipse.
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
    // The curve ends at (20, 120) without going back to (10, 10). Filling closes an open outline
    // with a straight edge, and both ways of drawing have to agree on that edge.
    QPainterPath curved;
    curved.moveTo(10, 10);
    curved.cubicTo(150, 0, 0, 130, 150, 130);
    curved.lineTo(20, 120);
    // The star's alpha of 1 premultiplies its colour to (0, 1, 0). The clipped ellipse spans x
    // from -37.875 to 112.275 once transformed, so the clip from 20 to 110 cuts both its sides.
    // The last ellipse holds the whole image, so its outline crosses no pixel.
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
    // One filler serves all the cases, so anything left over from one shape would show in the
    // next.
    SpanFill fill;
    const QImage ground = spanFillGround();
    for (const SpanCase& c : cases) {
        QImage spans = spanFillGround();
        QImage painted = spanFillGround();
        ASSERT_TRUE(fill.fill(spans, c.path, c.transform, qPremultiply(c.color.rgba()), c.clip)) << c.name;
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            // Set before the transform, so the clip is in image pixels like the one given to the
            // filler. Set after it, the clip (20, 15, 90, 60) of the scaled ellipse would start at
            // (37.5, 7.75) and be 135 by 45.
            painter.setClipRect(c.clip);
            painter.setTransform(c.transform);
            painter.fillPath(c.path, c.color);
        }
        // Counts the pixels more than 3 units off. Of 160 * 140 = 22400 pixels, 22400 / 500 = 44
        // may be, and none by more than 32.
        int off = 0;
        int worst = 0;
        for (int y = 0; y < spans.height(); ++y) {
            for (int x = 0; x < spans.width(); ++x) {
                const int gap = largestChannelGap(spans.pixel(x, y), painted.pixel(x, y));
                worst = std::max(worst, gap);
                off += gap > 3 ? 1 : 0;
                // Outside the clip no tolerance applies: the pixel must be the ground's own.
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
            // Alphas run 3, 7, 11 up to 255. The row is premultiplied because the blend and the
            // image it is copied into both hold premultiplied pixels.
            row[i] = qPremultiply(qRgba(i * 4, 255 - i * 4, i, i * 4 + 3));
        }
        QImage painted(64, 1, QImage::Format_ARGB32_Premultiplied);
        std::copy(row.begin(), row.end(), reinterpret_cast<std::uint32_t*>(painted.bits()));
        const QColor color(10, 200, 130, 170);
        blendSolidSpan(row.data(), 64, qPremultiply(color.rgba()), coverage);
        {
            QPainter painter(&painted);
            // Opacity stands in for coverage, as both scale the colour's alpha: coverage 51 gives
            // 0.2, which turns the alpha of 170 into 34. A difference of 1 is left for rounding.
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
    // Ten columns by nine rows of tiles; the last row starts at y = 128 and is cut by the image
    // edge. Marking every third of the 90 tiles shifts the pattern from row to row: columns 0, 3,
    // 6, 9, then 2, 5, 8, then 1, 4, 7.
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(columns * (140 / kTile + 1)), 0);
    for (std::size_t i = 0; i < marks.size(); i += 3) {
        marks[i] = 1;
    }
    QImage image = spanFillGround();
    // Declared ahead of the fill and alive through it, since the fill asks for the active mask
    // rather than naming this one.
    const FillTileMask mask(marks, columns, kTile);
    SpanFill fill;
    ASSERT_TRUE(fill.fill(image, spanRing({0, 0, 160, 140}, {}, Qt::OddEvenFill), QTransform(),
                          qPremultiply(qRgba(0, 0, 255, 128)), image.rect(), FillTileMask::active()));
    const QImage ground = spanFillGround();
    int changed = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground.pixel(x, y)) {
                // Pixels are turned into tile coordinates for the lookup: (35, 20) falls in tile
                // (2, 1), index 1 * 10 + 2 = 12, which is marked.
                ASSERT_TRUE(mask.marked(x / kTile, y / kTile)) << x << "," << y;
                ++changed;
            }
        }
    }
    // Without this the test would pass if nothing were blended. The marked tiles hold 7488 pixels
    // of the image.
    EXPECT_GT(changed, 1000);
}

// Fills kept as spans and blended at the flush, row by row, give exactly the
// pixels of the same fills blended one after another, masks and clips
// included, and nothing before the flush.
TEST(SpanFill, DeferredFillsGiveTheSamePixelsAtTheFlush) {
    RowRunsBuilder builder;
    builder.begin(160, 140);
    // Just rows 0, 3, 6 and so on get a run, and its bounds move with the row, so a mask applied
    // to the wrong row would change the result.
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
    // An ASSERT in a lambda leaves the lambda, not the test, so after a refused fill the
    // comparisons below still run, on an image missing that fill.
    const auto fillAll = [&](QImage& image, SpanFill& fill) {
        for (int i = 0; i < 3; ++i) {
            // The middle fill alone has a mask, along with the narrower clip. The mask ends with
            // its round of the loop, well before the flush, so a deferred fill may not look at it
            // again once fill() has returned.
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
    // Guards the equality above: two images that were both left untouched would be equal too.
    EXPECT_FALSE(direct == spanFillGround());
    // Kept for another image, the spans are blended on theirs first.
    QImage other = spanFillGround();
    fillAll(other, later);
    QImage again = spanFillGround();
    // Filling a second image while spans wait for the first blends the first, so it is compared
    // with no flush in between.
    fillAll(again, later);
    EXPECT_TRUE(other == direct);
    // Leaving the deferring mode blends what still waits, which is why this image needs no flush
    // either.
    later.setDeferring(false);
    EXPECT_TRUE(again == direct);
}

// A fill of a composition: its shape, colour and clip.
struct ComposedFill {
    QPainterPath path;
    QColor color;
    QRect clip;
};

struct CompositionCase {
    std::string name;
    QSize size;
    std::vector<ComposedFill> fills;
};

QPainterPath spanRect(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

std::vector<CompositionCase> compositionCases() {
    const QRect all(0, 0, 160, 140);
    std::vector<CompositionCase> cases;
    CompositionCase row{"many fills on one row", {160, 140}, {}};
    for (int i = 0; i < 40; ++i) {
        // A quarter of the fills are almost clear and a quarter almost opaque; the rest climb from
        // 30 at i = 2 to 215 at i = 39. Each rectangle lies 0.35 below the one before and is 9.5
        // high, so well over twenty of them meet on a middle row.
        const int alpha = i % 4 == 0 ? 1 : i % 4 == 1 ? 254 : 20 + i * 5;
        row.fills.push_back({spanRect({i * 1.7, 30 + i * 0.35, 60 + i * 0.9, 9.5}),
                             QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256, alpha), all});
    }
    cases.push_back(std::move(row));
    // Shapes start left of and above the image and end beyond its far edges; the green bar crosses
    // both sides at once. Their spans have to be cut to the image.
    cases.push_back(
        {"fills over the image edge",
         {160, 140},
         {{spanRing({-40, -30, 120, 100}, {}, Qt::WindingFill), QColor(200, 0, 0, 120), all},
          {spanPolygon({{60, -50}, {230, 70}, {40, 190}}, Qt::WindingFill), QColor(0, 90, 200, 150),
           all},
          {spanRect({-10.3, 20.6, 200, 15.2}), QColor(0, 200, 0, 254), all},
          {spanRing({50, 40, 150, 140}, {}, Qt::WindingFill), QColor(250, 250, 0, 1), all}}});
    // The last ring is a rim half a unit wide, so at scale 1 its pixels are covered in part at
    // most.
    cases.push_back(
        {"fills with holes",
         {160, 140},
         {{spanRing({5, 5, 100, 90}, {30, 25, 50, 40}, Qt::OddEvenFill), QColor(0, 0, 255, 90), all},
          {spanRing({20, 10, 100, 90}, {45, 30, 50, 40}, Qt::OddEvenFill), QColor(255, 0, 0, 200),
           QRect(10, 10, 120, 100)},
          {spanPolygon({{80, 2}, {120, 130}, {10, 45}, {150, 45}, {40, 130}}, Qt::OddEvenFill),
           QColor(30, 200, 10, 128), all},
          {spanRing({10, 10, 60, 60}, {10.5, 10.5, 59, 59}, Qt::OddEvenFill), QColor(0, 0, 0, 254),
           all}}});
    // At scale 1 the half-pixel shift puts the unit square between 40.5 and 41.5, a quarter on
    // each of four pixels. The last fill is large and its clip is the single pixel.
    cases.push_back({"a fill of one pixel",
                     {160, 140},
                     {{spanRect({40, 40, 1, 1}), QColor(255, 0, 0, 128), all},
                      {spanRect({40.3, 40.4, 0.5, 0.5}), QColor(0, 255, 0, 254), all},
                      {spanRect({40, 40, 1, 1}), QColor(0, 0, 255, 1), all},
                      {spanRect({30, 30, 30, 30}), QColor(9, 99, 199, 77), QRect(40, 40, 1, 1)}}});
    // More spans than wait at once: blended part way through the fills.
    CompositionCase many{"more spans than wait at once", {1200, 480}, {}};
    // Each strip is 0.4 wide and crosses all 480 rows, so the 1200 strips give at least 576000
    // spans at each scale.
    for (int i = 0; i < 1200; ++i) {
        many.fills.push_back({spanRect({i * 0.5, 0, 0.4, 480}),
                              QColor(i % 256, 255 - i % 256, 90, i % 2 == 0 ? 254 : 1 + i % 200),
                              QRect(0, 0, 1200, 480)});
    }
    cases.push_back(std::move(many));
    return cases;
}

// Fills kept as spans and composed row by row, in the order they came, give
// exactly the pixels of blending them fill after fill, at each of the
// screens' ratios.
TEST(SpanFill, OverlappingFillsComposedRowByRowGiveThePixelsOfFillAfterFill) {
    for (const CompositionCase& c : compositionCases()) {
        for (const double scale : {1.0, 1.25, 2.0}) {
            // Qt applies the left factor first, so the shift is not scaled: 10 at scale 2 lands on
            // 20.5, not 21. The clips are not scaled at all.
            const QTransform transform =
                QTransform::fromScale(scale, scale) * QTransform::fromTranslate(0.5, 0.5);
            const auto fillAll = [&](QImage& image, SpanFill& fill) {
                for (const ComposedFill& f : c.fills) {
                    ASSERT_TRUE(fill.fill(image, f.path, transform, qPremultiply(f.color.rgba()), f.clip));
                }
            };
            QImage oneByOne = spanFillGround(c.size);
            SpanFill direct;
            fillAll(oneByOne, direct);
            QImage composed = spanFillGround(c.size);
            SpanFill rows;
            rows.setDeferring(true);
            fillAll(composed, rows);
            rows.flush();
            const std::string at = c.name + " at " + std::to_string(scale);
            ASSERT_FALSE(oneByOne == spanFillGround(c.size)) << at;
            int differing = 0;
            for (int y = 0; y < c.size.height(); ++y) {
                for (int x = 0; x < c.size.width(); ++x) {
                    differing += oneByOne.pixel(x, y) != composed.pixel(x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0) << at;
        }
    }
}

TEST(SpanFill, RefusesShapesFarOutAndLeavesThePixels) {
    QImage image = spanFillGround();
    QPainterPath far;
    // The band from y = 10 to 30 does cross the image, so the refusal comes from the far x
    // coordinates and not from there being nothing to draw.
    far.addRect(QRectF(-1e7, 10, 2e7, 20));
    SpanFill fill;
    EXPECT_FALSE(fill.fill(image, far, QTransform(), qPremultiply(qRgba(0, 0, 255, 128)), image.rect()));
    EXPECT_TRUE(image == spanFillGround());
    // Nothing to draw is drawn at once.
    EXPECT_TRUE(fill.fill(image, QPainterPath(), QTransform(), 0x80000080u, image.rect()));
    // The same far shape succeeds under an empty clip: having nothing to draw is settled before
    // the coordinates are judged.
    EXPECT_TRUE(fill.fill(image, far, QTransform(), 0x80000080u, QRect()));
}

}  // namespace
}  // namespace trellion
