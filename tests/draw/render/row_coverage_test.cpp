// The runs that two recorded drawings are said to differ in must hold every
// pixel that differs between the drawings themselves: each case paints one
// thing in two states on real images and on the recording device. Where a
// fill only moves a little, the pixels inside it in both states are left out.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "draw/port/row_runs.h"
#include "draw/render/row_coverage.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

// The painted images, the recording device and the runs builder share this size, so a pixel has
// the same coordinates in all three.
constexpr int kRunsWidth = 256;
constexpr int kRunsHeight = 192;

// Paints the case's thing in state 0 or 1.
using RunsPaint = std::function<void(QPainter& painter, int state)>;

struct RunsCase {
    std::string name;
    RunsPaint paint;
    // A pixel the thing covers alike in both states, which no run may hold;
    // none when (-1, -1).
    QPoint leftAlone;
};

// GoogleTest finds this by its name and prints the case's name on failure instead of the raw bytes
// of the struct.
void PrintTo(const RunsCase& row, std::ostream* out) {
    *out << row.name;
}

QPainterPath ovalPath(QPointF centre, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

const std::vector<RunsCase>& runsCases() {
    static const std::vector<RunsCase> cases{
        {"TranslucentDiscNudged",
         [](QPainter& p, int s) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(20, 90, 200, 90));
             p.drawPath(ovalPath({120.0 + 3 * s, 95.0 + 2 * s}, 90, 70));
         },
         {120, 95}},
        {"OutlinedDiscMovedFar",
         [](QPainter& p, int s) {
             // The discs span columns 10 to 130 and 120 to 240, so they overlap in a thin sliver
             // alone and nearly all of both must be held.
             p.setPen(QPen(Qt::black, 1));
             p.setBrush(QColor(200, 40, 40, 120));
             p.drawPath(ovalPath({70.0 + 110 * s, 100}, 60, 60));
         },
         {-1, -1}},
        {"InteriorChangesColourOnly",
         [](QPainter& p, int s) {
             p.setPen(Qt::NoPen);
             // The shape stays and the alpha goes from 80 to 81, so comparing outlines alone would
             // miss the change; the whole interior must be held.
             p.setBrush(QColor(0, 160, 0, s == 0 ? 80 : 81));
             p.drawRect(QRectF(10, 10, 230, 170));
         },
         {-1, -1}},
        {"WideMitredStrokeUnderTransform",
         [](QPainter& p, int s) {
             p.setRenderHint(QPainter::Antialiasing);
             // The scale doubles the pen to 6 pixels, and the mitred corner and square caps reach
             // beyond the points themselves. Runs worked out from the untransformed points would
             // be too small.
             p.setTransform(QTransform::fromScale(2, 2));
             p.setPen(QPen(Qt::darkBlue, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             const QPointF points[] = {{10, 10}, {60.0 + 4 * s, 15}, {20, 80}};
             p.drawPolyline(points, 3);
         },
         {-1, -1}},
        {"SelfCrossingPolygonBothRules",
         [](QPainter& p, int s) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(90, 0, 90, 150));
             const QPointF star[] = {
                 {128.0 + 2 * s, 5}, {190, 180}, {20, 60}, {236, 60}, {66, 180}};
             // The star's middle is a hole under the odd-even rule and filled under the winding
             // rule, so the two fills cover different pixels from the same points.
             p.drawPolygon(star, 5, Qt::OddEvenFill);
             p.setBrush(QColor(0, 90, 90, 100));
             p.drawPolygon(star, 5, Qt::WindingFill);
         },
         {-1, -1}},
        {"FillCutByAMovingClip",
         [](QPainter& p, int s) {
             // The rectangle drawn is the same in both states; the clip's right edge moves from
             // 100 to 140, so the difference lies in columns 100 to 139.
             p.setClipRect(QRect(0, 0, 100 + 40 * s, kRunsHeight));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(255, 128, 0, 200));
             p.drawRect(QRect(5, 5, 245, 180));
         },
         {-1, -1}},
        {"TextMoved",
         [](QPainter& p, int s) {
             p.setPen(Qt::black);
             p.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold, true));
             p.drawText(QPointF(40.0 + 5 * s, 100), QStringLiteral("Wfg|j"));
         },
         {-1, -1}},
        {"InvertedRectangle",
         [](QPainter& p, int s) {
             // The result depends on what lies beneath, not on the black given. A shift by one
             // pixel changes columns 30 and 180, and those between are inverted both times.
             p.setCompositionMode(QPainter::RasterOp_NotDestination);
             p.fillRect(QRect(30 + s, 30, 150, 120), Qt::black);
         },
         {100, 90}},
        {"OneOfTwoFillsMoves",
         [](QPainter& p, int s) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 0, 0, 60));
             // This rectangle is alike in both states. The pixel (40, 40) lies in it but well
             // outside the disc, so the disc's move must not bring it into a run.
             p.drawRect(QRectF(20.5, 20.5, 200, 150));
             p.setBrush(QColor(250, 0, 0, 60));
             p.drawPath(ovalPath({128.0 + s, 96}, 40, 40));
         },
         {40, 40}},
    };
    return cases;
}

class RowCoverageTest : public testing::DrawTest,
                        public ::testing::WithParamInterface<RunsCase> {};

