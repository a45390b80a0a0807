// A merge asks each child's kind whether it takes the merged-into object in
// place of the old parent: a child that refuses leaves the sketch with the
// merge (as one whose construction breaks does), and undo brings it back.
#include <gtest/gtest.h>

#include "model/constraints/constraint.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/order/merge_command.h"
#include "model/order/merge_points.h"
#include "model/order/point_glide.h"
#include "model/update/selection.h"
#include "order_test_support.h"

namespace trellion::testing {
namespace {

const GObj* gRefused = nullptr;

// A circle kind that will not have `gRefused` as its rim point.
int refuseRim(const GObj*, int position, const GObj* parent) {
    return position == 1 && parent == gRefused ? 13 : 0;
}

class MergeParentChangeTest : public OrderTest {
  protected:
    void TearDown() override {
        kindClassForSetup(kind::Circle).parentChange = nullptr;
        gRefused = nullptr;
        OrderTest::TearDown();
    }
};

TEST_F(MergeParentChangeTest, AChildWhoseKindRefusesTheTargetGoesWithTheMergeAndUndoBringsItBack) {
    GObj* centre = point(100, 100);
    GObj* rim = point(160, 100);
    // Not free, so the rim is the point that merges.
    GObj* target = construct(constraint::Midpoint, {construct(constraint::Segment, {point(60, 180), point(140, 180)})});
    GObj* circle = construct(constraint::CircleFromTwoPoints, {centre, rim});
    GObj* segment = construct(constraint::Segment, {rim, centre});
    kindClassForSetup(kind::Circle).parentChange = refuseRim;
    gRefused = target;
    EXPECT_EQ(kindParentChange(circle, rim, target), 13);
    EXPECT_EQ(kindParentChange(circle, centre, target), 0) << "only the rim is refused";
    EXPECT_EQ(kindParentChange(segment, rim, target), 0) << "kinds without the operation take anything";
    const std::string before = dump();

    selectGObj(target);
    selectGObj(rim);
    MergeCommandState state;
    ASSERT_TRUE(mergeCommandState(state));
    ASSERT_EQ(mergeCommand(state.operation), 0);
    finishPointGlide();  // the rim glides to the target first
    EXPECT_FALSE(isInSketchChain(*rim));
    EXPECT_FALSE(isInSketchChain(*circle)) << "the circle refused the target as its rim";
    ASSERT_TRUE(isInSketchChain(*segment));
    EXPECT_EQ(listPointer<GObj>(segment->parents, 0), target);
    EXPECT_TRUE(chainIsSound());

    ASSERT_EQ(undo->undo(0), 0);
    EXPECT_TRUE(isInSketchChain(*circle));
    EXPECT_EQ(listPointer<GObj>(circle->parents, 1), rim);
    EXPECT_EQ(dump(), before);
}

}  // namespace
}  // namespace trellion::testing
