// A construction's compute reads each parent's data as the kind its role
// names: the creation routines refuse parents of another kind, whatever road
// (a command, a tool, a script, a document, pasted data) asked for them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../model_test_support.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

class IntersectionParentsTest : public testing::SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        sketch->window = Rect16{0, 0, 800, 600};
        centre = testing::freePointInSketch(300, 300);
        circle = testing::buildInSketch(constraint::CircleFromTwoPoints,
                                        {centre, testing::freePointInSketch(380, 300)});
        segment = testing::buildInSketch(
            constraint::Segment,
            {testing::freePointInSketch(100, 290), testing::freePointInSketch(500, 310)});
        ASSERT_NE(circle, nullptr);
        ASSERT_NE(segment, nullptr);
    }
    GObj* centre = nullptr;
    GObj* circle = nullptr;
    GObj* segment = nullptr;
};

TEST_F(IntersectionParentsTest, AStraightAndACircleInTheirOrderMakeThePoint) {
    for (const ConstraintId type : {constraint::Intersection1, constraint::Intersection2}) {
        GObj* point = testing::buildInSketch(type, {segment, circle});
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->defined, 1);
        EXPECT_NEAR(pointData(point).location.y, 300, 10);
    }
}

// Each of these once made a point whose compute read the circle's record as
// a straight's (past its end) or a segment's as a circle's.
TEST_F(IntersectionParentsTest, ParentsOfOtherKindsAreRefused) {
    const struct {
        const char* what;
        std::vector<GObj*> parents;
    } cases[] = {
        {"circle, segment", {circle, segment}},
        {"segment, segment", {segment, segment}},
        {"circle, circle", {circle, circle}},
        {"point, circle", {centre, circle}},
        {"segment alone", {segment}},
        {"segment, circle, circle", {segment, circle, circle}},
    };
    for (const ConstraintId type : {constraint::Intersection1, constraint::Intersection2}) {
        for (const auto& c : cases) {
            ListRef list = 0;
            for (GObj* parent : c.parents) {
                ASSERT_TRUE(listAppendPointer(&list, parent));
            }
            std::int16_t status = 0;
            GObj* made =
                newGObjOfConstraint(kShown, list, type, nullptr, 0, true, false, &status);
            EXPECT_EQ(made, nullptr) << c.what << ", construction " << type;
        }
    }
    // Nothing was left behind: the parents have no new children.
    for (GObj* parent : {circle, segment}) {
        int children = -1;
        listCount(parent->children, &children);
        EXPECT_EQ(children, 0);
    }
}

}  // namespace
}  // namespace trellion
