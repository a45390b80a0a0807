// Every row of the measurement table on real geometry: the value, whether it
// is defined, its sign by the angle unit and its size by the length unit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../calculation_sketch.h"
#include "compute/measurements/measure_rows.h"
#include "core/math_constants.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/transform/transform_sources.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

// Measures fixed geometry and compares the numbers, mostly through tables of Case entries. The
// measurements are built first; check() then sets the units of its case, recomputes the
// measurement and judges the result. As each case sets both units itself, the order of the entries
// doesn't matter. Expected values rest on 100 pixels being 2.54 cm or 1 inch. Infinity and
// undefined are different outcomes here, and the constants below keep them apart.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN serves as a mark for an undefined result and is recognised with isnan, because it compares
// unequal even to itself.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
constexpr double kPixelsPerCm = 100 / 2.54;

// The numbers are written to the preferences as they are, so they must keep matching the codes of
// angleUnit.
enum AngleUnit { kRad = 0, kDeg = 1, kDirected = 2 };
// These go into lengthUnit in the same way, so reordering the names would silently switch the
// units of the cases.
enum LengthUnit { kPx = 0, kCm = 1, kIn = 2 };

class MeasurementRowsTest : public CalculationSketchTest {
  protected:
    void units(int angle, int length) {
        sketchPrefs()->angleUnit = angle;
        sketchPrefs()->lengthUnit = length;
        refreshDisplayUnits();
    }
    static GObj* at(double x, double y) { return freePointInSketch(x, y); }
    static GObj* build(ConstraintId construction, std::initializer_list<GObj*> parents) {
        return constructInSketch(construction, parents);
    }

    // The units belong to the case and not to the measurement, so one built measurement can be
    // checked under several of them, as the angle marker is.
    struct Case {
        std::string name;
        GObj* measurement;
        int angleUnit;
        int lengthUnit;
        double expected;  // NaN: the value is undefined
    };
    // An ASSERT that fails in here leaves only this function, so the caller goes on with its next
    // case.
    void check(const Case& c) {
        units(c.angleUnit, c.lengthUnit);
        ASSERT_NE(c.measurement, nullptr) << c.name;
        recomputeGObj(c.measurement, nullptr, false);
        const MeasureData& data = measureData(c.measurement);
        if (std::isnan(c.expected)) {
            // Either flag may report the missing value: the object itself can be undefined, or it
            // can be defined and hold no value.
            EXPECT_FALSE(c.measurement->defined && data.valueDefined) << c.name;
            return;
        }
        ASSERT_TRUE(c.measurement->defined && data.valueDefined) << c.name;
        // Infinity needs an exact comparison, since the difference of two infinities is NaN and
        // EXPECT_NEAR would fail on it.
        if (std::isinf(c.expected)) {
            EXPECT_EQ(data.value, c.expected) << c.name;
        } else {
            // The tolerance grows with the value: 1e-9 near zero, about 1e-5 for an area of 10000.
            EXPECT_NEAR(data.value, c.expected, 1e-9 * (1 + std::fabs(c.expected))) << c.name;
        }
        // Minus zero equals zero, so the comparison above can't notice it; the sign bit is looked
        // at separately.
        EXPECT_FALSE(std::signbit(data.value) && data.value == 0) << c.name << ": −0";
    }
};

