// Calculations and parameters as the angle, ratio and distance of
// transformations and as the radius of a circle.
#include <gtest/gtest.h>

#include "../calculation_sketch.h"
#include "compute/parameters/parameters.h"
#include "model/geometry/display_units.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/update/propagation.h"

namespace trellion::testing {
namespace {

// Checks that a calculated value used as a parent drives a geometric object. Points are placed
// directly, calculations supply the angle, factor or radius, and image makes the dependent object
// and computes it once. Later changes go through setParameterValue, after which the tests read the
// dependents without recomputing them.
class CalculatedTransformTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        // The base set-up comes first, so these units replace whatever it leaves. The tests count
        // on them when they pass 180 for an angle and 2 for a radius.
        useDegreesAndCentimetres();
    }
    GObj* point(DPoint at) {
        GObj* p = make(kind::Point, constraint::Free, genus::Point);
        pointData(p).location = at;
        return p;
    }
    GObj* image(KindId kind, ConstraintId construction, GenusId genus,
                std::initializer_list<GObj*> parents) {
        GObj* obj = make(kind, construction, genus, parents);
        // The object is computed here so that its location, radius and defined flag can be read at
        // once.
        recomputeGObj(obj, nullptr, false);
        return obj;
    }
};

TEST_F(CalculatedTransformTest, ParametersDriveRotationsDilationsAndRadii) {
    GObj* centre = point({0, 0});
    GObj* pre = point({10, 0});
    GObj* angle = calculation("90[deg]");
    // The factor is itself a calculation on a calculation, 3 / 2 = 1.5, which takes the point from
    // x 10 to x 15.
    GObj* ratio = calculation("m0/2", {calculation("3")});
    GObj* radius = calculation("1[cm]");
    GObj* rotated = image(kind::Point, constraint::RotateMeasureAngle, genus::Point,
                          {pre, centre, angle});
    GObj* dilated = image(kind::Point, constraint::DilateMeasureFactor, genus::Point,
                          {pre, centre, ratio});
    GObj* circle = image(kind::Circle, constraint::CircleByRadius, genus::Circle, {centre, radius});
    ASSERT_EQ(rotated->defined, 1);
    EXPECT_NEAR(pointData(rotated).location.x, 0, 1e-12);
    // A positive quarter turn takes (10, 0) to negative y, since y grows downwards. The tolerance
    // allows for rounding in the sine and cosine.
    EXPECT_NEAR(pointData(rotated).location.y, -10, 1e-12);
    ASSERT_EQ(dilated->defined, 1);
    EXPECT_DOUBLE_EQ(pointData(dilated).location.x, 15);
    ASSERT_EQ(circle->defined, 1);
    // Lengths are held in pixels at 100 to the inch, so 1 cm is 100 / 2.54, about 39.37.
    EXPECT_DOUBLE_EQ(circleData(circle).radius, 100 / 2.54);

    ASSERT_EQ(setParameterValue(angle, 180, false), 0);
    EXPECT_NEAR(pointData(rotated).location.x, -10, 1e-12);
    ASSERT_EQ(setParameterValue(radius, 0, false), 0);
    EXPECT_EQ(circle->defined, 0);  // a radius must be above 0
    // The circle must come back by itself: an unusable radius leaves it undefined but still linked
    // to its parent.
    ASSERT_EQ(setParameterValue(radius, 2, false), 0);
    EXPECT_EQ(circle->defined, 1);
    EXPECT_DOUBLE_EQ(circleData(circle).radius, 200 / 2.54);
}

TEST_F(CalculatedTransformTest, AnUndefinedCalculationLeavesTheImageUndefined) {
    GObj* centre = point({0, 0});
    GObj* pre = point({10, 0});
    GObj* zero = calculation("0");
    GObj* broken = calculation("1/m0", {zero});
    // This is 0 / 0, which has no value at all, whereas 1 / 0 above has an infinite one. Both must
    // leave the image undefined.
    GObj* undefinedRatio = calculation("m0*0/0", {zero});
    EXPECT_EQ(image(kind::Point, constraint::DilateMeasureFactor, genus::Point,
                    {pre, centre, undefinedRatio})
                  ->defined,
              0);
    EXPECT_EQ(image(kind::Point, constraint::RotateMeasureAngle, genus::Point, {pre, centre, broken})
                  ->defined,
              0);  // an infinite angle
}

}  // namespace
}  // namespace trellion::testing
