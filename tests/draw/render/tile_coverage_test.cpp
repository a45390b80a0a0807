// The tiles a measured drawing marks must hold every pixel that drawing it
// elsewhere, or otherwise, changes: each case paints one thing in two states
// on real images and on the measuring device, and every pixel that differs
// between the images must lie in a tile the marks say may differ.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "draw/render/tile_coverage.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr int kTile = 32;

// Paints the case's thing in state 0 or 1.
using Paint = std::function<void(QPainter& painter, int state)>;

struct CoverageCase {
    std::string name;
    Paint paint;
    // Whether some tile the thing fills in both states must stay unmarked.
    bool leavesInsideAlone;
};

void PrintTo(const CoverageCase& row, std::ostream* out) {
    *out << row.name;
}

QPainterPath ellipse(QPointF centre, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

const std::vector<CoverageCase>& coverageCases() {
    static const std::vector<CoverageCase> cases{
        {"TranslucentDiscNudged",
         [](QPainter& p, int s) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(20, 90, 200, 90));
             p.drawPath(ellipse({120.0 + 3 * s, 95.0 + 2 * s}, 90, 70));
         },
         true},
        {"DiscMovedFarBeyondATile",
         [](QPainter& p, int s) {
             p.setPen(QPen(Qt::black, 1));
             p.setBrush(QColor(200, 40, 40, 120));
             p.drawPath(ellipse({70.0 + 110 * s, 100}, 60, 60));
         },
         false},
        {"InteriorChangesColourOnly",
         [](QPainter& p, int s) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 160, 0, s == 0 ? 80 : 81));
             p.drawRect(QRectF(10, 10, 230, 170));
         },
         false},
        {"WideStrokeUnderTransform",
         [](QPainter& p, int s) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setTransform(QTransform::fromScale(2, 2));
             p.setPen(QPen(Qt::darkBlue, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             const QPointF points[] = {{10, 10}, {60.0 + 4 * s, 15}, {20, 80}};
             p.drawPolyline(points, 3);
         },
         false},
        {"SelfCrossingPolygonBothRules",
         [](QPainter& p, int s) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(90, 0, 90, 150));
             const QPointF star[] = {
                 {128.0 + 2 * s, 5}, {190, 180}, {20, 60}, {236, 60}, {66, 180}};
             p.drawPolygon(star, 5, Qt::OddEvenFill);
             p.setBrush(QColor(0, 90, 90, 100));
             p.drawPolygon(star, 5, Qt::WindingFill);
         },
         false},
        {"FillCutByAMovingClip",
         [](QPainter& p, int s) {
             p.setClipRect(QRect(0, 0, 100 + 40 * s, kHeight));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(255, 128, 0, 200));
             p.drawRect(QRect(5, 5, 245, 180));
         },
         true},
        {"TextMoved",
         [](QPainter& p, int s) {
             p.setPen(Qt::black);
             p.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold, true));
             p.drawText(QPointF(40.0 + 5 * s, 100), QStringLiteral("Wfg|j"));
         },
         false},
        {"InvertedRectangle",
         [](QPainter& p, int s) {
             p.setCompositionMode(QPainter::RasterOp_NotDestination);
             p.fillRect(QRect(30 + s, 30, 150, 120), Qt::black);
         },
         true},
    };
    return cases;
}

class TileCoverageTest : public testing::DrawTest,
                         public ::testing::WithParamInterface<CoverageCase> {};

QImage painted(const Paint& paint, int state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A background of every shade, so that no change can hide in it.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
        }
    }
    QPainter painter(&image);
    paint(painter, state);
    return image;
}

TileMarks measured(const Paint& paint, int state) {
    const QImage like(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    TileCoverageDevice device(like, kTile);
    {
        QPainter painter(&device);
        paint(painter, state);
    }
    return device.takeMarks();
}

TEST_P(TileCoverageTest, MarksEveryPixelThatDiffers) {
    const Paint& paint = GetParam().paint;
    const QImage before = painted(paint, 0);
    const QImage after = painted(paint, 1);
    const TileMarks a = measured(paint, 0);
    const TileMarks b = measured(paint, 1);
    ASSERT_EQ(a.grid, TileGrid::over(QSize(kWidth, kHeight), kTile));
    std::vector<std::uint8_t> differs(static_cast<std::size_t>(a.grid.count()), 0);
    TileMarks::differing(a, b, differs);
    int changedPixels = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (before.pixel(x, y) == after.pixel(x, y)) {
                continue;
            }
            ++changedPixels;
            const int tile = y / kTile * a.grid.columns + x / kTile;
            ASSERT_TRUE(differs[static_cast<std::size_t>(tile)]) << "pixel " << x << ", " << y;
        }
    }
    EXPECT_GT(changedPixels, 0);
    const auto unmarkedInside = [&] {
        for (std::size_t i = 0; i < differs.size(); ++i) {
            if (!differs[i] && a.inside[i] != 0) {
                return true;
            }
        }
        return false;
    };
    if (GetParam().leavesInsideAlone) {
        EXPECT_TRUE(unmarkedInside());
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TileCoverageTest, ::testing::ValuesIn(coverageCases()),
                         [](const ::testing::TestParamInfo<CoverageCase>& param) {
                             return param.param.name;
                         });

// A clip that holds the whole device cuts nothing: the tiles along its edge
// (the view's border when a whole picture is measured under one) are left as
// the shape alone marks them, with the clip set as the device's size or beyond.
TEST(TileCoverageClipTest, AClipHoldingTheWholeDeviceMarksNoEdge) {
    const auto disc = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(200, 40, 40, 120));
        p.drawPath(ellipse({128, 96}, 20, 20));
    };
    const TileMarks alone = measured([&](QPainter& p, int) { disc(p); }, 0);
    for (const QRect& clip :
         {QRect(0, 0, kWidth, kHeight), QRect(-10, -10, kWidth + 20, kHeight + 20)}) {
        const TileMarks clipped = measured(
            [&](QPainter& p, int) {
                p.setClipRect(clip);
                disc(p);
            },
            0);
        EXPECT_EQ(clipped.crossed, alone.crossed) << clip.x();
        EXPECT_EQ(clipped.inside, alone.inside) << clip.x();
    }
}

// Runs of marked tiles become rectangles: gaps of one tile are bridged, and
// equal runs of following rows join one rectangle.
TEST(TileRectanglesTest, JoinsRunsAndRows) {
    const TileGrid grid{10, 6, 3};
    struct Row {
        std::vector<std::uint8_t> tiles;
        std::vector<QRect> rects;
    };
    const std::vector<Row> rows{
        {{0, 0, 0, 0, 0, 0,  //
          0, 0, 0, 0, 0, 0,  //
          0, 0, 0, 0, 0, 0},
         {}},
        {{1, 0, 1, 0, 0, 1,  //
          1, 0, 1, 0, 0, 1,  //
          0, 0, 0, 0, 0, 0},
         {QRect(0, 0, 30, 20), QRect(50, 0, 10, 20)}},
        {{1, 1, 0, 0, 0, 0,  //
          0, 1, 1, 0, 0, 0,  //
          0, 1, 1, 0, 0, 0},
         {QRect(0, 0, 20, 10), QRect(10, 10, 20, 20)}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(tileRectangles(grid, row.tiles, 1), row.rects);
    }
}

}  // namespace
}  // namespace trellion
