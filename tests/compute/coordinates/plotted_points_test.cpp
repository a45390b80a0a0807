// Values plotted as points on paths, and why such a point is undefined.
#include <gtest/gtest.h>

#include <limits>

#include "../calculation_sketch.h"
#include "model/kinds/kind_data.h"
#include "model/objects/queries/gobj_description.h"
#include "model/transform/transform_extra.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

class PlottedPointTest : public CalculationSketchTest {
  protected:
    // The segment runs level from (100, 50) to (300, 50), so a value t on it lands at x = 100 +
    // 200 * t with y = 50; 0.25 gives 150. The expected coordinates in both tests rest on these
    // two ends.
    GObj* segment() {
        return constructInSketch(constraint::Segment,
                                 {freePointInSketch(100, 50), freePointInSketch(300, 50)});
    }
    // Gives 0 when undefinedParentInfo reports nothing, so 0 reads as "no reason". The count and
    // the parent are outputs the call takes, and they are dropped here.
    static std::int32_t reason(const GObj* point) {
        std::int32_t code = 0;
        int count = 0;
        GObj* parent = nullptr;
        return undefinedParentInfo(point, &code, &count, &parent) ? code : 0;
    }
};

TEST_F(PlottedPointTest, AMeasuredValueIsAPositionOnThePath) {
    GObj* path = segment();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        bool defined;
        double x;
        std::int32_t reason;
    } cases[] = {
        {0.25, true, 150, 0},
        {0, true, 100, 0},  // the ends belong to the segment
        {1, true, 300, 0},
        {1.5, false, 0, 16},
        {inf, false, 0, 18},
        {-inf, false, 0, 18},
    };
    for (const auto& c : cases) {
        GObj* value = measurement(c.value);
        GObj* point = constructInSketch(constraint::PlotValueOnPath, {value, path});
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->defined != 0, c.defined) << c.value;
        if (c.defined) {
            EXPECT_DOUBLE_EQ(pointData(point).location.x, c.x);
            EXPECT_DOUBLE_EQ(pointData(point).location.y, 50);
        } else {
            // A value past the end of the segment (1.5) and an infinite one have different codes,
            // 16 and 18, so the two causes can be told apart.
            EXPECT_EQ(reason(point), c.reason) << c.value;
        }
    }
}

TEST_F(PlottedPointTest, AFixedValueComesFromTheConstructionData) {
    GObj* path = segment();
    GObj* point = constructInSketch(constraint::PlotFixedValueOnPath, {path});
    ASSERT_NE(point, nullptr);
    // The list needs its one entry before a value can be written to index 0 of it.
    ASSERT_EQ(newListWithCount(1, &point->constructionData, 1), 1);
    setTransformExtraValue(point->constructionData, 0, 0.75);
    // The value was written straight into the construction data, so the point must be recomputed
    // before its position is read: 100 + 200 * 0.75 = 250.
    recomputeGObj(point, nullptr, false);
    ASSERT_TRUE(point->defined);
    EXPECT_DOUBLE_EQ(pointData(point).location.x, 250);
    // The same point now goes from defined to undefined. A value below 0 has the same reason as
    // one above 1.
    setTransformExtraValue(point->constructionData, 0, -0.5);
    recomputeGObj(point, nullptr, false);
    EXPECT_FALSE(point->defined);
    EXPECT_EQ(reason(point), 16);
}

}  // namespace
}  // namespace trellion::testing
