// Copies of a picture in a locus: the record a copy keeps and the hit test of
// the quadrilateral it places.
#include <gtest/gtest.h>

#include <numbers>

#include "../../motion_fixture.h"
#include "actions/pictures/placement/picture_pick_region.h"
#include "support/picture_building.h"

namespace trellion::testing {
namespace {

using PicturePickRegionTest = MotionTest;

TEST_F(PicturePickRegionTest, ACopyIsHitInsideTheQuadrilateralItsRecordPlaces) {
    GObj* picture = pictureInSketch(constraint::Free, {}, 40, 20, 100, 100);
    ASSERT_NE(picture, nullptr);
    PictureRegionRecord record = pictureRegionRecordOf(picture);
    EXPECT_EQ(record.defined, 1);
    EXPECT_EQ(record.placement, pictureData(picture).placement);
    // The bounds without the picture's margin of 4.
    EXPECT_EQ(record.bounds, (Rect16{100, 100, 140, 120}));
    struct Case {
        Point16 at;
        bool hit;
    };
    const Case square[] = {{{101, 101}, true}, {{139, 119}, true}, {{141, 110}, false},
                           {{120, 99}, false}};
    for (const Case& c : square) {
        EXPECT_EQ(pictureRegionRecordHit(record, 40, 20, c.at), c.hit) << c.at.x << "," << c.at.y;
    }
    // Turned a quarter about (100, 100): the copy hangs below-left of it, and
    // the bounds still limit the test.
    record.placement = rotatePlacementAbout(record.placement, {100, 100}, std::numbers::pi / 2);
    record.bounds = Rect16{80, 100, 100, 140};
    const Case turned[] = {{{90, 120}, true}, {{110, 110}, false}, {{90, 139}, true}};
    for (const Case& c : turned) {
        EXPECT_EQ(pictureRegionRecordHit(record, 40, 20, c.at), c.hit) << c.at.x << "," << c.at.y;
    }
    record.defined = 0;
    EXPECT_FALSE(pictureRegionRecordHit(record, 40, 20, {90, 120}));
}

}  // namespace
}  // namespace trellion::testing
