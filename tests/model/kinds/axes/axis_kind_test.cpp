// Axes and coordinate systems built through the engine: units, values read
// along an axis, axes as paths and mirrors, undefined units, stored records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/path_methods.h"
#include "model/transform/transform_sources.h"
#include "model/update/propagation.h"
#include "../../model_test_support.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Replaces the reader of measured values with a map from object to number, so a distance value can
// be given any amount, NaN included, without building the geometry behind it. Axes made through
// axisOn are recomputed at once, so tests can read their unit and defined flag straight away. New
// systems are placed at the middle of the window set here, (400, 300), which later expectations
// rely on.
class AxisTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        sketch->window = Rect16{0, 0, 800, 600};
        setLengthUnit(0);
        values().clear();
        transformSources().measuredValue = [](const GObj* obj, double& out) {
            const auto it = values().find(obj);
            return it != values().end() && ((out = it->second), true);
        };
    }
    // Static, because the reader lambda captures nothing and so cannot reach a fixture member.
    // Keys are object addresses, which a later test may reuse, hence the clear in SetUp.
    static std::map<const GObj*, double>& values() {
        static std::map<const GObj*, double> held;
        return held;
    }
    static void setLengthUnit(int unit) {
        DisplayUnits units;
        units.lengthUnit = unit;
        setDisplayUnits(units);
    }
    // A distance value whose reader answers `value`.
    GObj* distanceValue(double value) {
        GObj* measure = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
        values()[measure] = value;
        return measure;
    }
    // Parents are listed in the order given: for AxisExternalDist the origin, then the distance
    // value. The explicit recompute makes the unit and line reflect those parents by the time the
    // axis is returned.
    GObj* axisOn(ConstraintId constraint, std::initializer_list<GObj*> parents, bool horizontal) {
        ListRef list = 0;
        for (GObj* parent : parents) {
            listAppendPointer(&list, parent);
        }
        AxisCreation creation{horizontal ? 1 : 0, 0};
        std::int16_t status = 0;
        GObj* axis =
            newGObjOfConstraint(kShown, list, constraint, &creation, 0, true, false, &status);
        EXPECT_NE(axis, nullptr);
        recomputeGObj(axis, nullptr, true);
        return axis;
    }
    GObj* newSystem() { return newFittedCoordinateSystem(0, nullptr, false, false, nullptr); }
    // A system's parents are its axes: index 0 the horizontal x axis, index 1 the vertical y axis.
    static GObj* axisOf(GObj* system, int index) { return listPointer<GObj>(system->parents, index); }
};

TEST_F(AxisTest, NewSystemUnitFollowsTheLengthUnit) {
    const struct {
        int unit;
        double pixels;
    } cases[] = {{0, 10}, {1, 100 / 2.54}, {2, 100}};
    // Systems pile up in one sketch across the rounds, so the checks below also show that the
    // newest system takes the mark and that an axis leads back to its own system.
    for (const auto& c : cases) {
        setLengthUnit(c.unit);
        GObj* system = newSystem();
        ASSERT_NE(system, nullptr) << c.unit;
        EXPECT_TRUE(system->defined);
        EXPECT_DOUBLE_EQ(coordSysData(system).xUnit, c.pixels) << c.unit;
        EXPECT_DOUBLE_EQ(coordSysData(system).yUnit, c.pixels) << c.unit;
        EXPECT_EQ(coordSysData(system).gridForm, kSquareGrid);
        // The origin sits in the middle of the window; the system is the marked one.
        EXPECT_EQ(coordSysData(system).origin, (DPoint{400, 300}));
        EXPECT_EQ(markSlotObject(kMarkCoordSys), system);
        EXPECT_EQ(findCoordinateSystem(axisOf(system, 0)), system);
        EXPECT_TRUE(axisData(axisOf(system, 0)).horizontal);
        EXPECT_FALSE(axisData(axisOf(system, 1)).horizontal);
        EXPECT_EQ(labelText(axisOf(system, 0)->label), u"x");
        EXPECT_EQ(labelText(axisOf(system, 1)->label), u"y");
    }
}

