/*
 * Builds small sketches of points, segments and midpoints, plans a drag on them and checks the two
 * lists that come out. One list orders the affected objects so that parents precede what depends
 * on them; the other holds the moves, each with flags and the index of the move it is based on.
 * The fixture keeps the latest plan in a member, so a test calls plan first and then reads the
 * lists. The last test skips the planner and collects affected objects from a chain of moved ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/constraints/constraint.h"
#include "model/drag/drag_plan.h"
#include "model_test_support.h"

namespace trellion {
namespace {

using testing::SketchTest;

class DragPlanTest : public SketchTest {
  protected:
    GObj* freePoint() { return make(kind::Point, constraint::Free, genus::Point); }
    GObj* segment(GObj* a, GObj* b) {
        return make(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    }
    // Returns the planner's verdict and leaves the lists in result. The loop covers the whole
    // sketch, not just the dragged objects, and runs after a failed plan too: no object may keep a
    // link to planning data once planDrag returns.
    bool plan(std::initializer_list<GObj*> dragged, int mode = kDragTranslate) {
        const std::vector<GObj*> objects(dragged);
        const bool ok = planDrag(mode, objects.data(), static_cast<int>(objects.size()), result);
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            EXPECT_EQ(dragPlanOf(*obj), nullptr);
        }
        return ok;
    }
    std::vector<GObj*> orderedObjects() const {
        std::vector<GObj*> out;
        for (const DragOrderedEntry& e : result.ordered)
            out.push_back(e.object);
        return out;
    }
    std::vector<GObj*> movedObjects() const {
        std::vector<GObj*> out;
        for (const DragMoveEntry& e : result.moves)
            out.push_back(e.object);
        return out;
    }
    DragPlan result;
};

// Tests mask with this value and compare with the whole of it, so all five bits must be set while
// further bits are allowed.
constexpr std::int16_t kFreePointFlags =
    kPlanMoves | kPlanRepositioned | kPlanRoot | kPlanRecomputed | kPlanNoOwnRecompute;

TEST_F(DragPlanTest, FreePointIsARepositionedRootAndDependantsFollowInOrder) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = segment(a, b);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {ab});
    ASSERT_TRUE(plan({a}));
    // The other end, b, is absent: the segment is recomputed from it, but b itself neither moves
    // nor changes.
    EXPECT_EQ(orderedObjects(), (std::vector<GObj*>{a, ab, mid}));
    ASSERT_EQ(result.moves.size(), 1u);
    EXPECT_EQ(result.moves[0].object, a);
    EXPECT_EQ(result.moves[0].base, -1);
    EXPECT_EQ(result.moves[0].flags & kFreePointFlags, kFreePointFlags);
}

TEST_F(DragPlanTest, MidpointDragsBothEndsAndIsRecomputedAfterThem) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = segment(a, b);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {ab});
    ASSERT_TRUE(plan({mid}));
    // The two ends may come in either order, so just the places of the segment and the midpoint
    // are fixed here, and the moves are searched rather than indexed.
    const std::vector<GObj*> ordered = orderedObjects();
    ASSERT_EQ(ordered.size(), 4u);
    EXPECT_EQ(ordered[2], ab);
    EXPECT_EQ(ordered[3], mid);
    const std::vector<GObj*> moved = movedObjects();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NE(std::find(moved.begin(), moved.end(), a), moved.end());
    EXPECT_NE(std::find(moved.begin(), moved.end(), b), moved.end());
    for (const DragMoveEntry& e : result.moves) {
        EXPECT_EQ(e.flags & kFreePointFlags, kFreePointFlags);
    }
    EXPECT_EQ(result.ordered[3].flags & kPlanRecomputed, kPlanRecomputed);
}

TEST_F(DragPlanTest, ImageUnderAFixedTranslationMovesItsSourceInAGroup) {
    GObj* source = freePoint();
    GObj* image = make(kind::Point, constraint::TranslateFixXFixY, genus::Point, {source});
    ASSERT_TRUE(plan({image}));
    ASSERT_EQ(movedObjects(), (std::vector<GObj*>{image, source}));
    EXPECT_EQ(result.moves[0].base, -1);
    EXPECT_EQ(result.moves[0].dependants, 1);
    // The base is an index into moves: the source hangs on entry 0, the image, which in turn
    // counts one dependant.
    EXPECT_EQ(result.moves[1].base, 0);
    EXPECT_EQ(result.moves[1].differentGroup, 1);
    EXPECT_EQ(result.moves[1].flags & (kPlanMoves | kPlanRepositioned),
              kPlanMoves | kPlanRepositioned);
}

TEST_F(DragPlanTest, ValueObjectsAreUndraggableRootsAndButtonsAskNoParents) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    // Both rounds plan into the same result, so the single entry expected in the second round also
    // shows that planDrag replaces the earlier plan.
    for (ConstraintId c : {constraint::MeasurementDistance, constraint::ActionButton}) {
        GObj* value = make(kind::Measure, c, genus::DistanceMeasure, {a, b});
        ASSERT_TRUE(plan({value})) << c;
        EXPECT_EQ(orderedObjects(), (std::vector<GObj*>{value})) << c;
        ASSERT_EQ(result.moves.size(), 1u);
        // Compared exactly, unlike the masked checks above: kPlanMoves must be absent.
        EXPECT_EQ(result.moves[0].flags, kPlanRepositioned | kPlanRoot | kPlanValueObject);
        EXPECT_EQ(result.moves[0].base, -1);
    }
}

TEST_F(DragPlanTest, CycleAmongDependantsFailsThePlanInsteadOfSpinning) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = segment(a, b);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {ab});
    // Damaged links: the segment also hangs from its own midpoint.
    listAppendPointer(&ab->parents, mid);
    // Links are kept on both sides, so the loop needs the child entry as well. Segment and
    // midpoint now each wait for the other, and no order can put parents first.
    listAppendPointer(&mid->children, ab);
    EXPECT_FALSE(plan({a}));
    EXPECT_TRUE(result.ordered.empty());
    EXPECT_TRUE(result.moves.empty());
    // Takes the loop out again, so that teardown meets an ordinary sketch.
    listRemovePointer(ab->parents, mid, 1);
    listRemovePointer(mid->children, ab, 1);
}

TEST_F(DragPlanTest, RestoredMovesAffectTheObjectsAndTheirDependantsInOrder) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    freePoint();  // unrelated
    GObj* ab = segment(a, b);
    GObj* mid = make(kind::Point, constraint::Midpoint, genus::Midpoint, {ab});
    make(kind::Button, constraint::ActionButton, genus::No, {mid});  // never a dependant
    // The moved objects are handed over as a chain through chainLink, starting at a and ended by
    // the null in b.
    b->chainLink = nullptr;
    a->chainLink = b;
    const std::vector<DragOrderedEntry> affected = collectDragAffected(a);
    std::vector<std::pair<GObj*, int>> got;
    for (const DragOrderedEntry& e : affected)
        got.emplace_back(e.object, e.flags);
    // Moved objects come first, in chain order, with flags 0xC; their dependants follow with flag
    // 1, the segment before its midpoint. The segment appears once although both of its ends
    // moved.
    EXPECT_EQ(got, (std::vector<std::pair<GObj*, int>>{{a, 0xC}, {b, 0xC}, {ab, 1}, {mid, 1}}));
}

}  // namespace
}  // namespace trellion
