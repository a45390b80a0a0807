/*
 * Checks the parent list built for a locus and the search for a dependency between two objects, on
 * a sketch that the shared fixture makes and frees around each test.
 */
#include "../locus_sketch.h"
#include "compute/sampling/creation/locus_paths.h"

namespace trellion::testing {
namespace {

using LocusPathsTest = LocusSketchTest;

TEST_F(LocusPathsTest, TheParentsRunFromTheTracedObjectThroughThePathToTheTracedObjectAgain) {
    int failure = -1;
    ListRef parents = makeLocusParents(driver, traced, circle, &failure, constraint::GeomLocus);
    ASSERT_NE(parents, 0u);
    EXPECT_EQ(listed(parents), (std::vector<GObj*>{traced, circle, driver, middle, traced}));
    freeList(&parents);
}

TEST_F(LocusPathsTest, NoPathWhenTheTracedObjectDoesNotDependOnTheDriverOrThePathDoes) {
    int failure = -1;
    // other is a free point, so it cannot follow the driver; failure starts at -1 so that the 0
    // expected next must come from this call.
    EXPECT_EQ(makeLocusParents(driver, other, circle, &failure, constraint::GeomLocus), 0u);
    EXPECT_EQ(failure, 0);
    EXPECT_FALSE(findDependencyPath(traced, driver, traced, true));
    EXPECT_TRUE(findDependencyPath(nullptr, driver, traced, true));
}

}  // namespace
}  // namespace trellion::testing
