// The one table of shape operations: its numbers per class, the default
// sample counts they give, and the drawing slots the drawing layer fills.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/objects/gobj.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

using ShapeOpsTest = EngineTest;

TEST_F(ShapeOpsTest, EachClassKeepsItsCountFactorInteriorGenusAndAcceptRule) {
    // Both arrays are indexed by shape class, and the loop runs to kShapeClassCount. A new class
    // needs an entry in each, or the loop reads past their ends.
    const int factors[] = {16, 8, 8, 4, 8, 1, 1, 4, 1};
    const int genera[] = {59, 59, 16, 59, 25, 59, 59, 59, 17};
    for (int i = 0; i < kShapeClassCount; ++i) {
        const ShapeOps* row = shapeOpsRow(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->countFactor, factors[i]) << i;
        EXPECT_EQ(row->interiorGenus, genera[i]) << i;
        // Classes 0 to 4 take an object of kind 3, the rest refuse it, and kind 5 is welcome in
        // all of them.
        EXPECT_EQ(row->accepts(3), i <= 4) << i;
        EXPECT_TRUE(row->accepts(5)) << i;
    }
    EXPECT_EQ(shapeOpsRow(kUntraceableShapeClass), nullptr);
    EXPECT_EQ(shapeOpsRow(-1), nullptr);
    EXPECT_EQ(shapeOpsRow(0)->recordStride(nullptr, 0), 24u);
    EXPECT_EQ(shapeOpsRow(0)->recordStride(nullptr, 1), 32u);
}

TEST_F(ShapeOpsTest, AParentChangeToAnObjectTheClassCannotHoldIsRefused) {
    // Zeroed objects with nothing but a kind are enough, since the answer depends on the kind
    // alone. Null is refused even by the classes that accept both objects.
    GObj point{};
    point.kind = 0;
    GObj sampler{};
    sampler.kind = 5;
    for (int i = 0; i < kShapeClassCount; ++i) {
        EXPECT_EQ(shapeClassParentChange(i, &point), i <= 4 ? 0 : kShapeRefusesObject) << i;
        EXPECT_EQ(shapeClassParentChange(i, &sampler), 0) << i;
        EXPECT_EQ(shapeClassParentChange(i, nullptr), kShapeRefusesObject) << i;
    }
    EXPECT_EQ(shapeClassParentChange(kUntraceableShapeClass, &sampler), kShapeRefusesObject);
}

TEST_F(ShapeOpsTest, DefaultSampleCountsFollowTheFactorAndTheInteriorGenus) {
    struct Case {
        int shapeClass;
        int locusCount;
        bool descends;
        int count;
    };
    // The counts fit locusCount * factor / 16, a quarter of that when descending, and never below
    // 5. Class 1 has factor 8: 64 * 8 / 16 = 32, or 8 when descending. Class 5 has factor 1 and
    // would get 1, so it is raised to 5. The untraceable class has no row and gets 5 as well.
    const Case cases[] = {
        {1, 200, false, 100}, {3, 200, false, 50}, {2, 200, true, 25},
        {1, 64, true, 8},     {1, 64, false, 32}, {5, 64, true, 5},
        {kUntraceableShapeClass, 200, false, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapeClassSampleCount(c.shapeClass, c.locusCount, c.descends), c.count)
            << c.shapeClass;
    }
}

TEST_F(ShapeOpsTest, PlainRecordsAllocateWithoutOverflowAndDrawingSlotsReset) {
    const ShapeOps* points = shapeOpsRow(0);
    void* samples = points->allocate(10, 24);
    ASSERT_NE(samples, nullptr);
    points->free(samples);
    // The product of count and size does not fit in size_t. Allocation must notice this and return
    // null, not wrap round to a small block.
    EXPECT_EQ(points->allocate(SIZE_MAX / 2, 24), nullptr);

    const auto hit = [](GObj*, const SampleSpan&, Point16, double) { return true; };
    // Installing a drawing slot must leave the numbers of the row alone, hence the check of the
    // factor. The reset empties the slot again.
    installShapeDrawing(6, ShapeDrawing{.hitTest = hit});
    EXPECT_NE(shapeOpsRow(6)->hitTest, nullptr);
    EXPECT_EQ(shapeOpsRow(6)->countFactor, 1);
    resetShapeOps();
    EXPECT_EQ(shapeOpsRow(6)->hitTest, nullptr);
}

}  // namespace
}  // namespace trellion::testing