TEST_F(AxisTest, ExternalUnitFromADistanceValueInCentimetres) {
    setLengthUnit(1);
    GObj* origin = freePointInSketch(100, 100);
    GObj* axis = axisOn(constraint::AxisExternalDist, {origin, distanceValue(2)}, true);
    ASSERT_TRUE(axis->defined);
    // A value of 2 at 100 / 2.54 pixels per centimetre gives about 78.74 pixels. The length unit
    // is set before the axis is built, since axisOn computes the unit on the spot.
    EXPECT_DOUBLE_EQ(axisData(axis).unit, 2 * 100 / 2.54);
    // P1 and P2 lie 100 pixels either side of the origin.
    EXPECT_EQ(axisData(axis).straight.line.p1, (DPoint{0, 100}));
    EXPECT_EQ(axisData(axis).straight.line.p2, (DPoint{200, 100}));
}

// An axis has a unit only when it is finite and above 0, whichever
// construction gives it; its system is undefined with it.
TEST_F(AxisTest, AxesWithoutAUsableUnitAreUndefined) {
    GObj* origin = freePointInSketch(100, 100);
    // Creation itself succeeds for these values; what fails is the defined flag. Infinity needs
    // its own row because a check for above 0 alone would let it through.
    for (const double value : {0.0, -2.0, kInf, -kInf, kNaN}) {
        GObj* external = axisOn(constraint::AxisExternalDist, {origin, distanceValue(value)}, true);
        EXPECT_FALSE(external->defined) << value;
    }
    GObj* centre = freePointInSketch(50, 50);
    // The centre doubles as the point on the circle, so the radius, and with it the unit, is 0.
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, centre});
    GObj* onCircle = axisOn(constraint::AxisUnitCircle, {circle}, true);
    EXPECT_FALSE(onCircle->defined);

    GObj* good = axisOn(constraint::AxisExternalDist, {origin, distanceValue(3)}, false);
    GObj* bad = axisOn(constraint::AxisExternalDist, {origin, distanceValue(-1)}, true);
    GObj* system = constructInSketch(constraint::CoordSys, {bad, good});
    EXPECT_FALSE(system->defined);
}

// A unit point dragged past its origin stays 0.1 pixel beyond it, so an axis
// on it keeps a unit.
TEST_F(AxisTest, DraggedUnitPointKeepsItsAxisDefined) {
    GObj* system = newSystem();
    GObj* xAxis = axisOf(system, 0);
    GObj* unitPoint = axisUnitPoint(xAxis);
    ASSERT_NE(unitPoint, nullptr);
    // The system starts with its origin at (400, 300) and a unit of 10 pixels. The drag target is
    // left of the origin and off the axis, so the point is held to y = 300 and stopped at x =
    // 400.1. The unit read later is 400.1 - 400, not exactly 0.1 in a double, hence the tolerance.
    setPointLocation(nullptr, unitPoint, true, 250, 280);
    EXPECT_EQ(pointData(unitPoint).location, (DPoint{400.1, 300}));
    recomputeDependents(unitPoint);
    EXPECT_TRUE(xAxis->defined);
    EXPECT_NEAR(axisData(xAxis).unit, 0.1, 1e-9);
    EXPECT_TRUE(system->defined);
    // The hidden square unit point follows: both axes keep one unit.
    EXPECT_NEAR(axisData(axisOf(system, 1)).unit, 0.1, 1e-9);
}

