/*
 * Checks the two tables that connect constraints with functions. One finds a compute by constraint
 * number; the other finds a streaming function through the kind of construction data that a
 * constraint carries. Both are filled through setters that return whether the number was accepted.
 * The tables are shared state, so they are reset before each test.
 */
#include "model/constraints/constraint_functions.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

// The table as it stands before the families fill it.
class ConstraintFunctionsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes after the engine's set-up, so that a row filled there cannot reach a test.
        resetConstraintFunctions();
    }
};

// Neither function is called here; the tests compare their addresses.
void computeForTest(GObj*, GObj* const*) {}
std::int32_t streamForTest(RecordTransfer&, GObj*) {
    return 0;
}

TEST_F(ConstraintFunctionsTest, OnlyTheModelsOwnComputesStartFilled) {
    for (ConstraintId id = 0; id < kConstraintCount; ++id) {
        EXPECT_EQ(constraintCompute(id), id == constraint::ActionButton ? computeNothing : nullptr)
            << id;
        EXPECT_EQ(constructionDataStream(id), nullptr) << id;
    }
}

TEST_F(ConstraintFunctionsTest, FamiliesFillOneRowPerCall) {
    EXPECT_TRUE(setConstraintCompute(constraint::Midpoint, computeForTest));
    EXPECT_EQ(constraintCompute(constraint::Midpoint), computeForTest);
    EXPECT_EQ(constraintCompute(constraint::Segment), nullptr);

    EXPECT_TRUE(setConstructionDataStream(ConstructionData::OneReal, streamForTest));
    // The row belongs to the kind of data, so one call serves both of these constraints with one
    // real.
    EXPECT_EQ(constructionDataStream(constraint::HorizontalUnitPoint), streamForTest);
    EXPECT_EQ(constructionDataStream(constraint::PlotFixedValueOnPath), streamForTest);
    EXPECT_EQ(constructionDataStream(constraint::PlotFixedXFixedY), nullptr);  // two reals

    resetConstraintFunctions();
    EXPECT_EQ(constraintCompute(constraint::Midpoint), nullptr);
    EXPECT_EQ(constraintCompute(constraint::ActionButton), computeNothing);
    EXPECT_EQ(constructionDataStream(constraint::HorizontalUnitPoint), nullptr);
}

TEST_F(ConstraintFunctionsTest, NumbersOutsideTheTablesAreRefused) {
    EXPECT_FALSE(setConstraintCompute(-1, computeForTest));
    // The count itself is the first number past the end.
    EXPECT_FALSE(setConstraintCompute(kConstraintCount, computeForTest));
    EXPECT_EQ(constraintCompute(-1), nullptr);
    EXPECT_EQ(constraintCompute(kUnknownConstraint), nullptr);
    EXPECT_EQ(constructionDataStream(kUnknownConstraint), nullptr);
    EXPECT_FALSE(setConstructionDataStream(static_cast<ConstructionData>(kConstructionDataCount),
                                           streamForTest));
    EXPECT_FALSE(setConstructionDataStream(static_cast<ConstructionData>(-1), streamForTest));
}

}  // namespace
}  // namespace trellion
