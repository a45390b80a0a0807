// Loci and plots as paths: positions and points, the nearest point, fractions
// of the domain, points put on a plot and the crossings of a plot with a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../../calculation_sketch.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "model/creation/new_gobj.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/paths/path_methods.h"
#include "model/sketch/preferences.h"
#include "support/sketch_building.h"

namespace trellion::testing {
namespace {

// Builds the plots and loci the tests share and reaches their operations through each path's
// method table. The helpers add ordinary objects to the sketch, so the base fixture must have been
// set up before one is called.
class LocusPathTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        sketchPrefs()->angleUnit = 0;
        sketchPrefs()->lengthUnit = 0;
        refreshDisplayUnits();
    }
    // A coordinate system at (200, 200), 10 pixels to the unit.
    GObj* system() {
        GObj* s = make(kind::CoordSys, constraint::CoordSys, genus::CoordSys);
        coordSysData(s) = CoordSysData{DPoint{200, 200}, 10, 10, 10, 10, 1, 0, 1};
        return s;
    }
    // The domain is given in units of the coordinate system, not in pixels: a low end of -10 lands
    // at x = 200 - 100 = 100 on the screen.
    GObj* plot(std::string_view text, double low, double high) {
        SamplerSettings settings;
        settings.domainMin = low;
        settings.domainMax = high;
        settings.sampleCount = 200;
        ListRef parents = 0;
        listAppendPointer(&parents, function(text));
        listAppendPointer(&parents, system());
        std::int16_t status = 0;
        GObj* made = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0,
                                         true, false, &status);
        EXPECT_NE(made, nullptr);
        recomputeGObj(made, nullptr, false);
        EXPECT_TRUE(made->defined);
        return made;
    }
    // Midpoints of (100, 120) and a point running round a circle of radius
    // 60 about (200, 200): a circle of radius 30 about (150, 160).
    GObj* dilatedCircleLocus() {
        // Centre and rim point give a radius of 260 - 200 = 60. Halving towards (100, 120) puts
        // the centre of the locus at ((200 + 100) / 2, (200 + 120) / 2) = (150, 160) and its
        // radius at 30.
        GObj* circle = buildInSketch(constraint::CircleFromTwoPoints,
                                     {freePointInSketch(200, 200), freePointInSketch(260, 200)});
        GObj* driver = buildInSketch(constraint::PointOnPath, {circle});
        GObj* segment = buildInSketch(constraint::Segment, {driver, freePointInSketch(100, 120)});
        GObj* midpoint = buildInSketch(constraint::Midpoint, {segment});
        // The traced midpoint stands first and last, with the circle, the driver and the segment
        // between, each after what it depends on.
        GObj* locus =
            buildInSketch(constraint::GeomLocus, {midpoint, circle, driver, segment, midpoint});
        // Few samples leave wide chords, so that chord and curve can be told apart: with 20 even
        // steps the middle of a chord lies about 30 * (1 - cos(pi / 20)) = 0.37 pixels inside the
        // circle.
        EXPECT_TRUE(setSamplerSampleCount(locus, 20));
        return locus;
    }
    static const PathMethods& methods(GObj* path) { return *pathMethodsOf(path); }
    // Walks the sketch's object list in order, so two results can be compared entry by entry as
    // long as no object is added or removed between the calls.
    std::vector<DPoint> pointLocations() const {
        std::vector<DPoint> out;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            if (o->kind == kind::Point) {
                out.push_back(pointData(o).location);
            }
        }
        return out;
    }
};

TEST_F(LocusPathTest, TheNearestPointOnADilatedCirclesLocusLiesOnTheCurveOffTheChord) {
    GObj* locus = dilatedCircleLocus();
    ASSERT_TRUE(locus->defined);
    const std::vector<DPoint> before = pointLocations();
    // Beside the curve, between two of its samples.
    const DPoint q{150 + 36 * std::cos(1.0), 160 - 36 * std::sin(1.0)};
    // Starts above any distance in the sketch and ends as the distance from q to the closest
    // stored sample, which a projection that merely picked a sample could not beat.
    double sampleDistance = 1e300;
    const SamplerData& data = samplerData(locus);
    for (int i = 0; i < data.settings.sampleCount; ++i) {
        const SampleRec* sample = sampleAt(data, i);
        sampleDistance = std::min(sampleDistance, std::hypot(sample->x - q.x, sample->y - q.y));
    }
    const PathPoint nearest = methods(locus).projectOntoPath(locus, q);
    EXPECT_NEAR(std::hypot(nearest.point.x - 150, nearest.point.y - 160), 30, 1e-6);
    EXPECT_LT(std::hypot(nearest.point.x - q.x, nearest.point.y - q.y), sampleDistance - 1e-3);
    // The driver and the chain are where they were.
    const std::vector<DPoint> after = pointLocations();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The comparison is exact: a point moved for the projection and put back with a rounding
        // error would fail here.
        EXPECT_EQ(after[i], before[i]) << i;
    }

    // A closed locus wraps its positions: 1.25 is 0.25.
    DPoint wrapped;
    DPoint quarter;
    ASSERT_TRUE(methods(locus).pointAtParameter(locus, 1.25, wrapped));
    ASSERT_TRUE(methods(locus).pointAtParameter(locus, 0.25, quarter));
    EXPECT_NEAR(wrapped.x, quarter.x, 1e-9);
    EXPECT_NEAR(wrapped.y, quarter.y, 1e-9);
    EXPECT_EQ(methods(locus).pathShape(locus), kClosedPath);
}