QImage paintedForRuns(const RunsPaint& paint, int state) {
    QImage image(kRunsWidth, kRunsHeight, QImage::Format_ARGB32_Premultiplied);
    // A background of every shade, so that no change can hide in it.
    for (int y = 0; y < kRunsHeight; ++y) {
        // A new QImage has undefined contents, so each pixel is set before painting; otherwise the
        // two states could differ by chance.
        for (int x = 0; x < kRunsWidth; ++x) {
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
        }
    }
    QPainter painter(&image);
    paint(painter, state);
    return image;
}

RowCoverage recordedForRuns(const RunsPaint& paint, int state) {
    const QImage like(kRunsWidth, kRunsHeight, QImage::Format_ARGB32_Premultiplied);
    RowCoverageDevice device(like);
    {
        // The inner block ends the painter before take() is called, so the recording is complete
        // when it is handed over.
        QPainter painter(&device);
        paint(painter, state);
    }
    return device.take();
}

bool runsHold(const RowRuns& runs, int x, int y) {
    for (const PixelRun* run = runs.rowBegin(y); run != runs.rowEnd(y); ++run) {
        // A run includes its left edge and excludes its right: one from 10 to 20 holds 19 but not
        // 20.
        if (x >= run->left && x < run->right) {
            return true;
        }
    }
    return false;
}

TEST_P(RowCoverageTest, RunsHoldEveryPixelThatDiffers) {
    const RunsPaint& paint = GetParam().paint;
    const QImage before = paintedForRuns(paint, 0);
    const QImage after = paintedForRuns(paint, 1);
    RowRunsBuilder builder;
    builder.begin(kRunsWidth, kRunsHeight);
    // The builder needs begin() with the size first, then the runs, then make() to fill the
    // result.
    addChangedRuns(recordedForRuns(paint, 0), recordedForRuns(paint, 1), builder);
    RowRuns runs;
    builder.make(runs);
    int changedPixels = 0;
    for (int y = 0; y < kRunsHeight; ++y) {
        for (int x = 0; x < kRunsWidth; ++x) {
            // The check goes one way: runs may hold unchanged pixels, being the same for all rows
            // of a band, but may not miss a changed one.
            if (before.pixel(x, y) == after.pixel(x, y)) {
                continue;
            }
            ++changedPixels;
            ASSERT_TRUE(runsHold(runs, x, y)) << "pixel " << x << ", " << y;
        }
    }
    // A case whose two states look alike would pass the loop without testing anything.
    EXPECT_GT(changedPixels, 0);
    EXPECT_LE(changedPixels, runs.pixels());
    const QPoint alone = GetParam().leftAlone;
    // Runs that simply held the whole picture would pass the loop above; this pixel rules that out
    // for the cases that name one.
    if (alone.x() >= 0) {
        EXPECT_FALSE(runsHold(runs, alone.x(), alone.y()));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RowCoverageTest, ::testing::ValuesIn(runsCases()),
                         [](const ::testing::TestParamInfo<RunsCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name to be unique, which binds the names in the table.
                             return param.param.name;
                         });

// A drawing recorded twice alike differs nowhere; runs gathered in any
// order come out sorted, with overlapping and near ones joined, the same
// for every row of a band.
TEST(RowRunsTest, SameDrawingDiffersNowhereAndRunsJoin) {
    const RunsPaint paint = [](QPainter& p, int) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(0, 0, 200, 100));
        p.drawEllipse(QRectF(30, 30, 100, 80));
    };
    RowRunsBuilder builder;
    builder.begin(kRunsWidth, kRunsHeight);
    addChangedRuns(recordedForRuns(paint, 0), recordedForRuns(paint, 0), builder);
    RowRuns runs;
    builder.make(runs);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(runs.pixels(), 0);

    // Beginning again reuses the builder and the result, and nothing of the earlier contents may
    // show in the new runs.
    builder.begin(kRunsWidth, kRunsHeight);
    // Rows 8, 9 and 10 fall in one band, rows 8 to 11. There 10 to 20 and 15 to 30 overlap, and 32
    // to 40 is near enough to join them as 10 to 40. Row -3 is dropped, and 400 is cut to the
    // width, 256.
    builder.add(9, 100, 120);
    builder.add(8, 10, 20);
    builder.add(10, 15, 30);
    builder.add(8, 32, 40);
    builder.add(-3, 0, 50);
    builder.add(9, 250, 400);
    builder.make(runs);
    // The row numbers and totals below hold only for bands of four rows.
    ASSERT_EQ(kRunRows, 4);
    std::vector<std::pair<int, int>> band;
    // Nothing was added on row 11 itself; it shows the runs gathered from the other rows of its
    // band.
    for (const PixelRun* run = runs.rowBegin(11); run != runs.rowEnd(11); ++run) {
        band.emplace_back(run->left, run->right);
    }
    EXPECT_EQ(band, (std::vector<std::pair<int, int>>{{10, 40}, {100, 120}, {250, 256}}));
    // Row 7 ends the band before, which got no runs, so its range is empty.
    EXPECT_EQ(runs.rowBegin(7), runs.rowEnd(7));
    EXPECT_EQ(runs.bounds(), QRect(10, 8, 246, 4));
    // The joined runs are 30, 20 and 6 pixels wide, 56 in all, counted on each of the band's four
    // rows: 224.
    EXPECT_EQ(runs.pixels(), 4 * (30 + 20 + 6));
}

}  // namespace
}  // namespace trellion
