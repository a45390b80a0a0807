/*
 * Checks that a hit test on two coincident points finds the newer one, and that once this is
 * selected a search there passes on to the older one.
 */
#include <gtest/gtest.h>

#include "interact/hit_test.h"
#include "interact_fixture.h"

namespace trellion::testing {
namespace {

class HitTest : public InteractTest {};

TEST_F(HitTest, RepeatedSearchesCycleThroughAStack) {
    GObj* lower = freePointInSketch(100, 100);
    GObj* upper = freePointInSketch(100, 100);
    GObj* selectedUnder = nullptr;
    EXPECT_EQ(hitTestSketch(at(100, 100), &selectedUnder, false, nullptr, nullptr), upper);
    selectGObj(upper);
    EXPECT_EQ(hitTestSketch(at(100, 100), nullptr, false, nullptr, nullptr), lower);
}

}  // namespace
}  // namespace trellion::testing
