// Wide outlines of circles and circular arcs filled as rings and sectors
// come within a few units a channel of the stroker's outline filled by the
// painter, but for a few edge pixels, and what they do not take is left to
// the painter.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "draw/port/anti_aliased/graphics.h"
#include "draw/port/surface.h"

namespace trellion {
namespace {

QImage ringGround() {
    QImage image(240, 200, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = x % 80 < 40 ? 255 : (x * 3 + y * 7) % 256;
            image.setPixelColor(x, y, QColor((y * 13) % 256, (x * 7) % 256, (x * y) % 256, alpha));
        }
    }
    return image;
}

struct RingCase {
    std::string name;
    QRectF box;
    double start;
    double sweep;  // 360: the whole circle, drawn as an ellipse
    QPen pen;
    QTransform world;
    QRect clip;  // empty: none
    bool taken;
};

QPen ringPen(const QColor& color, double width, bool cosmetic = false) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(cosmetic);
    return pen;
}

struct RingComparison {
    int off = 0;
    int worst = 0;
};

RingComparison compareRings(const QImage& a, const QImage& b) {
    RingComparison result;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int gap = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            result.worst = std::max(result.worst, gap);
            result.off += gap > 3 ? 1 : 0;
        }
    }
    return result;
}

TEST(RingStroke, ComesWithinThreeUnitsOfTheStroker) {
    const QTransform twice = QTransform::fromScale(2, 2);
    const std::vector<RingCase> cases = {
        {"small circle", {20.25, 30.5, 6, 6}, 0, 360, ringPen(QColor(0, 0, 0), 1), twice, {}, true},
        {"circle", {10.5, 10.5, 90, 90}, 0, 360, ringPen(QColor(20, 90, 200), 1), twice, {}, true},
        {"translucent circle", {30.3, 8.1, 70.2, 70.2}, 0, 360, ringPen(QColor(200, 20, 20, 120), 1.5),
         twice, {}, true},
        {"cosmetic pen at 1x", {20, 20, 150, 150}, 0, 360, ringPen(QColor(0, 120, 0), 3, true),
         QTransform::fromTranslate(0.5, 0.5), {}, true},
        {"clipped circle", {10.5, 10.5, 90, 90}, 0, 360, ringPen(QColor(90, 0, 90), 1), twice,
         QRect(40, 30, 90, 50), true},
        {"arc", {10.5, 10.5, 90, 90}, 30, 200, ringPen(QColor(0, 0, 0), 1), twice, {}, true},
        {"arc clockwise", {15.5, 5.5, 80, 80}, 300, -140, ringPen(QColor(10, 60, 200, 180), 1),
         twice, {}, true},
        // A box made from a centre and a radius, wider than high by a rounding.
        {"arc of a rounded box", {10.5, 10.5, 90, 90 * (1 + 1e-14)}, 30, 200,
         ringPen(QColor(0, 0, 0), 1), twice, {}, true},
        // Not circles, or pens the stroker keeps.
        {"ellipse", {10.5, 10.5, 90, 60}, 0, 360, ringPen(QColor(0, 0, 0), 1), twice, {}, false},
        {"thin pen", {10.5, 10.5, 90, 90}, 0, 360, ringPen(QColor(0, 0, 0), 1),
         QTransform::fromTranslate(0.5, 0.5), {}, false},
        {"round caps", {10.5, 10.5, 90, 90}, 30, 200,
         QPen(QColor(0, 0, 0), 1, Qt::SolidLine, Qt::RoundCap), twice, {}, false},
    };
    for (const RingCase& c : cases) {
        QImage rings = ringGround();
        QImage stroked = ringGround();
        {
            const auto graphics = Graphics::onSurface(std::make_shared<Surface>(&rings));
            graphics->setPixelOffsetHalf(true);
            graphics->setWorldTransform(c.world);
            if (!c.clip.isEmpty()) {
                graphics->setClipRect(c.clip);
            }
            if (c.sweep == 360) {
                graphics->drawEllipse(c.pen, c.box);
            } else {
                EXPECT_EQ(graphics->strokeCircleArcBySpans(c.pen, c.box, c.start, c.sweep), c.taken)
                    << c.name;
            }
        }
        {
            QPainter painter(&stroked);
            painter.setRenderHint(QPainter::Antialiasing);
            if (!c.clip.isEmpty()) {
                painter.setClipRect(c.clip);
            }
            painter.setTransform(c.world);
            QPainterPath path;
            if (c.sweep == 360) {
                path.addEllipse(c.box);
            } else if (c.taken) {
                path.arcMoveTo(c.box, c.start);
                path.arcTo(c.box, c.start, c.sweep);
            }
            if (c.taken) {
                // The outline as the stroker makes it with curves followed
                // closely: the painter's own stroke flattens them into
                // chords up to a quarter pixel inside.
                QPainterPathStroker stroker(c.pen);
                const double scale = c.world.m11();
                if (c.pen.isCosmetic()) {
                    stroker.setWidth(c.pen.widthF() / scale);
                }
                stroker.setCurveThreshold(0.001);
                painter.fillPath(stroker.createStroke(path), c.pen.color());
            } else {
                painter.setPen(c.pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(path);
            }
        }
        const RingComparison seen = compareRings(rings, stroked);
        if (c.taken) {
            // The painter fills the stroker's curves as chords; a ring a
            // pixel too wide or an arc turned the wrong way would differ
            // on thousands of pixels.
            EXPECT_LE(seen.off, rings.width() * rings.height() / 100) << c.name << ", worst " << seen.worst;
            EXPECT_LE(seen.worst, 32) << c.name;
            EXPECT_FALSE(rings == ringGround()) << c.name;
        } else {
            EXPECT_EQ(seen.worst, 0) << c.name;
        }
    }
}

}  // namespace
}  // namespace trellion
