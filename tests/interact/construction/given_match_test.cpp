// The given-match array: its matching order, extra cells spliced in before
// their given, taking back a given's partial match, the points a click
// makes and the hover highlight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../interact_fixture.h"
#include "interact/construction/given_match.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/hidden_state.h"
#include "model/paths/random_generator.h"

namespace trellion::testing {
namespace {

std::vector<int> chainOf(const GivenMatchArray& array) {
    std::vector<int> chain;
    for (int at = array.chainHead; at != kMatchChainEnd; at = array.cells[at].next) {
        chain.push_back(at);
    }
    return chain;
}

class GivenMatchTest : public InteractTest {};

TEST_F(GivenMatchTest, ChainListsEachGivenBeforeTheStepsItCompletes) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* outside = freePointInSketch(0, 100);
    GObj* fromA = constructInSketch(constraint::Segment, {a, outside});
    GObj* fromBoth = constructInSketch(constraint::Segment, {a, b});
    GObj* toolObjects[] = {a, b, fromA, fromBoth};
    Sketch tool{};
    tool.toolObjects = toolObjects;

    GivenMatchArray array;
    ASSERT_EQ(beginCopyMap(array, 4, 2, 4, 16), 0);
    array.source = &tool;
    orderMatchChain(array);
    // Cells 0 and 1 are the givens a and b. The other parent of fromA is not among the tool
    // objects, so a alone completes cell 2, which follows at once. Cell 3 needs both givens and
    // has to wait for b.
    EXPECT_EQ(chainOf(array), (std::vector<int>{0, 2, 1, 3}));
    // A matched given comes first; the steps it alone completes follow it.
    array.cells[1].object = b;
    orderMatchChain(array);
    // b is now matched and moves to the front, but completes nothing by itself because fromBoth
    // also needs a. Once a follows, cells 2 and 3 are both complete.
    EXPECT_EQ(chainOf(array), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(array.cells[4 - 1].next, kMatchChainEnd);
}

TEST_F(GivenMatchTest, ExtraCellsPrecedeTheirGivenAndTheBlockGrowsByEight) {
    GivenMatchArray array;
    ASSERT_EQ(beginCopyMap(array, 3, 1, 1, 6), 0);
    orderMatchChain(array);
    GObj* points[] = {freePointInSketch(0, 0), freePointInSketch(10, 0), freePointInSketch(20, 0)};
    int first = -1;
    ::testing::internal::CaptureStdout();
    // The given sits in cell 0, so the first two points take the spare cells 1 and 2. The third
    // finds none free, and the block grows from 3 to 11 cells before cell 3 is used. first is -1
    // going in, becomes 1 with the first point and then stays, as the captured output shows.
    for (GObj* point : points) {
        addConstructableGivenParentToMatchArray(array, point, 0, 0, &first);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "addConstructableGivenParentToMatchArray(SObj#0 with FirstCGSO -1)\n"
              " Occupying cell#1\n"
              "addConstructableGivenParentToMatchArray(SObj#0 with FirstCGSO 1)\n"
              " Occupying cell#2\n"
              "addConstructableGivenParentToMatchArray(SObj#0 with FirstCGSO 1)\n"
              "Growing by 8\n"
              " Occupying cell#3\n");
    EXPECT_EQ(chainOf(array), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(array.extraCount, 3);
    ASSERT_EQ(array.cells.size(), 11u);
    // Cells added by growing are marked free until something takes them.
    EXPECT_EQ(array.cells[4].next, kCellFree);
}

TEST_F(GivenMatchTest, UndoKeepsClickedPointsAndTakesBackTheRest) {
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(100, 0);
    GObj* line = constructInSketch(constraint::Line, {p, q});
    setGObjHidden(line, kHiddenByUser, false);

    GivenMatchArray array;
    ASSERT_EQ(beginCopyMap(array, 3, 1, 1, 6), 0);
    orderMatchChain(array);
    GivenMatchRecord record;
    record.currentGiven = 0;
    beginGivenMatch(record);
    const std::uint32_t seed = randomSeed();
    ::testing::internal::CaptureStdout();
    addConstructableGivenParentToMatchArray(array, p, 0, 0, &record.polygonStart);
    addConstructableGivenParentToMatchArray(array, q, 0, 0, &record.polygonStart);
    GObj* edge = constructInSketch(constraint::Segment, {p, q});
    const int edgeCell =
        addConstructableGivenParentToMatchArray(array, edge, 0, 0, &record.polygonStart);
    ::testing::internal::GetCapturedStdout();
    // Stands for a match that reveals a hidden object: undoing must hide the line again, not
    // destroy it.
    setGObjHidden(line, kShown, false);
    ASSERT_EQ(recordGivenMatch(record, line, array, true, true, false), 0);
    // Moves the seed away after the match is recorded, so that the check at the end passes only if
    // undoing puts the saved one back.
    setRandomSeed(seed + 99);

    // Three extra cells hang before the given: two clicked points and the segment between them.
    // Undoing frees the segment's cell and destroys the segment, but keeps the points, so the
    // chain goes from 1, 2, 3, 0 to 1, 2, 0 and extraCount from 3 to 2. The given's own cell is
    // emptied as well.
    undoGivenMatch(array, record);
    EXPECT_EQ(chainOf(array), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(array.cells[static_cast<std::size_t>(edgeCell)].next, kCellFree);
    EXPECT_EQ(array.extraCount, 2);
    bool edgeRemains = false;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        edgeRemains = edgeRemains || obj == edge;
    }
    EXPECT_FALSE(edgeRemains);
    EXPECT_EQ(line->hidden, kHiddenByUser);
    EXPECT_EQ(array.cells[0].object, nullptr);
    EXPECT_EQ(array.cells[1].object, p);
    EXPECT_EQ(randomSeed(), seed);
}

TEST_F(GivenMatchTest, ClickedPointsAreFreeOnAPathOrAtACrossing) {
    GObj* a = freePointInSketch(0, 100);
    GObj* b = freePointInSketch(200, 100);
    GObj* c = freePointInSketch(100, 0);
    GObj* d = freePointInSketch(100, 200);
    GObj* across = constructInSketch(constraint::Segment, {a, b});
    GObj* down = constructInSketch(constraint::Segment, {c, d});
    struct Case {
        std::int32_t type;
        GObj* path;
        GObj* second;
        DPoint position;
        DPoint location;
    };
    // The clicks are slightly off on purpose. (50, 104) must land on the horizontal segment at
    // (50, 100), and (101, 99) on the crossing at (100, 100), while a free point stays exactly
    // where it was clicked.
    const Case cases[] = {{constraint::Free, nullptr, nullptr, {30, 40}, {30, 40}},
                          {constraint::PointOnPath, across, nullptr, {50, 104}, {50, 100}},
                          {constraint::Intersection, across, down, {101, 99}, {100, 100}}};
    for (const Case& c0 : cases) {
        SCOPED_TRACE(c0.type);
        // Starts non-zero so that the check for 0 proves the call writes the flags even for a new
        // point.
        std::uint16_t flags = 7;
        GObj* made = makeTargetObject(c0.path, c0.second, c0.type, c0.position, &flags);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(made->constraint, c0.type);
        EXPECT_NEAR(pointData(made).location.x, c0.location.x, 1e-9);
        EXPECT_NEAR(pointData(made).location.y, c0.location.y, 1e-9);
    }
    // The same crossing again is the point already there.
    std::uint16_t flags = 0;
    GObj* again = makeTargetObject(across, down, constraint::Intersection, {100, 100}, &flags);
    // The last case of the loop made the crossing and nothing was added since, so it is still the
    // sketch's last object. The flag tells the caller that the point was found and not created.
    EXPECT_EQ(again, sketch->lastObject);
    EXPECT_EQ(flags, kCellMatchedExisting);
}

TEST_F(GivenMatchTest, HoverTargetMovesTheHighlight) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(10, 0);
    GObj* c = freePointInSketch(20, 0);
    const auto lit = [](const GObj* obj) { return (obj->highlightBits & kHighlighted) != 0; };
    setHoverTarget(a, b);
    EXPECT_TRUE(lit(a) && lit(b));
    // A new target replaces the whole earlier pair, even when it has no second object, so a and b
    // both lose their highlight.
    setHoverTarget(c, nullptr);
    EXPECT_FALSE(lit(a) || lit(b));
    EXPECT_TRUE(lit(c));
    clearHoverTarget();
    EXPECT_FALSE(lit(c));
}

}  // namespace
}  // namespace trellion::testing
