/*
 * Checks the images of points, straights, circles, polygons and arcs after the sketch has computed
 * them. A shared helper builds four images of one pre-image, in the fixed order translation,
 * rotation, dilation, reflection, and the tests compare the resulting geometry with tables in that
 * same order. The last test bypasses that helper, assembles images with too few parents by hand
 * and calls the constraint's compute function directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometric_sketch_test.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_params.h"
#include "model/transform/transformed_image.h"

namespace trellion {
namespace {

// The tolerance absorbs rounding in the computed coordinates, which are compared one by one so
// that a failure names the axis.
void expectNear(DPoint actual, DPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// Images of the geometric kinds, computed as the engine computes them.
class TransformedImageTest : public testing::GeometricSketchTest {
  protected:
    void SetUp() override {
        GeometricSketchTest::SetUp();
        sketch->window = Rect16{0, 0, 400, 300};
    }
    // The image of the object under each of four transformations about the
    // origin: a translation by (10, 5), a quarter turn, a dilation by -1 and
    // a reflection in the x axis.
    std::vector<GObj*> images(GObj* pre) {
        // The origin serves as the vector's start, the centre of rotation and dilation, and a
        // point of the mirror line, so expected values follow from the coordinates alone.
        GObj* origin = point({0, 0});
        GObj* xAxis = build(kind::Straight, constraint::Line, genus::Line, {origin, point({1, 0})});
        const GenusId g = pre->genus;
        const KindId k = pre->kind;
        // The tests index this result by position, so the order must not change. The rotation's
        // extra numbers are sine -1, cosine 0, the angle 90 and its unit, while the dilation's
        // single number is the factor.
        return {
            build(k, constraint::TranslateVector, g, {pre, origin, point({10, 5})}),
            build(k, constraint::Rotate, g, {pre, origin}, {-1, 0, 90, 1}),
            build(k, constraint::DilateFixFactor, g, {pre, origin}, {-1}),
            build(k, constraint::Reflect, g, {pre, xAxis}),
        };
    }
};

TEST_F(TransformedImageTest, PointsAndStraightsMapTheirDefiningPoints) {
    const std::vector<GObj*> ofPoint = images(point({3, 4}));
    // For (3, 4) the translation adds (10, 5). The rotation gives x = 3 * 0 - 4 * (-1) = 4 and y =
    // 3 * (-1) + 4 * 0 = -3, the dilation negates both coordinates and the reflection negates y.
    const DPoint expected[] = {{13, 9}, {4, -3}, {-3, -4}, {3, -4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ofPoint[i]->defined, 1) << i;
        expectNear(pointData(ofPoint[i]).location, expected[i]);
    }
    GObj* seg =
        build(kind::Straight, constraint::Segment, genus::Segment, {point({3, 4}), point({6, 4})});
    const std::vector<GObj*> ofSegment = images(seg);
    const DPoint secondEnd[] = {{16, 9}, {4, -6}, {-6, -4}, {6, -4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ofSegment[i]->defined, 1) << i;
        // The ends keep their order: p1 is the image of the first defining point and p2 that of
        // the second, under the reflection as well.
        expectNear(straightData(ofSegment[i]).line.p1, expected[i]);
        expectNear(straightData(ofSegment[i]).line.p2, secondEnd[i]);
    }
}

TEST_F(TransformedImageTest, CirclesKeepAPositiveRadiusAndPolygonsMapEveryVertex) {
    GObj* circle = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle,
                         {point({3, 4}), point({3, 9})});
    const std::vector<GObj*> ofCircle = images(circle);
    const DPoint centres[] = {{13, 9}, {4, -3}, {-3, -4}, {3, -4}};
    for (int i = 0; i < 4; ++i) {
        expectNear(circleData(ofCircle[i]).centre, centres[i]);
        // The factor -1 turns the length 5 into -5, so the circle has to take its absolute value.
        // The centre still moves through the origin to (-3, -4).
        EXPECT_DOUBLE_EQ(circleData(ofCircle[i]).radius, 5) << i;
    }
    GObj* triangle = build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon,
                           {point({3, 4}), point({6, 4}), point({3, 8})});
    const std::vector<GObj*> ofTriangle = images(triangle);
    const DPoint thirdVertex[] = {{13, 13}, {8, -3}, {-3, -8}, {3, -8}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(ofTriangle[i]->defined, 1) << i;
        // This must stop the test, because the next line reads the vertex at index 2.
        ASSERT_GE(polygonData(ofTriangle[i]).count, 3) << i;
        expectNear(polygonData(ofTriangle[i]).vertices[2], thirdVertex[i]);
    }
}

TEST_F(TransformedImageTest, ArcsTurnUnderANegativeFactorAndReverseInAMirror) {
    // A quarter of the circle of radius 10 about (20, 0), from (30, 0) to
    // (20, 10) through the point at 45 degrees.
    const double r = 10 / std::sqrt(2.0);
    GObj* arc = build(kind::Arc, constraint::Arc3Points, genus::SimpleArc,
                      {point({30, 0}), point({20 + r, r}), point({20, 10})});
    const ArcGeometry& pre = arcData(arc);
    ASSERT_EQ(arc->defined, 1);
    const std::vector<GObj*> ofArc = images(arc);

    const ArcGeometry& dilated = arcData(ofArc[2]);
    EXPECT_NEAR(dilated.centreX, -20, 1e-9);
    EXPECT_NEAR(dilated.radius, 10, 1e-9);
    // A negative factor acts as a half turn combined with a positive scaling. Both angles
    // therefore move by pi, brought back into one turn, and the sense of travel stays the same.
    EXPECT_NEAR(dilated.startAngle, normaliseDirection(pre.startAngle + kPi), 1e-9);
    EXPECT_NEAR(dilated.endAngle, normaliseDirection(pre.endAngle + kPi), 1e-9);
    EXPECT_EQ(dilated.direction, pre.direction);

    const ArcGeometry& reflected = arcData(ofArc[3]);
    // Mirroring in the x axis negates angles and reverses the sense of travel. The start and end
    // change places as well, so the reflected start is the negated end of the original.
    EXPECT_NEAR(reflected.startAngle, -pre.endAngle, 1e-9);
    EXPECT_NEAR(reflected.endAngle, -pre.startAngle, 1e-9);
    EXPECT_EQ(reflected.direction, -pre.direction);
    for (GObj* image : ofArc) {
        EXPECT_EQ(image->defined, 1);
    }
}

// A damaged document may give a transformation fewer parents than it reads:
// the image is undefined and nothing past the list is read.
TEST_F(TransformedImageTest, TooFewParentsLeaveTheImageUndefined) {
    GObj* pre = point({3, 4});
    GObj* centre = point({0, 0});
    struct Case {
        ConstraintId constraint;
        std::vector<GObj*> parents;
        std::vector<double> extra;
    };
    // Each entry falls short of what its constraint reads, down to an empty list for the last one.
    // Rotation and dilation still get their extra numbers, so the missing parents are what makes
    // the image undefined.
    const Case cases[] = {
        {constraint::TranslateVector, {pre, centre}, {}},
        {constraint::Rotate, {pre}, {-1, 0, 90, 1}},
        {constraint::Rotate3, {pre, centre, centre}, {}},
        {constraint::Reflect, {pre}, {}},
        {constraint::DilateFixFactor, {}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constraint);
        // The image is made without parents, which are then linked by hand in both directions, so
        // the short list exists before anything is computed from it.
        GObj* image = make(kind::Point, c.constraint, genus::Point, {});
        for (GObj* parent : c.parents) {
            listAppendPointer(&image->parents, parent);
            listAppendPointer(&parent->children, image);
        }
        // Stale pointers past the count must not be taken for parents.
        for (int filler = static_cast<int>(c.parents.size()); filler < 6; ++filler) {
            listAppendPointer(&image->parents, reinterpret_cast<GObj*>(8));
        }
        // Lowering the count leaves the address 8 in the storage behind it. Code that reads past
        // the count would follow that address and crash instead of passing by luck.
        setListCount(image->parents, static_cast<int>(c.parents.size()));
        if (!c.extra.empty()) {
            const int n = static_cast<int>(c.extra.size());
            ASSERT_EQ(newListWithCount(n, &image->constructionData, n), 1);
            for (int i = 0; i < n; ++i) {
                setTransformExtraValue(image->constructionData, i,
                                       c.extra[static_cast<std::size_t>(i)]);
            }
        }
        // Starting from defined makes the final check meaningful, since the 0 can then come only
        // from the compute call.
        image->defined = 1;
        // The compute function receives a bare array without a length, so it has to take the
        // number of parents from the image's own list.
        constraintCompute(c.constraint)(
            image, reinterpret_cast<GObj* const*>(listItems(image->parents, nullptr)));
        EXPECT_EQ(image->defined, 0);
    }
}

}  // namespace
}  // namespace trellion
