/*
 * Checks the walks over parent and child links, and the queries that compare how objects were
 * built, on small graphs whose answers are written out by hand. Objects come from the fixture's
 * make, which takes the parents last, so parents have to exist before their children. The walk
 * tests collect visits in vectors handed through the walk's void pointer and compare their order
 * or number. The relation tests ask yes or no questions about pairs or single objects.
 */
#include "model/objects/queries/gobj_relations.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_walks.h"
#include "model/model_services.h"
#include "../../model_test_support.h"

namespace trellion {
namespace {

using testing::SketchTest;

using WalkTest = SketchTest;

// The cast is unchecked, so data must point to a std::vector<GObj*>. Answering 1 lets the walk go
// on beyond obj.
int recordAndGoOn(GObj* obj, void* data) {
    static_cast<std::vector<GObj*>*>(data)->push_back(obj);
    return 1;
}

// Two paths lead from seg to a, one through mid and one direct, so a is expected twice: the walk
// does not drop objects it has already seen.
TEST_F(WalkTest, AncestorsAreVisitedOncePerPath) {
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    GObj* b = make(kind::Point, constraint::Free, genus::Point);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {a, b});
    GObj* seg = make(kind::Straight, constraint::Segment, genus::Segment, {mid, a});
    std::vector<GObj*> seen;
    // With false the start is left out and its parents are taken first to last: mid, then mid's
    // parents b and a, then seg's second parent a.
    walkAncestors(recordAndGoOn, &seen, false, seg);
    EXPECT_EQ(seen, (std::vector<GObj*>{mid, b, a, a}));
    seen.clear();
    // With true seg is visited as well, and its parents then come last to first, as mid's do: a,
    // mid, b, a.
    walkAncestors(recordAndGoOn, &seen, true, seg);
    EXPECT_EQ(seen, (std::vector<GObj*>{seg, a, mid, b, a}));
    seen.clear();
    walkDescendants(recordAndGoOn, &seen, false, a);
    EXPECT_EQ(seen, (std::vector<GObj*>{mid, seg, seg}));
}

TEST_F(WalkTest, AVisitorAnsweringZeroStopsThatPath) {
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    GObj* b = make(kind::Point, constraint::Free, genus::Point);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {a, b});
    GObj* seg = make(kind::Straight, constraint::Segment, genus::Segment, {mid, b});
    std::vector<GObj*> seen;
    walkAncestors(
        [](GObj* obj, void* data) {
            static_cast<std::vector<GObj*>*>(data)->push_back(obj);
            // mid is not Free and answers 0, so a and b are not reached through it. The b in the
            // result is seg's own second parent.
            return obj->constraint == constraint::Free ? 1 : 0;
        },
        &seen, false, seg);
    EXPECT_EQ(seen, (std::vector<GObj*>{mid, b}));
}

TEST_F(WalkTest, AVisitorMayStartAWalkOfItsOwn) {
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    GObj* b = make(kind::Point, constraint::Free, genus::Point);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {a, b});
    GObj* seg = make(kind::Straight, constraint::Segment, genus::Segment, {mid, a});
    struct Seen {
        std::vector<GObj*> outer;
        std::vector<GObj*> inner;
    } seen;
    walkAncestors(
        [](GObj* obj, void* data) {
            auto* s = static_cast<Seen*>(data);
            s->outer.push_back(obj);
            // This walk runs to its end while the outer one is still under way, so the two must
            // not disturb each other's pending objects.
            walkDescendants(recordAndGoOn, &s->inner, false, obj);
            return 1;
        },
        &seen, false, seg);
    EXPECT_EQ(seen.outer, (std::vector<GObj*>{mid, b, a, a}));
    // mid: seg; b: mid, seg; a: mid, seg, seg; a again.
    EXPECT_EQ(seen.inner.size(), 1u + 2u + 3u + 3u);
}

using RelationTest = SketchTest;