// Screen coordinates grow downward: N lies above the origin, S below it.
TEST_F(MeasurementRowsTest, GeometricRows) {
    GObj* o = at(0, 0);
    // A second point in the same place allows parents that coincide without using one object
    // twice.
    GObj* sameAsO = at(0, 0);
    GObj* e = at(100, 0);
    GObj* n = at(0, -100);
    GObj* s = at(0, 100);
    GObj* w = at(-100, 0);
    GObj* ne = at(100, -100);
    GObj* half = at(50, 0);
    GObj* quarter = at(25, 0);
    GObj* segment = build(constraint::Segment, {o, e});
    GObj* shortSegment = build(constraint::Segment, {o, half});
    GObj* emptySegment = build(constraint::Segment, {o, sameAsO});
    // A defined straight without direction (the straight kinds themselves
    // leave one undefined).
    GObj* shrunk = make(kind::Straight, constraint::Segment, genus::Segment);
    setLineFromPoints(straightData(shrunk).line, {5, 5}, {5, 5});
    GObj* horizontal = build(constraint::Line, {w, e});
    GObj* vertical = build(constraint::Line, {o, n});
    GObj* diagonal = build(constraint::Line, {o, ne});
    GObj* circle = build(constraint::CircleFromTwoPoints, {o, e});
    GObj* disc = build(constraint::CircleInterior, {circle});
    GObj* square = build(constraint::PolygonFromPoints, {o, e, ne, n});
    // The same corners in the opposite order must give the same area, so the direction of travel
    // may not turn it negative.
    GObj* squareReversed = build(constraint::PolygonFromPoints, {o, n, ne, e});
    // From E counter-clockwise to N is a quarter of a circle of radius 100, so the arc is 50π
    // long.
    GObj* arc = build(constraint::ArcOnCircle, {circle, e, n});
    // The sector adds two radii to the arc, giving a perimeter of 50π + 200, and covers a quarter
    // of the disc, 2500π.
    GObj* sector = build(constraint::ArcSector, {arc});
    // The arc segment is closed by the chord instead. Its area is the sector less the triangle O,
    // E, N: 2500π - 5000, written below as 5000(π/2 - 1).
    GObj* arcSegment = build(constraint::ArcSegment, {arc});
    // Three points in a row have no finite circle through them, so the radius is expected to be
    // infinite yet defined.
    GObj* straightArc = build(constraint::Arc3Points, {w, o, e});
    // Both the chord from E to N and the distance from O to NE are diagonals of the 100-pixel
    // square.
    const double chord = 100 * std::sqrt(2.0);

    // Turning clockwise from E to S gives -π/2 in radians and -90 in directed degrees, but 90 in
    // plain degrees, which drop the sign. The arc from E to N by way of S goes the long way round,
    // hence -3π/2 or 270°. With three points the ratio is OC/OB along the line: 25/100 = 0.25. If
    // B falls on A it is infinite, and it is undefined only when C is there too.
    const Case cases[] = {
        {"length", build(constraint::MeasurementLength, {segment}), kRad, kPx, 100},
        {"length in cm", build(constraint::MeasurementLength, {segment}), kRad, kCm, 2.54},
        {"length in inches", build(constraint::MeasurementLength, {segment}), kRad, kIn, 1},
        {"coincident ends", build(constraint::MeasurementLength, {emptySegment}), kRad, kPx, 0},
        {"point to point", build(constraint::MeasurementDistance, {o, ne}), kRad, kPx, chord},
        {"point to line", build(constraint::MeasurementDistance, {s, horizontal}), kRad, kPx, 100},
        {"point to vertical line", build(constraint::MeasurementDistanceAlt, {e, vertical}), kRad,
         kPx, 100},
        {"point to circle", build(constraint::MeasurementDistance, {e, circle}), kRad, kPx,
         kUndefined},
        {"polygon perimeter", build(constraint::MeasurementPerimeter, {square}), kRad, kPx, 400},
        {"sector perimeter", build(constraint::MeasurementPerimeter, {sector}), kRad, kPx,
         50 * kPi + 200},
        {"segment perimeter", build(constraint::MeasurementPerimeter, {arcSegment}), kRad, kPx,
         50 * kPi + chord},
        {"circumference", build(constraint::MeasurementCircumference, {circle}), kRad, kPx,
         628.31853071796},
        {"counter-clockwise", build(constraint::MeasurementAngle, {e, o, n}), kRad, kPx, kPi / 2},
        {"clockwise, radians", build(constraint::MeasurementAngle, {e, o, s}), kRad, kPx, -kPi / 2},
        {"clockwise, degrees", build(constraint::MeasurementAngle, {e, o, s}), kDeg, kPx, 90},
        {"clockwise, directed", build(constraint::MeasurementAngle, {e, o, s}), kDirected, kPx, -90},
        {"CBA, radians", build(constraint::MeasurementAngle, {s, o, e}), kRad, kPx, kPi / 2},
        {"CBA, directed", build(constraint::MeasurementAngle, {s, o, e}), kDirected, kPx, 90},
        {"straight angle", build(constraint::MeasurementAngle, {e, o, w}), kRad, kPx, kPi},
        {"zero angle", build(constraint::MeasurementAngle, {e, o, half}), kRad, kPx, 0},
        {"A on B", build(constraint::MeasurementAngle, {sameAsO, o, e}), kRad, kPx, kUndefined},
        {"circle area", build(constraint::MeasurementArea, {circle}), kRad, kPx, kPi * 10000},
        {"disc area in cm", build(constraint::MeasurementArea, {disc}), kRad, kCm, kPi * 2.54 * 2.54},
        {"polygon area", build(constraint::MeasurementArea, {square}), kRad, kPx, 10000},
        {"reversed polygon", build(constraint::MeasurementArea, {squareReversed}), kRad, kPx, 10000},
        {"polygon area in cm", build(constraint::MeasurementArea, {square}), kRad, kCm, 2.54 * 2.54},
        {"sector area", build(constraint::MeasurementArea, {sector}), kRad, kPx, 2500 * kPi},
        {"segment area", build(constraint::MeasurementArea, {arcSegment}), kRad, kPx,
         5000 * (kPi / 2 - 1)},
        {"area of a segment", build(constraint::MeasurementArea, {segment}), kRad, kPx, kUndefined},
        {"arc angle", build(constraint::MeasurementArcAngle, {arc}), kDeg, kPx, 90},
        {"arc angle on a circle", build(constraint::MeasurementArcAngle, {circle, e, n}), kRad, kPx,
         kPi / 2},
        {"arc through P2", build(constraint::MeasurementArcAngle, {circle, e, s, n}), kRad, kPx,
         -3 * kPi / 2},
        {"arc through P2, degrees", build(constraint::MeasurementArcAngle, {circle, e, s, n}), kDeg,
         kPx, 270},
        {"arc length", build(constraint::MeasurementArcLength, {arc}), kRad, kPx, 50 * kPi},
        {"arc length on a circle", build(constraint::MeasurementArcLength, {circle, e, s, n}), kRad,
         kPx, 150 * kPi},
        {"slope", build(constraint::GeometricSlope, {diagonal}), kRad, kPx, 1},
        {"horizontal slope", build(constraint::GeometricSlope, {horizontal}), kRad, kPx, 0},
        {"vertical slope", build(constraint::GeometricSlope, {vertical}), kRad, kPx, kUndefined},
        {"circle radius", build(constraint::MeasurementRadius, {circle}), kRad, kCm, 2.54},
        {"arc radius", build(constraint::MeasurementRadius, {arc}), kRad, kPx, 100},
        {"straight arc radius", build(constraint::MeasurementRadius, {straightArc}), kRad, kPx, kInf},
        {"ratio of points", build(constraint::MeasurementRatio, {o, e, quarter}), kRad, kPx, 0.25},
        {"ratio, A on B", build(constraint::MeasurementRatio, {o, sameAsO, e}), kRad, kPx, kInf},
        {"ratio, all on one", build(constraint::MeasurementRatio, {sameAsO, o, sameAsO}), kRad, kPx,
         kUndefined},
        {"ratio of segments", build(constraint::MeasurementRatio, {segment, shortSegment}), kRad,
         kPx, 2},
        {"ratio to a zero segment", build(constraint::MeasurementRatio, {segment, shrunk}),
         kRad, kPx, kInf},
        {"position on a path",
         build(constraint::MeasurementValueOfPointOnPath, {quarter, segment}), kRad, kPx, 0.25},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

TEST_F(MeasurementRowsTest, CoordinateRows) {
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
    ASSERT_NE(system, nullptr);
    // The frame is copied once, so the test points are placed by the origin and units the system
    // had when it was created.
    const CoordSysData frame = coordSysData(system);
    // Turns coordinates of the system into screen pixels; y is subtracted because the system
    // counts upward and the screen downward.
    const auto in = [&frame](double x, double y) {
        return at(frame.origin.x + x * frame.xUnit, frame.origin.y - y * frame.yUnit);
    };
    GObj* p = in(1, 2);
    GObj* below = in(1, -2);
    GObj* onAxis = in(3, 0);
    GObj* origin = in(0, 0);
    GObj* line = build(constraint::Line, {origin, p});
    // P at (1, 2) lies about 1.107 radians or 63.4° above the x axis, and the point below it has
    // the same angle with a minus.
    const double direction = std::atan2(2.0, 1.0);
    // Coordinates count in units of the system, so x stays 1 and the distance from (1, 2) to (1,
    // -2) stays 4 whichever length unit is set. The polar direction keeps its sign in plain
    // degrees, unlike a measured angle. When a point stands where the system belongs, the result
    // is undefined.
    const Case cases[] = {
        {"x", build(constraint::MeasurementAbscissa, {p, system}), kRad, kCm, 1},
        {"y", build(constraint::MeasurementOrdinate, {p, system}), kRad, kCm, 2},
        {"y on the x axis", build(constraint::MeasurementOrdinate, {onAxis, system}), kRad, kPx, 0},
        {"polar distance", build(constraint::MeasurementPolarDistance, {p, system}), kRad, kCm,
         std::sqrt(5.0)},
        {"polar direction", build(constraint::MeasurementPolarDirection, {p, system}), kRad, kPx,
         direction},
        {"direction below, degrees", build(constraint::MeasurementPolarDirection, {below, system}),
         kDeg, kPx, -direction * 57.295779513082195},
        {"coordinate distance",
         build(constraint::MeasurementCoordinateDistance, {p, below, system}), kRad, kIn, 4},
        {"slope in the system", build(constraint::MeasurementAnalyticSlope, {line, system}), kRad,
         kPx, 2},
        {"x without a system", build(constraint::MeasurementAbscissa, {p, origin}), kRad, kPx,
         kUndefined},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

// The marker kind hands over its angle through the transformations' reader.
TEST_F(MeasurementRowsTest, AngleMarkersMeasureTheNegatedMarkerAngle) {
    // A plain point can take the marker's place because the reader installed below ignores the
    // object it is handed.
    GObj* stand = at(0, 0);
    GObj* measurement = build(constraint::MeasurementAngleMarker, {stand});
    // This has to run before the reader is installed, as it expects the value to be undefined for
    // want of one.
    check({"no marker kind yet", measurement, kRad, kPx, kUndefined});
    transformSources().markerAngle = [](const GObj*, double& out) {
        out = 0.5;
        return true;
    };
    check({"marker, radians", measurement, kRad, kPx, -0.5});
    // Plain degrees drop the sign that radians keep: the marker's 0.5 gives -0.5 above and about
    // 28.6 here.
    check({"marker, degrees", measurement, kDeg, kPx, 0.5 * 57.295779513082195});
    // The reader is set outside the fixture and would outlast this test, so it is taken out again;
    // a failed check above doesn't skip this line.
    transformSources().markerAngle = nullptr;
}

TEST_F(MeasurementRowsTest, TemplatesByParentCountAndShortParentLists) {
    GObj* o = at(0, 0);
    GObj* e = at(100, 0);
    GObj* n = at(0, -100);
    GObj* s = at(0, 100);
    GObj* circle = build(constraint::CircleFromTwoPoints, {o, e});
    GObj* arc = build(constraint::ArcOnCircle, {circle, e, n});
    GObj* segment = build(constraint::Segment, {o, e});
    GObj* other = build(constraint::Segment, {o, n});
    // One construction has several templates, chosen by how many parents it got: an arc angle uses
    // 8 for an arc alone, 9 for a circle with two points and 10 with three. The ratio goes from 16
    // with two segments to 17 with three points.
    const struct {
        GObj* measurement;
        int captionTemplate;
    } templates[] = {
        {build(constraint::MeasurementLength, {segment}), 0},
        {build(constraint::MeasurementArcAngle, {arc}), 8},
        {build(constraint::MeasurementArcAngle, {circle, e, n}), 9},
        {build(constraint::MeasurementArcAngle, {circle, e, s, n}), 10},
        {build(constraint::MeasurementArcLength, {arc}), 11},
        {build(constraint::MeasurementArcLength, {circle, e, n}), 12},
        {build(constraint::MeasurementArcLength, {circle, e, s, n}), 13},
        {build(constraint::MeasurementRatio, {segment, other}), 16},
        {build(constraint::MeasurementRatio, {o, e, n}), 17},
    };
    for (const auto& t : templates) {
        EXPECT_EQ(measureData(t.measurement).captionTemplate, t.captionTemplate);
    }
    // A record with too few parents computes nothing and keeps its value.
    GObj* damaged = make(kind::Measure, constraint::MeasurementAngle, genus::AngleMeasure, {o, e});
    // The 7 is put there beforehand so that a compute which wrote anything else would be seen.
    measureData(damaged).value = 7;
    recomputeGObj(damaged, nullptr, false);
    EXPECT_EQ(measureData(damaged).value, 7);
    EXPECT_EQ(measureRowParentCount(5), 3);
}

}  // namespace
}  // namespace trellion::testing