TEST_F(AxisTest, AxisPathReadsValuesUpward) {
    GObj* origin = freePointInSketch(100, 200);
    GObj* axis = axisOn(constraint::AxisExternalDist, {origin, distanceValue(50)}, false);
    const PathMethods* path = pathMethodsOf(axis);
    ASSERT_NE(path, nullptr);
    DPoint nearest;
    // Values grow upward while y grows downward: (130, 50) projects to (100, 50), and (200 - 50) /
    // 50 = 3. Value 2 goes the other way, to y = 200 - 2 × 50 = 100.
    EXPECT_DOUBLE_EQ(path->pointToFraction(axis, DPoint{130, 50}, nearest), 3);
    EXPECT_EQ(nearest, (DPoint{100, 50}));
    DPoint at;
    const double two = 2;
    EXPECT_EQ(path->pointAtFraction(axis, &two, at, nullptr), kFractionOnPath);
    EXPECT_EQ(at, (DPoint{100, 100}));
    // Parameter 0.75 lies 50 pixels below the origin: −1 unit.
    EXPECT_DOUBLE_EQ(path->positionToFraction(axis, PathPosition{0.75}), -1);
    // Cleared by hand, with no recompute in between that could set it again.
    axis->defined = 0;
    EXPECT_DOUBLE_EQ(path->positionToFraction(axis, PathPosition{0.75}), -0.79);
}

TEST_F(AxisTest, ValueAtTheNearestLabelledTick) {
    Rect16 given{1, 2, 3, 4};
    // Static so that the captureless hook below can hand it out. The hook refuses index 0, which
    // leaves the tick at the origin without a label.
    static Rect16 label;
    label = given;
    modelServices().axisTickLabelRect = [](GObj*, std::int32_t index, Rect16* rect) {
        *rect = label;
        return index != 0;
    };
    GObj* origin = freePointInSketch(100, 400);
    GObj* axis = axisOn(constraint::AxisExternalDist, {origin, distanceValue(50)}, false);
    double value = 0;
    double tick = 0;
    Rect16 rect{};
    // Labels every unit at 50 pixels per unit: 3 units above reads 3.
    ASSERT_TRUE(axisValueAt(axis, DPoint{100, 252}, &value, &tick, &rect));
    // At y = 252 the value is (400 - 252) / 50 = 2.96 and the nearest tick is 3: value is exact
    // while tick is rounded. At y = 401 the nearest tick is 0, which has no label, so the call
    // fails.
    EXPECT_DOUBLE_EQ(tick, 3);
    EXPECT_DOUBLE_EQ(value, 2.96);
    EXPECT_EQ(rect, given);
    EXPECT_FALSE(axisValueAt(axis, DPoint{100, 401}, &value, &tick, &rect));
    // An origin far off the page: the tick index leaves the 32-bit range.
    tick = -1;
    // (400 + 1e12) / 50 is about 2e10, beyond what an int32_t index can hold; the call refuses and
    // leaves tick as it was.
    EXPECT_FALSE(axisValueAt(axis, DPoint{100, -1e12}, &value, &tick, &rect));
    EXPECT_EQ(tick, -1);
}

TEST_F(AxisTest, AxisIsAMirror) {
    GObj* system = newSystem();
    GObj* point = freePointInSketch(410, 250);
    // The x axis runs along y = 300, so 250 maps to 2 × 300 - 250 = 350 and x is kept.
    GObj* image = constructInSketch(constraint::Reflect, {point, axisOf(system, 0)});
    ASSERT_TRUE(image->defined);
    EXPECT_EQ(image->kind, kind::Point);
    EXPECT_NEAR(pointData(image).location.x, 410, 1e-9);
    EXPECT_NEAR(pointData(image).location.y, 350, 1e-9);
}

TEST_F(AxisTest, KindRowsOfAxesAndSystems) {
    // colourClass is called with null, so these two rows must answer without reading an object.
    // styleFlags gets a real one, because dotted decides whether the point size flag is added.
    const KindClass& axis = kindClass(kind::Axis);
    EXPECT_EQ(axis.layer, 4);
    EXPECT_EQ(axis.colourClass(nullptr), 12);
    EXPECT_EQ(axis.imageKind, kind::Straight);
    const KindClass& system = kindClass(kind::CoordSys);
    EXPECT_EQ(system.layer, 3);
    EXPECT_EQ(system.colourClass(nullptr), 8);
    GObj* made = newSystem();
    EXPECT_EQ(system.styleFlags(made), kStyleHasColour);
    coordSysData(made).dotted = 1;
    EXPECT_EQ(system.styleFlags(made), kStyleHasColour | kStyleHasPointSize);
}

