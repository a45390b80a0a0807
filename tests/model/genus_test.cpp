/*
 * Checks the genus table and the lookups that rest on it: the is-a relation, the nearest common
 * ancestor, the genus given to an image, and the numbers under which genera are stored. Ordinary
 * genera come first in the table and unions follow from kFirstGenusUnion on. In a union's record,
 * parent and base hold its two members instead of an ancestor chain. Numbers outside the table
 * also reach these lookups, and each has a fixed answer for them.
 */
#include "model/constraints/genus.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

namespace trellion {
namespace {

struct IsACase {
    GenusId genus;
    GenusId ancestor;
    bool expected;
};

// An ordinary genus is followed upwards through its parents, so Bisector is both a Ray and a
// Straight but not a Segment, which is on another branch. A genus is a kind of itself, and No is
// at the top of the chain. The relation has a direction: the first argument is the one that
// climbs.
TEST(GenusIsA, WalksParentsAndUnionMembers) {
    const IsACase cases[] = {
        {genus::Bisector, genus::Straight, true},
        {genus::Bisector, genus::Ray, true},
        {genus::Bisector, genus::Segment, false},
        {genus::Segment, genus::Segment, true},
        {genus::Segment, genus::No, true},
        {genus::Axis, genus::Line, true},
        {genus::Axis, genus::Path, true},
        {genus::Circle, genus::Curved, true},
        {genus::Point, genus::Path, false},
        {genus::AngleParameter, genus::UniMeasure, true},
        {genus::ParametricPlot, genus::PointLocus, true},
        {genus::Drawing, genus::ImportedObject, true},
        // Unions as the ancestor: either member, unions of unions included.
        {genus::Segment, genus::SegmentOrDistanceMeasure, true},
        {genus::DistanceParameter, genus::SegmentOrDistanceMeasure, true},
        {genus::Ray, genus::SegmentOrDistanceMeasure, false},
        {genus::Circle, genus::CircleCircleIntOrMetaArc, true},
        {genus::ArcSector, genus::CircleCircleIntOrMetaArc, true},
        {genus::Polygon, genus::CircleCircleIntOrMetaArc, false},
        {genus::Parallel, genus::PlotLocusCircleArcOrStraight, true},
        {genus::ParametricPlot, genus::PlotLocusCircleArcOrStraight, true},
        {genus::CoordSys, genus::TransformableOrPicture, false},
        {genus::Drawing, genus::TransformableOrPicture, true},
        // A union tested against an ordinary genus is never a kind of it.
        {genus::RayOrSegment, genus::Straight, false},
        {genus::PointOrPath, genus::No, false},
        // Numbers from documents outside the table.
        {-1, genus::No, false},
        {genus::Point, -1, false},
        {91, genus::No, false},
        {genus::Point, 91, false},
        {INT_MIN, INT_MAX, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(genusIsA(c.genus, c.ancestor), c.expected) << c.genus << " is a " << c.ancestor;
    }
}

// No is neutral here: paired with Circle it gives Circle, although it is the ancestor of Circle. A
// union is returned only when paired with itself; with anything else, even its own member Ray, the
// answer is Object. Numbers outside the table give Object too, so -3 with -3 is not treated as a
// match.
TEST(CommonGenus, FindsNearestAncestor) {
    const struct {
        GenusId a, b, expected;
    } cases[] = {
        {genus::Segment, genus::Ray, genus::Straight},
        {genus::Midpoint, genus::Intersection, genus::Point},
        {genus::No, genus::Circle, genus::Circle},
        {genus::Circle, genus::Circle, genus::Circle},
        {genus::Bisector, genus::Segment, genus::Straight},
        {genus::Polygon, genus::Circle, genus::TransformablePath},
        {genus::Point, genus::Caption, genus::Object},
        {genus::Triangle, genus::Hexagon, genus::Polygon},
        // Unions and numbers outside the table.
        {genus::RayOrSegment, genus::RayOrSegment, genus::RayOrSegment},
        {genus::RayOrSegment, genus::Ray, genus::Object},
        {genus::No, genus::PointOrPath, genus::Object},
        {-3, -3, genus::Object},
        {genus::Point, 500, genus::Object},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commonGenus(c.a, c.b), c.expected) << c.a << ", " << c.b;
    }
}

// A genus marked kImageFallsBack gives way to its parent, as Midpoint does to Point and Axis to
// Line, while an unmarked one such as Segment is kept. Unions and numbers outside the table come
// back unchanged, so -7 stays -7.
TEST(ImageGenus, FallsBackPastMarkedGenera) {
    const struct {
        GenusId genus, expected;
    } cases[] = {
        {genus::Midpoint, genus::Point},
        {genus::Axis, genus::Line},
        {genus::Bisector, genus::Ray},
        {genus::Perpendicular, genus::Line},
        {genus::Segment, genus::Segment},
        {genus::UserEditableTable, genus::Object},
        {genus::Triangle, genus::Triangle},
        {genus::RayOrSegment, genus::RayOrSegment},
        {-7, -7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageGenus(c.genus), c.expected) << c.genus;
}

// For an ordinary genus, base is the genus itself or one further up: Line is its own base,
// Midpoint has Point, and ExactDerivative has Function although its parent is MetaDerivative. The
// stored id is a separate column because it can differ from the genus number.
TEST(GenusTable, SampleRowsPerColumn) {
    const struct {
        GenusId genus;
        const char* name;
        std::int32_t storedId;
        GenusId parent, base;
        std::int32_t pathFamily, intersectionFamily, flags;
    } rows[] = {
        {genus::No, "No", 0, kNoParentGenus, genus::No, kNotAPath, kNoIntersection, 0},
        {genus::Path, "Path", 5, genus::gObject, genus::Path, kNotAPath, 0, 0},
        {genus::Curved, "Curved", 8, genus::TransformablePath, genus::Curved, kNotAPath, 3, 0},
        {genus::Midpoint, "Midpoint", 11, genus::Point, genus::Point, kNotAPath, kNoIntersection,
         kImageFallsBack},
        {genus::Line, "Line", 12, genus::Straight, genus::Line, 2, 2, 0},
        {genus::CircleInt, "CircleInt", 16, genus::Interior, genus::CircleInt, 5, kNoIntersection,
         0},
        {genus::Action, "Action", 23, genus::Object, genus::Action, kNotAPath, kNoIntersection, 0},
        {genus::Circle, "Circle", 28, genus::Curved, genus::Circle, 5, 3, 0},
        {genus::ArcSector, "ArcSector", 68, genus::ArcInterior, genus::ArcSector, 7,
         kNoIntersection, 0},
        {genus::Axis, "Axis", 38, genus::Line, genus::Axis, 3, kNoIntersection, kImageFallsBack},
        {genus::ExactDerivative, "ExactDerivative", 75, genus::MetaDerivative, genus::Function,
         kNotAPath, kNoIntersection, 0},
        {genus::DataFunction, "DataFunction", 97, genus::Function, genus::Function, kNotAPath,
         kNoIntersection, 0},
        {genus::Drawing, "Drawing", 98, genus::ImportedPicture, genus::Drawing, kNotAPath,
         kNoIntersection, 0},
        {genus::ParametricPlot, "ParametricPlot", 99, genus::PointLocus, genus::PointLocus, 6,
         kNoIntersection, 0},
        {genus::SegmentOrDistanceMeasure, "", 60, genus::Segment, genus::DistanceMeasure, kNotAPath,
         0, 0},
        {genus::CircleCircleIntOrMetaArc, "", 72, genus::CircleOrCircleInt, genus::MetaArc,
         kNotAPath, 3, 0},
        {genus::PointOrPath, "", 100, genus::Point, genus::Path, kNotAPath, kNoIntersection, 0},
    };
    for (const auto& row : rows) {
        const GenusRec* record = genusRecord(row.genus);
        // An assertion that ends the test, since the lines below dereference the record.
        ASSERT_NE(record, nullptr) << row.genus;
        // Unions have an empty name, not a null one, and this comparison tells the two apart.
        EXPECT_STREQ(record->name, row.name);
        EXPECT_EQ(record->storedId, row.storedId) << row.name;
        EXPECT_EQ(record->parent, row.parent) << row.name;
        EXPECT_EQ(record->base, row.base) << row.name;
        EXPECT_EQ(record->pathFamily, row.pathFamily) << row.name;
        EXPECT_EQ(record->intersectionFamily, row.intersectionFamily) << row.name;
        EXPECT_EQ(record->flags, row.flags) << row.name;
    }
}

// Every step to a parent lowers the number, so a walk upwards cannot run in a circle and must end.
// The first loop begins at Object because No has kNoParentGenus as its parent. For unions both
// members must be smaller, which makes the descent through unions of unions end as well.
TEST(GenusTable, EveryParentHasASmallerNumberAndUnionMembersExist) {
    for (GenusId genus = genus::Object; genus < kGenusCount; ++genus) {
        EXPECT_LT(genusRecord(genus)->parent, genus) << genus;
        EXPECT_GE(genusRecord(genus)->parent, genus::No) << genus;
    }
    for (GenusId u = kFirstGenusUnion; u < kGenusTableSize; ++u) {
        EXPECT_LT(genusRecord(u)->parent, u);
        EXPECT_LT(genusRecord(u)->base, u);
    }
}

TEST(GenusStoredIds, MapBothWaysAndRefuseOutsideNumbers) {
    std::set<std::int32_t> storedIds;
    for (GenusId genus = 0; genus < kGenusTableSize; ++genus) {
        const std::int32_t storedId = genusStoredId(genus);
        // The insertion reports false for an id already in the set. Two genera sharing an id could
        // not both be read back.
        EXPECT_TRUE(storedIds.insert(storedId).second) << "stored id " << storedId << " twice";
        EXPECT_EQ(genusFromStoredId(storedId), genus);
    }
    // Ids below 20 are the genus numbers themselves.
    for (GenusId genus = 0; genus < 20; ++genus)
        EXPECT_EQ(genusStoredId(genus), genus);
    // Gaps inside the range of stored ids. They must give kNoGenus and not a neighbouring genus.
    const std::int32_t withoutGenus[] = {20, 21, 22, 24, 25, 26, 29, 30, 31, 32};
    for (std::int32_t storedId : withoutGenus)
        EXPECT_EQ(genusFromStoredId(storedId), kNoGenus);
    // 101 is the first number past the largest stored id in the sample rows, 100 for PointOrPath.
    const std::int32_t outside[] = {-1, -100, INT_MIN, 101, 65535, INT_MAX};
    for (std::int32_t storedId : outside)
        EXPECT_EQ(genusFromStoredId(storedId), kNoGenus);
    // kNoGenus is in this list because it is what a failed genusFromStoredId returns: passing that
    // result on yields a null record or kUnstorableGenusId, not a read outside the table.
    const GenusId noGenus[] = {-1, 91, kNoGenus, INT_MIN, INT_MAX};
    for (GenusId genus : noGenus) {
        EXPECT_EQ(genusRecord(genus), nullptr) << genus;
        EXPECT_EQ(genusStoredId(genus), kUnstorableGenusId) << genus;
    }
}

}  // namespace
}  // namespace trellion
