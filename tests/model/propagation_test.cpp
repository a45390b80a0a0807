/*
 * Checks how a change to one object spreads to everything constructed from it. The recompute calls
 * gather the dependents, run each one's compute function after those of its parents, and mark
 * objects undefined when a parent is. The compute functions append to a shared trace, so a test
 * clears computeTrace, triggers a recompute and compares the order in which objects appear.
 */
#include "model/update/propagation.h"

#include <gtest/gtest.h>

#include <vector>

#include "construction_support.h"
#include "core/memory/memory_reserve.h"
#include "model/creation/create_gobj.h"

namespace trellion::testing {
namespace {

// Read by computeIntersection, which receives only an object and its parents, so a test switches
// the geometry through this global. SetUp resets it for each test.
bool gParallel = false;

// An intersection of two lines that have none while they are parallel.
void computeIntersection(GObj* obj, GObj* const* parents) {
    // Recording comes first so that the call shows in the trace even when the result is undefined;
    // the 0 stored afterwards is the final word.
    recordingCompute(obj, parents);
    if (gParallel) {
        obj->defined = 0;
    }
}

// Builds a small graph for every test: a and b give segment ab, ab gives its midpoint mid, and c
// with mid gives circle. Moving a or b therefore reaches three further objects, moving c only the
// circle.
class PropagationTest : public ConstructionTest {
  protected:
    void SetUp() override {
        ConstructionTest::SetUp();
        gParallel = false;
        setConstraintCompute(constraint::Intersection, computeIntersection);
        a = freePoint();
        b = freePoint();
        c = freePoint(100, 100);
        ab = construct(constraint::Segment, {a, b});
        mid = construct(constraint::Midpoint, {ab});
        circle = construct(constraint::CircleFromTwoPoints, {c, mid});
        // Building the graph computes objects too, and those entries must not show up in the
        // tests' traces.
        computeTrace().clear();
    }
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* c = nullptr;
    GObj* ab = nullptr;
    GObj* mid = nullptr;
    GObj* circle = nullptr;
};

// The moved object comes first, then its dependents with parents ahead of children. The other
// parent, b, is not a dependent and keeps the single compute from its creation.
TEST_F(PropagationTest, DraggedPointRecomputesItsDependentsOnceInOrder) {
    recomputeDependents(a);
    EXPECT_EQ(computeTrace(), (std::vector<GObj*>{a, ab, mid, circle}));
    EXPECT_EQ(b->computeCount, 1);

    GObj** array = dependentsArray(b);
    ASSERT_NE(array, nullptr);
    std::vector<GObj*> listed;
    // The array ends with a null pointer and carries no count. The caller owns it and returns it
    // with freeWithReserve.
    for (GObj** at = array; *at; ++at) {
        listed.push_back(*at);
    }
    freeWithReserve(array);
    EXPECT_EQ(listed, (std::vector<GObj*>{b, ab, mid, circle}));
}

TEST_F(PropagationTest, ChainOfStartsCollectsEachDependentOnce) {
    GObj* d = freePoint();
    GObj* cd = construct(constraint::Segment, {c, d});
    c->chainLink = a;
    // The chain of starts must end in null, since the collector follows chainLink until it finds
    // one.
    a->chainLink = nullptr;
    GObj* start = c;
    // The call relinks the objects and moves start to the new head. The circle depends on both
    // starts but appears once, and a now precedes c because it was created earlier. The chain
    // holds six objects although 7 is returned.
    EXPECT_EQ(collectDependents(&start, false), 7);  // one more than the chain for a chain start
    std::vector<GObj*> chain;
    for (GObj* at = start; at; at = at->chainLink) {
        chain.push_back(at);
    }
    EXPECT_EQ(chain, (std::vector<GObj*>{a, c, ab, mid, circle, cd}));

    reverseChain(&start);
    EXPECT_EQ(start, cd);
    EXPECT_EQ(start->chainLink, circle);
}

TEST_F(PropagationTest, UndefinedSpreadsAndComesBackInOnePass) {
    GObj* d = freePoint();
    GObj* line1 = construct(constraint::Line, {a, b});
    GObj* line2 = construct(constraint::Line, {c, d});
    GObj* x = construct(constraint::Intersection, {line1, line2});
    GObj* fromX = construct(constraint::Segment, {x, c});
    GObj* text = construct(constraint::CompositeText, {fromX});
    gParallel = true;
    recomputeDependents(d);
    // Only x is undefined by its own compute; fromX follows because x is one of its parents.
    EXPECT_EQ(x->defined, 0);
    EXPECT_EQ(fromX->defined, 0);
    EXPECT_EQ(text->defined, 1);  // decides for itself
    gParallel = false;
    computeTrace().clear();
    recomputeDependents(d);
    EXPECT_EQ(x->defined, 1);
    EXPECT_EQ(fromX->defined, 1);
    EXPECT_EQ(computeTrace(), (std::vector<GObj*>{d, line2, x, fromX, text}));
}

// Setting givenIndex to 0 turns mid into a tool's given. Propagation skips its compute but still
// passes through it, so the circle is recomputed. A direct request for mid is ignored as well.
TEST_F(PropagationTest, ToolGivensAreNeverComputed) {
    gobjSide(mid).givenIndex = 0;
    recomputeDependents(a);
    EXPECT_EQ(computeTrace(), (std::vector<GObj*>{a, ab, circle}));
    EXPECT_EQ(mid->computeCount, 1);
    recomputeGObj(mid, nullptr, true);
    EXPECT_EQ(mid->computeCount, 1);
}

TEST_F(PropagationTest, ObjectWithoutParentsIsComputedAndDefined) {
    GObjHead templ;
    templ.constraint = constraint::Free;
    templ.kind = kind::Point;
    int reuse = 0;
    GObj* lone = newGObjFromTemplate(&reuse, nullptr, nullptr, templ, nullptr, 0, 0);
    // The constraint is swapped after creation, so the object has a rule about defined parents but
    // no parents. With none undefined, the rule holds.
    lone->constraint = constraint::MeasurementDistanceAlt;  // defined only with defined parents
    recomputeGObj(lone, nullptr, true);
    EXPECT_EQ(lone->defined, 1);
    EXPECT_EQ(computeTrace(), std::vector<GObj*>{lone});
}

// Computes read their parents' data as their construction's roles say: the
// creation routines refuse such parents, and an object that has them all the
// same (linked by hand here) is undefined and never computed.
TEST_F(PropagationTest, ParentsThatDoNotFitTheRolesAreNeverRead) {
    EXPECT_EQ(construct(constraint::Perpendicular, {ab}), nullptr);  // no point
    EXPECT_EQ(construct(constraint::Midpoint, {a}), nullptr);        // not a straight
    // These are built with make because construct has just refused the same parents.
    GObj* perpendicular = make(kind::Straight, constraint::Perpendicular, genus::Line, {ab});
    GObj* onPoints = make(kind::Point, constraint::Midpoint, genus::Midpoint, {a});
    computeTrace().clear();
    for (GObj* obj : {perpendicular, onPoints}) {
        recomputeGObj(obj, nullptr, true);
        EXPECT_EQ(obj->defined, 0);
    }
    EXPECT_TRUE(computeTrace().empty());
}

TEST_F(PropagationTest, RecomputingInvalidatesOldAndNewBoxes) {
    sketch->invalidRect = kEmptyRect16;
    recomputeSketch(true);
    EXPECT_EQ(sketch->invalidRect, (Rect16{0, 0, 104, 104}));
    EXPECT_EQ(computeTrace().size(), 6u);

    sketch->invalidRect = kEmptyRect16;
    // The null entry ends the list. Only c, whose flags add bit 0, is recomputed, and its
    // dependent circle is left alone. The invalid rectangle must still reach from 0 to 104.
    const RecomputePair pairs[] = {{a, 0x4}, {c, 0x5}, {nullptr, 0}};
    computeTrace().clear();
    recomputeListAndInvalidate(pairs);
    EXPECT_EQ(computeTrace(), std::vector<GObj*>{c});
    EXPECT_EQ(sketch->invalidRect, (Rect16{0, 0, 104, 104}));
}

}  // namespace
}  // namespace trellion::testing
