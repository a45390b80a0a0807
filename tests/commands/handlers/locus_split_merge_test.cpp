// Splits and merges that would leave a locus driven by what depends on it:
// Edit's Split/Merge item takes the locus away with its dependants, and
// undo and redo take that back and forth.
#include <vector>

#include "../undo_test_support.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "commands/undo/undo_list.h"
#include "compute/sampling/creation/locus_construction.h"
#include "model/constraints/constraint.h"
#include "model/order/merge_command.h"
#include "model/order/point_glide.h"
#include "model/update/selection.h"

namespace trellion::testing {
namespace {

class LocusSplitMergeTest : public UndoTest {
  protected:
    static void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) {
            selectGObj(obj);
        }
    }
    // Edit's Split/Merge item as the menu evaluates and runs it.
    static EvaluatedState runSplitMergeItem() {
        computeSelectionCensus();
        EvaluatedState state;
        EXPECT_TRUE(rowEvaluators()[row_kind::SplitMerge](0, 0, &state));
        EXPECT_EQ(commandHandler(state.handler)(state.argument), 0);
        finishPointGlide();
        return state;
    }
    static GObj* locusOf(GObj* path, GObj* traced, GObj* driver) {
        LocusRequest request;
        request.traced = traced;
        request.start = driver;
        request.recordUndo = false;
        GObj* locus = constructLocus(path, request);
        EXPECT_NE(locus, nullptr);
        return locus;
    }
    static GObj* midpointOf(GObj* a, GObj* b) {
        return constructInSketch(constraint::Midpoint,
                                 {constructInSketch(constraint::Segment, {a, b})});
    }
    static std::vector<bool> inSketch(std::initializer_list<GObj*> objects) {
        std::vector<bool> out;
        for (GObj* obj : objects) {
            out.push_back(isInSketchChain(*obj));
        }
        return out;
    }
};

// The traced point follows the driver through a midpoint; detaching that
// midpoint leaves the locus without a path from driver to traced point.
TEST_F(LocusSplitMergeTest, DetachingAPointOfTheChainTakesAwayTheLocusAndItsDependants) {
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints,
                                     {freePointInSketch(200, 200), freePointInSketch(250, 200)});
    GObj* driver = constructInSketch(constraint::PointOnPath, {circle});
    GObj* other = freePointInSketch(100, 100);
    GObj* middle = midpointOf(driver, other);
    GObj* traced = midpointOf(middle, freePointInSketch(0, 0));
    GObj* locus = locusOf(circle, traced, driver);
    ASSERT_NE(locus, nullptr);
    GObj* onLocus = constructInSketch(constraint::PointOnPath, {locus});
    // Driven by the point itself along another circle, a locus stays.
    GObj* ring = constructInSketch(constraint::CircleFromTwoPoints,
                                   {freePointInSketch(400, 400), freePointInSketch(420, 400)});
    GObj* own = locusOf(ring, midpointOf(middle, freePointInSketch(30, 0)), middle);
    ASSERT_NE(own, nullptr);
    const std::string before = savedPage();

    select({middle});
    const int records = undoCount();
    ASSERT_EQ(splitMergeCommand(true), 0);
    EXPECT_EQ(undoCount(), records + 1);
    EXPECT_EQ(middle->constraint, constraint::Free);
    EXPECT_EQ(inSketch({locus, onLocus, own, traced}),
              (std::vector<bool>{false, false, true, true}));
    const std::string after = savedPage();

    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(replayUndoRecord(1), 0);

        EXPECT_EQ(savedPage(), before) << round;
        EXPECT_EQ(inSketch({locus, onLocus}), (std::vector<bool>{true, true}));
        ASSERT_EQ(replayUndoRecord(0), 0);
        EXPECT_EQ(savedPage(), after) << round;
        EXPECT_EQ(inSketch({locus, onLocus}), (std::vector<bool>{false, false}));
    }
}

// A free point drives the locus along a circle; merging the circle's centre
// onto the traced point would make the circle follow its own driver.
TEST_F(LocusSplitMergeTest, MergingThePathOntoWhatTheDriverMovesRemovesTheLocus) {
    GObj* centre = freePointInSketch(200, 200);
    GObj* circle =
        constructInSketch(constraint::CircleFromTwoPoints, {centre, freePointInSketch(250, 200)});
    GObj* driver = freePointInSketch(230, 240);
    GObj* traced = midpointOf(driver, freePointInSketch(100, 100));
    GObj* locus = locusOf(circle, traced, driver);
    ASSERT_NE(locus, nullptr);
    GObj* onLocus = constructInSketch(constraint::PointOnPath, {locus});
    // A locus of the same circle driven by a point the merge leaves alone.
    GObj* steady = constructInSketch(constraint::PointOnPath, {circle});
    GObj* follower = midpointOf(steady, freePointInSketch(0, 0));
    GObj* kept = locusOf(circle, follower, steady);
    ASSERT_NE(kept, nullptr);

    select({centre, traced});
    const int records = undoCount();
    const EvaluatedState state = runSplitMergeItem();
    EXPECT_EQ(state.text, 77);
    EXPECT_EQ(state.handler, handler_slot::Merge);
    EXPECT_EQ(undoCount(), records + 1);
    EXPECT_EQ(listPointer<GObj>(circle->parents, 0), traced);
    EXPECT_EQ(inSketch({centre, locus, onLocus, kept}),
              (std::vector<bool>{false, false, false, true}));

    // Undo leaves the circle behind the traced point, where the merge
    // moved it; the construction is the one before.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(listPointer<GObj>(circle->parents, 0), centre);
    EXPECT_EQ(inSketch({centre, locus, onLocus}), (std::vector<bool>{true, true, true}));
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(listPointer<GObj>(circle->parents, 0), traced);
    EXPECT_EQ(inSketch({centre, locus, onLocus, kept}),
              (std::vector<bool>{false, false, false, true}));
}

// The item carries out what it offers: a midpoint is split from its segment
// by detaching it, two points are merged.
TEST_F(LocusSplitMergeTest, TheItemRunsTheCommandOfItsRow) {
    GObj* a = freePointInSketch(0, 0);
    GObj* segment = constructInSketch(constraint::Segment, {a, freePointInSketch(100, 0)});
    GObj* mid = constructInSketch(constraint::Midpoint, {segment});
    GObj* lone = freePointInSketch(300, 300);

    select({mid});
    EvaluatedState state = runSplitMergeItem();
    EXPECT_EQ(state.text, 73);
    EXPECT_EQ(state.handler, handler_slot::Split);
    EXPECT_EQ(mid->constraint, constraint::Free);

    select({lone, a});
    state = runSplitMergeItem();
    EXPECT_EQ(state.text, 77);
    EXPECT_FALSE(isInSketchChain(*lone) && isInSketchChain(*a));
}

}  // namespace
}  // namespace trellion::testing
