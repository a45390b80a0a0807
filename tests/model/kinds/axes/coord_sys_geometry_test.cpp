// The arithmetic of coordinate systems on plain records: fitted units, tick
// steps and grid spacing, snapping and hitting grid nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/kinds/axes/axis_geometry.h"
#include "model/kinds/axes/coord_sys_geometry.h"

namespace trellion {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kCm = 39.37;

// A unit starts from the length scale and shrinks if the extent would not fit between the middle
// of the window and its edge with a tenth to spare: 400 / (50 × 1.1) = 400 / 55.
TEST(CoordSysFit, UnitsFitTheWindow) {
    const Rect16 window{0, 0, 800, 600};
    const double fifty = 50;
    const double hundred = 100;
    const double one = 1;
    // A null extent asks for no fit. A rectangular grid needs both permission and differing units:
    // with extents 100 and 1 the x unit shrinks to 400 / 110 while y keeps 39.37, which already
    // fits in 300 pixels. At scale 1 both axes take 400 / 110 and the grid stays square.
    const struct {
        const char* name;
        double scale;
        const double* x;
        const double* y;
        bool rectangular;
        double xUnit;
        double yUnit;
        GridForm form;
    } cases[] = {
        {"pixels become 10", 1, nullptr, nullptr, false, 10, 10, kSquareGrid},
        {"cm as they are", kCm, nullptr, nullptr, false, kCm, kCm, kSquareGrid},
        {"square fit", kCm, &fifty, nullptr, false, 400.0 / 55, 400.0 / 55, kSquareGrid},
        {"rectangular fit", kCm, &hundred, &one, true, 400.0 / 110, 300 / (300 / kCm),
         kRectangularGrid},
        {"pixels stay square", 1, &hundred, &one, true, 400.0 / 110, 400.0 / 110, kSquareGrid},
        {"fits already", kCm, &one, &one, true, kCm, kCm, kSquareGrid},
    };
    for (const auto& c : cases) {
        const UnitFit fit = fitCoordSysUnit(
            {.unitScale = c.scale, .visible = &window, .xExtent = c.x, .yExtent = c.y,
             .rectangularAllowed = c.rectangular});
        EXPECT_NEAR(fit.xUnit, c.xUnit, 1e-9) << c.name;
        EXPECT_NEAR(fit.yUnit, c.yUnit, 1e-9) << c.name;
        EXPECT_EQ(fit.gridForm, c.form) << c.name;
    }
    // A scale that is no length at all still gives a unit.
    EXPECT_EQ(fitCoordSysUnit({.unitScale = 0}).xUnit, 10);
    EXPECT_EQ(fitCoordSysUnit({.unitScale = kInf}).xUnit, 10);
}

// Builds an axis record with no object or sketch behind it; the step fields are left for the code
// under test to fill.
AxisData axisWith(double unit, bool horizontal, bool trigonometric) {
    AxisData axis{};
    axis.unit = unit;
    axis.horizontal = horizontal ? 1 : 0;
    axis.trigonometric = trigonometric ? 1 : 0;
    axis.fixedLow = 0.000999;
    axis.fixedHigh = 9999;
    return axis;
}

TEST(CoordSysGrid, SquareSpacingFromTheDecimalSeries) {
    // The spacing is the unit times 1, 2 or 5 and a power of ten. From 10 it grows through 20 to
    // 50, from 1000 it shrinks to 50, and 35 is already in range and stays.
    const struct {
        double unit;
        double spacing;
    } cases[] = {{100, 50}, {10, 50}, {35, 35}, {1000, 50}, {0.5, 50}};
    for (const auto& c : cases) {
        CoordSysData system{};
        system.gridForm = kSquareGrid;
        system.xUnit = system.yUnit = c.unit;
        updateGridSpacing(system, axisWith(c.unit, true, false), axisWith(c.unit, false, false),
                          GridMetrics{});
        EXPECT_DOUBLE_EQ(system.gridSpacingX, c.spacing) << c.unit;
        EXPECT_DOUBLE_EQ(system.gridSpacingY, c.spacing) << c.unit;
    }
}

// The π series visits π, 2π, 3π, 4π, 6π, 12π up and π/2 … π/12 down.
TEST(CoordSysGrid, TickStepsOfEachSeries) {
    // Steps may not be smaller than the 3.5 pixels passed below. With unit 1 in the π series, π is
    // about 3.14 and too small, so 2π is taken. Label spacing follows from the step: 20 steps of 5
    // pixels put labels 100 pixels apart, which is 10 units when a unit is 10 pixels.
    const struct {
        double unit;
        bool horizontal;
        bool trigonometric;
        double step;
        int perTick;
        int perLabel;
    } cases[] = {
        {50, false, false, 5, 5, 10},       // 0.1 units, labels every unit
        {10, true, false, 5, 2, 20},        // 0.5 units
        {1, true, false, 5, 2, 20},         // 5 units
        {1, false, true, 2 * 3.1415926535898, 6, 12},     // 2π
        {100, false, true, 100 * 3.1415926535898 / 36, 6, 12},  // π/36
    };
    for (const auto& c : cases) {
        AxisData axis = axisWith(c.unit, c.horizontal, c.trigonometric);
        chooseAxisTickStep(axis, 3.5);
        EXPECT_NEAR(axis.step.stepSpacing, c.step, 1e-9) << c.unit;
        EXPECT_EQ(axis.step.stepsPerTick, c.perTick) << c.unit;
        EXPECT_EQ(axis.step.stepsPerLabel, c.perLabel) << c.unit;
        EXPECT_NEAR(axis.step.labelSpacing, c.perLabel * c.step, 1e-9) << c.unit;
    }
}

// Units that never reach the range leave the step as it is instead of
// looping on.
// Units no step can bring into range leave the steps as they are; any other
// unit ends in range, however far from it it starts.
TEST(CoordSysGrid, StepLoopsEndForEveryUnit) {
    const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
    const auto leftAsItWas = [](double got, double unit) {
        return std::isnan(unit) ? std::isnan(got) : got == unit;
    };
    // The smallest denormal and 1e308 are finite and above 0, so they have to arrive in range from
    // some 300 powers of ten away.
    for (const double unit : {kInf, 0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min(), 1e308}) {
        SCOPED_TRACE(unit);
        AxisData axis = axisWith(unit, true, false);
        chooseAxisTickStep(axis, 3.5);
        if (usable(unit)) {
            EXPECT_GE(axis.step.stepSpacing, 3.5);
            // Neighbours in the series 1, 2, 5, 10 differ by a factor of at most 2.5, so a range
            // that wide holds a step for any usable unit.
            EXPECT_LE(axis.step.stepSpacing, 2.5 * 3.5);
        } else {
            EXPECT_TRUE(leftAsItWas(axis.step.stepSpacing, unit)) << axis.step.stepSpacing;
        }
        CoordSysData system{};
        system.xUnit = system.yUnit = unit;
        const GridMetrics metrics{};
        system.gridForm = kSquareGrid;
        updateGridSpacing(system, axis, axis, metrics);
        for (const double spacing : {system.gridSpacingX, system.gridSpacingY}) {
            if (usable(unit)) {
                EXPECT_GE(spacing, metrics.spacing);
                EXPECT_LE(spacing, 2.5 * metrics.spacing);
            } else {
                EXPECT_TRUE(leftAsItWas(spacing, unit)) << spacing;
            }
        }
        // A polar cell is the product of the two spacings: a unit whose
        // square underflows or overflows is left alone too.
        system.gridForm = kPolarGrid;
        updateGridSpacing(system, axis, axis, metrics);
        // The unit is tested as well as its square because -3 squares to a usable 9. The smallest
        // denormal squares to 0 and 1e308 to infinity, so for these both spacings must stay at the
        // unit.
        if (usable(unit) && usable(unit * unit)) {
            EXPECT_GE(system.gridSpacingX * system.gridSpacingY, metrics.polarCellArea);
            EXPECT_GE(system.gridSpacingX, metrics.polarMinSpacing);
        } else {
            EXPECT_TRUE(leftAsItWas(system.gridSpacingX, unit)) << system.gridSpacingX;
            EXPECT_TRUE(leftAsItWas(system.gridSpacingY, unit)) << system.gridSpacingY;
        }
    }
}

TEST(CoordSysGrid, PolarSpacingFitsTheCellArea) {
    CoordSysData system{};
    system.gridForm = kPolarGrid;
    system.xUnit = system.yUnit = 100;
    const AxisData axis = axisWith(100, true, false);
    updateGridSpacing(system, axis, axis, GridMetrics{});
    // 100 → 50 → 20 by the decimal series leaves 400 square pixels, below
    // the cell area: grown again by 2.5.
    EXPECT_DOUBLE_EQ(system.gridSpacingX, 50);
    EXPECT_DOUBLE_EQ(system.gridSpacingY, 50);
}

TEST(CoordSysSnap, NearestNodeByGridForm) {
    // Snapping goes to whole units, so the grid spacing is left unset here. A polar point has its
    // radius and its angle rounded separately, the angle to 15 degrees: radius 2.4 at 20 degrees
    // lands on 2 at 15.
    CoordSysData system{};
    system.origin = DPoint{100, 200};
    system.xUnit = system.yUnit = 20;
    const struct {
        GridForm form;
        DPoint units;  // (a, b) with b downward, as on the screen
        DPoint snapped;
    } cases[] = {
        {kSquareGrid, {3.4, -1.6}, {3, -2}},
        {kPolarGrid, {2.4 * std::cos(20 * 0.017453292519943334),
                      -2.4 * std::sin(20 * 0.017453292519943334)},
         {2 * std::cos(15 * 0.017453292519943334), -2 * std::sin(15 * 0.017453292519943334)}},
        {kPolarGrid, {0.3, 0.1}, {0, 0}},
    };
    for (const auto& c : cases) {
        system.gridForm = c.form;
        DPoint point{100 + 20 * c.units.x, 200 + 20 * c.units.y};
        ASSERT_TRUE(snapToGridNode(system, point));
        EXPECT_NEAR(point.x, 100 + 20 * c.snapped.x, 1e-9) << c.units.x;
        EXPECT_NEAR(point.y, 200 + 20 * c.snapped.y, 1e-9) << c.units.x;
    }
    // The polar form is still set from the last case. A point already on the origin returns false,
    // whereas the one at (0.3, 0.1) units returned true and was moved onto the origin.
    DPoint origin{100, 200};
    EXPECT_FALSE(snapToGridNode(system, origin));
}

TEST(CoordSysHit, OnlyGridNodesHit) {
    // Hits are measured against the grid spacing, so it is the units that stay unset this time.
    CoordSysData system{};
    system.origin = DPoint{0, 0};
    system.gridForm = kSquareGrid;
    system.gridSpacingX = system.gridSpacingY = 50;
    EXPECT_TRUE(coordSysGridHit(system, DPoint{101, -49}));
    EXPECT_TRUE(coordSysGridHit(system, DPoint{0, 0}));
    // As close to the line x = 100 as the first point, but halfway between the nodes at y = 0 and
    // y = -50: grid lines alone do not count.
    EXPECT_FALSE(coordSysGridHit(system, DPoint{101, -25}));
    system.gridForm = kPolarGrid;
    EXPECT_TRUE(coordSysGridHit(system, DPoint{100, 1}));
    EXPECT_TRUE(coordSysGridHit(system, DPoint{-86.6, 50}));  // radius 100 at 150°
    // Radius about 76 at about 23 degrees falls between the rings at 50 and 100 and between the
    // rays at 15 and 30 degrees.
    EXPECT_FALSE(coordSysGridHit(system, DPoint{70, 30}));
}

}  // namespace
}  // namespace trellion
