/*
 * Tests how constraint data is decoded into three answers: which parents have to differ, what
 * genus the result gets and how a drag treats a parent. Parent lists are written as strings, one
 * letter per parent, and parents() turns them into made-up pointers, so equal letters mean the
 * same parent. The difference rules are tried first as raw rule values and then through constraint
 * ids, which adds the lookup of the rule.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "model/constraints/constraint.h"

namespace trellion {
namespace {

// Distinct stand-ins for parent objects: the rules only compare identities.
GObj* object(char letter) {
    // Letters map to separate, non-null addresses 16 bytes apart: 'A' is 65, giving 0x1410, and
    // 'B' gives 0x1420. No object lives there, so the pointers may be compared but not
    // dereferenced.
    return reinterpret_cast<GObj*>(std::uintptr_t{0x1000} + letter * 16u);
}

std::vector<GObj*> parents(const char* letters) {
    std::vector<GObj*> list;
    for (const char* at = letters; *at; ++at)
        list.push_back(object(*at));
    return list;
}

struct RuleCase {
    std::uint16_t rule;
    const char* parents;
    bool expected;
};

TEST(ParentRule, DecodesEveryRuleInUse) {
    // In the small values bit n + 1 stands for parent n: 0x18 has bits 3 and 4 set, hence parents
    // 2 and 3. 0x60c combines two such groups, 0x0c for parents 1 and 2 and 0x06 in the next byte
    // for parents 0 and 1, so ABA passes because 0 and 2 are not compared with each other.
    const RuleCase cases[] = {
        {kAnyParents, "AA", true},
        {kDistinctParents, "A", true},
        {kDistinctParents, "AB", true},
        {kDistinctParents, "ABA", false},
        {kDistinctParents, "ABCDEFGHIJKLA", false},
        {kDistinctParents, "", true},
        // At least three different parents (a polygon).
        {kThreeDistinctParents, "ABAB", false},
        {kThreeDistinctParents, "ABAC", true},
        {kThreeDistinctParents, "AB", false},
        // 0x60c: parents 0 and 1 differ, and 1 and 2 (an angle's vertex).
        {0x60c, "ABA", true},
        {0x60c, "AAC", false},
        {0x60c, "ABB", false},
        // 0xe: all of 0, 1, 2 differ.
        {0xe, "ABA", false},
        {0xe, "ABC", true},
        {0xe, "AB", true},  // only parents below the count take part
        // 0x1c: all of 1, 2, 3 differ; parent 0 takes no part.
        {0x1c, "SABA", false},
        {0x1c, "AABC", true},
        // 0x38: all of 2, 3, 4 differ.
        {0x38, "XXABA", false},
        {0x38, "XXABC", true},
        // 0x18: parents 2 and 3 differ.
        {0x18, "XYAA", false},
        {0x18, "XXAB", true},
        // 0x6: parents 0 and 1 differ.
        {0x6, "AA", false},
        {0x6, "ABAB", true},
    };
    for (const auto& c : cases) {
        const auto list = parents(c.parents);
        // For the empty string the list has no elements and data() may be null, so a count of 0
        // has to be answered without reading the list.
        EXPECT_EQ(parentRuleSatisfied(c.rule, list.data(), static_cast<std::int32_t>(list.size())),
                  c.expected)
            << "rule " << c.rule << " with " << c.parents;
    }
}

TEST(ParentRule, ConstraintsUseTheirOwnRule) {
    // Rotate3 with PCABA fails because parents 2 and 4 are the same, while Midpoint does not mind
    // a repeated parent.
    const struct {
        ConstraintId constraint;
        const char* parents;
        bool expected;
    } cases[] = {
        {constraint::PolygonFromPoints, "ABAB", false},
        {constraint::PolygonFromPoints, "ABAC", true},
        {constraint::AngleBisector, "ABA", true},
        {constraint::AngleBisector, "AAC", false},
        {constraint::Segment, "AA", false},
        {constraint::Midpoint, "AA", true},
        {constraint::Rotate3, "PCABA", false},
        {constraint::ActionButton, "A", true},
    };
    for (const auto& c : cases) {
        const auto list = parents(c.parents);
        EXPECT_EQ(
            parentsSatisfyRule(c.constraint, list.data(), static_cast<std::int32_t>(list.size())),
            c.expected)
            << c.constraint << " with " << c.parents;
    }
    const auto list = parents("AB");
    // The ids just outside both ends of the table give false, and a negative count fails even
    // under the rule that accepts any parents.
    EXPECT_FALSE(parentsSatisfyRule(-1, list.data(), 2));
    EXPECT_FALSE(parentsSatisfyRule(kConstraintCount, list.data(), 2));
    EXPECT_FALSE(parentRuleSatisfied(kAnyParents, list.data(), -1));
}

TEST(ResultGenus, DecodesTheSpecialGenera) {
    const struct {
        ConstraintId constraint;
        GenusId recordGenus, firstParentGenus, expected;
    } cases[] = {
        {constraint::Midpoint, genus::Drawing, genus::Segment, genus::Midpoint},
        {constraint::TranslateVector, genus::No, genus::Midpoint, genus::Point},
        {constraint::Reflect, genus::No, genus::Axis, genus::Line},
        {constraint::Rotate, genus::No, genus::Segment, genus::Segment},
        {constraint::GeomLocus, genus::No, genus::Midpoint, genus::PointLocus},
        {constraint::GeomLocus, genus::No, genus::Segment, genus::Envelope},
        {constraint::ParametricLocus, genus::No, genus::Point, genus::PointLocus},
        {constraint::PictureHungOnOnePoint, genus::Drawing, genus::Point, genus::Drawing},
        {constraint::PictureCroppedByInterior, genus::ImportedPicture, genus::Drawing,
         genus::Drawing},
        {-1, genus::Point, genus::Point, kNoGenus},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resultGenus(c.constraint, c.recordGenus, c.firstParentGenus), c.expected)
            << c.constraint;
    }
}

TEST(DragRule, FifthCodeServesLaterParents) {
    const Constraint& perpendicular = *constraintRecord(constraint::Perpendicular);
    // The second argument selects a set of codes and the third is the parent index, so the same
    // parent 1 gets different answers for 0, 1 and 2.
    EXPECT_EQ(dragRule(perpendicular, 0, 1), kDragWithGroup);
    EXPECT_EQ(dragRule(perpendicular, 1, 1), kDragWithObject);
    EXPECT_EQ(dragRule(perpendicular, 2, 1), kDragWithGroup);
    const Constraint& translate = *constraintRecord(constraint::TranslateMeasureDist3PtAngle);
    EXPECT_EQ(dragRule(translate, 0, 0), kDragSource);
    EXPECT_EQ(dragRule(translate, 0, 3), kDragWithGroup);
    EXPECT_EQ(dragRule(translate, 0, 4), kDragMeasuredValue);
    // Parent 4 uses the fifth code, and higher indexes such as 40 share it instead of reading past
    // the codes.
    EXPECT_EQ(dragRule(translate, 0, 40), kDragMeasuredValue);
    // A selector of 3 or -1, or a negative parent index, is out of range and yields
    // kDragNeverAsked.
    EXPECT_EQ(dragRule(translate, 3, 0), kDragNeverAsked);
    EXPECT_EQ(dragRule(translate, -1, 0), kDragNeverAsked);
    EXPECT_EQ(dragRule(translate, 0, -1), kDragNeverAsked);
}

}  // namespace
}  // namespace trellion
