/*
 * Checks the table of constraint names, in which a row holds a name, flags, the roles of the
 * parents and the layout of the construction data. Rows are sorted by constraint, and a constraint
 * with two names has its rows side by side. The lookup gives the first of them and the second is
 * reached by stepping one row on, so the sorting matters to callers. A closing row named None
 * bears the constraint count as its number.
 */
#include "model/constraints/constraint_name.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trellion {
namespace {

// Copies the list into strings, so that it can be compared with the expected vectors and printed
// when they differ.
std::vector<std::string> names(NameList list) {
    std::vector<std::string> out;
    for (std::string_view name : list)
        out.emplace_back(name);
    return out;
}

TEST(ConstraintNames, RowsRunInConstraintOrderAndEndWithNone) {
    const auto rows = constraintNames();
    ASSERT_EQ(rows.size(), 128u);
    std::map<ConstraintId, int> rowsPerConstraint;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // Equal neighbours are allowed, for the constraints with two names.
            EXPECT_GE(rows[i].constraint, rows[i - 1].constraint);
        }
        ++rowsPerConstraint[rows[i].constraint];
    }
    // Of these 124 numbers, four have two rows, which makes 120 + 4 * 2 = 128 rows. The None row's
    // number is one of the 124.
    EXPECT_EQ(rowsPerConstraint.size(), 124u);
    for (const auto& [constraint, count] : rowsPerConstraint) {
        const bool twoNames =
            constraint == 0 || constraint == 51 || constraint == 52 || constraint == 89;
        EXPECT_EQ(count, twoNames ? 2 : 1) << constraint;
    }
    EXPECT_EQ(rows.back().constraint, kConstraintCount);
    EXPECT_STREQ(rows.back().name, "None");
    EXPECT_EQ(rows.back().flags, 0x800);
}

TEST(ConstraintNames, SampleRowsAsStored) {
    const struct {
        ConstraintId constraint;
        const char* name;
        std::int32_t flags;
        std::vector<std::string> roles;
        // Names and types alternate, as in parameterDomainFrom followed by double.
        std::vector<std::string> data;
    } cases[] = {
        {constraint::Free, "Free", 0xc, {}, {}},
        {constraint::Midpoint, "Midpoint", 0x1, {"path"}, {}},
        {constraint::PolygonFromPoints, "PolygonFromPoints", 0x1, {}, {}},
        {constraint::CircleIntersection1, "Intersection1", 0x1, {"obj", "circle"}, {}},
        {constraint::MeasurementDistanceAlt, "MeasurementDistance", 0x5, {"p0", "obj0"}, {}},
        {constraint::PointOnPath, "PointOnPath", 0x1, {"path"}, {"value", "pathvalue"}},
        {constraint::TranslateFixDistFixAngle,
         "TranslateFixDistFixAngle",
         0x1001,
         {"source"},
         {"angle", "angle", "distance", "distance"}},
        {constraint::MeasurementArcAngle, "MeasurementArcAngle", 0x5, {"arc"}, {}},
        {constraint::ColorizeUnivariate,
         "ColorizeUnivariate",
         0x1,
         {"source", "color"},
         {"spectrum", "spectrum", "parameterDomainFrom", "double", "parameterDomainTo", "double"}},
        {constraint::Derivative_C, "Derivative_C", 0x805, {}, {}},
        {constraint::PictureAcrossThreePoints,
         "PictureAcrossThreePoints",
         0x81,
         {"p2", "p1", "p0"},
         {}},
        {constraint::InterRayPolgon_C, "InterRayPolgon_C", 0x801, {}, {}},
        {constraint::ParametricPolarCurvePlot,
         "ParametricPolarCurvePlot",
         0x1,
         {"function", "xFunction", "coordSys"},
         {}},
    };
    for (const auto& c : cases) {
        // For Free and ColorizeUnivariate, which have two rows, this must be the first.
        const ConstraintName* row = constraintName(c.constraint);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->constraint, c.constraint);
        EXPECT_STREQ(row->name, c.name);
        EXPECT_EQ(row->flags, c.flags) << c.name;
        EXPECT_EQ(names(row->parentRoles), c.roles) << c.name;
        // The count has to agree with what iterating over the list yields.
        EXPECT_EQ(row->parentRoles.count(), static_cast<int>(c.roles.size())) << c.name;
        EXPECT_EQ(names(row->dataLayout), c.data) << c.name;
    }
}

TEST(ConstraintNames, SecondRowsFollowTheFirst) {
    const struct {
        ConstraintId constraint;
        const char* second;
        int roles;
    } cases[] = {
        {constraint::Free, "PictureFree", 0},
        {constraint::MeasurementArcAngle, "MeasurementArcOnCircleAngle", 4},
        {constraint::MeasurementArcLength, "MeasurementArcOnCircleLength", 4},
        {constraint::ColorizeUnivariate, "ColorizeTrivariate", 4},
    };
    for (const auto& c : cases) {
        // Stepping on works because the rows of a constraint are adjacent and the lookup gives the
        // first.
        const ConstraintName* second = constraintName(c.constraint) + 1;
        EXPECT_EQ(second->constraint, c.constraint);
        EXPECT_STREQ(second->name, c.second);
        EXPECT_EQ(second->parentRoles.count(), c.roles);
    }
    // Colouring by one value or by three stores the same settings; the difference lies in the
    // parents.
    EXPECT_EQ(names(constraintName(constraint::ColorizeUnivariate)[1].dataLayout),
              names(constraintName(constraint::ColorizeUnivariate)[0].dataLayout));
}

TEST(ConstraintNames, OnlyConstraintsHaveRows) {
    EXPECT_EQ(constraintName(-1), nullptr);
    // The None row carries this number, yet the lookup refuses it.
    EXPECT_EQ(constraintName(kConstraintCount), nullptr);
    EXPECT_EQ(constraintName(1 << 30), nullptr);
}

}  // namespace
}  // namespace trellion
