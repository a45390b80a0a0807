/*
 * Covers splitting a shared point, detaching a constrained one, and merging a point into another
 * point, a path or a crossing, both through the menu command and by direct calls. Several tests
 * take a dump(), make one edit and hand both states to expectRoundTrip(), which undoes, redoes and
 * undoes again, so the lines after it see the undone sketch. Because dump() sorts children and
 * does not show the chain order, other tests compare those lists directly. An object that an edit
 * creates has to be added to `all` before a dump can name it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/math_constants.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/duplicate_search.h"
#include "model/order/merge_command.h"
#include "model/order/merge_onto.h"
#include "model/order/merge_points.h"
#include "model/order/object_order.h"
#include "model/order/point_split.h"
#include "model/order/replacement_undo.h"
#include "model/paths/path_methods.h"
#include "model/sketch/preferences.h"
#include "model/update/selection.h"
#include "order_test_support.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

using SplitMergeTest = OrderTest;

TEST_F(SplitMergeTest, SplittingAPointOfASegmentAndACircleSpreadsTwoPointsOnTheCircle) {
    GObj* p = point(100, 100);
    GObj* q = point(200, 100);
    GObj* r = point(100, 200);
    GObj* segment = construct(constraint::Segment, {p, q});
    GObj* circle = construct(constraint::CircleFromTwoPoints, {r, p});
    const std::string before = dump();

    selectGObj(p);
    MergeCommandState state;
    ASSERT_TRUE(mergeCommandState(state));
    EXPECT_EQ(state.text, 75);
    ASSERT_EQ(splitMergeCommand(false), 0);
    ASSERT_EQ(undo->records.size(), 1u);
    EXPECT_EQ(undo->records[0].header.nameId, -2);
    EXPECT_EQ(undo->types(0), (std::vector<std::uint32_t>{5}));

    // The split makes its point itself, so the test finds it as the one point that has no number
    // in `all`.
    GObj* made = nullptr;
    for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
        if (obj->kind == kind::Point && index(obj) < 0) {
            made = obj;
        }
    }
    ASSERT_NE(made, nullptr);
    all.push_back(made);
    const GObj* spread[] = {p, made};
    for (int k = 0; k < 2; ++k) {
        // The two points sit opposite each other, 15 units from the old place, the first at 15
        // degrees. With y growing downward, P goes to about (114.49, 96.12) and the new point to
        // (85.51, 103.88).
        const double a = kPi / 12 + k * kPi;
        EXPECT_NEAR(at(const_cast<GObj*>(spread[k])).x, 100 + 15 * std::cos(a), 1e-9);
        EXPECT_NEAR(at(const_cast<GObj*>(spread[k])).y, 100 - 15 * std::sin(a), 1e-9);
    }
    // P keeps the segment, while the circle takes the new point in slot 1, its rim.
    EXPECT_EQ(listPointer<GObj>(segment->parents, 0), p);
    EXPECT_EQ(listPointer<GObj>(circle->parents, 1), made);
    EXPECT_TRUE(chainIsSound());
    const std::string after = dump();
    // Five objects existed when `before` was taken; the limit keeps the new point, by now the
    // sixth in `all`, out of that comparison.
    expectRoundTrip(before, after, 5);
    EXPECT_FALSE(isInSketchChain(*made));
}

TEST_F(SplitMergeTest, CommandStateFollowsTheSelection) {
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* c = point(0, 100);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* ac = construct(constraint::Segment, {a, c});
    GObj* mid = construct(constraint::Midpoint, {ab});
    GObj* bc = construct(constraint::Line, {b, c});
    GObj* ad = construct(constraint::Line, {a, point(100, 100)});
    GObj* crossing = construct(constraint::Intersection, {bc, ad});
    // Nothing is built on this point until the reflection further down, so there is nothing to
    // split.
    GObj* lone = point(300, 300);
    // This is the midpoint of AC, so it is built on A; the last case needs that.
    GObj* onAb = construct(constraint::Midpoint, {ac});
    struct Case {
        const char* what;
        std::vector<GObj*> selected;  // oldest first
        bool offered;
        MergeCommandState expected;
    };
    // The two refused pairs at the end would make A its own ancestor: AB ends in A, and the
    // midpoint of AC is built on it. An intersection is offered a split only when it is selected
    // alone or with both of its parents; one parent, or some other object, is not enough.
    const Case cases[] = {
        {"a shared point", {a}, true, {75, 0, 15, 0}},
        {"a point of one segment", {lone}, false, {}},
        {"a midpoint", {mid}, true, {73, 6, 15, 1}},
        {"an intersection and its parents",
         {ad, bc, crossing},
         true,
         {73, 7, 15, 1}},
        {"an intersection and another object", {ab, crossing}, false, {}},
        {"an intersection and one parent", {bc, crossing}, false, {}},
        {"two points", {b, lone}, true, {77, 0, 16, 0}},
        {"a point and a line", {bc, lone}, true, {76, 7, 16, 1}},
        {"a point and a path through it", {ab, a}, false, {}},
        {"a point and its own midpoint", {onAb, a}, false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        deselectAll();
        for (GObj* obj : test.selected) {
            selectGObj(obj);
        }
        MergeCommandState state;
        // `expected` is left empty and unread for the cases that are not offered.
        ASSERT_EQ(mergeCommandState(state), test.offered);
        if (test.offered) {
            EXPECT_EQ(state.text, test.expected.text);
            EXPECT_EQ(state.operation, test.expected.operation);
            EXPECT_EQ(state.row, test.expected.row);
            EXPECT_EQ(state.kind, test.expected.kind);
        }
    }
    // A constrained point without a split of its own is detached only by
    // preference.
    GObj* image = construct(constraint::Reflect, {lone, bc});
    deselectAll();
    selectGObj(image);
    MergeCommandState state;
    EXPECT_FALSE(mergeCommandState(state));
    // The selection stays the same between the two queries, so the preference alone decides. The
    // offer also differs from a midpoint's: text 74 and kMergeDetach here, 73 and
    // kMergeSplitFromPath there.
    globalPreferences().detachAnyConstrainedPoint = 1;
    ASSERT_TRUE(mergeCommandState(state));
    EXPECT_EQ(state.text, 74);
    EXPECT_EQ(state.operation, kMergeDetach);
    EXPECT_EQ(state.kind, 1);
}

TEST_F(SplitMergeTest, SplittingAPointWithOneGroupAlerts) {
    // Has to exist before the split, so that it catches the alert.
    RecordingAlertPresenter alerts;
    GObj* p = point(0, 0);
    GObj* q = point(50, 0);
    construct(constraint::Segment, {p, q});
    // One segment means one group, and a split needs at least two. The call gives back 114, alerts
    // once and records nothing to undo.
    EXPECT_EQ(splitPoint(p), 114);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_TRUE(undo->records.empty());
}

TEST_F(SplitMergeTest, DetachingAMidpointLeavesAFreePointTenUnitsRightAndBelow) {
    GObj* a = point(0, 0);
    GObj* b = point(101, 40);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* mid = construct(constraint::Midpoint, {ab});
    GObj* c = point(300, 300);
    GObj* onward = construct(constraint::Segment, {mid, c});
    // Set to a value that detaching changes, so the 6 expected below shows that the detach itself
    // wrote it.
    mid->label.originLevel = 4;
    const std::string before = dump();

    selectGObj(mid);
    MergeCommandState state;
    ASSERT_TRUE(mergeCommandState(state));
    EXPECT_EQ(state.text, 73);
    EXPECT_EQ(state.operation, kMergeSplitFromPath);
    ASSERT_EQ(detachFromDefinition(mid), 0);
    EXPECT_EQ(mid->constraint, constraint::Free);
    EXPECT_EQ(mid->genus, genus::Point);
    // The midpoint of (0, 0) and (101, 40) is (50.5, 20). Ten units right and down gives (60.5,
    // 30), and x rounds up to 61.
    EXPECT_EQ(at(mid).x, 61.0);  // 50.5 + 10, to the nearest whole number
    EXPECT_EQ(at(mid).y, 30.0);
    EXPECT_EQ(mid->label.originLevel, 6);
    EXPECT_EQ(listPointers<GObj>(ab->children).size(), 0);
    // What was built on the midpoint stays on the same object; only the link upward to AB is cut.
    EXPECT_EQ(listPointer<GObj>(onward->parents, 0), mid);
    EXPECT_EQ(undo->types(0), (std::vector<std::uint32_t>{6}));
    EXPECT_TRUE(chainIsSound());
    const std::string after = dump();
    // The level stays 6 through undo, yet the dumps still match, because dump() does not include
    // labels.
    expectRoundTrip(before, after);
    EXPECT_EQ(at(mid).x, 50.5);
    EXPECT_EQ(mid->label.originLevel, 6);  // undo keeps the free label origin
}

TEST_F(SplitMergeTest, MergingOntoAPathMakesAPointOnItAndUndoFreesIt) {
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* p = point(30, 20);
    const std::string before = dump();
    selectGObj(ab);
    selectGObj(p);
    MergeCommandState state;
    ASSERT_TRUE(mergeCommandState(state));
    EXPECT_EQ(state.text, 76);
    EXPECT_EQ(state.operation, kMergeOntoPath);
    EXPECT_EQ(state.kind, 1);
    // Onto a path the merge is done when the command returns, so no glide has to be finished
    // before the checks.
    ASSERT_EQ(mergeCommand(state.operation), 0);
    EXPECT_EQ(p->constraint, constraint::PointOnPath);
    EXPECT_EQ(p->genus, genus::PointOnPath);
    // The point lands at the foot of its perpendicular on AB, from (30, 20) to (30, 0). Undo has
    // to restore the 20, which the path position alone could not give back.
    EXPECT_NEAR(at(p).x, 30, 1e-9);
    EXPECT_NEAR(at(p).y, 0, 1e-9);
    EXPECT_TRUE(chainIsSound());
    const std::string after = dump();
    expectRoundTrip(before, after);
    EXPECT_NEAR(at(p).y, 20, 1e-9);
}

// A free point merged onto a path made after it moves behind the path, with
// what depends on it; undo puts every one of them back in its place in the
// chain (the order a save writes), and redo moves them again.
TEST_F(SplitMergeTest, UndoingAMergeOntoAPathGivesBackTheChainOrder) {
    GObj* p = point(30, 20);
    GObj* s = point(60, 80);
    GObj* ps = construct(constraint::Segment, {p, s});
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* mid = construct(constraint::Midpoint, {ps});
    auto chain = [this] {
        std::vector<GObj*> order;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            order.push_back(obj);
        }
        return order;
    };
    const std::vector<GObj*> before = chain();
    ASSERT_EQ(before, (std::vector<GObj*>{p, s, ps, a, b, ab, mid}));
    selectGObj(ab);
    selectGObj(p);
    MergeCommandState state;
    ASSERT_TRUE(mergeCommandState(state));
    ASSERT_EQ(mergeCommand(state.operation), 0);
    ASSERT_EQ(p->constraint, constraint::PointOnPath);
    const std::vector<GObj*> after = chain();
    // P now has AB as its parent and must stand behind it, and PS in turn behind P, so the old
    // order cannot hold any longer.
    EXPECT_NE(after, before);
    ASSERT_EQ(undo->records.size(), 1u);
    // The second round undoes what redo did rather than what the merge did, so redo has to leave
    // everything the next undo needs.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(undo->undo(0), 0);
        EXPECT_EQ(chain(), before);
        EXPECT_TRUE(chainIsSound());
        EXPECT_EQ(undo->redo(0), 0);
        EXPECT_EQ(chain(), after);
        EXPECT_TRUE(chainIsSound());
    }
}

// The duplicate search follows the parents that a merge, its undo and its
// redo give the segment on the merged point.
TEST_F(SplitMergeTest, TheDuplicateSearchFollowsTheParentsAMergeChanges) {
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* c = point(50, 80);
    GObj* ac = construct(constraint::Segment, {a, c});
    // Asks whether a segment between the two points already exists. The order of the ends does not
    // matter: AC is also found as (c, b) after the redo, although its parents are then B and C.
    // The list built for the question belongs to the lambda, which frees it.
    const auto existing = [](GObj* from, GObj* to) {
        ListRef parents = listOf({from, to});
        int reversed = 0;
        const std::int32_t code = constraintRecord(constraint::Segment)->duplicateSearch;
        GObj* found = findExistingGObj(parents, code, 0, constraint::Segment, nullptr, kShown,
                                       &reversed);
        freeList(&parents);
        return found;
    };
    ASSERT_EQ(mergePointOnto(0, b, a, true), 0);
    EXPECT_EQ(existing(b, c), ac);
    // A search that still filed the segment under its old parents would find it here.
    EXPECT_EQ(existing(a, c), nullptr);
    ASSERT_EQ(undo->undo(0), 0);
    EXPECT_EQ(existing(a, c), ac);
    EXPECT_EQ(existing(c, b), nullptr);
    ASSERT_EQ(undo->redo(0), 0);
    EXPECT_EQ(existing(c, b), ac);
}

// Merging A into B: segment AC becomes BC, which already exists, so it is
// replaced too and its midpoint by BC's; the segment AB loses its place.
TEST_F(SplitMergeTest, MergingPointsCascadesThroughDuplicates) {
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* c = point(50, 80);
    GObj* ac = construct(constraint::Segment, {a, c});
    GObj* bc = construct(constraint::Segment, {b, c});
    GObj* acMid = construct(constraint::Midpoint, {ac});
    GObj* bcMid = construct(constraint::Midpoint, {bc});
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* abMid = construct(constraint::Midpoint, {ab});
    GObj* d = point(200, 200);
    GObj* tail = construct(constraint::Segment, {acMid, d});
    // The polygon uses both A and B, so the merge leaves it three distinct corners, B, C and D.
    // Its genus must change to a triangle, and back to a quadrilateral on undo.
    GObj* polygon = construct(constraint::PolygonFromPoints, {a, b, c, d});
    const std::string before = dump();

    selectGObj(b);
    selectGObj(a);
    MergeCommandState state;
    ASSERT_TRUE(mergeCommandState(state));
    EXPECT_EQ(state.text, 77);
    // Called directly with true, so that the cascade is complete on return, without the glide.
    ASSERT_EQ(mergePointOnto(0, b, a, true), 0);
    EXPECT_FALSE(isInSketchChain(*a));
    EXPECT_FALSE(isInSketchChain(*ac));
    EXPECT_FALSE(isInSketchChain(*acMid));
    EXPECT_FALSE(isInSketchChain(*ab));
    EXPECT_FALSE(isInSketchChain(*abMid));  // the midpoint of AB becomes B itself
    // AB would run from B to B. It leaves the sketch, and whatever hung on its midpoint would now
    // hang on B.
    EXPECT_EQ(replacementOf(*abMid), b);
    // AC's midpoint gave way to BC's, so the segment built on it has to follow.
    EXPECT_EQ(listPointer<GObj>(tail->parents, 0), bcMid);
    EXPECT_EQ(polygon->genus, genus::Triangle);
    EXPECT_EQ(undo->types(0), (std::vector<std::uint32_t>{33, 3, 25}));
    EXPECT_TRUE(chainIsSound());
    const std::string after = dump();
    expectRoundTrip(before, after);
    EXPECT_EQ(polygon->genus, genus::Quadrilateral);
}

// Undone, a merge leaves every children list in the order it had before
// (the order a document is saved in), not only with the same members.
TEST_F(SplitMergeTest, UndoingAMergeKeepsTheOrderOfChildren) {
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* c = point(50, 80);
    GObj* ac = construct(constraint::Segment, {a, c});
    GObj* bc = construct(constraint::Segment, {b, c});
    construct(constraint::Midpoint, {ac});
    construct(constraint::Midpoint, {bc});
    GObj* ab = construct(constraint::Segment, {a, b});
    construct(constraint::Midpoint, {ab});
    GObj* d = point(200, 200);
    construct(constraint::Segment, {c, d});
    construct(constraint::PolygonFromPoints, {a, b, c, d});
    // Reads the lists as they are stored, for every object in `all`, since dump() sorts them and
    // would hide a changed order.
    const auto children = [&] {
        std::vector<std::vector<GObj*>> lists;
        for (GObj* obj : all) {
            std::vector<GObj*> list;
            for (GObj* child : listPointers<GObj>(obj->children)) list.push_back(child);
            lists.push_back(list);
        }
        return lists;
    };
    const auto before = children();
    ASSERT_EQ(mergePointOnto(0, b, a, true), 0);
    ASSERT_EQ(undo->undo(0), 0);
    EXPECT_EQ(children(), before);
    EXPECT_TRUE(chainIsSound());
    // The second undo starts from the redone merge, which must have kept the old places just as
    // the first one did.
    ASSERT_EQ(undo->redo(0), 0);
    ASSERT_EQ(undo->undo(0), 0);
    EXPECT_EQ(children(), before);
}

// A merge of a point into one made after it moves the point's children
// behind the target; undo puts them back in their places in the chain (the
// order a save writes), and a redo from there moves them as the merge did.
TEST_F(SplitMergeTest, UndoingAMergeOfPointsGivesBackTheChainOrder) {
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* c = point(50, 80);
    GObj* ac = construct(constraint::Segment, {a, c});
    GObj* d = point(200, 200);
    const auto chain = [this] {
        std::vector<GObj*> order;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            order.push_back(obj);
        }
        return order;
    };
    const std::vector<GObj*> before = chain();
    ASSERT_EQ(before, (std::vector<GObj*>{a, b, ab, c, ac, d}));
    ASSERT_EQ(mergePointOnto(0, d, a, true), 0);
    const std::vector<GObj*> after = chain();
    // AB and AC move behind D, their new parent, and keep their order between themselves. B and C
    // stay where they were, and A is gone.
    ASSERT_EQ(after, (std::vector<GObj*>{b, c, d, ab, ac}));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(undo->undo(0), 0);
        EXPECT_EQ(chain(), before);
        EXPECT_TRUE(chainIsSound());
        ASSERT_EQ(undo->redo(0), 0);
        EXPECT_EQ(chain(), after);
        EXPECT_TRUE(chainIsSound());
    }
}

TEST_F(SplitMergeTest, APointReleasedOntoACrossingMergesIntoTheIntersectionMadeForIt) {
    // The two diagonals cross at (50, 50). The point is released at (52, 49), close by, and must
    // end on the exact crossing.
    GObj* across = construct(constraint::Segment, {point(0, 0), point(100, 100)});
    GObj* down = construct(constraint::Segment, {point(0, 100), point(100, 0)});
    GObj* dragged = point(10, 10);
    GObj* tail = construct(constraint::Segment, {dragged, point(0, 50)});
    // Taken before the merge, because the intersection it makes is added to `all` later and must
    // stay out of the comparison with `before`.
    const std::size_t known = all.size();
    const std::string before = dump();

    ASSERT_EQ(mergePointOnto(constraint::Intersection, across, dragged, true, DPoint{52, 49},
                             down),
              0);
    EXPECT_FALSE(isInSketchChain(*dragged));
    // The merge does not hand the new intersection back, so it is read from the segment that used
    // to end in the dragged point.
    GObj* crossing = listPointer<GObj>(tail->parents, 0);
    ASSERT_NE(crossing, dragged);
    all.push_back(crossing);
    EXPECT_EQ(crossing->constraint, constraint::Intersection);
    EXPECT_NEAR(at(crossing).x, 50, 1e-9);
    // The crossing made for the merge comes first, so undo takes it out last.
    EXPECT_EQ(undo->types(0), (std::vector<std::uint32_t>{1, 33, 3}));
    EXPECT_TRUE(chainIsSound());
    const std::string after = dump();
    expectRoundTrip(before, after, known);
    EXPECT_FALSE(isInSketchChain(*crossing));
}

// A point dropped onto the crossing of a path built on it, onto such a path
// or into such a point would become its own ancestor: nothing merges.
TEST_F(SplitMergeTest, APointIsNeverDroppedOntoWhatIsBuiltOnIt) {
    GObj* dragged = point(50, 50);
    GObj* own = construct(constraint::Segment, {dragged, point(50, 150)});
    GObj* mid = construct(constraint::Midpoint, {own});
    GObj* across = construct(constraint::Segment, {point(0, 50), point(100, 50)});
    const std::string before = dump();
    // The constraint picks the kind of drop: Intersection uses both paths, PointOnPath only the
    // target, and 0 means point into point.
    struct Case {
        const char* name;
        std::int32_t constraint;
        GObj* target;
        GObj* second;
    };
    // The dragged point's own segment is tried as the target and as the second path, since either
    // place would close the loop. The midpoint is one level further away, built on that segment
    // and not on the point itself.
    for (const Case c :
         {Case{"a crossing with its own segment", constraint::Intersection, across, own},
          Case{"the same, its segment first", constraint::Intersection, own, across},
          Case{"its own segment", constraint::PointOnPath, own, nullptr},
          Case{"a point built on it", 0, mid, nullptr}, Case{"itself", 0, dragged, nullptr}}) {
        SCOPED_TRACE(c.name);
        // A refusal gives -1 and must come before anything changes: the same sketch serves the
        // next case, and no undo record may be left.
        EXPECT_EQ(mergePointOnto(c.constraint, c.target, dragged, true, DPoint{50, 50}, c.second),
                  -1);
        EXPECT_EQ(dragged->constraint, constraint::Free);
        EXPECT_EQ(listPointer<GObj>(own->parents, 0), dragged);
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(undo->records.empty());
    }
}

TEST_F(SplitMergeTest, ReversingAPathFlipsItsPointsAndIntersections) {
    GObj* a = point(0, 0);
    GObj* b = point(100, 0);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* on = construct(constraint::PointOnPath, {ab});
    setPointPathPosition(on, genusRecord(ab->genus)->pathFamily, PathPosition{0.25, 0, 0});
    // The centre is (50, 0) and the radius 30, so the circle cuts AB at x = 20 and x = 80. Seen
    // from the other end of AB, the first crossing becomes the second.
    GObj* circle = construct(constraint::CircleFromTwoPoints, {point(50, 0), point(50, 30)});
    GObj* first = construct(constraint::Intersection1, {ab, circle});
    std::vector<GObj*> flips;
    // Collecting also flips: the position on the path goes from 0.25 to 1 - 0.25 = 0.75, and
    // Intersection1 becomes Intersection2.
    collectOrientationFlips(ab, flips);
    // This must stop the test on failure, because the payload below reads exactly two entries from
    // `flips`.
    ASSERT_EQ(flips.size(), 2u);
    EXPECT_DOUBLE_EQ(pointPathPosition(on, genusRecord(ab->genus)->pathFamily).parameter, 0.75);
    EXPECT_EQ(first->constraint, constraint::Intersection2);
    std::vector<std::byte> payload(objectListSubrecordSize(2));
    // The payload names only the objects and holds no old values. Flipping is its own inverse, so
    // applying it once more takes 0.75 back to 0.25 and Intersection2 back to Intersection1.
    writeObjectListSubrecord(payload.data(), undo_type::OrientationFlips, flips.data(), 2);
    EXPECT_EQ(applyUndoPayload(1, payload.data(), payload.size()), 0);
    EXPECT_DOUBLE_EQ(pointPathPosition(on, genusRecord(ab->genus)->pathFamily).parameter, 0.25);
    EXPECT_EQ(first->constraint, constraint::Intersection1);
}

}  // namespace
}  // namespace trellion::testing