// Stored kind data, each record read from a buffer of its exact length.
TEST_F(AxisTest, AxisRecordsRoundTripInBothSizes) {
    GObj* origin = freePointInSketch(0, 0);
    GObj* axis = axisOn(constraint::AxisExternalDist, {origin, distanceValue(5)}, true);
    auto stream = kindClass(kind::Axis).streamData;
    axisData(axis).trigonometric = 1;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(writeRecordWith(5, bytes, [&](RecordTransfer& t) { return stream(t, axis); }), 0);
    // Two 16-bit fields, low byte first: horizontal, then trigonometric. The record written for 4
    // holds the first alone, so the trigonometric flag set above is lost and the result says so.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(writeRecordWith(4, bytes, [&](RecordTransfer& t) { return stream(t, axis); }),
              kResultWrittenWithLoss);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0}));

    // The record's length picks its form: two bytes are accepted although 5 is passed. Rows run in
    // order on one axis, so the 1 and 0 expected of the damaged records are also what the row
    // before left.
    const struct {
        std::vector<std::uint8_t> record;
        int code;
        int horizontal;
        int trigonometric;
    } cases[] = {
        {{0, 0, 7, 0}, 0, 0, 1},  // any nonzero flag reads as 1
        {{3, 0}, 0, 1, 0},        // no second field: plain
        {{1}, kResultDocumentDamaged, 1, 0},
        {{}, kResultDocumentDamaged, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readRecordWith(c.record, 5, [&](RecordTransfer& t) { return stream(t, axis); }),
                  c.code);
        EXPECT_EQ(axisData(axis).horizontal, c.horizontal) << c.record.size();
        EXPECT_EQ(axisData(axis).trigonometric, c.trigonometric) << c.record.size();
    }
}

TEST_F(AxisTest, CoordSysRecordsRoundTripInBothSizes) {
    GObj* system = newSystem();
    auto stream = kindClass(kind::CoordSys).streamData;
    coordSysData(system).gridForm = kRectangularGrid;
    coordSysData(system).dotted = 1;
    std::vector<std::uint8_t> bytes;
    // The grid form comes first, in two bytes, then dotted. The short record drops dotted yet
    // still returns 0, unlike the short axis record.
    EXPECT_EQ(writeRecordWith(5, bytes, [&](RecordTransfer& t) { return stream(t, system); }), 0);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(writeRecordWith(4, bytes, [&](RecordTransfer& t) { return stream(t, system); }), 0);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 0}));

    // An unknown form 3 counts as damaged in a two-byte record but as not understood in an
    // eight-byte one, and the grid reads as square after both. A dotted value of 5 only warns and
    // reads as 0; a surplus byte also only warns, and the fields before it are kept.
    const struct {
        std::vector<std::uint8_t> record;
        int code;
        int form;
        int dotted;
    } cases[] = {
        {{0, 0, 1, 0, 0, 0, 0, 0}, 0, kPolarGrid, 1},
        {{1, 0}, 0, kSquareGrid, 0},  // the grid form only
        {{3, 0}, kResultDocumentDamaged, kSquareGrid, 0},
        {{2, 0, 1, 0, 0, 0}, kResultRecordNotUnderstood, kSquareGrid, 0},
        {{9}, kResultRecordNotUnderstood, kSquareGrid, 0},
        {{3, 0, 0, 0, 0, 0, 0, 0}, kResultRecordNotUnderstood, kSquareGrid, 0},
        {{2, 0, 5, 0, 0, 0, 0, 0}, kResultReadWithWarning, kRectangularGrid, 0},
        {{0, 0, 1, 0, 0, 0, 0, 0, 9}, kResultReadWithWarning, kPolarGrid, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            readRecordWith(c.record, 5, [&](RecordTransfer& t) { return stream(t, system); }),
            c.code)
            << c.record.size();
        EXPECT_EQ(coordSysData(system).gridForm, c.form) << c.record.size();
        EXPECT_EQ(coordSysData(system).dotted, c.dotted) << c.record.size();
    }
}

}  // namespace
}  // namespace trellion::testing
