// Functions read from pictures: the lookup between kept samples, smoothing,
// the smoothing strength and the notation toggle with its undo.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../calculation_sketch.h"
#include "compute/calculations/picture_function.h"
#include "compute/derivatives/derivative_objects.h"
#include "core/memory/list_arena.h"
#include "model/update/selection.h"
#include "support/replaying_undo.h"

namespace trellion::testing {
namespace {

// Samples at first x 0, step 1, as a compute leaves them.
struct Samples {
    explicit Samples(std::vector<double> v, std::vector<std::int32_t> d = {}) {
        s.allocate(static_cast<std::int32_t>(v.size()));
        s.count = static_cast<std::int32_t>(v.size());
        s.step = 1;
        s.lastX = s.count - 1;
        for (std::size_t i = 0; i < v.size(); ++i) {
            s.values[i] = v[i];
            s.defined[i] = d.empty() ? 1 : d[i];
        }
    }
    PictureFunctionSamples s;
};

TEST(PictureFunctionLookupTest, SamplesStandAtTheMiddleOfTheirCells) {
    const Samples full({10, 20, 30, 40});
    const Samples gap({10, 20, 30, 40}, {1, 1, 0, 1});
    struct Case {
        const Samples* samples;
        double x;
        bool defined;
        double value;
    };
    const Case cases[] = {
        {&full, 0, true, 10},     {&full, 0.5, true, 10},   {&full, 1, true, 15},
        {&full, 1.75, true, 22.5},
        // The last x, the start of the last cell: the mean of the last two.
        {&full, 3, true, 35},
        // One step beyond: the last cell at fraction 1, the last value.
        {&full, 4, true, 40},     {&full, 4.99, true, 40},  {&full, 5, false, 0},  {&full, -0.5, true, 10},
        {&full, -1, false, 0},    {&full, NAN, false, 0},
        // No interpolation towards an undefined neighbour.
        {&gap, 1.9, true, 20},    {&gap, 2.5, false, 0},    {&gap, 3.2, true, 40},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(c.samples->s.valueAt(c.x, &value), c.defined) << c.x;
        if (c.defined) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.x;
        }
    }
    PictureFunctionSamples empty;
    double value = 0;
    EXPECT_FALSE(empty.valueAt(0, &value));
}

TEST(PictureFunctionLookupTest, ASingleSampleIsTheValueWithoutDividingByItsStep) {
    Samples one({7});
    one.s.step = 0;
    one.s.firstX = one.s.lastX = 2;
    for (double x : {2.0, 2.5, -100.0}) {
        double value = 0;
        EXPECT_TRUE(one.s.valueAt(x, &value)) << x;
        EXPECT_EQ(value, 7) << x;
    }
    one.s.defined[0] = 0;
    double value = 0;
    EXPECT_FALSE(one.s.valueAt(2, &value));
}

TEST(PictureFunctionLookupTest, SmoothingPassesFollowStrengthAndCount) {
    EXPECT_EQ(smoothingPasses(7, 512), 64);
    EXPECT_EQ(smoothingPasses(1, 50), 0);
    EXPECT_EQ(smoothingPasses(1, 56), 1);
    EXPECT_EQ(smoothingPasses(0, 512), 0);
    // Inner samples of each defined run take (¼ before + itself + ¼ after) / 1.5
    // of the values before the pass; run ends and undefined samples stay.
    Samples s({0, 3, 0, 6, 9, 12, 0}, {1, 1, 1, 1, 0, 1, 1});
    smoothSampledValues(s.s, 1);
    const double expected[] = {0, 2, 1.5, 6, 9, 12, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(s.s.values[i], expected[i]) << i;
    }
    smoothSampledValues(s.s, 1);
    EXPECT_DOUBLE_EQ(s.s.values[1], (0.25 * 0 + 2 + 0.25 * 1.5) / 1.5);
}

using PictureFunctionTest = CalculationSketchTest;

TEST_F(PictureFunctionTest, SmoothingStrengthBelongsToPictureFunctionsOnly) {
    // Made as Define Function from Drawing makes it (on stand-in parents,
    // so it stays undefined here).
    std::int16_t status = 0;
    GObj* fromData = newPictureFunction(measurement(1), measurement(2), &status);
    GObj* plain = function("x^2");
    ASSERT_NE(fromData, nullptr);
    recomputeGObj(fromData, nullptr, false);
    EXPECT_FALSE(fromData->defined);
    std::int32_t strength = -1;
    EXPECT_TRUE(getPlotSmoothing(fromData, &strength));
    EXPECT_EQ(strength, 0);
    EXPECT_TRUE(setPlotSmoothing(5, fromData));
    EXPECT_TRUE(getPlotSmoothing(fromData, &strength));
    EXPECT_EQ(strength, 5);
    EXPECT_FALSE(getPlotSmoothing(plain, &strength));
    EXPECT_FALSE(setPlotSmoothing(3, plain));
}

TEST_F(PictureFunctionTest, NotationToggleReachesDerivativesAndUndoesInOneStep) {
    ReplayingUndo undo;
    Doubling data;
    GObj* f = dataFunction(&data);
    ASSERT_NE(f, nullptr);
    selectGObj(f);
    GObj* derivative = newDerivative();
    ASSERT_NE(derivative, nullptr);
    deselectAll();
    undo.releaseAll();
    const std::int32_t before = expressionData(f).notation;
    const std::int32_t derivativeBefore = expressionData(derivative).notation;
    ASSERT_EQ(togglePlotFlagUndoable(f), 0);
    EXPECT_NE(expressionData(f).notation, before);
    EXPECT_NE(expressionData(derivative).notation, derivativeBefore);
    ASSERT_EQ(undo.records.size(), 1u);
    EXPECT_EQ(undo.types(0), std::vector<std::uint32_t>{27});
    undo.undo(0);
    EXPECT_EQ(expressionData(f).notation, before);
    EXPECT_EQ(expressionData(derivative).notation, derivativeBefore);
    undo.redo(0);
    EXPECT_NE(expressionData(f).notation, before);
    undo.undo(0);
    EXPECT_EQ(expressionData(f).notation, before);
    EXPECT_EQ(expressionData(derivative).notation, derivativeBefore);
    undo.releaseAll();
}

}  // namespace
}  // namespace trellion::testing
