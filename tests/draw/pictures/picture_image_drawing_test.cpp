// Pictures drawn on a port through their placement: every kind of
// placement at full and half opacity, a picture cropped to a polygon, and
// the placeholder of a missing image, compared with the reference sheet and
// probed where each rule shows (the quadrants of the test image land where
// the placement puts them).
#include <gtest/gtest.h>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_crop.h"
#include "draw/pictures/picture_image_drawing.h"
#include "../draw_test_support.h"
#include "../quadrant_image.h"
#include "../reference_image.h"

namespace trellion {
namespace {

using namespace testing;

// Placements as the painter's transforms: products read left to right, the
// left one applied first.
QTransform translated(double x, double y, double sx = 1, double sy = 1) {
    return QTransform(sx, 0, 0, sy, x, y);
}

// Centred on p, scaled and then rotated by a (clockwise on screen).
QTransform centredOn(PointD p, double sx, double sy, double a) {
    return QTransform::fromTranslate(-kImageWidth / 2.0, -kImageHeight / 2.0) *
           QTransform::fromScale(sx, sy) * QTransform().rotateRadians(a) *
           QTransform::fromTranslate(p.x, p.y);
}

// Top-left on a, bottom-right on b, bottom-left on c.
QTransform acrossThreePoints(PointD a, PointD b, PointD c) {
    const double w = kImageWidth;
    const double h = kImageHeight;
    return QTransform((b.x - c.x) / w, (b.y - c.y) / w, (c.x - a.x) / h, (c.y - a.y) / h, a.x, a.y);
}

PointD applyPlacement(const QTransform& t, double u, double v) {
    const QPointF p = t.map(QPointF(u, v));
    return {p.x(), p.y()};
}

PictureToDraw pictureAt(int imageIndex, const QTransform& t) {
    PictureToDraw shape;
    shape.imageIndex = imageIndex;
    const double m[6] = {t.m11(), t.m21(), t.dx(), t.m12(), t.m22(), t.dy()};
    std::copy_n(m, 6, shape.placement);
    const double corners[4][2] = {
        {0, 0}, {kImageWidth, 0}, {kImageWidth, kImageHeight}, {0, kImageHeight}};
    for (int i = 0; i < 4; ++i) {
        shape.frame.corners[i] = applyPlacement(t, corners[i][0], corners[i][1]);
    }
    return shape;
}

GObj pictureObject(float opacity, std::uint8_t drawFlags = 0) {
    GObj obj{};
    obj.genus = genus::ImportedPicture;
    obj.opacity = opacity;
    obj.nextSelected = kUnlinked;
    setGObjDrawFlags(&obj, drawFlags);
    return obj;
}

// The colour over white of `colour` at `opacity`.
QRgb overWhite(QRgb colour, double opacity) {
    const auto blend = [opacity](int c) {
        return static_cast<int>(std::lround(c * opacity + 255 * (1 - opacity)));
    };
    return qRgb(blend(qRed(colour)), blend(qGreen(colour)), blend(qBlue(colour)));
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class PictureImageDrawingTest : public testing::PortOnCanvasTest {
  protected:
    PictureImageDrawingTest() : PortOnCanvasTest(4 * kCell) {}

    void SetUp() override {
        PortOnCanvasTest::SetUp();
        source = newImageRecordFromImage(quadrantImage());
        ASSERT_NE(source, nullptr);
        imageIndex = addImageToStore(source, false);
        ASSERT_NE(imageIndex, 0);
    }

    QImage finish() {
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }

    ImageRecord* source = nullptr;
    int imageIndex = 0;
};

TEST_F(PictureImageDrawingTest, PlacementsOpacityCropAndPlaceholderDrawAsTheSheetShows) {
    struct Placed {
        const char* name;
        QTransform placement;
    };
    // Each placement in its cell of row 0 (opaque) and row 1 (half opacity).
    const auto placements = [](double cx, double cy, int column) -> Placed {
        switch (column) {
            case 0:
                return {"free", translated(cx + 10, cy + 10)};
            case 1:
                return {"between two points", translated(cx + 8, cy + 16, 2.5, 1.5)};
            case 2:
                return {"centred and turned",
                        centredOn({cx + 40, cy + 40}, 2.0, 1.5, std::numbers::pi / 6)};
            default:
                return {"across three points",
                        acrossThreePoints({cx + 14, cy + 8}, {cx + 72, cy + 66}, {cx + 6, cy + 56})};
        }
    };
    struct Probe {
        double u, v;
        QRgb colour;
    };
    // The quadrants' centres, and a point near the bottom edge that the crop
    // leaves out.
    const Probe probes[] = {
        {6, 4, kRed}, {18, 4, kGreen}, {6, 12, kBlue}, {18, 12, kWhite}, {4, 15, kBlue}};
    std::vector<std::tuple<std::string, QTransform, double>> drawn;
    for (int row = 0; row < 2; ++row) {
        const float opacity = row == 0 ? 1.0f : 0.5f;
        const GObj picture = pictureObject(opacity);
        for (int column = 0; column < 4; ++column) {
            const Placed placed = placements(column * kCell, row * kCell, column);
            drawPictureObject(&port, &picture, pictureAt(imageIndex, placed.placement));
            drawn.emplace_back(placed.name, placed.placement, opacity);
        }
    }

    // Row 2: the picture cropped to a pentagon, at both opacities; the
    // crop's image lies where it lay in the source.
    const PointD pentagon[] = {{2, 2}, {22, 2}, {22, 5}, {10, 14}, {2.5, 13.6}};
    auto* cropped = new ImageRecord;
    QPoint origin;
    ASSERT_TRUE(pictureQuadBounds(*source, 5, pentagon, cropped, &origin));
    EXPECT_EQ(origin, QPoint(2, 2));
    EXPECT_EQ(cropped->pixels().size(), QSize(20, 12));
    const int croppedIndex = addImageToStore(cropped, true);
    ASSERT_NE(croppedIndex, 0);
    for (int column = 0; column < 2; ++column) {
        const float opacity = column == 0 ? 1.0f : 0.5f;
        const QTransform base = translated(column * kCell + 10, 2 * kCell + 10, 2, 2);
        const QTransform placement = translated(origin.x(), origin.y()) * base;
        const GObj picture = pictureObject(opacity);
        PictureToDraw shape = pictureAt(croppedIndex, placement);
        drawPictureObject(&port, &picture, shape);
        drawn.emplace_back("cropped", base, opacity);
    }

    // Row 2 and 3: no image (index 0, beyond the table, a freed slot) shows
    // the placeholder; a highlighted picture its frame.
    port.backgroundColor = makeColorRef(255, 255, 0);
    const int freed = addImageToStore(newImageRecordFromImage(QImage(3, 3, QImage::Format_ARGB32)),
                                      true);
    releaseImage(freed);
    struct Missing {
        int index;
        float opacity;
        PointD at;
    };
    const Missing missing[] = {{0, 1.0f, {2 * kCell + 16, 2 * kCell + 16}},
                               {0, 0.5f, {3 * kCell + 16, 2 * kCell + 16}},
                               {9999, 1.0f, {16, 3 * kCell + 16}},
                               {freed, 1.0f, {kCell + 16, 3 * kCell + 16}}};
    for (const Missing& m : missing) {
        const GObj picture = pictureObject(m.opacity);
        drawPictureObject(&port, &picture, pictureAt(m.index, translated(m.at.x, m.at.y, 2, 3)));
    }
    const GObj highlighted = pictureObject(1.0f, kDrawHighlighted);
    const QTransform framed = translated(2 * kCell + 16, 3 * kCell + 16, 2, 2);
    drawPictureObject(&port, &highlighted, pictureAt(imageIndex, framed));
    const QImage sheet = finish();

    for (const auto& [name, placement, opacity] : drawn) {
        for (const Probe& probe : probes) {
            const PointD p = applyPlacement(placement, probe.u, probe.v);
            const bool leftOut = name == "cropped" && probe.v > 14;
            const QRgb expected = leftOut ? kWhite : overWhite(probe.colour, opacity);
            SCOPED_TRACE(::testing::Message() << name << " at " << opacity << ", image point ("
                                            << probe.u << ", " << probe.v << ")");
            EXPECT_PRED3(near, sheet.pixel(static_cast<int>(p.x), static_cast<int>(p.y)),
                         expected, 3);
        }
    }
    // The placeholder's diagonal runs through pixel centres of its square.
    for (const Missing& m : missing) {
        SCOPED_TRACE(::testing::Message() << "missing image " << m.index);
        const QRgb diagonal = sheet.pixel(static_cast<int>(m.at.x) + 12, static_cast<int>(m.at.y) + 12);
        EXPECT_EQ(qRed(diagonal), 255);
        EXPECT_LT(qGreen(diagonal), m.opacity == 1.0f ? 64 : 192);
    }
    // The highlighted picture's outline, in the emphasis colour, over its top
    // edge.
    const PointD top = applyPlacement(framed, 6, 0);
    EXPECT_EQ(sheet.pixel(static_cast<int>(top.x), static_cast<int>(top.y) - 1), qRgb(250, 5, 5));
    testing::expectMatchesReference(sheet, "picture_image_sheet");
}

}  // namespace
}  // namespace trellion
