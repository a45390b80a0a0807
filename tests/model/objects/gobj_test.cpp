/*
 * Checks how object records are created and how basic questions about them are answered: which
 * layer they draw in, whether they serve as a path, and whether one depends on another. Some tests
 * build small construction graphs with the fixture's make(), which links parents, children and the
 * sketch chain. The allocation tests call allocGObj directly and free what they get, since those
 * records enter no chain. The last test needs no sketch and checks the direction measure
 * pseudoAngle.
 */
#include "model/objects/gobj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../model_test_support.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/gobj_queries.h"

namespace trellion {
namespace {

using testing::SketchTest;

using GObjTest = SketchTest;

// The style fields come over from the template but the genus does not: it holds Midpoint here and
// the object still comes out with 0. Links start as kUnlinked rather than null, because null is a
// real value inside a chain: make() leaves it in the next link of the last object.
TEST_F(GObjTest, NewObjectIsInNoChainAndTakesTheTemplateStyle) {
    GObjHead templ;
    templ.constraint = constraint::Midpoint;
    templ.traced = 1;
    templ.hidden = kHiddenByUser;
    templ.genus = genus::Midpoint;
    templ.layerOrder = 7;
    templ.opacity = 0.5f;
    templ.lineWidth = kThickLine;
    templ.linePattern = kDottedLine;
    templ.pointSize = kLargePoint;
    templ.frameFlags = kFramePerimeter;
    templ.color = 0x00123456;
    GObj* obj = allocGObj(kind::Point, templ);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->kind, kind::Point);
    EXPECT_EQ(obj->constraint, constraint::Midpoint);
    EXPECT_EQ(obj->traced, 1);
    EXPECT_EQ(obj->hidden, kHiddenByUser);
    EXPECT_EQ(obj->genus, 0) << "the creator sets the genus";
    EXPECT_EQ(obj->layerOrder, 7);
    EXPECT_EQ(obj->opacity, 0.5f);
    EXPECT_EQ(obj->lineWidth, kThickLine);
    EXPECT_EQ(obj->linePattern, kDottedLine);
    EXPECT_EQ(obj->pointSize, kLargePoint);
    EXPECT_EQ(obj->frameFlags, kFramePerimeter);
    EXPECT_EQ(obj->color, 0x00123456u);
    EXPECT_FALSE(isInSketchChain(*obj));
    EXPECT_FALSE(isSelectedGObj(*obj));
    EXPECT_FALSE(isInLayerRing(*obj));
    EXPECT_EQ(obj->previous, kUnlinked);
    EXPECT_EQ(obj->ringPrevious, kUnlinked);
    EXPECT_EQ(motionLinkOf(*obj), kUnlinked);
    EXPECT_EQ(givenIndexOf(*obj), kNotAGiven);
    EXPECT_EQ(obj->selectable, 1);
    EXPECT_EQ(obj->defined, 0);
    EXPECT_EQ(obj->parents, 0u);
    EXPECT_EQ(obj->label.textLength, 0);
    EXPECT_EQ(obj->label.tree, nullptr);
    EXPECT_EQ(obj->markBits, 0u);
    EXPECT_EQ(dragPlanOf(*obj), nullptr);
    EXPECT_EQ(obj->side, nullptr) << "the rarely used fields cost nothing until first set";
    freeGObjRecord(obj);
}

// Kinds are consecutive integers from 0, so counting up to kKindCount reaches each one. The record
// is freed within the pass because no sketch holds it.
TEST_F(GObjTest, EveryKindAllocatesARecordOfItsSize) {
    for (KindId k = 0; k < kKindCount; ++k) {
        GObj* obj = allocGObj(k, GObjHead{});
        ASSERT_NE(obj, nullptr) << k;
        EXPECT_EQ(obj->kind, k);
        EXPECT_EQ(obj->selectable, 1);
        freeGObjRecord(obj);
    }
}

TEST_F(GObjTest, AllocationFailsCleanly) {
    EXPECT_EQ(allocGObj(kUnknownKind, GObjHead{}), nullptr);
    EXPECT_EQ(allocGObj(-1, GObjHead{}), nullptr);
    // The reserve is given up before the heap starts refusing, so that no spare memory can serve
    // the request. The hook refuses a request by returning true, here for any size.
    releaseMemoryReserve();
    setHeapRefusalHook([](std::size_t) { return true; });
    EXPECT_EQ(allocGObj(kind::Point, GObjHead{}), nullptr);
    // The hook is global, so leaving it in place would make allocations fail after this test as
    // well.
    setHeapRefusalHook(nullptr);
}

TEST_F(GObjTest, IterationImagesDrawInTheLayerOfTheirFirstParent) {
    GObj* point = make(kind::Point, constraint::Free, genus::Point);
    GObj* segment = make(kind::Straight, constraint::Segment, genus::Segment);
    GObj* interior = make(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon);
    GObj* map = make(kind::Map, constraint::IterateMap, genus::IterateMap);
    GObj* ofPoint =
        make(kind::IterateImage, constraint::IterateImage, genus::IterateImage, {point, map});
    GObj* ofSegment =
        make(kind::IterateImage, constraint::IterateImage, genus::IterateImage, {segment, map});
    GObj* ofInterior =
        make(kind::IterateImage, constraint::IterateImage, genus::IterateImage, {interior, map});
    GObj* ofImage =
        make(kind::IterateImage, constraint::IterateImage, genus::IterateImage, {ofPoint, map});
    // An image looks through its first parent, and through further images if need be: ofImage
    // leads to ofPoint, which leads to the point, so both give 10. The second parent, the map,
    // plays no part; its own layer is 0.
    EXPECT_EQ(gobjLayer(ofPoint), 10);
    EXPECT_EQ(gobjLayer(ofSegment), 5);
    EXPECT_EQ(gobjLayer(ofInterior), 1);
    EXPECT_EQ(gobjLayer(ofImage), 10);
    EXPECT_TRUE(isOrderedLayerGObj(ofInterior));
    EXPECT_FALSE(isOrderedLayerGObj(ofPoint));
    EXPECT_EQ(gobjLayer(map), 0);
}

// Answers from the state of the object, so the same object can change its answer between two
// calls.
bool drawsConnectedPlot(const GObj* obj) {
    return obj->computeCount > 0;
}

TEST_F(GObjTest, PathAnswerComesFromTheKindOrFromTheObject) {
    EXPECT_TRUE(isPathGObj(make(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle)));
    EXPECT_FALSE(
        isPathGObj(make(kind::CircleInterior, constraint::CircleInterior, genus::CircleInt)));
    // The entry belongs to the kind's shared record, so it is installed once and isPathGObj then
    // asks it about the sampler made below.
    kindClassForSetup(kind::Sampler).isPath.test = drawsConnectedPlot;
    GObj* sampler = make(kind::Sampler, constraint::GeomLocus, genus::PointLocus);
    EXPECT_FALSE(isPathGObj(sampler));
    sampler->computeCount = 1;
    EXPECT_TRUE(isPathGObj(sampler));
}

// The point a is no direct parent of seg; it is found by going from seg to mid and from mid to a.
// The last check shows that the relation runs one way, from child to ancestor.
TEST_F(GObjTest, DependsOnFollowsParentsThatAreNotFree) {
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    GObj* b = make(kind::Point, constraint::Free, genus::Point);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {a, b});
    GObj* seg = make(kind::Straight, constraint::Segment, genus::Segment, {mid, b});
    GObj* other = make(kind::Point, constraint::Free, genus::Point);
    EXPECT_TRUE(dependsOn(seg, a));
    EXPECT_TRUE(dependsOn(seg, mid));
    EXPECT_FALSE(dependsOn(seg, other));
    EXPECT_FALSE(dependsOn(a, seg));
}

// The measure runs from 0 up to 8 over a full turn, one unit for each eighth, and needs no
// trigonometry. Within an eighth it is a ratio of the sides: (2, 1) gives 1/2, and (1, -2) gives 6
// + 1/2. The zero vector must give 0, not the NaN that 0/0 would produce.
TEST(PseudoAngleTest, GrowsWithTheDirectionAndIsDefinedForAZeroVector) {
    struct Case {
        double dx, dy, expected;
    };
    const Case cases[] = {
        {1, 0, 0.0},  {1, 1, 1.0},  {0, 1, 2.0}, {-1, 1, 3.0}, {-1, 0, 4.0}, {-1, -1, 5.0},
        {0, -1, 6.0}, {1, -1, 7.0}, {2, 1, 0.5}, {1, -2, 6.5}, {0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        // The second point is the origin of the direction. It lies away from (0, 0) so that a
        // result that ignored it would fail.
        const double angle = pseudoAngle(DPoint{10 + c.dx, 20 + c.dy}, DPoint{10, 20});
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_DOUBLE_EQ(angle, c.expected);
    }
}

}  // namespace
}  // namespace trellion
