/*
 * Checks the table of constraint records and the translation between constraint numbers and stored
 * ids. Sample rows are compared column by column, and then whole columns are searched for the
 * constraints that hold a given flag or value, so a change to a row outside the sample can show up
 * as well. The expected sets are written as constraint numbers, while the first column of a record
 * is its stored id; the two agree for the first sixteen constraints and may differ after that. The
 * last tests cover the translation in both directions and its answers to numbers outside the
 * tables.
 */
#include "model/constraints/constraint.h"

#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace trellion {
namespace {

// Every column of a sample of rows, as the tables give them.
struct Row {
    // The number by which the record is looked up. It is kept apart from the record because the
    // first column of expected is the stored id, which can be another number.
    ConstraintId constraint;
    Constraint expected;
};

// Gives all three rows of the drag rules the same five numbers. A constraint whose rows differ,
// such as Parallel with its zero middle row, writes them out instead, and an empty initialiser
// leaves all fifteen at zero.
constexpr DragRules same(std::array<std::int32_t, 5> rules) {
    return {rules, rules, rules};
}

using CF = ComputeFamily;
using CD = ConstructionData;

// clang-format off
const Row kSampleRows[] = {
    {constraint::Free, {0, kind::Point, genus::Point, 0, kAnyParents, kNoParentCheck, 27, 23, 156, 0, CF::None, CD::None, 0x400002, -1, -2, 0, 0x0, 4, {}}},
    {constraint::Midpoint, {1, kind::Point, genus::Midpoint, 1, kAnyParents, 1, 27, 22, 1, 0, CF::Point, CD::None, 0x400009, -1, -1, 1, 0x1, 4, {}}},
    {constraint::Segment, {2, kind::Straight, genus::Segment, 4, kDistinctParents, 2, 27, 22, 2, 0, CF::Straight, CD::None, 0x404001, -1, -1, 6, 0x30, 0, {}}},
    {constraint::Parallel, {6, kind::Straight, genus::Parallel, 1, kAnyParents, 6, 27, 22, 6, 0, CF::Straight, CD::None, 0x400001, 1, -1, 1, 0x10, 4, {{{0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 2, 0, 0, 0}}}}},
    {constraint::PointOnPath, {15, kind::Point, genus::PointOnPath, 0, kAnyParents, kNoParentCheck, 27, 22, 12, 0, CF::Point, CD::PathPosition, 0x40000d, -1, -1, 7, 0x1, 4, same({2, 0, 0, 0, 0})}},
    {constraint::IterateMapByParametricDepth, {89, kind::Map, genus::IterateMap, 0, kAnyParents, kNoParentCheck, 27, 22, 159, 0, CF::Iteration, CD::None, 0x40020, -1, -1, 1, 0x0, 4, same({5, 5, 5, 5, 5})}},
    {constraint::IterateImage, {77, kind::IterateImage, genus::IterateImage, 1, kAnyParents, kNoParentCheck, 27, 22, 13, 0, CF::Iteration, CD::None, 0x18100, -1, -1, 1, 0x0, 4, {}}},
    {constraint::TranslateVector, {16, kImageOfFirstParentKind, kGenusOfFirstParentImage, 10, kAnyParents, 20, 0, 22, 19, 0, CF::Transformation, CD::None, 0x400101, 0, -1, 1, 0x0, 4, {{{1, 2, 2, 0, 0}, {1, 3, 3, 0, 0}, {1, 3, 3, 0, 0}}}}},
    {constraint::TranslateFixDistAngleMarker, {117, kImageOfFirstParentKind, kGenusOfFirstParentImage, 2, kAnyParents, 28, 9, 22, 27, 0, CF::Transformation, CD::Transformation, 0x400141, 0, -1, 4, 0x0, 4, same({1, 4, 0, 0, 0})}},
    {constraint::Rotate3, {28, kImageOfFirstParentKind, kGenusOfFirstParentImage, 1, 0x38, 34, 16, 22, 33, 0, CF::Transformation, CD::None, 0x101, 0, -1, 14, 0x0, 4, same({1, 3, 2, 2, 2})}},
    {constraint::GeomLocus, {35, kind::Sampler, kGenusLocusOfFirstParent, 1, kAnyParents, kNoParentCheck, 27, 22, 41, 0, CF::Locus, CD::None, 0, -1, -1, 1, 0x0, 4, same({0, 2, 2, 2, 2})}},
    {constraint::MeasurementDistanceAlt, {38, kind::Measure, genus::DistanceMeasure, 13, kAnyParents, kNoParentCheck, 27, 2, 43, 0, CF::Measurement, CD::None, 0x1, -1, 7, 1, 0x0, 4, same({5, 5, 5, 5, 5})}},
    {constraint::MeasurementAngle, {41, kind::Measure, genus::AngleMeasure, 13, 0x60c, 48, 27, 5, 46, 0, CF::Measurement, CD::None, 0x400001, -1, 7, 1, 0x0, 4, same({5, 5, 5, 5, 5})}},
    {constraint::Calculation, {48, kind::Expression, genus::UniMeasure, 14, kAnyParents, kNoParentCheck, 27, 12, 157, 0, CF::Measurement, CD::None, 0x400041, -1, 8, 1, 0x0, 4, same({5, 5, 5, 5, 5})}},
    {constraint::QuadraticEquation, {51, kind::Text, genus::QuadraticEquation, 0, kAnyParents, kNoParentCheck, 27, 22, 59, 2, CF::Coordinates, CD::None, 0x1, -1, 37, 1, 0x0, 4, same({5, 5, 5, 5, 5})}},
    {constraint::UnitPointInternalSquare, {54, kind::Point, genus::UnitPoint, 1, kAnyParents, kNoParentCheck, 25, 22, 62, 0, CF::UnitPoint, CD::OneReal, 0x8001, -1, -1, 1, 0x0, 4, same({1, 4, 4, 4, 4})}},
    {constraint::AxisExternalDist, {59, kind::Axis, genus::Axis, 0, kAnyParents, kNoParentCheck, 27, 22, 66, 0, CF::Axis, CD::None, 0x61, -1, -1, 9, 0x10, 4, {{{0, 4, 0, 0, 0}, {}, {}}}}},
    {constraint::ActionButton, {62, kind::Button, genus::Action, 0, kDistinctParents, kNoParentCheck, 27, 22, 155, 0, CF::None, CD::Button, 0, -1, -1, 0, 0x0, 4, same({7, 7, 7, 7, 7})}},
    {constraint::Ray, {64, kind::Straight, genus::Ray, 1, kDistinctParents, 72, 27, 22, 70, 0, CF::Straight, CD::None, 0x404001, -1, -1, 6, 0x30, 1, {}}},
    {constraint::PlotMarkedRhoMarkedTheta, {70, kind::Point, genus::PlottedPoint, 1, kAnyParents, kNoParentCheck, 27, 22, 83, 3, CF::PlottedPoint, CD::None, 0x400049, -1, -1, 4, 0x0, 4, same({4, 4, 0, 0, 0})}},
    {constraint::Function, {71, kind::Expression, genus::Function, 14, kAnyParents, kNoParentCheck, 27, 17, 104, 0, CF::Function, CD::None, 0x201, -1, 1, 1, 0x0, 4, same({5, 5, 5, 5, 5})}},
    {constraint::ColorizeUnivariate, {75, kImageOfFirstParentKind, kGenusOfFirstParentImage, 1, kAnyParents, kNoParentCheck, 26, 22, 160, 0, CF::Transformation, CD::Colourising, 0x400101, 0, -1, 4, 0x0, 4, same({0, 6, 6, 6, 6})}},
    {constraint::ArcAroundPoint, {80, kind::Arc, genus::SimpleArc, 1, 0xe, 92, 27, 22, 112, 0, CF::Arc, CD::None, 0x6001, -1, -1, 1, 0x60, 3, {}}},
    {constraint::PictureCroppedByInterior, {108, kind::Picture, kNoGenus, 1, 0x6, kNoParentCheck, 27, 22, 161, 0, CF::Picture, CD::None, 0x101, -1, -1, 1, 0x0, 4, {}}},
    {constraint::PictureFunction_C, {122, kind::Expression, genus::DataFunction, 0, kAnyParents, kNoParentCheck, 27, 17, 131, 2, CF::PictureFunction, CD::TwelveBytes, 0x400201, -1, 1, 1, 0x0, 4, same({5, 5, 5, 5, 5})}},
    {constraint::Pegged, {90, kind::Text, genus::CompositeText, 0, kAnyParents, kNoParentCheck, 27, 22, 134, 0, CF::Caption, CD::None, 0x800081, -1, 4, 1, 0x10, 4, same({0, 2, 5, 5, 5})}},
    {constraint::InterRayPolgon_C, {93, kind::Point, genus::Intersection, 1, kDistinctParents, 107, 27, 22, 11, 0, CF::Intersection, CD::None, 0x400009, -1, -1, 5, 0x3, 4, {}}},
    {constraint::InterApproxPathStitchedPath_C, {98, kind::Point, genus::Intersection, 3, kAnyParents, kNoParentCheck, 27, 22, 11, 0, CF::Intersection, CD::FourBytes, 0x80009, -1, -1, 5, 0x3, 4, {}}},
    {constraint::CustomTransformedPoint, {101, kind::Point, genus::CustomTransformedPointImage, 11, kAnyParents, kNoParentCheck, 27, 22, 141, 0, CF::Locus, CD::None, 0x1000100, -1, -1, 1, 0x0, 4, same({2, 0, 2, 2, 2})}},
    {constraint::AngleMarker_CW, {116, kind::AngleMarker, genus::AngleMarker, 1, 0x60c, 119, 27, 22, 149, 0, CF::Marker, CD::None, 0x404001, -1, -1, 1, 0x0, 4, {}}},
    {constraint::ParametricPolarCurvePlot, {127, kind::Sampler, genus::ParametricPlot, 1, kAnyParents, kNoParentCheck, 27, 22, 144, 3, CF::Plot, CD::None, 0x400001, -1, -1, 1, 0x0, 4, same({4, 4, 0, 0, 0})}},
};
// clang-format on

TEST(ConstraintTable, SampleRowsHoldEveryColumn) {
    // The columns are compared one at a time, so a failure names the column that differs, and the
    // trace adds the constraint number. A column added to Constraint needs a line of its own here,
    // or the sample rows will not check it.
    for (const Row& row : kSampleRows) {
        const Constraint* c = constraintRecord(row.constraint);
        // Ends the test before a null record is read below.
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(row.constraint);
        const Constraint& e = row.expected;
        EXPECT_EQ(c->storedId, e.storedId);
        EXPECT_EQ(c->kind, e.kind);
        EXPECT_EQ(c->genus, e.genus);
        EXPECT_EQ(c->duplicateSearch, e.duplicateSearch);
        EXPECT_EQ(c->parentRule, e.parentRule);
        EXPECT_EQ(c->parentSignature, e.parentSignature);
        EXPECT_EQ(c->transformationLayout, e.transformationLayout);
        EXPECT_EQ(c->measurementType, e.measurementType);
        EXPECT_EQ(c->description, e.description);
        EXPECT_EQ(c->coordSysPosition, e.coordSysPosition);
        EXPECT_EQ(c->compute, e.compute);
        EXPECT_EQ(c->data, e.data);
        EXPECT_EQ(c->flags, e.flags);
        EXPECT_EQ(c->orientationParent, e.orientationParent);
        EXPECT_EQ(c->captionTemplate, e.captionTemplate);
        EXPECT_EQ(c->undefinedDescription, e.undefinedDescription);
        EXPECT_EQ(c->parentMask, e.parentMask);
        EXPECT_EQ(c->toolDuplicateFilter, e.toolDuplicateFilter);
        EXPECT_EQ(c->dragRules, e.dragRules);
    }
}

// Collects the constraints whose record passes the test, in ascending order, so the result can be
// compared directly with a sorted list. The parameter is a plain function pointer, so a lambda
// given to it cannot capture anything. The record is read without a null check, which relies on
// every number below kConstraintCount having one.
std::vector<ConstraintId> constraintsWhere(bool (*test)(const Constraint&)) {
    std::vector<ConstraintId> found;
    for (ConstraintId id = 0; id < kConstraintCount; ++id) {
        if (test(*constraintRecord(id)))
            found.push_back(id);
    }
    return found;
}

// Both ends are included, so span(116, 119) gives four numbers.
std::vector<ConstraintId> span(ConstraintId first, ConstraintId last) {
    std::vector<ConstraintId> ids;
    for (ConstraintId id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// Statements the tables make about whole columns.
TEST(ConstraintTable, ColumnsHoldTheirStatedSets) {
    using V = std::vector<ConstraintId>;
    // The one member is constraint 0.
    EXPECT_EQ(
        constraintsWhere([](const Constraint& c) { return (c.flags & kPositionIsOwnState) != 0; }),
        V{0});
    EXPECT_EQ(
        constraintsWhere([](const Constraint& c) { return (c.flags & kFunctionDefinition) != 0; }),
        (V{85, 90, 101}));
    EXPECT_EQ(constraintsWhere(
                  [](const Constraint& c) { return (c.flags & kLabelSkipsFirstParent) != 0; }),
              (V{91, 92}));
    EXPECT_EQ(constraintsWhere([](const Constraint& c) { return (c.flags & kIterationMap) != 0; }),
              (V{16, 17}));
    EXPECT_EQ(
        constraintsWhere([](const Constraint& c) { return (c.flags & kReadsSampledPath) != 0; }),
        (V{109, 112}));
    EXPECT_EQ(constraintsWhere([](const Constraint& c) { return (c.flags & kNamedAsImage) != 0; }),
              (V{113, 114, 115}));
    // Two columns have to agree here: a record has measurement type 17 exactly when it carries the
    // function definition flag. Function and PictureFunction_C in the sample rows both show the
    // 17. Setting one without the other breaks this comparison.
    EXPECT_EQ(
        constraintsWhere([](const Constraint& c) { return (c.flags & kFunctionDefinition) != 0; }),
        constraintsWhere([](const Constraint& c) { return c.measurementType == 17; }));
    // The value for no filter is 4, as the row of constraint 0 shows. Segment is constraint 2 and
    // holds 0, which puts it in the set.
    EXPECT_EQ(constraintsWhere([](const Constraint& c) {
                  return c.toolDuplicateFilter != kNoToolDuplicateFilter;
              }),
              (V{2, 72, 91, 92, 93}));
    // Constraint 6 is Parallel, whose sample row holds 1 in this column. Parents are counted from
    // 0 here, so 1 is the second parent.
    EXPECT_EQ(constraintsWhere([](const Constraint& c) { return c.orientationParent == 1; }),
              (V{5, 6}));

    // The numbers 20 to 41 and 89, which makes 23 constraints. The same list serves for two
    // columns: these constraints take their kind from their first parent and their orientation
    // from it too, so orientationParent is 0.
    V transformations = span(20, 41);
    transformations.push_back(89);
    EXPECT_EQ(
        constraintsWhere([](const Constraint& c) { return c.kind == kImageOfFirstParentKind; }),
        transformations);
    EXPECT_EQ(constraintsWhere([](const Constraint& c) { return c.orientationParent == 0; }),
              transformations);
    // Constraint 62 counts as a transformation although its kind is not taken from the first
    // parent. It goes in before the last element, giving 41, 62, 89, because the collected list is
    // ascending and vectors compare in order.
    transformations.insert(transformations.end() - 1, 62);
    EXPECT_EQ(constraintsWhere([](const Constraint& c) { return isTransformation(c); }),
              transformations);
    // A subset of the transformations: TranslateVector, for one, is a transformation but has no
    // construction data.
    EXPECT_EQ(constraintsWhere(
                  [](const Constraint& c) { return c.data == ConstructionData::Transformation; }),
              (V{21, 22, 23, 25, 26, 27, 28, 29, 33, 37}));

    // The four marker records share their flags and have consecutive descriptions, so constraint
    // 119 has 146 + 3 = 149. Inserting a description or a constraint between them would break the
    // step.
    for (ConstraintId id : span(116, 119)) {
        const Constraint& marker = *constraintRecord(id);
        EXPECT_EQ(marker.flags, 0x404001u);
        EXPECT_EQ(marker.description, 146 + (id - 116));
    }
}

// Ownership is a single answer for the whole parent list and not one answer per parent. The cases
// cover five different answers, with CoordSys and UnitPointInternalSquare sharing the one for all
// parents.
TEST(ConstraintTable, OwnedParentsAreDecodedFromFlags) {
    const struct {
        ConstraintId constraint;
        std::int32_t owned;
    } cases[] = {
        {constraint::Midpoint, kOwnsNoParents},
        {constraint::CoordSys, kOwnsAllParents},
        {constraint::UnitPointInternalSquare, kOwnsAllParents},
        {constraint::HorizontalUnitPoint, kOwnsFirstParent},
        {constraint::IterateImage, kOwnsSecondParent},
        {constraint::AxisInternalDist, kOwnsFirstAndSecondParent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownedParents(*constraintRecord(c.constraint)), c.owned);
}

TEST(ConstraintStoredIds, MapBothWaysAndRefuseOutsideNumbers) {
    // Remembers the ids already met. An insert that reports false means two constraints share a
    // stored id, and then reading one back could not tell them apart.
    std::set<std::int32_t> storedIds;
    for (ConstraintId id = 0; id < kConstraintCount; ++id) {
        const std::int32_t storedId = constraintStoredId(id);
        EXPECT_TRUE(storedIds.insert(storedId).second) << "stored id " << storedId << " twice";
        // Going to the stored id and back has to return the same constraint for the whole table.
        EXPECT_EQ(constraintFromStoredId(storedId), id);
        // The numbers part ways later: TranslateVector is stored as 16, while its constraint
        // number is at least 20.
        if (id < 16) {
            EXPECT_EQ(storedId, id);
        }
    }
    // The highest stored id in use; 128, tested below, is the first one past the table.
    EXPECT_EQ(constraintFromStoredId(127), constraint::ParametricPolarCurvePlot);
    // Within the table but without a constraint, and outside it at both ends.
    const std::int32_t unknown[] = {103, 104, 105, 106, 107, 128, 65535, INT_MAX, -1, INT_MIN};
    for (std::int32_t storedId : unknown) {
        EXPECT_EQ(constraintFromStoredId(storedId), kUnknownConstraint) << storedId;
    }
    // The answer for an unknown constraint is itself among the inputs, so a failed translation can
    // be passed on and is refused again instead of reading a record.
    const ConstraintId notConstraints[] = {-1, kConstraintCount, kUnknownConstraint, INT_MIN,
                                           INT_MAX};
    for (ConstraintId id : notConstraints) {
        EXPECT_EQ(constraintRecord(id), nullptr) << id;
        EXPECT_EQ(constraintStoredId(id), kUnstorableConstraintId) << id;
    }
}

// The sampled kinds are stored under their own numbers, and 20 is the first number refused. Both
// directions answer kUnknownKind for numbers outside the range, so neither passes a bad number
// through unchanged.
TEST(KindStoredIds, MapOnlyTheTwentyKinds) {
    EXPECT_EQ(kindFromStoredId(kind::Text), kind::Text);
    // A literal, so that renumbering the kinds would make the test fail; the next check does the
    // same for Arc with 12.
    EXPECT_EQ(kindFromStoredId(19), kind::PathMarker);
    EXPECT_EQ(kindStoredId(kind::Arc), 12);
    const std::int32_t outside[] = {20, 21, 65535, INT_MAX, -1, INT_MIN};
    for (std::int32_t id : outside) {
        EXPECT_EQ(kindFromStoredId(id), kUnknownKind) << id;
        EXPECT_EQ(kindStoredId(id), kUnknownKind) << id;
    }
}

}  // namespace
}  // namespace trellion
