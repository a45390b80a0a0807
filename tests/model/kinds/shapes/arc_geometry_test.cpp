/*
 * Checks arcs and their sector and segment interiors: construction, boxes, position along the
 * path, transforms, records and hits. An arc runs counter-clockwise on the screen with direction
 * -1, clockwise with +1, and is straight with 0. The path parameter starts at the first defining
 * point in either curved direction, which is why startPoint may hold the last one. Tests that ask
 * for parameters or lengths first call arcRefreshCache, directly or through quarterArc, whereas
 * hits and marquees work straight after construction. The transform tests pass dilate or
 * mirrorInXAxis as callbacks, whose count argument tells lengths, angles and points apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "model/kinds/shapes/arc_geometry.h"
#include "model/paths/arc_path.h"
#include "model/paths/path_types.h"

namespace trellion {
namespace {

// The full double value, kept apart from the kPi that the angle range below is checked against.
constexpr double kExactPi = 3.141592653589793;

// Handed to dilate through its untyped params pointer, so it must stay alive during the transform
// call.
struct Dilation {
    DPoint centre;
    double factor;
};

// The dilation's math: points about the centre, lengths by the factor (sign
// kept), directions unchanged.
void dilate(const double* source, double* destination, int count, const void* params) {
    const auto& d = *static_cast<const Dilation*>(params);
    // A count of 0 is a single length, a negative count a single angle, and a positive count that
    // many x, y pairs. For the first two the loop below does not run.
    if (count == 0) {
        destination[0] = source[0] * d.factor;
    } else if (count < 0) {
        destination[0] = source[0];
    }
    for (int i = 0; i < count; ++i) {
        destination[2 * i] = d.centre.x + d.factor * (source[2 * i] - d.centre.x);
        destination[2 * i + 1] = d.centre.y + d.factor * (source[2 * i + 1] - d.centre.y);
    }
}

// A reflection in the horizontal line y = 0.
void mirrorInXAxis(const double* source, double* destination, int count, const void*) {
    if (count == 0) {
        destination[0] = source[0];
    } else if (count < 0) {
        // A mirror reverses the sense of turning, so an angle changes its sign while a length
        // stays as it is.
        destination[0] = -source[0];
    }
    for (int i = 0; i < count; ++i) {
        destination[2 * i] = source[2 * i];
        destination[2 * i + 1] = -source[2 * i + 1];
    }
}

void expectNear(DPoint actual, DPoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The arc on the circle about the origin through A = (10, 0), towards B up
// the screen.
ArcGeometry quarterArc() {
    ArcGeometry arc;
    Rect16 box;
    EXPECT_TRUE(arcOnCircle(arc, {0, 0}, {10, 0}, {0, -25}, box));
    // Fills in the derived values, such as the total length, that the parameter functions and
    // several expectations use.
    arcRefreshCache(arc, ArcForm::Arc, 1);
    return arc;
}

TEST(ArcGeometryTest, ArcOnCircleRunsFromACounterClockwise) {
    ArcGeometry arc = quarterArc();
    EXPECT_EQ(arc.direction, -1);
    EXPECT_DOUBLE_EQ(arc.radius, 10);
    // With direction -1, startPoint holds B and the path runs from endPoint to startPoint. B was
    // given at distance 25 and is pulled in to radius 10.
    EXPECT_EQ(arc.startPoint, (DPoint{0, -10}));  // B moved onto the circle
    DPoint point;
    EXPECT_TRUE(arcPointAtParameter(arc, ArcForm::Arc, 0, point));
    expectNear(point, {10, 0});
    EXPECT_TRUE(arcPointAtParameter(arc, ArcForm::Arc, 0.5, point));
    expectNear(point, {10 / std::sqrt(2.0), -10 / std::sqrt(2.0)});
    EXPECT_TRUE(arcPointAtParameter(arc, ArcForm::Arc, 1, point));
    expectNear(point, {0, -10});
    // An arc is open, so a parameter past 1 is refused instead of wrapping round.
    EXPECT_FALSE(arcPointAtParameter(arc, ArcForm::Arc, 1.01, point));
    // A quarter of the circle: 10 · π / 2 = 5π.
    EXPECT_DOUBLE_EQ(arc.totalLength, 5 * kExactPi);
}

TEST(ArcGeometryTest, ArcOnCircleUndefinedCases) {
    struct Case {
        DPoint centre, a, b;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {0, 0}},   // B at the centre
        {{0, 0}, {0, 0}, {5, 5}},    // no radius
        {{0, 0}, {10, 0}, {30, 0}},  // B on the ray through A: B' is A
    };
    for (const Case& c : cases) {
        ArcGeometry arc;
        Rect16 box;
        EXPECT_FALSE(arcOnCircle(arc, c.centre, c.a, c.b, box));
    }
}

TEST(ArcGeometryTest, BoxReachesPastTheDownwardPoint) {
    ArcGeometry arc;
    Rect16 box;
    ASSERT_TRUE(arcOnCircle(arc, {100, 100}, {90, 100}, {120, 100}, box));  // the lower half
    // The bottom of the circle is at 110, but the box goes one pixel further, to 111. The upper
    // half below gets no such extra pixel at its top, 90.
    EXPECT_EQ(box, (Rect16{90, 100, 110, 111}));
    ASSERT_TRUE(arcOnCircle(arc, {100, 100}, {110, 100}, {80, 100}, box));  // the upper half
    EXPECT_EQ(box, (Rect16{90, 90, 110, 100}));
}

TEST(ArcGeometryTest, ThreePointArcsPassThroughTheMiddlePoint) {
    struct Case {
        DPoint a, m, b;
        bool defined;
        int direction;
    };
    // Direction -1 means that M lies on the lower side here, where y is positive, and 1 that it
    // lies above. In the last case the circle's radius would be about 500000, so the arc is
    // treated as straight.
    const Case cases[] = {
        {{-10, 0}, {0, 10}, {10, 0}, true, -1},  {{-10, 0}, {0, -10}, {10, 0}, true, 1},
        {{0, 0}, {5, 0}, {10, 0}, true, 0},       // collinear, M between: straight
        {{0, 0}, {15, 0}, {10, 0}, false, 0},     // M outside: undefined
        {{0, 0}, {0, 5}, {0, 10}, true, 0},       // A and M differ on y only
        {{0, 0}, {1000, 1}, {2000, 0}, true, 0},  // too large a circle: straight
    };
    for (const Case& c : cases) {
        ArcGeometry arc;
        Rect16 box;
        EXPECT_EQ(arcThroughPoints(arc, c.a, c.m, c.b, box), c.defined);
        EXPECT_EQ(arc.direction, c.direction);
        if (!c.defined) {
            continue;
        }
        arcRefreshCache(arc, ArcForm::Arc, 1);
        const PathPoint projected = arcProject(arc, ArcForm::Arc, c.m);
        // A straight arc runs along its chord, so (1000, 1) projects to a point beside M; only
        // curved arcs must return M itself.
        if (c.direction != 0) {
            expectNear(projected.point, c.m, 1e-6);
        }
        EXPECT_GT(projected.parameter, 0);
        EXPECT_LT(projected.parameter, 1);
        DPoint start;
        arcPointAtParameter(arc, ArcForm::Arc, 0, start);
        // Parameter 0 is A for both directions and for straight arcs.
        expectNear(start, c.a, 1e-6);
    }
}

TEST(ArcGeometryTest, SectorRunsOutAlongAndBack) {
    ArcGeometry arc = quarterArc();
    ArcGeometry sector;
    Rect16 box;
    ASSERT_TRUE(arcInteriorOfArc(sector, arc, ArcForm::Sector, box));
    EXPECT_EQ(box, (Rect16{0, -10, 10, 0}));
    arcRefreshCache(sector, ArcForm::Sector, 1);
    // The outline is two radii and the arc, 20 + 5π ≈ 35.71, so the first radius ends at f1 = 10 /
    // 35.71 ≈ 0.28.
    const double f1 = 10 / (5 * kExactPi + 20);
    EXPECT_DOUBLE_EQ(sector.f1, f1);
    // Direction −1: t = 0 is the centre, then out to A, round to B' and back.
    struct Case {
        double t;
        DPoint point;
    };
    const Case cases[] = {
        {0, {0, 0}}, {f1 / 2, {5, 0}}, {f1, {10, 0}}, {1 - f1, {0, -10}}, {1 - f1 / 2, {0, -5}}};
    for (const Case& c : cases) {
        DPoint point;
        EXPECT_TRUE(arcPointAtParameter(sector, ArcForm::Sector, c.t, point));
        expectNear(point, c.point);
    }
    DPoint wrapped, derivative;
    // A sector's outline is closed, so 1 + f1/2 wraps to f1/2, halfway along the first radius.
    EXPECT_TRUE(arcEvaluate(sector, ArcForm::Sector, 1 + f1 / 2, wrapped, derivative));
    expectNear(wrapped, {5, 0});
    const PathPoint onEdge = arcProject(sector, ArcForm::Sector, {4, 1});
    expectNear(onEdge.point, {4, 0});
    // The nearest point (4, 0) is 4 of 10 along the first radius, which gives 0.4 of f1.
    EXPECT_NEAR(onEdge.parameter, 0.4 * f1, 1e-12);
    ArcGeometry straight;
    arcThroughPoints(straight, {0, 0}, {5, 0}, {10, 0}, box);
    // A straight arc encloses no area, so it has no interior.
    EXPECT_FALSE(arcInteriorOfArc(sector, straight, ArcForm::Segment, box));
}

TEST(ArcGeometryTest, DilationByMinusOneTurnsTheAnglesByPi) {
    struct Case {
        double start, end;
    };
    // The pairs make the turned angles cross or land on the ±π seam: 3π/4 becomes -π/4, and an end
    // angle of 0 becomes π, which must not be stored as -π.
    const Case cases[] = {{-kExactPi / 2, 0},
                          {3 * kExactPi / 4, -3 * kExactPi / 4},
                          {kExactPi, -kExactPi / 2},
                          {0.2, 2.9}};
    for (const Case& c : cases) {
        ArcGeometry arc;
        arc.radius = 10;
        arc.startAngle = c.start;
        arc.endAngle = c.end;
        arc.direction = 1;
        Rect16 box;
        ASSERT_TRUE(refreshArcGeometry(arc, true, ArcForm::Arc, box));
        // dilate returns a length of -10 and leaves angles alone, so transformArc itself has to
        // make the radius positive and add the half turn.
        const Dilation half{{5, 5}, -1};
        ArcGeometry image;
        ASSERT_TRUE(transformArc(image, arc, ArcForm::Arc, dilate, &half, false, box));
        EXPECT_DOUBLE_EQ(image.radius, 10);
        EXPECT_EQ(image.direction, 1);
        for (const double angle : {image.startAngle, image.endAngle}) {
            EXPECT_GT(angle, -kPi);
            EXPECT_LE(angle, kPi);
        }
        // Under this half turn about (5, 5) a point x goes to 2·5 - x, in both coordinates.
        expectNear(image.startPoint, {10 - arc.startPoint.x, 10 - arc.startPoint.y});
        expectNear(image.endPoint, {10 - arc.endPoint.x, 10 - arc.endPoint.y});
        EXPECT_NEAR(image.sweep, arc.sweep, 1e-9);
    }
}

TEST(ArcGeometryTest, ReflectionExchangesTheEnds) {
    const ArcGeometry arc = quarterArc();
    ArcGeometry image;
    Rect16 box;
    ASSERT_TRUE(transformArc(image, arc, ArcForm::Arc, mirrorInXAxis, nullptr, true, box));
    // Negated angles run the other way, so the ends change places: startPoint (0, -10) maps to (0,
    // 10) and becomes endPoint, while the direction turns from -1 to 1.
    EXPECT_EQ(image.direction, 1);
    expectNear(image.startPoint, {10, 0});
    expectNear(image.endPoint, {0, 10});
    EXPECT_DOUBLE_EQ(image.radius, 10);
}

TEST(ArcGeometryTest, PositionRecordLengths) {
    const ArcGeometry arc = quarterArc();
    std::vector<std::uint8_t> record(kArcMemoryRecordSize + 4);
    // The short form is five doubles and a 16-bit direction, 42 bytes; the last argument selects
    // the 48-byte form instead.
    EXPECT_EQ(writeArcPositionRecord(arc, record.data(), false), 42u);
    ArcGeometry copy;
    EXPECT_EQ(readArcPositionRecord(copy, record.data(), 42, false), 0);
    EXPECT_EQ(copy.direction, -1);
    EXPECT_EQ(copy.startAngle, arc.startAngle);
    // Two bytes too many are tolerated with the result 4, but 40 bytes lack the direction, so
    // nothing is read.
    EXPECT_EQ(readArcPositionRecord(copy, record.data(), 44, false), 4);
    ArcGeometry untouched;
    EXPECT_EQ(readArcPositionRecord(untouched, record.data(), 40, false), 40);
    EXPECT_EQ(untouched.radius, 0);
    EXPECT_EQ(writeArcPositionRecord(arc, record.data(), true), 48u);
    EXPECT_EQ(readArcPositionRecord(copy, record.data(), 48, true), 0);
    EXPECT_EQ(copy.direction, -1);

    // A stored direction other than +1, −1 or 0 keeps its sign, with a warning.
    writeArcPositionRecord(arc, record.data(), false);
    for (const auto& [stored, direction] : {std::pair{5, 1}, {-3, -1}, {0, 0}, {1, 1}}) {
        record[40] = static_cast<std::uint8_t>(stored);
        // The high byte carries the sign of the 16-bit value: -3 is stored as 0xFD, 0xFF.
        record[41] = static_cast<std::uint8_t>(stored < 0 ? 0xff : 0);
        EXPECT_EQ(readArcPositionRecord(copy, record.data(), 42, false),
                  direction == stored ? 0 : 4);
        EXPECT_EQ(copy.direction, direction);
    }
}

TEST(ArcGeometryTest, HitsAndMarquees) {
    ArcGeometry arc;
    Rect16 box;
    ASSERT_TRUE(arcOnCircle(arc, {100, 100}, {90, 100}, {120, 100}, box));  // the lower half
    EXPECT_TRUE(arcHit(arc, ArcForm::Arc, {100, 110}, 1, 3));
    EXPECT_FALSE(arcHit(arc, ArcForm::Arc, {100, 90}, 1, 3));  // on the circle, off the arc
    EXPECT_FALSE(arcHit(arc, ArcForm::Arc, {100, 100}, 1, 3));
    EXPECT_TRUE(arcMeetsRect(arc, ArcForm::Arc, {95, 105, 105, 115}));
    EXPECT_FALSE(arcMeetsRect(arc, ArcForm::Arc, {95, 85, 105, 95}));
    // An open arc has no inside, so a rectangle enclosed by its circle does not meet it; the
    // sector below does meet the same rectangle.
    EXPECT_FALSE(arcMeetsRect(arc, ArcForm::Arc, {98, 101, 102, 103}));  // inside the circle
    ArcGeometry sector;
    ASSERT_TRUE(arcInteriorOfArc(sector, arc, ArcForm::Sector, box));
    EXPECT_TRUE(arcHit(sector, ArcForm::Sector, {100, 105}, 1, 3));
    EXPECT_FALSE(arcHit(sector, ArcForm::Sector, {100, 95}, 1, 3));
    EXPECT_TRUE(arcMeetsRect(sector, ArcForm::Sector, {98, 101, 102, 103}));
    // (95, 100) lies on the radius from the centre to (90, 100), while (100, 105) is 5 away from
    // both radii and arc.
    EXPECT_TRUE(arcInteriorEdgeHit(sector, ArcForm::Sector, {95, 100}, 1, 1));
    EXPECT_FALSE(arcInteriorEdgeHit(sector, ArcForm::Sector, {100, 105}, 1, 1));
    ArcGeometry segment;
    ASSERT_TRUE(arcInteriorOfArc(segment, arc, ArcForm::Segment, box));
    EXPECT_TRUE(arcHit(segment, ArcForm::Segment, {100, 105}, 1, 3));
    // The chord runs along y = 100. One pixel outside it is a miss although the tolerance is 3, so
    // interiors are tested without that margin.
    EXPECT_FALSE(arcHit(segment, ArcForm::Segment, {100, 99}, 1, 3));
}

TEST(ArcPathTest, SamplingAndSpans) {
    const ArcGeometry arc = quarterArc();
    std::vector<double> parameters;
    // Without captures the lambda can be passed as a plain callback; the vector travels through
    // the user pointer.
    auto collect = [](void* user, double t, DPoint, int) {
        static_cast<std::vector<double>*>(user)->push_back(t);
        return 1;
    };
    sampleArc(arc, ArcForm::Arc, 3, collect, &parameters);
    // An open arc is sampled with both ends included, in steps of 1/(3 - 1).
    EXPECT_EQ(parameters, (std::vector<double>{0, 0.5, 1}));
    parameters.clear();
    sampleArc(arc, ArcForm::Arc, 1, collect, &parameters);
    // A single sample lands on the end, 1, and not on the start.
    EXPECT_EQ(parameters, (std::vector<double>{1}));
    parameters.clear();
    sampleArc(arc, ArcForm::Sector, 4, collect, &parameters);
    // On a closed outline 1 would repeat 0, so the step is 1/4 and the last sample stops at 0.75.
    EXPECT_EQ(parameters, (std::vector<double>{0, 0.25, 0.5, 0.75}));

    const OrderedSpan open = arcOrderedSpan(arc, ArcForm::Arc, 0.8, 0.2);
    // An open path cannot run through its ends, so the range is sorted and forward records that
    // the order was reversed.
    EXPECT_FALSE(open.forward);
    EXPECT_EQ(open.range, (ParameterRange{0.2, 0.8}));
    const OrderedSpan closed = arcOrderedSpan(arc, ArcForm::Sector, 0.9, 0.1);
    EXPECT_TRUE(closed.forward);  // 0.1 − 0.9 wraps to 0.2
    EXPECT_NEAR(closed.length, 0.2 * arc.totalLength, 1e-12);
    DPoint point;
    // The same fraction 1.5 is out of range on an open arc but wraps round on a closed outline.
    EXPECT_EQ(arcPointAtFraction(arc, ArcForm::Arc, 1.5, point), kFractionOutOfRange);
    EXPECT_EQ(arcPointAtFraction(arc, ArcForm::Sector, 1.5, point), kFractionOnPath);
}

TEST(ArcPathTest, ParameterOfAnAngle) {
    const ArcGeometry arc = quarterArc();  // from (10, 0) round to (0, −10)
    struct Case {
        double counterClockwise;
        double parameter;
    };
    // Angles off the arc go to the nearer end: 3π/2 is a quarter turn before the start and gives
    // 0, while 0.9π is 0.4π past the end and gives 1.
    const Case cases[] = {
        {0, 0}, {kExactPi / 4, 0.5}, {kExactPi / 2, 1}, {3 * kExactPi / 2, 0}, {0.9 * kExactPi, 1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(arcParameterOfAngle(c.counterClockwise, arc), c.parameter, 1e-12)
            << c.counterClockwise;
    }
}

}  // namespace
}  // namespace trellion
