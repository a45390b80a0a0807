/*
 * Builds geometric objects in a sketch, runs the compute function of each one's constraint, and
 * checks the resulting positions, path parameters, records, colours, boxes and hit tests. Free
 * points are the inputs, and the fixture makes dependent objects from them and computes each once.
 * Moving an input updates nothing by itself here: a test writes the new location and then
 * recomputes the dependents, paths before the points that lie on them. In these coordinates y
 * grows downward, so a smaller y is higher on the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../model_test_support.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/create_gobj.h"
#include "model/constraints/genus.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/creation/new_gobj.h"
#include "model/paths/path_methods.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

// Geometric objects made in a sketch and computed through their
// construction types, as the engine does after start-up.
class GeometricKindsTest : public testing::SketchTest {
  protected:
    // The base set-up has to come first because the sketch it provides is written to here. The
    // kinds are installed before any test builds an object, since building looks up the kind's
    // class. The 400 by 300 window matters to the label anchor test, whose fallback is its middle.
    void SetUp() override {
        SketchTest::SetUp();
        installGeometricKinds();
        sketch->window = Rect16{0, 0, 400, 300};
    }

    // The location is written straight into the point's data, past any construction, so the box is
    // refreshed by hand. Tests that later move a point through its data rely only on recomputed
    // dependents, not on that point's own box.
    GObj* freePoint(double x, double y) {
        GObj* p = make(kind::Point, constraint::Free, genus::Point);
        pointData(p).location = DPoint{x, y};
        refreshPointBox(p);
        return p;
    }

    // Follows creation with the kind's initialiser, where it has one, and a first compute. The
    // parents must already be computed and stand in the order the constraint reads them. The
    // result may still come back undefined, which is no failure here: callers check `defined`
    // themselves.
    GObj* build(KindId kind, ConstraintId constraint, GenusId genus,
                std::initializer_list<GObj*> parents) {
        GObj* obj = make(kind, constraint, genus, parents);
        if (auto init = kindClass(kind).initData) {
            EXPECT_TRUE(init(obj, nullptr));
        }
        recompute(obj);
        return obj;
    }

    // Copies the parent list into an array because the compute function takes its parents as a
    // plain run of pointers. It touches neither the parents' own computes nor the children, so a
    // chain such as points, circle, point on circle has to be recomputed in that order by the
    // caller.
    static void recompute(GObj* obj) {
        std::vector<GObj*> parents;
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            parents.push_back(parent);
        }
        ++obj->computeCount;
        constraintCompute(obj->constraint)(obj, parents.data());
    }

    static DPoint location(GObj* point) { return pointData(point).location; }

    // A circle of radius 10 about the origin and a segment from (−20, 0) that
    // ends at its centre.
    struct SegmentIntoCircle {
        GObj* centre;
        GObj* circle;
        GObj* from;
        GObj* segment;
    };
    // The segment covers x from −20 to 0 and the circle meets the x axis at −10 and 10, so only
    // (−10, 0) lies on both. That single crossing is what lets callers test how the two-way
    // intersection constructions fall back.
    SegmentIntoCircle segmentIntoCircle() {
        GObj* centre = freePoint(0, 0);
        GObj* circle = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle,
                             {centre, freePoint(10, 0)});
        GObj* from = freePoint(-20, 0);
        GObj* segment = build(kind::Straight, constraint::Segment, genus::Segment, {from, centre});
        return SegmentIntoCircle{centre, circle, from, segment};
    }
};

// The tolerance is absolute and applies to x and y separately, not to the distance between the
// points.
void expectNear(DPoint actual, DPoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(GeometricKindsTest, PointsOnPathsKeepTheirParameterThroughRecomputes) {
    GObj* a = freePoint(100, 100);
    GObj* b = freePoint(200, 100);
    GObj* segment = build(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    GObj* circle = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle, {a, b});
    GObj* c = freePoint(100, 200);
    GObj* triangle = build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon, {a, b, c});

    // With no parameter given, the coordinates are projected onto the path. (130, 40) drops to
    // (130, 100), which is 0.3 of the way along the segment; (150, 90) is nearest to the
    // triangle's side from A to B, at its middle.
    GObj* onSegment = build(kind::Point, constraint::PointOnPath, genus::Point, {segment});
    setPointLocation(nullptr, onSegment, true, 130, 40);  // projected onto the segment
    expectNear(location(onSegment), {130, 100});
    GObj* onCircle = build(kind::Point, constraint::PointOnPath, genus::Point, {circle});
    setPointLocation(nullptr, onCircle, true, 100, 0);  // straight up from the centre
    expectNear(location(onCircle), {100, 0});
    GObj* onTriangle = build(kind::Point, constraint::PointOnPath, genus::Point, {triangle});
    setPointLocation(nullptr, onTriangle, true, 150, 90);
    expectNear(location(onTriangle), {150, 100});

    // Doubling the figure about A keeps each point where it was on its path.
    pointData(b).location = DPoint{300, 100};
    pointData(c).location = DPoint{100, 300};
    // The three paths come before the three points, since a point's compute reads its path's
    // current data. The segment is now 200 long, so 0.3 of it gives 100 + 0.3 · 200 = 160; the
    // circle's radius is 200, so its top is at 100 − 200 = −100.
    for (GObj* obj : {segment, circle, triangle, onSegment, onCircle, onTriangle}) {
        recompute(obj);
        EXPECT_EQ(obj->defined, 1);
    }
    expectNear(location(onSegment), {160, 100});
    expectNear(location(onCircle), {100, -100});
    expectNear(location(onTriangle), {200, 100});

    // A parameter given directly is kept as the stored position.
    const double t = 0.25;
    // When a parameter is passed, the two zero coordinates play no part: 100 + 0.25 · 200 = 150 on
    // the lengthened segment.
    setPointLocation(&t, onSegment, true, 0, 0);
    recompute(onSegment);
    expectNear(location(onSegment), {150, 100});
}

// On every kind of path, a point placed at a parameter stays at that
// parameter when the path moves, and the protocol's parameter, position,
// fraction and projection agree with one another.
TEST_F(GeometricKindsTest, EveryPathKindKeepsItsPointsParameter) {
    GObj* a = freePoint(100, 100);
    GObj* b = freePoint(200, 100);
    GObj* c = freePoint(150, 150);
    struct Case {
        const char* what;
        GObj* path;
        double t;
    };
    // The parameters are chosen to reach past the range 0 to 1 where the path allows it: 1.7 on
    // the ray, −0.4 on the line and 2 on the circle. The arc's middle point C stands between its
    // ends in the parent list.
    const Case cases[] = {
        {"segment", build(kind::Straight, constraint::Segment, genus::Segment, {a, b}), 0.3},
        {"ray", build(kind::Straight, constraint::Ray, genus::Ray, {a, b}), 1.7},
        {"line", build(kind::Straight, constraint::Line, genus::Line, {a, b}), -0.4},
        {"circle", build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle, {a, b}), 2},
        {"polygon", build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon, {a, b, c}),
         0.6},
        {"arc", build(kind::Arc, constraint::Arc3Points, genus::SimpleArc, {a, c, b}), 0.7},
    };
    // Expects `at` to be the path's point at `t`, and goes round the conversions from there:
    // parameter to position to fraction must equal parameter to fraction, the fraction must lead
    // back to `at`, and projecting `at` must return both the point and `t`. Conversions that stay
    // between numbers are held to 1e-12, those that pass through a location to 1e-9.
    auto expectAgreement = [](GObj* path, double t, DPoint at) {
        const PathMethods& methods = *pathMethodsOf(path);
        const PathPosition position = methods.parameterToPosition(path, t);
        const double fraction = methods.parameterToFraction(path, t);
        EXPECT_NEAR(methods.positionToFraction(path, position), fraction, 1e-12);
        DPoint placed;
        EXPECT_EQ(methods.pointAtFraction(path, &fraction, placed, nullptr), kFractionOnPath);
        expectNear(placed, at);
        const PathPoint projected = methods.projectOntoPath(path, at);
        expectNear(projected.point, at);
        EXPECT_NEAR(projected.parameter, t, 1e-9);
        DPoint nearest;
        EXPECT_NEAR(methods.pointToFraction(path, at, nearest), fraction, 1e-9);
    };
    std::vector<GObj*> points;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        GObj* point = build(kind::Point, constraint::PointOnPath, genus::Point, {test.path});
        setPointLocation(&test.t, point, true, 0, 0);
        recompute(point);
        DPoint at;
        // The expected location is asked of the path itself, so the point's own compute is checked
        // against a separate route to the same place.
        ASSERT_TRUE(pathMethodsOf(test.path)->pointAtParameter(test.path, test.t, at));
        expectNear(location(point), at);
        expectAgreement(test.path, test.t, at);
        points.push_back(point);
    }
    // Doubling the figure about A.
    pointData(b).location = DPoint{300, 100};
    pointData(c).location = DPoint{200, 200};
    // Entry i of `points` belongs to entry i of `cases`, because the first loop adds one point per
    // case in order. The path is recomputed before its point; the other way round the point would
    // be placed on the old shape.
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        recompute(cases[i].path);
        recompute(points[i]);
        DPoint at;
        ASSERT_TRUE(pathMethodsOf(cases[i].path)->pointAtParameter(cases[i].path, cases[i].t, at));
        EXPECT_EQ(points[i]->defined, 1);
        expectNear(location(points[i]), at);
        expectAgreement(cases[i].path, cases[i].t, at);
    }
}

// Finding an existing polygon or arc releases the kind argument through the
// kind's initialiser, which then has no object.
TEST_F(GeometricKindsTest, DuplicatePolygonsAndArcsAreFoundAgain) {
    GObj* a = freePoint(0, 0);
    GObj* b = freePoint(30, 0);
    GObj* c = freePoint(0, 40);
    // Makes a new list at every call, so the two requests below have equal parents but no list in
    // common. The second can only be recognised by its constraint and its parents.
    auto parents = [](std::initializer_list<GObj*> objects) {
        ListRef list = 0;
        for (GObj* obj : objects) {
            listAppendPointer(&list, obj);
        }
        return list;
    };
    const struct {
        ConstraintId constraint;
        std::initializer_list<GObj*> parents;
    } cases[] = {{constraint::PolygonFromPoints, {a, b, c}}, {constraint::Arc3Points, {a, c, b}}};
    for (const auto& test : cases) {
        std::int16_t status = -1;
        GObj* first = newGObjOfConstraint(kShown, parents(test.parents), test.constraint, nullptr,
                                          0, true, false, &status);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(status, kCreatedNew);
        GObj* again = newGObjOfConstraint(kShown, parents(test.parents), test.constraint, nullptr,
                                          0, true, false, &status);
        EXPECT_EQ(again, first);
        EXPECT_EQ(status, kFoundExisting);
    }
}

TEST_F(GeometricKindsTest, StoredPathPositionsMustHaveTheFamilysWordCount) {
    GObj* a = freePoint(100, 100);
    GObj* b = freePoint(200, 100);
    GObj* circle = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle, {a, b});
    GObj* onCircle = build(kind::Point, constraint::PointOnPath, genus::Point, {circle});
    // The point is placed straight below the centre (100, 100) of a circle of radius 100.
    setPointLocation(nullptr, onCircle, true, 100, 200);

    const ConstructionDataStream stream = constructionDataStream(constraint::PointOnPath);
    ASSERT_NE(stream, nullptr);
    std::vector<std::uint8_t> words;
    ASSERT_EQ(
        testing::writeRecordWith(5, words, [&](RecordTransfer& t) { return stream(t, onCircle); }),
        0);
    EXPECT_EQ(words.size(), 16u);

    const PathPosition stored = pointPathPosition(onCircle, kCirclePath);
    // The sine counts upward while y grows downward: (100 − 200) / 100 = −1 for the lowest point
    // of the circle.
    EXPECT_NEAR(stored.sine, -1, 1e-12);
    // Half of the 16 bytes is too few for a position on a circle. The read must return 40 and
    // leave the stored position as it was, not half replaced.
    std::vector<std::uint8_t> shortRecord(words.begin(), words.begin() + 8);
    EXPECT_EQ(testing::readRecordWith(shortRecord, 5,
                                      [&](RecordTransfer& t) { return stream(t, onCircle); }),
              40);
    EXPECT_EQ(pointPathPosition(onCircle, kCirclePath), stored);
    // Clearing the location first shows that it is derived data: after the full record is read,
    // the recompute has to bring (100, 200) back from the stored position.
    pointData(onCircle).location = DPoint{};
    EXPECT_EQ(
        testing::readRecordWith(words, 5, [&](RecordTransfer& t) { return stream(t, onCircle); }),
        0);
    recompute(onCircle);
    expectNear(location(onCircle), {100, 200});
}

TEST_F(GeometricKindsTest, IntersectionsThroughTheirConstructionTypes) {
    const SegmentIntoCircle figure = segmentIntoCircle();
    GObj* centre = figure.centre;
    GObj* circle = figure.circle;
    GObj* from = figure.from;
    GObj* segment = figure.segment;
    // The segment ends inside the circle: both choices give its one crossing.
    for (const ConstraintId type : {constraint::Intersection1, constraint::Intersection2}) {
        GObj* hit = build(kind::Point, type, genus::Intersection, {segment, circle});
        EXPECT_EQ(hit->defined, 1);
        expectNear(location(hit), {-10, 0});
    }
    // Two circles of radius 10 with centres 10 apart cross at x = 5, where y = ±√(100 − 25), about
    // ±8.66. The first construction takes the upper crossing, the second the lower.
    GObj* otherCentre = freePoint(10, 0);
    GObj* otherRim = freePoint(20, 0);
    GObj* other = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle,
                        {otherCentre, otherRim});
    GObj* up =
        build(kind::Point, constraint::CircleIntersection1, genus::Intersection, {circle, other});
    expectNear(location(up), {5, -std::sqrt(75.0)});
    GObj* down =
        build(kind::Point, constraint::CircleIntersection2, genus::Intersection, {circle, other});
    expectNear(location(down), {5, std::sqrt(75.0)});

    GObj* vertical =
        build(kind::Straight, constraint::Line, genus::Line, {freePoint(5, -50), freePoint(5, 50)});
    GObj* crossing =
        build(kind::Point, constraint::Intersection, genus::Intersection, {segment, vertical});
    EXPECT_EQ(crossing->defined, 0);  // x = 5 lies beyond the segment
    GObj* line = build(kind::Straight, constraint::Line, genus::Line, {from, centre});
    crossing = build(kind::Point, constraint::Intersection, genus::Intersection, {line, vertical});
    EXPECT_EQ(crossing->defined, 1);
    expectNear(location(crossing), {5, 0});

    // The ray starts at (5, 0), on the square's own edge, and leaves through the opposite one. The
    // expected point is the far crossing (5, 10), not the start.
    GObj* square = build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon,
                         {freePoint(0, 0), freePoint(10, 0), freePoint(10, 10), freePoint(0, 10)});
    GObj* ray =
        build(kind::Straight, constraint::Ray, genus::Ray, {freePoint(5, 0), freePoint(5, 5)});
    GObj* exit =
        build(kind::Point, constraint::InterRayPolgon_C, genus::Intersection, {ray, square});
    expectNear(location(exit), {5, 10});
}

// Every pair of straights, circles, curved arcs and straight arcs, with the
// side each intersection construction takes and its fallback.
TEST_F(GeometricKindsTest, IntersectionsOfEveryPairTakeTheirSide) {
    GObj* c0 = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle,
                     {freePoint(0, 0), freePoint(10, 0)});
    GObj* c1 = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle,
                     {freePoint(10, 0), freePoint(20, 0)});
    // An arc on a circle runs anticlockwise on the screen from its second parent to its third.
    // From (0, 0) to (20, 0) about (10, 0) it therefore passes (10, 10), the lower half; the next
    // arc goes over the top of its circle through (0, −10).
    GObj* lowerOfC1 = build(kind::Arc, constraint::ArcOnCircle, genus::SimpleArc,
                            {c1, freePoint(0, 0), freePoint(20, 0)});
    GObj* upperOfC0 = build(kind::Arc, constraint::ArcOnCircle, genus::SimpleArc,
                            {c0, freePoint(10, 0), freePoint(-10, 0)});
    GObj* chord = build(kind::Arc, constraint::Arc3Points, genus::SimpleArc,
                        {freePoint(-20, 5), freePoint(0, 5), freePoint(20, 5)});
    GObj* across =
        build(kind::Straight, constraint::Line, genus::Line, {freePoint(-20, 0), freePoint(20, 0)});
    GObj* upright = build(kind::Straight, constraint::Segment, genus::Segment,
                          {freePoint(10, -20), freePoint(10, 20)});
    // The three points of `chord` are collinear with the middle one between the ends, which gives
    // an arc of direction 0. The straight arc cases below mean nothing otherwise, hence the
    // assertion.
    ASSERT_EQ(arcData(chord).direction, 0);
    // Serves two purposes: the chord y = 5 meets the first circle at x = ±h, and the two circles
    // meet each other at (5, ±h).
    const double h = std::sqrt(75.0);
    struct Case {
        const char* what;
        ConstraintId type;
        GObj* first;
        GObj* second;
        bool defined;
        DPoint expected;
    };
    // The upright x = 10 meets the second circle at (10, −10) and (10, 10), but only the latter is
    // on the lower arc, so both sides end there. Swapping chord and circle as parents swaps which
    // of (−h, 5) and (h, 5) a construction takes. The circles' crossing (5, −h) is on the upper
    // arc and (5, h) on the lower one, so those two arcs share neither.
    const Case cases[] = {
        {"line, circle: +1 the first crossing",
         constraint::Intersection1,
         across,
         c0,
         true,
         {-10, 0}},
        {"line, circle: -1 the second", constraint::Intersection2, across, c0, true, {10, 0}},
        {"segment, arc of direction -1: +1 takes the second",
         constraint::Intersection1,
         upright,
         lowerOfC1,
         true,
         {10, 10}},
        {"segment, arc: -1 falls back to the crossing on the arc",
         constraint::Intersection2,
         upright,
         lowerOfC1,
         true,
         {10, 10}},
        {"segment, straight arc", constraint::Intersection2, upright, chord, true, {10, 5}},
        {"circle, straight arc: the side negated first",
         constraint::CircleIntersection1,
         c0,
         chord,
         true,
         {h, 5}},
        {"circle, straight arc: -1", constraint::CircleIntersection2, c0, chord, true, {-h, 5}},
        {"straight arc, circle: the side itself first",
         constraint::CircleIntersection1,
         chord,
         c0,
         true,
         {-h, 5}},
        {"straight arc, circle: -1", constraint::CircleIntersection2, chord, c0, true, {h, 5}},
        {"circles: +1 left of the way between the centres",
         constraint::CircleIntersection1,
         c0,
         c1,
         true,
         {5, -h}},
        {"circle, lower arc: +1 falls back below",
         constraint::CircleIntersection1,
         c0,
         lowerOfC1,
         true,
         {5, h}},
        {"upper arc, lower arc: no common crossing",
         constraint::CircleIntersection1,
         upperOfC0,
         lowerOfC1,
         false,
         {}},
        {"straight arcs", constraint::CircleIntersection2, chord, chord, false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        GObj* point = build(kind::Point, test.type, genus::Intersection, {test.first, test.second});
        // `expected` holds a meaningful point only for defined cases, so the location is compared
        // only then. A mismatch here ends the whole test, and the later cases do not run.
        ASSERT_EQ(point->defined, test.defined ? 1 : 0);
        if (test.defined) {
            expectNear(location(point), test.expected);
        }
    }
}

TEST_F(GeometricKindsTest, PolygonGenusAndRecords) {
    GObj* a = freePoint(0, 0);
    GObj* b = freePoint(30, 0);
    GObj* c = freePoint(0, 40);
    // The last parent repeats the first. All four vertices are counted, yet the genus passed in as
    // polygon becomes a triangle.
    GObj* polygon =
        build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon, {a, b, c, a});
    EXPECT_EQ(polygonData(polygon).count, 4);
    EXPECT_EQ(polygon->genus, genus::Triangle);
    EXPECT_EQ(polygon->defined, 1);
    // A point is inside when x/30 + y/40 is below 1: (5, 5) gives about 0.29 and (25, 25) about
    // 1.46.
    EXPECT_TRUE(kindClass(kind::Polygon).hitTest({5, 5}, polygon));
    EXPECT_FALSE(kindClass(kind::Polygon).hitTest({25, 25}, polygon));

    const auto transfer = kindClass(kind::Polygon).transferPosition;
    std::vector<std::uint8_t> record(72);
    RecordTransfer write;
    write.mode = TransferMode::Write;
    write.output = record.data();
    write.length = record.size();
    ASSERT_EQ(transfer(write, polygon), 0);
    EXPECT_EQ(write.length, 72u);
    // The polygon holds 4 vertices, so a count of 9 has to be refused with 40 before any vertex is
    // overwritten; the second vertex is looked at afterwards to show this.
    record[0] = 9;  // a count beyond the polygon's vertices
    EXPECT_EQ(
        testing::readRecordWith(record, 5, [&](RecordTransfer& t) { return transfer(t, polygon); }),
        40);
    EXPECT_EQ(polygonData(polygon).vertices[1], (DPoint{30, 0}));
}

// A new object takes the sketch's colour of its kind's class.
TEST_F(GeometricKindsTest, NewObjectsTakeTheirClassColour) {
    // Gives every class its own grey, 0x010101 for class 0 up to 0x040404 for class 3 and so on,
    // so an object's colour tells which class it was taken from.
    for (std::uint32_t i = 0; i < kColourClassCount; ++i) {
        sketch->prefs.componentColors[i] = 0x010101u * (i + 1);
    }
    // With random colours on, the circle interior's colour could not be predicted.
    sketch->prefs.randomInteriorColors = 0;
    GObj* a = freePoint(0, 0);
    GObj* b = freePoint(30, 0);
    // Hides the fixture's function of the same name within this test and goes through the full
    // creation routine instead.
    auto make = [](ConstraintId constraint, std::initializer_list<GObj*> parents) {
        ListRef list = 0;
        for (GObj* parent : parents) {
            listAppendPointer(&list, parent);
        }
        return newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, nullptr);
    };
    GObj* segment = make(constraint::Segment, {a, b});
    GObj* circle = make(constraint::CircleFromTwoPoints, {a, b});
    const struct {
        GObj* obj;
        int colourClass;
    } cases[] = {{segment, 1},
                 {make(constraint::Midpoint, {segment}), 0},
                 {circle, 2},
                 {make(constraint::CircleInterior, {circle}), 3}};
    for (const auto& test : cases) {
        ASSERT_NE(test.obj, nullptr);
        EXPECT_EQ(kindClass(test.obj->kind).colourClass(nullptr), test.colourClass);
        EXPECT_EQ(test.obj->color, 0x010101u * (test.colourClass + 1)) << test.colourClass;
    }
}

TEST_F(GeometricKindsTest, NewPolygonsOfAPageFrameByThePreference) {
    GObj* a = freePoint(0, 0);
    GObj* b = freePoint(30, 0);
    GObj* c = freePoint(0, 40);
    // The perimeter flag is expected only when the preference is on and the sketch is in page
    // mode; applying a tool or reading a page leaves the flags at 0 even with the preference on.
    const struct {
        std::int32_t preference;
        SketchMode mode;
        std::int32_t frameFlags;
    } cases[] = {{0, kSketchPage, 0},
                 {1, kSketchPage, kFramePerimeter},
                 {1, kSketchApplyingTool, 0},
                 {1, kSketchReadingPage, 0}};
    // Preference and mode are set before the polygon is built, because the flags are settled while
    // it is being made. Each case therefore needs a polygon of its own.
    for (const auto& test : cases) {
        globalPreferences().frameNewInteriors = test.preference;
        sketch->mode = test.mode;
        GObj* polygon =
            build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon, {a, b, c});
        EXPECT_EQ(polygon->frameFlags, test.frameFlags) << test.preference << " " << test.mode;
    }
    sketch->mode = kSketchPage;
}

TEST_F(GeometricKindsTest, HitTestsUseThePickTolerance) {
    // With magnetism 3, a pen width fixed at 1 and no zoom set yet, a point 3 below the segment is
    // a hit and one 4 below is not.
    globalPreferences().magnetism = 3;
    modelServices().penWidth = [](const GObj*) { return 1.0; };
    GObj* a = freePoint(0, 100);
    GObj* b = freePoint(100, 100);
    GObj* segment = build(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    const KindClass& straights = kindClass(kind::Straight);
    EXPECT_TRUE(straights.hitTest({50, 103}, segment));
    EXPECT_FALSE(straights.hitTest({50, 104}, segment));
    sketch->zoom = 3;  // the tolerance shrinks to 1 in sketch units
    EXPECT_FALSE(straights.hitTest({50, 103}, segment));

    GObj* circle = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle, {a, b});
    EXPECT_TRUE(kindClass(kind::Circle).hitTest({0, 2}, circle));
    EXPECT_FALSE(kindClass(kind::Circle).hitTest({0, 100}, circle));
    // The circle's centre (0, 100) is the telling point: it is 100 away from the rim and misses
    // the circle, but it hits the interior built on that circle.
    GObj* interior =
        build(kind::CircleInterior, constraint::CircleInterior, genus::CircleInt, {circle});
    EXPECT_TRUE(kindClass(kind::CircleInterior).hitTest({0, 100}, interior));
}

TEST_F(GeometricKindsTest, ArcsAndTheirInteriors) {
    GObj* a = freePoint(90, 100);
    GObj* m = freePoint(100, 110);
    GObj* b = freePoint(110, 100);
    // The three points give the lower half of a circle of radius 10 about (100, 100). Its lowest
    // point has y = 110, and the box's last value is one more, 111.
    GObj* arc = build(kind::Arc, constraint::Arc3Points, genus::SimpleArc, {a, m, b});
    EXPECT_EQ(arc->defined, 1);
    EXPECT_EQ(arc->screenBox, (Rect16{90, 100, 110, 111}));
    GObj* onArc = build(kind::Point, constraint::PointOnPath, genus::Point, {arc});
    setPointLocation(nullptr, onArc, true, 100, 130);
    expectNear(location(onArc), {100, 110});
    GObj* sector = build(kind::ArcInterior, constraint::ArcSector, genus::ArcSector, {arc});
    EXPECT_EQ(sector->defined, 1);
    EXPECT_EQ(pathMethodsOf(sector)->pathShape(sector), kClosedPath);
    EXPECT_EQ(pathMethodsOf(arc)->pathShape(arc), kTwoEndedPath);

    pointData(m).location = DPoint{100, 100};  // collinear, between: a straight arc
    recompute(arc);
    EXPECT_EQ(arc->defined, 1);
    EXPECT_EQ(arcData(arc).direction, 0);
    // The arc had to be recomputed first, since the sector reads it. A straight arc stays defined
    // as a path, but it has no centre for a sector to reach, so the sector becomes undefined.
    recompute(sector);
    EXPECT_EQ(sector->defined, 0);

    GObj* circle = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle,
                         {freePoint(0, 0), freePoint(10, 0)});
    // The last parent lies off the circle, and only its direction from the centre counts: (0, −30)
    // ends the arc at (0, −10). The arc is a quarter turn from (10, 0), so its middle is at 45
    // degrees, about (7.07, −7.07).
    GObj* onCircle = build(kind::Arc, constraint::ArcOnCircle, genus::SimpleArc,
                           {circle, freePoint(10, 0), freePoint(0, -30)});
    EXPECT_EQ(onCircle->defined, 1);
    DPoint middle;
    ASSERT_TRUE(pathMethodsOf(onCircle)->pointAtParameter(onCircle, 0.5, middle));
    expectNear(middle, {10 / std::sqrt(2.0), -10 / std::sqrt(2.0)});
}

TEST_F(GeometricKindsTest, DuplicateIntersectionsAndNeighbours) {
    const SegmentIntoCircle figure = segmentIntoCircle();
    GObj* centre = figure.centre;
    GObj* circle = figure.circle;
    GObj* from = figure.from;
    GObj* segment = figure.segment;
    GObj* hit =
        build(kind::Point, constraint::Intersection2, genus::Intersection, {segment, circle});
    // The construction fell back to side +1; the filter does not.
    EXPECT_TRUE(intersectionMatches(constraint::Intersection1, hit, segment, circle));
    EXPECT_FALSE(intersectionMatches(constraint::Intersection2, hit, segment, circle));
    // A shift of a thousandth is already enough for the point to stop matching, so the filter
    // compares locations closely.
    pointData(hit).location.x += 1e-3;
    EXPECT_FALSE(intersectionMatches(constraint::Intersection1, hit, segment, circle));

    // The centre is also a parent of the circle, but only straights make neighbours, so each end
    // of the segment still has just the other.
    EXPECT_EQ(soleSegmentNeighbour(from), centre);
    EXPECT_EQ(soleSegmentNeighbour(centre), from);
    GObj* lone = freePoint(50, 50);
    EXPECT_EQ(soleSegmentNeighbour(lone), nullptr);
    build(kind::Straight, constraint::Ray, genus::Ray, {lone, from});
    build(kind::Straight, constraint::Line, genus::Line, {from, lone});
    // A ray and a line count like a segment, and two straights joining the same pair count as one
    // neighbour, whichever end comes first in their parents.
    EXPECT_EQ(soleSegmentNeighbour(lone), from);
    EXPECT_EQ(soleSegmentNeighbour(from), nullptr);  // centre and lone
}

TEST_F(GeometricKindsTest, LabelAnchorsOnPaths) {
    GObj* segment = build(kind::Straight, constraint::Segment, genus::Segment,
                          {freePoint(0, 100), freePoint(600, 100)});
    Point16 anchor;
    // Index 0 lands at 1/6 of the 600 long segment, x = 100, and index 3 at 4/6, x = 400. The
    // second is replaced by a random point, so only its bounds can be checked.
    ASSERT_TRUE(pathLabelAnchor(segment, 0, anchor));
    EXPECT_EQ(anchor, (Point16{100, 100}));            // the first sixth
    ASSERT_TRUE(pathLabelAnchor(segment, 3, anchor));  // at 400, past the window: a random point
    EXPECT_LE(anchor.x, 400);
    EXPECT_EQ(anchor.y, 100);
    // At y = 500 the whole segment lies below the window's 300, so no point of it can carry a
    // visible label and the anchor becomes (400/2, 300/2).
    GObj* away = build(kind::Straight, constraint::Segment, genus::Segment,
                       {freePoint(0, 500), freePoint(600, 500)});
    ASSERT_TRUE(pathLabelAnchor(away, 0, anchor));
    EXPECT_EQ(anchor, (Point16{200, 150}));  // the middle of the window
}

}  // namespace
}  // namespace trellion
