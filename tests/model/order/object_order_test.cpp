/*
 * Checks that the sketch's object chain keeps parents in front of what is built on them, whether
 * one object takes new parents or a whole run of edits is undone and redone. Each test builds
 * objects through the fixture and reads the result from the `next` links, from chainIsSound() or
 * from dump(). The chain positions stored in the objects are shared state: renumberGObjs() brings
 * them up to date, and chainIsSound() fails if one differs from a fresh count.
 */
#include "model/order/object_order.h"

#include <gtest/gtest.h>

#include <random>

#include "model/creation/object_chain.h"
#include "model/order/merge_points.h"
#include "model/order/point_split.h"
#include "model/order/sketch_membership.h"
#include "model/update/selection.h"
#include "order_test_support.h"

namespace trellion::testing {
namespace {

using ObjectOrderTest = OrderTest;

// The chain starts as A, B, AB, MID, C, D, CD. Once AB hangs on C and D it must stand behind D,
// the later of the two, with MID still behind it. It goes directly behind D rather than to the end
// of the chain, so CD ends up last.
TEST_F(ObjectOrderTest, NewParentsMoveTheObjectAndItsDescendantsBehindThem) {
    GObj* a = point(0, 0);
    GObj* b = point(10, 0);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* mid = construct(constraint::Midpoint, {ab});
    GObj* c = point(20, 0);
    GObj* d = point(30, 0);
    GObj* cd = construct(constraint::Segment, {c, d});
    // The segment AB takes C and D: it and its midpoint must follow them.
    unlinkFromParents(ab);
    // The old list is freed only after unlinkFromParents(), while AB still named A and B as its
    // parents.
    freeList(&ab->parents);
    ListRef parents = 0;
    listAppendPointer(&parents, c);
    listAppendPointer(&parents, d);
    attachParents(ab, parents);
    reorderAfterParents(ab);
    EXPECT_TRUE(chainIsSound());
    EXPECT_EQ(d->next, ab);
    EXPECT_EQ(ab->next, mid);
    EXPECT_EQ(mid->next, cd);
}

// Propagation between renumbering and reordering: its marks must not read as
// chain positions, or the segment is moved in front of its second end.
TEST_F(ObjectOrderTest, PropagationBetweenRenumberingAndReorderingKeepsTheOrder) {
    GObj* a = point(0, 0);
    GObj* b = point(10, 0);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* c = point(20, 0);
    renumberGObjs();
    recomputeDependents(a);
    EXPECT_FALSE(isAncestor(c, a));
    reorderDescendants(a);
    // False means nothing moved: AB already stands behind B, its latest parent.
    EXPECT_FALSE(moveBehindLatestParent(ab));
    EXPECT_TRUE(chainIsSound());
    EXPECT_EQ(b->next, ab);
    EXPECT_EQ(ab->next, c);
}

TEST_F(ObjectOrderTest, AncestryAndSelectionOrder) {
    GObj* a = point(0, 0);
    GObj* b = point(10, 0);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* mid = construct(constraint::Midpoint, {ab});
    // The first argument is the possible descendant, the second the possible ancestor.
    EXPECT_TRUE(isAncestor(mid, a));
    EXPECT_FALSE(isAncestor(ab, mid));
    EXPECT_FALSE(isAncestor(a, b));

    selectGObj(a);
    selectGObj(ab);
    selectGObj(b);
    selectGObj(mid);  // chain: mid, b, ab, a
    // A is the one point standing behind a path, so it goes to the very front; MID and B keep
    // their order, and AB is left last.
    pointsFirstInSelection();
    std::vector<GObj*> order;
    for (GObj* at = sketch->firstSelected; at; at = at->nextSelected) {
        order.push_back(at);
    }
    EXPECT_EQ(order, (std::vector<GObj*>{a, mid, b, ab}));
}

// Random sketches (fixed seed) under random merges, splits and detaches,
// then undone and redone: the order holds after every step, and undoing
// everything gives back the start.
TEST_F(ObjectOrderTest, RandomEditsKeepTheConstructionOrder) {
    std::mt19937 random(20261212);
    // `from` must not be empty, because size() - 1 would wrap around to a huge upper bound.
    auto pick = [&random](const std::vector<GObj*>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    std::vector<GObj*> points;
    for (int i = 0; i < 12; ++i) {
        points.push_back(point(std::uniform_int_distribution<int>(0, 400)(random),
                               std::uniform_int_distribution<int>(0, 400)(random)));
    }
    for (int i = 0; i < 30; ++i) {
        GObj* p = pick(points);
        GObj* q = pick(points);
        if (p == q) {
            continue;
        }
        const int what = std::uniform_int_distribution<int>(0, 3)(random);
        const ConstraintId c = what == 0   ? constraint::Segment
                               : what == 1 ? constraint::Line
                               : what == 2 ? constraint::CircleFromTwoPoints
                                           : constraint::Segment;
        // A draw of 3 makes a segment and its midpoint. The midpoint joins `points`, so later
        // paths can be built on it and the sketch grows several levels deep.
        if (GObj* made = construct(c, {p, q}); made && what == 3) {
            if (GObj* mid = construct(constraint::Midpoint, {made})) {
                points.push_back(mid);
            }
        }
    }
    renumberGObjs();
    ASSERT_TRUE(chainIsSound());
    const std::string start = dump();
    // states[i] is the dump before undo record i and known[i] the number of objects at that time.
    // The pairing needs a step to add one record at most.
    std::vector<std::string> states{start};
    std::vector<std::size_t> known{all.size()};
    for (int step = 0; step < 25; ++step) {
        std::vector<GObj*> inSketch;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            if (obj->kind == kind::Point) {
                inSketch.push_back(obj);
            }
        }
        GObj* p = pick(inSketch);
        GObj* q = pick(inSketch);
        const std::size_t records = undo->records.size();
        const int op = std::uniform_int_distribution<int>(0, 2)(random);
        if (op == 0 && p->constraint == constraint::Free && p != q && !isAncestor(q, p)) {
            renumberGObjs();
            ASSERT_EQ(mergePoints(p, q), 0);
        } else if (op == 1 && p->constraint == constraint::Free &&
                   groupChildrenForSplit(p).count > 1) {
            // A point with a single group would give 114 and an alert instead of a split, hence
            // the count in the condition.
            ASSERT_EQ(splitPoint(p), 0);
        } else if (op == 2 && p->constraint == constraint::Midpoint) {
            ASSERT_EQ(detachFromDefinition(p), 0);
        }
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            if (index(obj) < 0) {
                all.push_back(obj);  // points a split made
            }
        }
        ASSERT_TRUE(chainIsSound()) << "after step " << step;
        if (undo->records.size() > records) {
            states.push_back(dump());
            known.push_back(all.size());
        }
    }
    // Steps whose conditions fail change nothing, so this makes sure enough edits really took
    // place.
    ASSERT_GT(undo->records.size(), 5u);
    for (std::size_t i = undo->records.size(); i-- > 0;) {
        ASSERT_EQ(undo->undo(i), 0);
        ASSERT_TRUE(chainIsSound()) << "after undo " << i;
        // Objects made by later splits stay in `all`, so the dump stops at the number known at
        // that time.
        ASSERT_EQ(dump(known[i]), states[i]) << "after undo " << i;
    }
    for (std::size_t i = 0; i < undo->records.size(); ++i) {
        ASSERT_EQ(undo->redo(i), 0);
        ASSERT_TRUE(chainIsSound()) << "after redo " << i;
        ASSERT_EQ(dump(known[i + 1]), states[i + 1]) << "after redo " << i;
    }
}

}  // namespace
}  // namespace trellion::testing