TEST_F(RelationTest, SameConstructionComparesAllButTheSource) {
    GObj* p = make(kind::Point, constraint::Free, genus::Point);
    GObj* q = make(kind::Point, constraint::Free, genus::Point);
    GObj* centre = make(kind::Point, constraint::Free, genus::Point);
    GObj* r1 = make(kind::Point, constraint::Rotate, genus::Point, {p, centre});
    GObj* r2 = make(kind::Point, constraint::Rotate, genus::Point, {q, centre});
    listAppend(&r1->constructionData, 90);
    listAppend(&r2->constructionData, 90);
    EXPECT_TRUE(sameConstruction(r1, r2));
    // Emptying the list first replaces 90 with 45; without it r2 would hold both values.
    setListCount(r2->constructionData, 0);
    listAppend(&r2->constructionData, 45);
    EXPECT_FALSE(sameConstruction(r1, r2));
    GObj* r3 = make(kind::Point, constraint::Rotate, genus::Point, {q, p});
    EXPECT_FALSE(sameConstruction(r1, r3)) << "another centre";
    GObj* m1 = make(kind::Point, constraint::Midpoint, genus::Midpoint, {p, q});
    GObj* m2 = make(kind::Point, constraint::Midpoint, genus::Midpoint, {q, q});
    // m1 and m2 differ in their first parent alone, as r1 and r2 did, but that difference is
    // overlooked only for transformations.
    EXPECT_FALSE(sameConstruction(m1, m2)) << "not a transformation";
    r1->constraint = 500;  // a damaged number never indexes the table
    EXPECT_FALSE(sameConstruction(r1, r2));
}

TEST_F(RelationTest, MaskedParentsFollowMasksAndEqualConstructions) {
    // A segment may equal its endpoints (mask 0x30); a midpoint's first
    // parent may be the other object (mask 0x1); rotations have no mask.
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    GObj* b = make(kind::Point, constraint::Free, genus::Point);
    GObj* other = make(kind::Point, constraint::Free, genus::Point);
    GObj* seg = make(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {seg});
    // The link may run either way: seg matches its own parents a and b, and also its child mid.
    EXPECT_TRUE(isMaskedParentOf(seg, a));
    EXPECT_TRUE(isMaskedParentOf(seg, b));
    EXPECT_FALSE(isMaskedParentOf(seg, other));
    EXPECT_TRUE(isMaskedParentOf(seg, mid));
    EXPECT_FALSE(isMaskedParentOf(a, b));

    GObj* centre = make(kind::Point, constraint::Free, genus::Point);
    GObj* rotatedSeg = make(kind::Straight, constraint::Rotate, genus::Segment, {seg, centre});
    GObj* rotatedMid = make(kind::Point, constraint::Rotate, genus::Midpoint, {mid, centre});
    // Both rotations share centre and hold no data, so the question passes to their sources, seg
    // and mid, which gave true above. For rotatedOther the sources are seg and other, which gave
    // false.
    EXPECT_TRUE(isMaskedParentOf(rotatedSeg, rotatedMid)) << "through the rotated sources";
    GObj* rotatedOther = make(kind::Point, constraint::Rotate, genus::Point, {other, centre});
    EXPECT_FALSE(isMaskedParentOf(rotatedSeg, rotatedOther));
}

TEST_F(RelationTest, AnimatableObjects) {
    // Static so that the captureless lambda can read it while the test switches the answer between
    // its two rounds.
    static bool pictureFlag = false;
    modelServices().pictureAnimatable = [](const GObj*) { return pictureFlag; };
    GObj* point = make(kind::Point, constraint::Free, genus::Point);
    GObj* param = make(kind::Expression, constraint::Free, genus::AngleParameter);
    // Same kind as param but another answer, so kind alone cannot decide.
    GObj* calc = make(kind::Expression, constraint::Calculation, genus::ScalarMeasure);
    GObj* picture = make(kind::Picture, constraint::Free, genus::ImportedPicture);
    GObj* image = make(kind::Sampler, constraint::CustomTransformedPicture_C,
                       genus::CustomTransformedPictureImage, {picture});
    EXPECT_TRUE(isAnimatableGObj(point));
    EXPECT_TRUE(isAnimatableGObj(param));
    EXPECT_FALSE(isAnimatableGObj(calc));
    EXPECT_FALSE(isAnimatableGObj(picture));
    EXPECT_FALSE(isAnimatableGObj(image));
    pictureFlag = true;
    EXPECT_TRUE(isAnimatableGObj(picture));
    EXPECT_TRUE(isAnimatableGObj(image));
}

}  // namespace
}  // namespace trellion
