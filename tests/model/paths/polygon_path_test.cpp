/*
 * Tests a polygon as a closed path and as a filled shape. Its parameter runs from 0 to 1 by
 * distance along the perimeter, while a position names an edge and a fraction of that edge; the
 * perimeter table links the two, so it must exist before path calls are made. TestPolygon owns the
 * arrays and builds that table. Later tests cover screen bounds, rectangle hits, the stored vertex
 * record and arrays allocated by the engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/kinds/shapes/polygon_geometry.h"
#include "model/paths/polygon_path.h"
#include "path_test_support.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::collectSample;
using testing::Samples;

// A polygon over caller-owned arrays, with its perimeter table made.
struct TestPolygon {
    // This must stay the first member: members are initialised in declaration order, and screen
    // and table take their sizes from it after points has been moved away.
    std::vector<DPoint> vertices;
    std::vector<Point16> screen;
    std::vector<PerimeterRow> table;
    // Holds raw pointers into the three vectors above. A copied TestPolygon would still point at
    // the arrays of its source, and resizing a vector would leave them dangling.
    PolygonGeometry polygon;

    explicit TestPolygon(std::vector<DPoint> points)
        : vertices(std::move(points)), screen(vertices.size()), table(vertices.size()) {
        // The stamp of -1 differs from the compute count 0 passed below, so the table is built
        // instead of being taken as current.
        polygon = PolygonGeometry{static_cast<std::int32_t>(vertices.size()),
                                  vertices.data(),
                                  screen.data(),
                                  table.data(),
                                  -1,
                                  0};
        polygonPerimeterTable(polygon, 0);
    }
};

TestPolygon square() {
    // Returned as a temporary, so the object is built directly in the caller and its inner
    // pointers stay right.
    return TestPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

TEST(PolygonPathTest, ParameterRunsAlongThePerimeter) {
    TestPolygon sq = square();
    EXPECT_DOUBLE_EQ(sq.polygon.perimeter, 40);
    struct Case {
        double t;
        DPoint point;
    };
    // With a perimeter of 40, 0.875 means a distance of 35, which is 5 along the last edge from
    // (0, 10) towards the start.
    const Case cases[] = {
        {0, {0, 0}}, {0.125, {5, 0}}, {0.5, {10, 10}}, {0.875, {0, 5}}, {1, {0, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(polygonPointAt(sq.polygon, c.t), c.point) << c.t;
    }
    DPoint wrapped, plain, derivative;
    polygonEvaluate(sq.polygon, -0.25, wrapped, derivative);
    polygonEvaluate(sq.polygon, 0.75, plain, derivative);
    EXPECT_EQ(wrapped, plain);
    EXPECT_EQ(wrapped, (DPoint{0, 10}));
    // A parameter of 0.75 falls exactly on vertex (0, 10), and the edge that ends there supplies
    // the direction. The length of the derivative is the perimeter, 40.
    EXPECT_EQ(derivative, (DPoint{-40, 0}));
}

TEST(PolygonPathTest, PositionsOnEdges) {
    TestPolygon sq = square();
    // 0.375 of 40 is 15, halfway along edge 1. The flag leaves the edge alone and changes the
    // fraction.
    EXPECT_EQ(polygonParameterToPosition(sq.polygon, true, 0.375), (PathPosition{0.5, 0, 1}));
    EXPECT_EQ(polygonParameterToPosition(sq.polygon, false, 0.375), (PathPosition{0.79, 0, 1}));
    EXPECT_EQ(polygonPlacePoint(sq.polygon, PathPosition{0.5, 0, 1}), (DPoint{10, 5}));
    // A stored edge index beyond the polygon is brought back onto it.
    EXPECT_EQ(polygonPlacePoint(sq.polygon, PathPosition{0.5, 0, 400}), (DPoint{0, 5}));
    // Indexes are clamped, not wrapped: 400 becomes edge 3, where wrapping would give edge 0, and
    // -3 becomes edge 0, where wrapping would give edge 1.
    EXPECT_EQ(polygonPlacePoint(sq.polygon, PathPosition{0.5, 0, -3}), (DPoint{5, 0}));
    // Edge 2 starts at distance 20, so its middle is 25 / 40 = 0.625. Edge 9 is clamped to the
    // last one, whose end is 1.
    EXPECT_DOUBLE_EQ(polygonMapParameter(sq.polygon, 2, 0.5), 0.625);
    EXPECT_DOUBLE_EQ(polygonMapParameter(sq.polygon, 9, 1), 1);
}

TEST(PolygonPathTest, ProjectionPicksTheNearestEdge) {
    TestPolygon sq = square();
    struct Case {
        DPoint point;
        PathPosition position;
        double t;
    };
    // (11, 11) is equally near the end of edge 1 and the start of edge 2; the earlier edge wins,
    // giving fraction 1 on edge 1.
    const Case cases[] = {
        {{5, -3}, {0.5, 0, 0}, 0.125}, {{12, 5}, {0.5, 0, 1}, 0.375},
        {{-1, -1}, {0, 0, 0}, 0},      // the corner: the first edge wins the tie
        {{5, 5}, {0.5, 0, 0}, 0.125},  // equally far from all four edges
        {{11, 11}, {1, 0, 1}, 0.5},
    };
    for (const Case& c : cases) {
        const PathPoint p = polygonProject(sq.polygon, c.point);
        EXPECT_EQ(p.position, c.position);
        EXPECT_DOUBLE_EQ(p.parameter, c.t);
    }
    // With equal vertices the perimeter is 0 and no edge has a direction to project on. The shared
    // vertex is returned with a fixed fraction of 0.333 on edge 0.
    TestPolygon collapsed({{3, 4}, {3, 4}, {3, 4}});
    const PathPoint p = polygonProject(collapsed.polygon, {9, 9});
    EXPECT_EQ(p.point, (DPoint{3, 4}));
    EXPECT_EQ(p.position, (PathPosition{0.333, 0, 0}));
}

TEST(PolygonPathTest, SamplingVisitsEveryVertex) {
    TestPolygon triangle({{0, 0}, {30, 0}, {0, 40}});  // edges 30, 50, 40
    Samples samples;
    // Even steps of 120 / 6 = 20 would pass over the vertex at distance 30, so this holds only if
    // vertices are placed among the samples deliberately.
    EXPECT_EQ(samplePolygon(triangle.polygon, 6, collectSample, &samples), 6);
    for (const DPoint vertex : triangle.vertices) {
        EXPECT_NE(std::find(samples.points.begin(), samples.points.end(), vertex),
                  samples.points.end())
            << vertex.x << "," << vertex.y;
    }
    Samples few;
    samplePolygon(triangle.polygon, 3, collectSample, &few);
    EXPECT_EQ(few.points, triangle.vertices);
}

TEST(PolygonPathTest, EdgesAsPieces) {
    TestPolygon sq = square();
    std::vector<double> ends;
    // The callback captures nothing and reaches the vector through the user pointer. The last edge
    // has to end at 1, not wrap to 0.
    polygonSampleSegments(
        sq.polygon,
        [](void* user, DPoint, double, DPoint, double endParameter, int) {
            static_cast<std::vector<double>*>(user)->push_back(endParameter);
        },
        &ends);
    EXPECT_EQ(ends, (std::vector<double>{0.25, 0.5, 0.75, 1}));
}

TEST(PolygonGeometryTest, DefinedWhenSomeVertexDiffers) {
    // The one differing vertex is in the middle, so comparing the first with the last would not
    // find it. A box without height still counts as defined.
    TestPolygon five({{1, 1}, {1, 1}, {4, 1}, {1, 1}, {1, 1}});
    Rect16 box;
    EXPECT_TRUE(refreshPolygonScreen(five.polygon, box));
    EXPECT_EQ(box, (Rect16{1, 1, 4, 1}));
    TestPolygon same({{2, 2}, {2, 2}, {2, 2}});
    EXPECT_FALSE(refreshPolygonScreen(same.polygon, box));
}

TEST(PolygonGeometryTest, MarqueeMeetsTheFilledInterior) {
    TestPolygon sq = TestPolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    Rect16 box;
    refreshPolygonScreen(sq.polygon, box);
    const struct {
        Rect16 rect;
        bool meets;
    } cases[] = {
        {{40, 40, 60, 60}, true},       // wholly inside
        {{-10, -10, 10, 10}, true},     // round a vertex
        {{40, -10, 60, 10}, true},      // across an edge
        {{-50, -50, 150, 150}, true},   // round the whole polygon
        {{110, 40, 130, 60}, false},    // beside it
        {{120, 120, 130, 130}, false},  // beyond a corner
    };
    for (const auto& c : cases) {
        EXPECT_EQ(polygonMeetsRect(sq.polygon, c.rect), c.meets)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
}

TEST(PolygonGeometryTest, GenusByVertexCount) {
    // Entry n - 1 belongs to n vertices; counts without a genus of their own fall back to Polygon.
    const GenusId expected[] = {genus::Polygon,       genus::Polygon,  genus::Triangle,
                                genus::Quadrilateral, genus::Pentagon, genus::Hexagon,
                                genus::Polygon};
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(polygonGenusForCount(n), expected[n - 1]) << n;
    }
}

TEST(PolygonGeometryTest, StoredVerticesMustMatchTheCount) {
    TestPolygon sq = square();
    std::vector<std::uint8_t> record(polygonPositionRecordSize(4));
    // 8 bytes of header and 4 vertices of 16 bytes make 72.
    EXPECT_EQ(writePolygonPositionRecord(sq.polygon, record.data()), 72u);
    TestPolygon copy({{}, {}, {}, {}});
    EXPECT_EQ(readPolygonPositionRecord(copy.polygon, record.data(), record.size()), 0);
    EXPECT_EQ(copy.vertices, sq.vertices);

    // The 32-bit count form, 16·n + 4 bytes.
    std::vector<std::uint8_t> wide(record.begin() + 4, record.end());
    // Cutting 4 bytes off the header leaves 4 + 64 = 68, and the count now has to stand in the
    // remaining header word.
    wide[0] = 4;
    TestPolygon fromWide({{}, {}, {}, {}});
    EXPECT_EQ(readPolygonPositionRecord(fromWide.polygon, wide.data(), wide.size()), 0);
    EXPECT_EQ(fromWide.vertices, sq.vertices);

    // One surplus byte under a matching count gives 4. A count that differs from the polygon's
    // gives 40 even with that byte present.
    record.push_back(0);
    EXPECT_EQ(readPolygonPositionRecord(copy.polygon, record.data(), record.size()), 4);
    TestPolygon triangle({{}, {}, {}});  // the record's count is 4
    EXPECT_EQ(readPolygonPositionRecord(triangle.polygon, record.data(), record.size()), 40);
    record[0] = 200;  // a count far beyond the polygon
    EXPECT_EQ(readPolygonPositionRecord(copy.polygon, record.data(), record.size()), 40);
    EXPECT_EQ(readPolygonPositionRecord(copy.polygon, record.data(), 40), 40);
    // The refused read has left the triangle's vertex as it was.
    EXPECT_EQ(triangle.vertices[0], (DPoint{}));
}

class PolygonGeometryAllocTest : public testing::EngineTest {};

TEST_F(PolygonGeometryAllocTest, ArraysComeFromTheEngineAllocator) {
    PolygonGeometry polygon;
    ASSERT_TRUE(allocPolygonGeometry(polygon, 3, 7));
    // The stamp starts one below the given compute count, so the first table request with 7 does
    // build it.
    EXPECT_EQ(polygon.perimeterStamp, 6);
    polygon.vertices[1] = DPoint{3, 0};
    polygon.vertices[2] = DPoint{0, 4};
    polygonPerimeterTable(polygon, 7);
    // 3 + 5 + 4 = 12, which relies on vertex 0 being at the origin although the test never sets
    // it.
    EXPECT_DOUBLE_EQ(polygon.perimeter, 12);
    polygon.vertices[1] = DPoint{6, 0};
    // A rebuilt table would give about 17.2, so whoever moves a vertex must pass a new count to
    // get a fresh perimeter.
    polygonPerimeterTable(polygon, 7);  // same compute count: the table stays
    EXPECT_DOUBLE_EQ(polygon.perimeter, 12);
    freePolygonGeometry(polygon);
    EXPECT_EQ(polygon.vertices, nullptr);
}

}  // namespace
}  // namespace trellion
