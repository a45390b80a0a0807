// A picture carried through a construction ("halfway towards a point") drawn
// as its mesh through the view's render pass, plain and selected (the grid
// lines over it): the sheets are compared with their references, and the
// quadrants are probed where the construction puts them.
#include <gtest/gtest.h>

// Before the painting library, whose keyword macros clash with their names.
#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_counts.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/picture_building.h"
#include "support/sketch_building.h"

#include "draw/pictures/images/image_table.h"
#include "../../quadrant_image.h"
#include "../../reference_image.h"
#include "../../sketch_render_fixture.h"

namespace trellion {
namespace {

using namespace testing;

class PictureMeshSheetTest : public testing::SketchRenderTest {
  protected:
    PictureMeshSheetTest() : SketchRenderTest(Rect16{0, 0, 2 * kCell, kCell}) {}

    // The quadrant image four times its size at (40, 40), hidden, and its
    // image halfway towards (0, 0): twice its size at (20, 20), one cell per
    // image pixel.
    GObj* mesh() {
        GObj* picture = pictureInSketch(constraint::Free, {}, kImageWidth, kImageHeight, 40, 40);
        if (picture == nullptr) {
            return nullptr;
        }
        setPictureImage(picture, addImageToStore(newImageRecordFromImage(quadrantImage()), false));
        setPicturePlacementFromRect(40, 40, 40 + 4 * kImageWidth, 40 + 4 * kImageHeight, picture);
        recomputeGObj(picture, nullptr, false);
        picture->opacity = 0.0f;
        GObj* driver = freePointInSketch(5, 5);
        GObj* anchor = freePointInSketch(0, 0);
        GObj* segment = buildInSketch(constraint::Segment, {driver, anchor});
        GObj* image = buildInSketch(constraint::Midpoint, {segment});
        LocusRequest request;
        request.custom = true;
        request.traced = image;
        request.start = driver;
        request.recordUndo = false;
        GObj* made = constructLocus(picture, request);
        if (made != nullptr) {
            setSamplerSampleCount(made, kImageWidth * kImageHeight);
        }
        return made;
    }

    QImage render() {
        testing::FakeView view(2 * kCell, kCell, nullptr);
        view.renderSketch(sketch->window);
        return view.buffer.convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(PictureMeshSheetTest, TheMeshShowsThePictureWhereTheConstructionTakesIt) {
    GObj* made = mesh();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->defined);
    deselectAll();
    const QImage plain = render();
    struct Probe {
        int u, v;
        QRgb colour;
    };
    const Probe probes[] = {{6, 4, kRed}, {18, 4, kGreen}, {6, 12, kBlue}, {18, 12, kWhite}};
    for (const Probe& p : probes) {
        EXPECT_EQ(plain.pixel(20 + 2 * p.u + 1, 20 + 2 * p.v + 1), p.colour) << p.u << "," << p.v;
    }
    // Outside the image of the picture: the background.
    EXPECT_EQ(plain.pixel(18, 18), kWhite);
    EXPECT_EQ(plain.pixel(70, 54), kWhite);
    testing::expectMatchesReference(plain, "picture_mesh_sheet");

    selectGObj(made);
    const QImage selected = render();
    // The grid's outline runs along the mesh's top edge; inside a cell away
    // from the grid lines the colour stays.
    EXPECT_NE(selected.pixel(32, 20), plain.pixel(32, 20));
    EXPECT_EQ(selected.pixel(20 + 2 * 2 + 1, 20 + 2 * 2 + 1), kRed);
    testing::expectMatchesReference(selected, "picture_mesh_grid_sheet");
}

}  // namespace
}  // namespace trellion
