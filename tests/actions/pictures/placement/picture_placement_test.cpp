// The placement arithmetic of pictures, with the numbers of the kind's own
// constructions: a centred picture, a parallelogram, a rectangle, and the
// scalings and turns of a handle drag.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "actions/pictures/placement/picture_placement.h"

namespace trellion::testing {
namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(DPoint got, DPoint want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}

// Images of the image corners (0,0), (w,0), (w,h), (0,h).
void expectCorners(const PicturePlacement& p, double w, double h, const DPoint (&want)[4]) {
    const DPoint pixels[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectNear(applyPlacement(p, pixels[i]), want[i]);
    }
}

TEST(PicturePlacementTest, ACentredPictureScalesInItsOwnAxesThenTurnsClockwiseOnScreen) {
    struct Case {
        double sx, sy, radians;
        DPoint corners[4];
    };
    const Case cases[] = {
        // From the extra data a new centred picture gets.
        {1.0, 1.0, 0.0, {{80, 35}, {120, 35}, {120, 65}, {80, 65}}},
        {2.0, 0.5, 0.0, {{60, 42.5}, {140, 42.5}, {140, 57.5}, {60, 57.5}}},
        // A quarter turn: the top-left corner goes to the top-right.
        {1.0, 1.0, kPi / 2, {{115, 30}, {115, 70}, {85, 70}, {85, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radians);
        expectCorners(centredPlacement({100, 50}, c.sx, c.sy, c.radians, 40, 30), 40, 30,
                      c.corners);
    }
}

TEST(PicturePlacementTest, AParallelogramPutsTheCornersOnItsThreePointsOrIsUndefined) {
    PicturePlacement p;
    ASSERT_TRUE(parallelogramPlacement({10, 10}, {50, 40}, {10, 40}, 40, 30, &p));
    expectCorners(p, 40, 30, {{10, 10}, {50, 10}, {50, 40}, {10, 40}});
    ASSERT_TRUE(parallelogramPlacement({0, 0}, {30, 20}, {10, 20}, 4, 2, &p));
    expectCorners(p, 4, 2, {{0, 0}, {20, 0}, {30, 20}, {10, 20}});

    struct Refused {
        DPoint a, b, c;
        double w, h;
    };
    const Refused refused[] = {
        {{10, 10}, {50, 40}, {10, 40}, 0, 30},   // an empty image
        {{10, 10}, {50, 40}, {10, 40}, 40, 0},
        {{10, 10}, {50, 40}, {50, 40}, 40, 30},  // B = C
        {{10, 40}, {50, 40}, {10, 40}, 40, 30},  // A = C
    };
    for (const Refused& r : refused) {
        PicturePlacement untouched;
        EXPECT_FALSE(parallelogramPlacement(r.a, r.b, r.c, r.w, r.h, &untouched));
        EXPECT_EQ(untouched, PicturePlacement{});
    }
}

TEST(PicturePlacementTest, ARectangleScalesTheImageToItAndAnEmptySideByOne) {
    expectCorners(rectPlacement(10, 20, 90, 80, 40, 30), 40, 30,
                  {{10, 20}, {90, 20}, {90, 80}, {10, 80}});
    const PicturePlacement flat = rectPlacement(10, 20, 90, 80, 0, 30);
    EXPECT_EQ(flat.m[0], 1.0);
    EXPECT_EQ(flat.m[4], 2.0);
}

TEST(PicturePlacementTest, InverseComposeAndTheDragsScaleAndTurnAboutTheirFixedPoint) {
    const PicturePlacement p = centredPlacement({100, 50}, 2.0, 0.5, 0.3, 40, 30);
    PicturePlacement inverse;
    ASSERT_TRUE(invertPlacement(p, &inverse));
    expectNear(applyPlacement(inverse * p, {7, -3}), {7, -3});
    PicturePlacement untouched;
    EXPECT_FALSE(invertPlacement(scalingPlacement(0, 1), &untouched));

    // Scaling about an image pixel keeps that pixel where it was.
    const PicturePlacement scaled = scalePlacementAbout(p, {40, 30}, 1.5, 0.25);
    expectNear(applyPlacement(scaled, {40, 30}), applyPlacement(p, {40, 30}));
    expectNear(applyPlacement(scaled, {0, 30}), applyPlacement(p, {-20, 30}));
    // Turning about a sketch point keeps that point and turns the rest.
    const PicturePlacement turned = rotatePlacementAbout(rectPlacement(0, 0, 40, 30, 40, 30),
                                                         {0, 0}, kPi / 2);
    expectNear(applyPlacement(turned, {40, 0}), {0, 40});
    // The map through three points, as a transformation hands them over.
    expectNear(applyPlacement(placementThrough({1, 2}, {3, 2}, {1, 5}), {1, 1}), {3, 5});
}

}  // namespace
}  // namespace trellion::testing
