// The kind table's parent-change entry of loci and iterated images: a locus
// of loci and the iterated image of one refuse a point as the object they
// trace or repeat (result 13), and take another locus; their other parent
// places take anything.
#include <gtest/gtest.h>

#include <vector>

#include "../calculation_sketch.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_kinds.h"
#include "compute/iteration/iteration_map.h"
#include "model/kinds/kind_data.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "support/sketch_building.h"

namespace trellion::testing {
namespace {

using KindParentChangeTest = CalculationSketchTest;

// Takes the parents in the order the locus keeps them: traced object, path, driver, any objects
// between, then the traced object again. The new locus is recomputed only when creation succeeded,
// and a null result goes back for the caller to check.
GObj* geometricLocus(std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* p : parents) listAppendPointer(&list, p);
    std::int16_t status = 0;
    GObj* locus = newGObjOfConstraint(kShown, list, constraint::GeomLocus, nullptr, 0, true, false, &status);
    if (locus != nullptr) recomputeGObj(locus, nullptr, true);
    return locus;
}

TEST_F(KindParentChangeTest, ALocusOfLociAndItsIteratedImageRefuseAPointInPlaceOfTheirLocus) {
    GObj* centre = freePointInSketch(200, 200);
    GObj* circle = buildInSketch(constraint::CircleFromTwoPoints, {centre, freePointInSketch(260, 200)});
    GObj* driver = buildInSketch(constraint::PointOnPath, {circle});
    GObj* fixed = freePointInSketch(100, 120);
    GObj* segment = buildInSketch(constraint::Segment, {driver, fixed});
    GObj* inner = geometricLocus({segment, circle, driver, segment});
    ASSERT_NE(inner, nullptr);
    // outer traces inner, which is itself a locus, and that is what makes its traced place
    // selective; inner traces a segment and so stays open to other objects.
    GObj* outer = geometricLocus({inner, circle, driver, segment, inner});
    ASSERT_NE(outer, nullptr);
    GObj* other = geometricLocus({segment, circle, driver, segment});

    EXPECT_EQ(kindParentChange(outer, inner, fixed), kShapeRefusesObject) << "traced and last places";
    // If other could not be made, inner stands in for it, so the question is still asked about a
    // locus.
    EXPECT_EQ(kindParentChange(outer, inner, other != nullptr ? other : inner), 0);
    EXPECT_EQ(kindParentChange(outer, circle, fixed), 0) << "the driver's path is not held to the class";
    EXPECT_EQ(kindParentChange(inner, segment, fixed), 0) << "a locus of segments holds any object";

    GObj* moved = buildInSketch(constraint::Midpoint, {buildInSketch(constraint::Segment, {fixed, centre})});
    GObj* pairs[] = {fixed, moved};
    // The map carries fixed to moved. inner depends on fixed through segment, so the loop below
    // can expect an image of it among the map's children.
    GObj* map = makeIteration(1, 1, pairs, nullptr, 2, {});
    ASSERT_NE(map, nullptr);
    GObj* image = nullptr;
    for (GObj* child : listPointers<GObj>(map->children))
        if (isIterateImage(child) && listPointer<GObj>(child->parents, 0) == inner) image = child;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(kindParentChange(image, inner, fixed), kShapeRefusesObject);
    // outer is a locus as well, so the image accepts it although its present pre-image is inner.
    EXPECT_EQ(kindParentChange(image, inner, outer), 0);
    EXPECT_EQ(kindParentChange(image, map, fixed), 0) << "only the pre-image is held to the class";
}

}  // namespace
}  // namespace trellion::testing
