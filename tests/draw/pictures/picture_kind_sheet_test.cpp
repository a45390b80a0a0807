// Pictures made by the picture kind itself (centred on a point, between two
// points, across three points, cropped by a polygon) drawn through the view's
// render pass at full and half opacity: the sheet is compared with its
// reference, and the image's quadrants are probed where the kind's own
// placement puts them.
#include <gtest/gtest.h>

// Before the painting library, whose keyword macros clash with their names.
#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "model/objects/dpoint.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

#include <cmath>
#include <numbers>

#include "../quadrant_image.h"
#include "../reference_image.h"
#include "../sketch_render_fixture.h"

namespace trellion {
namespace {

using namespace testing;

QRgb overWhite(QRgb colour, double opacity) {
    const auto blend = [opacity](int c) {
        return static_cast<int>(std::lround(c * opacity + 255 * (1 - opacity)));
    };
    return qRgb(blend(qRed(colour)), blend(qGreen(colour)), blend(qBlue(colour)));
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

class PictureKindSheetTest : public testing::SketchRenderTest {
  protected:
    PictureKindSheetTest() : SketchRenderTest(Rect16{0, 0, 4 * kCell, 2 * kCell}) {}

    // A picture of the quadrant image on the points, as pasting one on
    // points selected in the order given makes it.
    static GObj* pictureOn(std::initializer_list<DPoint> places) {
        deselectAll();
        std::vector<GObj*> points;
        for (DPoint p : places) {
            points.push_back(testing::freePointInSketch(p.x, p.y));
        }
        for (GObj* point : points) {
            selectGObj(point);
        }
        const QImage image = quadrantImage();
        PictureImageSource source;
        source.pixels = &image;
        if (newPictureFromImage(false, Point16{}, source, kPictureOnSelectedPoints) != 1) {
            return nullptr;
        }
        return currentSketch()->lastObject;
    }

    QImage render() {
        testing::FakeView view(4 * kCell, 2 * kCell, nullptr);
        view.renderSketch(sketch->window);
        return view.buffer.convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(PictureKindSheetTest, EachConstructionDrawsWhereItsPlacementSays) {
    struct Drawn {
        const char* name;
        GObj* picture;
        // Whose placement the probes go through (a crop lies where it lay in
        // its source).
        GObj* placedBy;
        double opacity;
    };
    std::vector<Drawn> drawn;
    for (int row = 0; row < 2; ++row) {
        const double cx = 0;
        const double cy = row * kCell;
        const float opacity = row == 0 ? 1.0f : 0.5f;
        GObj* centred = pictureOn({{cx + 40, cy + 40}});
        ASSERT_NE(centred, nullptr);
        setPictureScale(centred, {2.0, 1.5, std::numbers::pi / 6});
        recomputeGObj(centred, nullptr, true);
        GObj* between = pictureOn({{kCell + 8, cy + 16}, {kCell + 70, cy + 60}});
        // Top-left, top-right, bottom-left.
        GObj* across = pictureOn({{2 * kCell + 14, cy + 8}, {2 * kCell + 80, cy + 18},
                                  {2 * kCell + 6, cy + 56}});
        ASSERT_NE(between, nullptr);
        ASSERT_NE(across, nullptr);
        // The crop's source and polygon draw nothing of their own.
        GObj* source = pictureOn({{3 * kCell + 10, cy + 10}, {3 * kCell + 70, cy + 50}});
        ASSERT_NE(source, nullptr);
        source->opacity = 0.0f;
        const PicturePlacement& s = pictureData(source).placement;
        const auto onSource = [&](double u, double v) {
            const DPoint p = applyPlacement(s, DPoint{u, v});
            return testing::freePointInSketch(p.x, p.y);
        };
        GObj* polygon = testing::buildInSketch(
            constraint::PolygonFromPoints,
            {onSource(2, 2), onSource(22, 2), onSource(22, 5), onSource(10, 14), onSource(2.5, 13.6)});
        ASSERT_NE(polygon, nullptr);
        polygon->opacity = 0.0f;
        GObj* cropped =
            testing::buildInSketch(constraint::PictureCroppedByInterior, {source, polygon});
        ASSERT_NE(cropped, nullptr);
        ASSERT_TRUE(cropped->defined);
        for (GObj* picture : {centred, between, across, cropped}) {
            picture->opacity = opacity;
        }
        drawn.push_back({"centred on a point", centred, centred, opacity});
        drawn.push_back({"between two points", between, between, opacity});
        drawn.push_back({"across three points", across, across, opacity});
        drawn.push_back({"cropped by a polygon", cropped, source, opacity});
    }
    deselectAll();
    const QImage sheet = render();

    struct Probe {
        double u, v;
        QRgb colour;
    };
    // The quadrants' centres, and a point near the bottom edge that the crop
    // leaves out.
    const Probe probes[] = {
        {6, 4, kRed}, {18, 4, kGreen}, {6, 12, kBlue}, {18, 12, kWhite}, {4, 15, kBlue}};
    for (const Drawn& d : drawn) {
        for (const Probe& probe : probes) {
            SCOPED_TRACE(::testing::Message() << d.name << " at " << d.opacity << ", image point ("
                                              << probe.u << ", " << probe.v << ")");
            const DPoint p = applyPlacement(pictureData(d.placedBy).placement, {probe.u, probe.v});
            const bool leftOut = d.picture != d.placedBy && probe.v > 14;
            const QRgb expected = leftOut ? kWhite : overWhite(probe.colour, d.opacity);
            EXPECT_PRED2(near, sheet.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), expected);
        }
    }
    testing::expectMatchesReference(sheet, "picture_kind_sheet");
}

}  // namespace
}  // namespace trellion
