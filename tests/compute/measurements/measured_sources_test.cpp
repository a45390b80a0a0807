// Measurements as the values other objects are built from: the angle,
// distance and ratio of transformations, the radius of a circle, the unit of
// an axis, the value a point is plotted at on a path, and the parents of
// calculations; each follows when the measured figure moves.
#include <gtest/gtest.h>

#include "../calculation_sketch.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

// Builds measurements from free points, then builds points, a circle, an axis and calculations
// from those measurements. Control runs down that chain: move() changes a point, and recomputing
// its dependents carries the change through the measurement into whatever was built on it. Lengths
// are measured in centimetres while geometry stays in pixels, so a length has to be turned back
// when it serves as a radius or a distance.
class MeasuredSourcesTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        useDegreesAndCentimetres();
    }
    static GObj* build(ConstraintId construction, std::initializer_list<GObj*> parents) {
        return constructInSketch(construction, parents);
    }
    static DPoint at(GObj* point) { return pointData(point).location; }
    // The location is written directly and only the dependents are recomputed, which suits a free
    // point: it has no parents to compute its place from.
    static void move(GObj* point, DPoint to) {
        pointData(point).location = to;
        recomputeDependents(point);
    }
};

TEST_F(MeasuredSourcesTest, MeasurementsDriveTransformationsCirclesAxesAndPlots) {
    // Screen y grows downward, so C lies above B and the turn from A to C is counter-clockwise. BA
    // is 100 pixels and BP 50, which makes the ratio 2.
    GObj* a = freePointInSketch(100, 0);
    GObj* b = freePointInSketch(0, 0);
    GObj* c = freePointInSketch(0, -100);
    GObj* p = freePointInSketch(50, 0);
    GObj* q = freePointInSketch(25, 0);
    GObj* ba = build(constraint::Segment, {b, a});
    GObj* bp = build(constraint::Segment, {b, p});
    GObj* bc = build(constraint::Segment, {b, c});
    GObj* angle = build(constraint::MeasurementAngle, {a, b, c});  // 90°
    GObj* length = build(constraint::MeasurementLength, {ba});      // 2.54 cm
    GObj* ratio = build(constraint::MeasurementRatio, {ba, bp});    // 2
    GObj* position = build(constraint::MeasurementValueOfPointOnPath, {q, ba});  // 0.25

    // P is 50 to the right of B; a quarter turn counter-clockwise puts it 50 above, at (0, -50).
    GObj* rotated = build(constraint::RotateMeasureAngle, {p, b, angle});
    // The measured 2.54 cm goes back to 100 pixels, and 90° points up the screen: (50, 0) becomes
    // (50, -100).
    GObj* translated = build(constraint::TranslateMeasureDistMeasureAngle, {p, angle, length});
    GObj* dilated = build(constraint::DilateMeasureFactor, {p, b, ratio});
    GObj* circle = build(constraint::CircleByRadius, {b, length});
    GObj* axis = build(constraint::AxisExternalDist, {b, length});
    // The position 0.25 was measured on BA but is plotted on BC, a quarter of the way from B to C:
    // (0, -25).
    GObj* plotted = build(constraint::PlotValueOnPath, {position, bc});
    const struct {
        const char* name;
        GObj* obj;
        DPoint expected;
    } points[] = {
        {"rotated by the angle", rotated, {0, -50}},
        {"translated by length and angle", translated, {50, -100}},
        {"dilated by the ratio", dilated, {100, 0}},
        {"plotted at the position", plotted, {0, -25}},
    };
    for (const auto& point : points) {
        // Whether the point is defined is asserted first, as the coordinates of an undefined one
        // would prove nothing.
        ASSERT_EQ(point.obj->defined, 1) << point.name;
        EXPECT_NEAR(at(point.obj).x, point.expected.x, 1e-9) << point.name;
        EXPECT_NEAR(at(point.obj).y, point.expected.y, 1e-9) << point.name;
    }
    ASSERT_EQ(circle->defined, 1);
    EXPECT_NEAR(circleData(circle).radius, 100, 1e-9);
    ASSERT_EQ(axis->defined, 1);
    EXPECT_NEAR(axisData(axis).unit, 100, 1e-9);

    // Dragging A doubles the segment and turns the angle to 45°.
    move(a, {200, -200});
    // A now lies at (200, -200), 200√2 or about 282.8 pixels from B, and P turned by 45° lands at
    // about (35.4, -35.4).
    EXPECT_NEAR(circleData(circle).radius, 200 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(at(rotated).x, 50 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(at(rotated).y, -50 / std::sqrt(2.0), 1e-9);
}

TEST_F(MeasuredSourcesTest, CalculationsFollowMeasurementsWithoutRebuildingTheirCaptions) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* distance = build(constraint::MeasurementDistance, {a, b});
    GObj* twice = calculation("m0*2", {distance});
    ASSERT_NE(twice, nullptr);
    expressionData(twice).measure.precision = 2;
    recomputeGObj(twice, nullptr, false);
    EXPECT_DOUBLE_EQ(value(twice), 5.08);
    // Both captions are noted after the recompute that applies the precision, so the comparison
    // below concerns the move alone.
    const MfsNode* caption = measureData(twice).caption;
    const MfsNode* ownCaption = measureData(distance).caption;
    move(b, {200, 0});
    EXPECT_DOUBLE_EQ(value(twice), 10.16);
    EXPECT_EQ(measureData(twice).caption, caption);
    EXPECT_EQ(measureData(distance).caption, ownCaption);
    EXPECT_NE(plainTextOf(caption).find("= 10.16 cm"), std::string::npos) << plainTextOf(caption);
}

}  // namespace
}  // namespace trellion::testing
