// Merging the two end points of a segment that carries a point: the segment
// goes, the point on it becomes the merged point, and the step ends however
// the glide to the merge ends; the object chain stays whole and in order,
// and undo and redo give the saved page back exactly.
#include <set>
#include <string>

#include "../undo_test_support.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "commands/undo/undo_list.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/order/merge_command.h"
#include "model/order/point_glide.h"
#include "model/update/selection.h"
#include "support/manual_clock.h"

namespace trellion::testing {
namespace {

// Merges the two end points of a segment once for each way the glide that follows can end: by its
// timer, by the next command, or by a direct call. The test takes the merge through the
// Split/Merge row's evaluator and handler, ends the glide as its parameter says, and only then
// looks at the result. The same outcome is expected in all three cases: one undo record, a whole
// object chain, and saved pages that undo and redo reproduce.
enum class GlideEnd { Timer, NextCommand, Directly };

class MergeParentsTest : public UndoTest,
                         public ::testing::WithParamInterface<GlideEnd> {
  protected:
    // The chain read forwards with a bound: it ends, its back links agree,
    // and every object's parents stand before it.
    ::testing::AssertionResult chainIsWhole() const {
        // Serves two checks: a chain that loops is stopped at the first object met again, and a
        // parent not yet in the set stands too late in the chain.
        std::set<const GObj*> seen;
        const GObj* previous = nullptr;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            if (!seen.insert(obj).second) {
                return ::testing::AssertionFailure() << "the chain meets an object twice";
            }
            // The first object is compared with null, so it must have no back link.
            if (obj->previous != previous) {
                return ::testing::AssertionFailure() << "a back link disagrees";
            }
            for (GObj* parent : listPointers<GObj>(obj->parents)) {
                if (!seen.count(parent)) {
                    return ::testing::AssertionFailure() << "an object stands before its parent";
                }
            }
            previous = obj;
        }
        if (sketch->lastObject != previous) {
            return ::testing::AssertionFailure() << "the last object is not the chain's end";
        }
        return ::testing::AssertionSuccess();
    }
    ManualClock clock;
};

TEST_P(MergeParentsTest, MergingASegmentsEndsWithAPointOnItEnds) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(120, 40);
    GObj* ab = constructInSketch(constraint::Segment, {a, b});
    GObj* on = constructInSketch(constraint::PointOnPath, {ab});
    // This segment hangs from the point on ab and not from an end, so it shows whether the
    // dependants of that point pass to the merged point.
    GObj* tail = constructInSketch(constraint::Segment, {on, freePointInSketch(50, 200)});
    const std::string before = savedPage();
    const int records = undoCount();

    deselectAll();
    selectGObj(a);
    selectGObj(b);
    // The row's evaluator relies on the census, so it is computed after the selection is made and
    // before the row is asked.
    computeSelectionCensus();
    EvaluatedState state;
    ASSERT_TRUE(rowEvaluators()[row_kind::SplitMerge](0, 0, &state));
    EXPECT_EQ(state.text, 77);
    ASSERT_EQ(state.handler, handler_slot::Merge);
    ASSERT_EQ(commandHandler(state.handler)(state.argument), 0);
    ASSERT_TRUE(pointGlideActive());
    switch (GetParam()) {
        case GlideEnd::Timer:
            runTasksToEnd(clock);
            break;
        case GlideEnd::NextCommand:
            endModesBeforeCommand(0);
            break;
        case GlideEnd::Directly:
            ASSERT_EQ(finishPointGlide(), 0);
            break;
    }
    ASSERT_FALSE(pointGlideActive());
    EXPECT_EQ(undoCount(), records + 1);

    // Either end may be the one that survives; the next check only demands that exactly one does.
    GObj* kept = isInSketchChain(*a) ? a : b;
    EXPECT_NE(isInSketchChain(*a), isInSketchChain(*b));
    EXPECT_FALSE(isInSketchChain(*ab));
    EXPECT_FALSE(isInSketchChain(*on));
    EXPECT_EQ(listPointer<GObj>(tail->parents, 0), kept);
    EXPECT_TRUE(chainIsWhole());
    const std::string after = savedPage();

    // The second round shows that undo and redo leave the record fit to be replayed again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(replayUndoRecord(1), 0);
        EXPECT_EQ(savedPage(), before) << round;
        EXPECT_TRUE(chainIsWhole()) << round;
        EXPECT_EQ(listPointer<GObj>(tail->parents, 0), on);
        ASSERT_EQ(replayUndoRecord(0), 0);
        EXPECT_EQ(savedPage(), after) << round;
        EXPECT_TRUE(chainIsWhole()) << round;
    }
}

// The result becomes part of the test's name, so each must be unique and hold only letters, digits
// or underscores.
std::string glideEndName(const ::testing::TestParamInfo<GlideEnd>& end) {
    switch (end.param) {
        case GlideEnd::Timer:
            return "ByTimer";
        case GlideEnd::NextCommand:
            return "ByNextCommand";
        default:
            return "Directly";
    }
}

INSTANTIATE_TEST_SUITE_P(GlideEnds, MergeParentsTest,
                         ::testing::Values(GlideEnd::Timer, GlideEnd::NextCommand,
                                           GlideEnd::Directly),
                         glideEndName);

}  // namespace
}  // namespace trellion::testing