TEST_F(LocusPathTest, APlotsFractionsAreValuesOfItsDomain) {
    GObj* line = plot("x", -10, 10);
    ParameterRange range;
    DPoint point;
    // With no value given the call still answers, and fills in the range of the domain.
    EXPECT_EQ(methods(line).pointAtFraction(line, nullptr, point, &range), kFractionOnPath);
    EXPECT_EQ(range, (ParameterRange{-10, 10}));
    struct Case {
        double v;
        int status;
        DPoint point;
    };
    // One unit is 10 pixels and y grows upwards, so 5 goes to x = 200 + 50 = 250 and y = 200 - 50
    // = 150. The low end -10 is still on the path, while -11 is not.
    const Case cases[] = {{20, kFractionOutOfRange, {}},
                          {-11, kFractionOutOfRange, {}},
                          {5, kFractionOnPath, {250, 150}},
                          {-10, kFractionOnPath, {100, 300}}};
    for (const Case& c : cases) {
        DPoint at;
        ASSERT_EQ(methods(line).pointAtFraction(line, &c.v, at, nullptr), c.status) << c.v;
        if (c.status == kFractionOnPath) {
            EXPECT_NEAR(at.x, c.point.x, 1e-9);
            EXPECT_NEAR(at.y, c.point.y, 1e-9);
        }
    }
    // A position runs from 0 to 1 over the domain: -10 + 0.75 * 20 = 5.
    EXPECT_DOUBLE_EQ(methods(line).positionToFraction(line, PathPosition{0.75, 0, 0}), 5);

    // An empty domain (an end dragged onto the other) is no curve, not NaN.
    samplerData(line).settings.domainMax = -10;
    const double v = 0;
    // 0 also lies outside the collapsed domain, yet the answer is the off-path status and not the
    // out-of-range one.
    EXPECT_EQ(methods(line).pointAtFraction(line, &v, point, nullptr), kFractionOffPath);
}

TEST_F(LocusPathTest, APointOnAPlotStaysOnItAndAPlotCrossesALineWhereItIsZero) {
    GObj* parabola = plot("x*x-1", -5, 5);
    GObj* onPlot = buildInSketch(constraint::PointOnPath, {parabola});
    ASSERT_TRUE(onPlot->defined);
    const DPoint p = pointData(onPlot).location;
    const double x = (p.x - 200) / 10;
    EXPECT_NEAR((200 - p.y) / 10, x * x - 1, 1e-9);

    GObj* axis = buildInSketch(constraint::Line,
                               {freePointInSketch(0, 200), freePointInSketch(400, 200)});
    // The count may reorder its two arguments, so copies of the pointers are passed. The line must
    // come out first, and the parents below are given in that order.
    GObj* first = parabola;
    GObj* second = axis;
    ASSERT_EQ(orderedPathIntersectionCount(first, second), 2);
    EXPECT_EQ(first, axis);
    for (int index : {0, 1}) {
        ListRef data = 0;
        ASSERT_TRUE(newListWithCount(1, &data, 1));
        // The extra data holds the index of the crossing, so one construction yields either root
        // of x*x - 1.
        listItems(data, nullptr)[0] = static_cast<std::uint32_t>(index);
        ListRef parents = 0;
        listAppendPointer(&parents, axis);
        listAppendPointer(&parents, parabola);
        std::int16_t status = 0;
        GObj* crossing = newGObjOfConstraint(kShown, parents, constraint::InterApproxPathStitchedPath_C,
                                             nullptr, data, true, false, &status);
        ASSERT_NE(crossing, nullptr);
        recomputeGObj(crossing, nullptr, false);
        ASSERT_TRUE(crossing->defined) << index;
        // Along the line from left to right: x = −1, then x = 1.
        EXPECT_NEAR(pointData(crossing).location.x, index == 0 ? 190 : 210, 1e-7);
        EXPECT_NEAR(pointData(crossing).location.y, 200, 1e-7);
    }
}

}  // namespace
}  // namespace trellion::testing
