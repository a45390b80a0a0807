// Loci of straights, circles, interiors, polygons and arcs: the sampler keeps
// one record per sample in the stride of the traced shape's class, written
// from the traced object at each driver position, and hit-tests through the
// class's row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../calculation_sketch.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_kinds.h"
#include "compute/iteration/iteration_map.h"
#include "compute/sampling/sampler_data.h"
#include "compute/sampling/sampler_kind.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/shapes/shape_samples.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "support/sketch_building.h"

namespace trellion::testing {
namespace {

using ShapeFamiliesTest = CalculationSketchTest;

// Centre of the driver's path. It doubles as the point where circle and arc loci are hit, because
// those shapes are built to pass through it.
constexpr Point16 kCentre{200, 200};
constexpr Point16 kFixed{100, 120};

// Sampled screen positions are whole units, so callers compare the result with a tolerance rather
// than exactly.
double distance(Point16 p, Point16 q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// A driver running round the circle of radius 60 about (200, 200), and the
// fixed point (100, 120).
struct Driven {
    GObj* centre;
    GObj* path;
    GObj* driver;
    GObj* fixed;
};
// The rim point at (260, 200) only fixes the path's radius at 60 and is not kept. The driver is
// built on the path, so its centre and path must exist before it.
Driven drivenPoint() {
    Driven d{};
    d.centre = freePointInSketch(kCentre.x, kCentre.y);
    GObj* rim = freePointInSketch(kCentre.x + 60, kCentre.y);
    d.path = buildInSketch(constraint::CircleFromTwoPoints, {d.centre, rim});
    d.driver = buildInSketch(constraint::PointOnPath, {d.path});
    d.fixed = freePointInSketch(kFixed.x, kFixed.y);
    return d;
}

// The chain holds the objects that lead from the driver to the traced object, in order of
// dependence and ending with the traced object. For the interior the parents become interior,
// path, driver, circle, interior. The result may be null.
GObj* familyOf(const Driven& d, GObj* traced, const std::vector<GObj*>& chain) {
    ListRef list = 0;
    // The first three parents have fixed places: traced object, path, driver. The chain follows
    // them, so changing this order would give the locus other roles for its parents.
    for (GObj* p : {traced, d.path, d.driver}) {
        listAppendPointer(&list, p);
    }
    for (GObj* p : chain) {
        listAppendPointer(&list, p);
    }
    std::int16_t status = 0;
    GObj* locus = newGObjOfConstraint(kShown, list, constraint::GeomLocus, nullptr, 0, true,
                                      false, &status);
    if (locus != nullptr) {
        // Callers look at the records and the defined flag straight away, so the locus is
        // recomputed before it is handed back.
        recomputeGObj(locus, nullptr, true);
    }
    return locus;
}

TEST_F(ShapeFamiliesTest, EachShapeClassKeepsItsRecordsAndIsHitThroughItsRow) {
    const Driven d = drivenPoint();
    GObj* segment = buildInSketch(constraint::Segment, {d.driver, d.fixed});
    // Centred on the driver and passing through the path's centre, so at every driver position
    // this circle has radius 60 and contains the point (200, 200).
    GObj* circle = buildInSketch(constraint::CircleFromTwoPoints, {d.driver, d.centre});
    GObj* interior = buildInSketch(constraint::CircleInterior, {circle});
    GObj* triangle = buildInSketch(constraint::PolygonFromPoints, {d.driver, d.fixed, d.centre});
    GObj* arc = buildInSketch(constraint::Arc3Points, {d.fixed, d.centre, d.driver});
    // One shape class per row, with the chain its locus needs and the class number and record size
    // expected of it.
    struct Case {
        GObj* traced;
        std::vector<GObj*> chain;
        int shapeClass;
        int stride;
    };
    // Interiors share class 2 and its 40 byte records with circles, but their chain needs the
    // circle first. A polygon's stride depends on its vertex count: 4 bytes and then 4 for each
    // vertex, so 16 for the triangle.
    const Case cases[] = {
        {segment, {segment}, 1, 48},
        {circle, {circle}, 2, 40},
        {interior, {circle, interior}, 2, 40},
        {triangle, {triangle}, 3, 4 + 3 * 4},
        {arc, {arc}, 4, 112},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.traced, nullptr) << c.shapeClass;
        GObj* locus = familyOf(d, c.traced, c.chain);
        ASSERT_NE(locus, nullptr) << c.shapeClass;
        const SamplerData& data = samplerData(locus);
        EXPECT_EQ(data.shapeClass, c.shapeClass);
        EXPECT_EQ(data.sampleStride, c.stride) << c.shapeClass;
        ASSERT_TRUE(locus->defined) << c.shapeClass;
        // Every segment ends at the fixed point, every circle and arc passes
        // through the centre, some triangle covers a point just beside their
        // common edge; nothing reaches (400, 400).
        const Point16 on = c.shapeClass == 1   ? kFixed
                           : c.shapeClass == 3 ? Point16{152, 158}
                                               : kCentre;
        // The edge common to all triangles runs from (100, 120) to (200, 200) with its middle at
        // (150, 160). The point (152, 158) lies just off that edge, so an interior must cover it,
        // not merely an outline.
        EXPECT_TRUE(kindClass(kind::Sampler).hitTest(on, locus)) << c.shapeClass;
        // The circles reach at most 120 from (200, 200), while (400, 400) is about 283 away.
        EXPECT_FALSE(kindClass(kind::Sampler).hitTest(Point16{400, 400}, locus)) << c.shapeClass;
    }
}

// The parent change functions answer 0 for an acceptable object and a refusal code otherwise. A
// point is refused where a locus is traced, but accepted where a segment is.
TEST_F(ShapeFamiliesTest, ALocusOfALocusCannotBeGivenAPointToTrace) {
    const Driven d = drivenPoint();
    GObj* segment = buildInSketch(constraint::Segment, {d.driver, d.fixed});
    GObj* inner = familyOf(d, segment, {segment});
    ASSERT_NE(inner, nullptr);
    // The inner locus depends on the segment, so the segment stands before it in the chain.
    GObj* outer = familyOf(d, inner, {segment, inner});
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(samplerParentChange(outer, d.fixed), kShapeRefusesObject);
    EXPECT_EQ(samplerParentChange(outer, inner), 0);
    EXPECT_EQ(samplerParentChange(inner, d.fixed), 0) << "a segment's records hold any object";

    // The iterated image of the locus keeps its class's records too.
    GObj* moved = buildInSketch(constraint::Midpoint, {buildInSketch(constraint::Segment, {d.fixed, d.centre})});
    // The iteration takes the fixed point (100, 120) to the midpoint (150, 160), as one pair of
    // point and image.
    GObj* pairs[] = {d.fixed, moved};
    GObj* map = makeIteration(1, 1, pairs, nullptr, 2, {});
    ASSERT_NE(map, nullptr);
    GObj* image = nullptr;
    // The map may have other children, so the wanted image is the one whose first parent is the
    // inner locus.
    for (GObj* child : listPointers<GObj>(map->children))
        if (isIterateImage(child) && listPointer<GObj>(child->parents, 0) == inner) image = child;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(iterateImageParentChange(image, d.fixed), kShapeRefusesObject);
    // The outer locus is acceptable because it is a locus too, like the inner one it would
    // replace.
    EXPECT_EQ(iterateImageParentChange(image, outer), 0);
}

TEST_F(ShapeFamiliesTest, RecordsFollowTheTracedObjectAtEachDriverPosition) {
    const Driven d = drivenPoint();
    GObj* segment = buildInSketch(constraint::Segment, {d.driver, d.fixed});
    GObj* circle = buildInSketch(constraint::CircleFromTwoPoints, {d.driver, d.centre});
    GObj* triangle = buildInSketch(constraint::PolygonFromPoints, {d.driver, d.fixed, d.centre});
    const SamplerData& segments = samplerData(familyOf(d, segment, {segment}));
    const SamplerData& circles = samplerData(familyOf(d, circle, {circle}));
    const SamplerData& triangles = samplerData(familyOf(d, triangle, {triangle}));
    // Without a minimum count the loop below could pass without checking a record.
    ASSERT_GT(segments.settings.sampleCount, 4);
    for (std::int32_t i = 0; i < segments.settings.sampleCount; ++i) {
        StraightSample s;
        // Samples are raw bytes, so each record is copied into a typed object before its fields
        // are read. With a stride of 48, record 3 starts at byte 144.
        std::memcpy(&s, segments.samples + i * segments.sampleStride, sizeof s);
        ASSERT_EQ(s.defined, 1) << i;
        EXPECT_EQ(s.screen[1], kFixed) << i;
        // The driver's end is a whole screen position, so its distance from the centre may miss 60
        // by a rounding error. The fixed end is compared exactly.
        EXPECT_NEAR(distance(s.screen[0], kCentre), 60, 1) << i;
    }
    for (std::int32_t i = 0; i < circles.settings.sampleCount; ++i) {
        CircleSample s;
        std::memcpy(&s, circles.samples + i * circles.sampleStride, sizeof s);
        ASSERT_EQ(s.defined, 1) << i;
        // The radius is kept unrounded, hence the narrow tolerance. The box has whole edges, so
        // its width of 2 * 60 = 120 is allowed to be off by 2.
        EXPECT_NEAR(s.radius, 60, 1e-9) << i;
        EXPECT_NEAR(s.box.right - s.box.left, 120, 2) << i;
    }
    for (std::int32_t i = 0; i < triangles.settings.sampleCount; ++i) {
        const std::byte* record = triangles.samples + i * triangles.sampleStride;
        // Vertices keep the order of the polygon's parents: driver, fixed point, centre. Vertex 0
        // moves from record to record, so only the other two have known positions.
        const Point16* vertices = polygonSampleVertices(record);
        EXPECT_EQ(vertices[1], kFixed) << i;
        EXPECT_EQ(vertices[2], kCentre) << i;
    }
    // The sampling leaves the traced segment where its driver is.
    EXPECT_EQ(straightData(segment).line.p1.x, pointData(d.driver).location.x);
}

}  // namespace
}  // namespace trellion::testing
