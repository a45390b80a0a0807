/*
 * Checks whether lists of parent genera fit the templates that constraints put on them. One route
 * goes through checkParentGenera, which takes a constraint id and object pointers; the other hands
 * codes and bare genera straight to genusListFitsTemplate. For the first route, check() builds
 * throwaway objects, runs the call and returns its result with the text written to stderr. The
 * tables trace the constraint number or row index, so a failure points to its case.
 */
#include "model/constraints/parent_genera.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/objects/gobj.h"

namespace trellion {
namespace {

namespace g = genus;

// Fields other than genus stay value-initialised, so the outcome of a case can depend on nothing
// but the genera and their order.
std::vector<GObj> objectsOf(const std::vector<GenusId>& genera) {
    std::vector<GObj> objects(genera.size(), GObj{});
    for (std::size_t i = 0; i < genera.size(); ++i) {
        objects[i].genus = genera[i];
    }
    return objects;
}

struct Checked {
    int result;
    std::string stderrText;
};

Checked check(ConstraintId constraint, const std::vector<GenusId>& genera) {
    std::vector<GObj> objects = objectsOf(genera);
    // These pointers lead into the objects vector, which must not grow after the loop and has to
    // outlive the call.
    std::vector<GObj*> parents;
    for (GObj& o : objects) {
        parents.push_back(&o);
    }
    ::testing::internal::CaptureStderr();
    // The result is taken before the return fetches the text, because fetching also ends the
    // capture.
    const int result =
        checkParentGenera(parents.data(), static_cast<std::int32_t>(parents.size()), constraint);
    return {result, ::testing::internal::GetCapturedStderr()};
}

// The whole message is compared, down to the newline. The ray sits at index 0 of the list and is
// reported as position 1.
TEST(ParentGenera, MidpointOfARayNamesTheRayAtPositionOne) {
    const Checked c = check(constraint::Midpoint, {g::Ray});
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.stderrText,
              "Constrained GObj (constraint=1) mismatches parent genera template. Template "
              "expected 14, found 13, in (1-based) parent position 1.\n");
}

struct ConstructionCase {
    ConstraintId constraint;
    std::vector<GenusId> parents;
    int expected;
};

TEST(ParentGenera, ConstructionsCheckTheirParents) {
    // The last two rows differ on purpose: Calculation has no check and so accepts a circle and a
    // table, while kUnknownConstraint refuses even a single point.
    const ConstructionCase cases[] = {
        {constraint::Midpoint, {g::Segment}, 1},
        // Any number of vertices, none of another genus.
        {constraint::PolygonFromPoints, {g::Point, g::Midpoint, g::Intersection}, 1},
        {constraint::PolygonFromPoints,
         {g::Point, g::Point, g::Point, g::Point, g::Point, g::Point, g::Point}, 1},
        {constraint::PolygonFromPoints, {g::Point, g::Point, g::Segment}, 0},
        // A distance measurement's place takes any measurement, and the check ends there.
        {constraint::CircleByRadius, {g::Point, g::AngleMeasure}, 1},
        {constraint::CircleByRadius, {g::Point, g::UniMeasure}, 1},
        {constraint::CircleByRadius, {g::Point, g::Segment}, 1},
        {constraint::CircleByRadius, {g::Point, g::Ray}, 0},
        {constraint::TranslateMeasureXMeasureY, {g::Circle, g::ScalarParameter, g::Point}, 1},
        // Too few parents fail; a union accepts either member.
        {constraint::Segment, {g::Point}, 0},
        {constraint::Intersection1, {g::Axis, g::ArcSector}, 1},
        {constraint::Intersection1, {g::Axis, g::Polygon}, 0},
        // Not checked at all.
        {constraint::Calculation, {g::Circle, g::Table}, 1},
        {kUnknownConstraint, {g::Point}, 0},
    };
    for (const ConstructionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "constraint " << c.constraint);
        EXPECT_EQ(check(c.constraint, c.parents).result, c.expected);
    }
}

struct TemplateCase {
    // Genus ids and control codes share one sequence. A 0 ends the template with success, which is
    // why a circle fits 0 followed by Point.
    std::vector<std::int32_t> codes;
    std::vector<GenusId> genera;
    bool fits;
};

TEST(ParentGenera, TemplateLanguage) {
    // In the variant rows the codes are numbered from 0. Two parents go on at code 3 (Point,
    // Point, 0); a single parent goes on at code 6 (Circle, 0), so one circle fits and one point
    // does not.
    const TemplateCase cases[] = {
        {{}, {g::Table}, true},
        {{0, g::Point}, {g::Circle}, true},
        {{kAnyGenusCode, g::Point}, {g::Circle, g::Midpoint}, true},
        // A variant: two parents continue at code 3, any other count at code 3 + 3.
        {{kVariantCode, 2, 3, g::Point, g::Point, 0, g::Circle, 0}, {g::Point, g::Point}, true},
        {{kVariantCode, 2, 3, g::Point, g::Point, 0, g::Circle, 0}, {g::Circle}, true},
        {{kVariantCode, 2, 3, g::Point, g::Point, 0, g::Circle, 0}, {g::Point}, false},
        {{kEitherCode, g::Circle, g::Point, g::Segment}, {g::Point, g::Segment}, true},
        {{kEitherCode, g::Circle, g::Point, g::Segment}, {g::Line, g::Segment}, false},
        {{g::Point, kEndCode, g::Circle}, {g::Point, g::Table}, true},
        {{g::Point, kEndCode}, {g::Point}, true},
        // Repetition starts at a parent: with none the template still wants one.
        {{kRepeatCode, g::Straight}, {}, false},
        {{g::Point, g::Point}, {g::Point}, false},
        {{g::AngleParameter, g::Point}, {g::DistanceMeasure, g::Circle}, true},
        {{g::AreaMeasure}, {g::DistanceMeasure}, false},
    };
    for (const TemplateCase& c : cases) {
        // The loop variable must stay a reference into the array, since the subtraction yields the
        // row index from its address.
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        ::testing::internal::CaptureStderr();
        // Mismatch text is captured and dropped, as only the verdict counts here. The capture has
        // to be closed on each pass because GoogleTest allows one stderr capture at a time.
        EXPECT_EQ(genusListFitsTemplate(c.codes, c.genera.data(),
                                        static_cast<std::int32_t>(c.genera.size()), 0),
                  c.fits);
        ::testing::internal::GetCapturedStderr();
    }
}

TEST(ParentGenera, MissingParentsAreSilentAndStoredNumbersHaveTheirTemplate) {
    EXPECT_EQ(check(constraint::AngleBisector, {g::Point, g::Point}).stderrText, "");
    for (ConstraintId id = 0; id < kConstraintCount; ++id) {
        const std::uint16_t number = constraintRecord(id)->parentSignature;
        SCOPED_TRACE(id);
        // A constraint with a check stores its own id as template number. Its template may not be
        // empty or begin with 0, because both forms fit whatever parents are given, as the first
        // two rows of TemplateLanguage show.
        if (number != kNoParentCheck) {
            EXPECT_EQ(number, id);
            EXPECT_FALSE(parentGeneraTemplate(number).empty());
            EXPECT_NE(parentGeneraTemplate(number)[0], 0);
        }
    }
}

}  // namespace
}  // namespace trellion
