/*
 * Checks how the parents of a locus are collected and when a dependency path exists. Each test
 * gets a fresh sketch in which a circle carries driver, driver moves middle, and middle moves
 * traced, while the free point other feeds both midpoints. The tests then ask for the parent list
 * from driver to traced, and for a path where there should be none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "compute/sampling/locus_paths.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

class LocusPathsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        circle = constructInSketch(constraint::CircleFromTwoPoints,
                                   {freePointInSketch(200, 200), freePointInSketch(250, 200)});
        driver = constructInSketch(constraint::PointOnPath, {circle});
        other = freePointInSketch(100, 100);
        middle = constructInSketch(constraint::Midpoint, {driver, other});
        traced = constructInSketch(constraint::Midpoint, {middle, other});
    }
    void TearDown() override {
        // The current sketch is cleared before the sketch is freed, so that the engine's pointer
        // does not outlive it.
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }
    static std::vector<GObj*> listed(ListRef list) {
        std::vector<GObj*> out;
        for (GObj* obj : listPointers<GObj>(list)) {
            out.push_back(obj);
        }
        return out;
    }

    Sketch* sketch = nullptr;
    GObj* circle = nullptr;
    GObj* driver = nullptr;
    GObj* other = nullptr;
    GObj* middle = nullptr;
    GObj* traced = nullptr;
};

TEST_F(LocusPathsTest, TheParentsRunFromTheTracedObjectThroughThePathToTheTracedObjectAgain) {
    int failure = -1;
    ListRef parents = makeLocusParents(driver, traced, circle, &failure, constraint::GeomLocus);
    ASSERT_NE(parents, 0u);
    // middle is listed since it lies between driver and traced; other is left out because it does
    // not depend on driver.
    EXPECT_EQ(listed(parents), (std::vector<GObj*>{traced, circle, driver, middle, traced}));
    freeList(&parents);
}

TEST_F(LocusPathsTest, NoPathWhenTheTracedObjectDoesNotDependOnTheDriverOrThePathDoes) {
    int failure = -1;
    EXPECT_EQ(makeLocusParents(driver, other, circle, &failure, constraint::GeomLocus), 0u);
    EXPECT_EQ(failure, 0);
    // The two searches differ just in the first argument: giving traced there blocks the path,
    // giving null lets it through.
    EXPECT_FALSE(findDependencyPath(traced, driver, traced, true));
    EXPECT_TRUE(findDependencyPath(nullptr, driver, traced, true));
}

}  // namespace
}  // namespace trellion::testing
