// Path markers placed, changed and restyled through the undo list and
// handler 76, with the arrow-head rows that read them back.
#include <vector>

#include "../undo_test_support.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "document/open_document/page_switching.h"
#include "model/constraints/constraint.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion::testing {
namespace {

// Builds a front sketch holding one horizontal segment from (100, 100) to (300, 100), then places
// markers on it and changes them through the undo list and the arrow-head handler. With that
// segment a marker's position is (x - 100) / 200, which gives the numbers the tests expect.
// Placing or changing a marker leaves a record that replayUndoRecord(1) takes back and
// replayUndoRecord(0) does again, and undoText() reads the name of the step on top. SetUp makes
// the sketch current and front before it constructs the segment, and TearDown drops the front
// sketch before the base class cleans up.
class PathMarkerCommandsTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        setCurrentSketch(sketch);
        activateFrontSketch();
        segment = constructInSketch(constraint::Segment,
                                    {freePointInSketch(100, 100), freePointInSketch(300, 100)});
    }
    void TearDown() override {
        dropFrontSketch();
        UndoTest::TearDown();
    }
    // Runs the undo row's evaluated text through the menu formatter, so the tests compare the
    // finished wording, mnemonic included.
    std::u16string undoText() const {
        return formatUndoMenuText(sketch, evalUndoRedoRow(0, false).text, 0);
    }
    // Returns a reference into the marker's own data. A test that writes through it bypasses the
    // commands, so no undo record is made and recomputeDependents() must follow where the geometry
    // matters.
    static PathMarkerProperties& properties(GObj* marker) {
        return pathMarkerData(marker).properties;
    }
    static std::vector<GObj*> selected(const Sketch* s) {
        std::vector<GObj*> out;
        for (GObj* obj = s->firstSelected; obj != nullptr; obj = obj->nextSelected) {
            out.push_back(obj);
        }
        return out;
    }
    // The arrow-head row p as a refresh evaluates it: enabled and checked.
    static std::pair<bool, bool> arrowRow(int p) {
        // The census is taken anew on each call because the tests change the selection and the
        // markers between calls.
        computeSelectionCensus();
        const int row = 140 + p;
        int entry = getCommandEntry(row);
        // A negative entry means the row has none yet. The first call for a row makes one and
        // later calls find it again.
        if (entry < 0) {
            entry = newCommandEntry(
                {.kind = 0, .menu = 1, .position = static_cast<std::uint16_t>(row)}, row);
        }
        EvaluatedState state;
        const bool enabled = evaluateRow(entry, row, &state);
        return {enabled, state.state == menu_state::Checked};
    }

    GObj* segment = nullptr;
};

TEST_F(PathMarkerCommandsTest, AMarkerLiesOnItsSegmentAndAnywhereOnACircle) {
    // The point lies 4 below the segment, so it is dropped onto the line at (150, 100), and (150 -
    // 100) / 200 gives 0.25.
    GObj* marker = placePathMarker(segment, Point16{150, 104}, 0);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->defined);
    EXPECT_DOUBLE_EQ(properties(marker).position, 0.25);
    EXPECT_EQ(pathMarkerData(marker).screenPoint, (Point16{150, 100}));
    EXPECT_EQ(selected(sketch), std::vector<GObj*>{marker});

    // Position 1.5 would lie beyond the segment's end, so the recompute leaves the marker
    // undefined instead of moving it back.
    properties(marker).position = 1.5;
    recomputeDependents(marker);
    EXPECT_FALSE(marker->defined);

    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints,
                                     {freePointInSketch(200, 200), freePointInSketch(250, 200)});
    // kKeepSelection adds the new marker to the selection, so the first one stays selected and the
    // count is 2. The 0 passed earlier replaced the selection.
    GObj* onCircle = placePathMarker(circle, Point16{200, 260}, kKeepSelection);
    ASSERT_NE(onCircle, nullptr);
    EXPECT_EQ(selected(sketch).size(), 2u);
    // A circle has no end to run past, so negative and large positions leave the marker defined.
    for (double position : {-40.0, 7.0, 1000.0}) {
        properties(onCircle).position = position;
        recomputeDependents(onCircle);
        EXPECT_TRUE(onCircle->defined) << position;
    }
}

TEST_F(PathMarkerCommandsTest, UndoTakesAPlacedMarkerAwayAndRedoBringsTheSameOneBack) {
    GObj* marker = placePathMarker(segment, Point16{200, 100}, 0);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(undoText(), u"&Undo Create Marker");
    // Undo unlinks the marker from the sketch but does not free it, which is why the same pointer
    // can still be examined here and be linked in again by the redo.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_FALSE(isInSketchChain(*marker));
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_TRUE(isInSketchChain(*marker));
    EXPECT_TRUE(marker->defined);
    EXPECT_EQ(selected(sketch), std::vector<GObj*>{marker});

    ASSERT_EQ(cyclePathMarkerTicks(marker, 0), 0);
    EXPECT_EQ(undoText(), u"&Undo Change Marker");
    EXPECT_EQ(properties(marker).ticks, 2);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(properties(marker).ticks, 1);
    // Undone, then dropped from the redo side: only the change record goes.
    discardRedoRecords(sketch);
    EXPECT_TRUE(isInSketchChain(*marker));
}

TEST_F(PathMarkerCommandsTest, TicksCycleFromFourToOneAndBecomeTheDefault) {
    GObj* marker = placePathMarker(segment, Point16{200, 100}, 0);
    // A new marker has one tick here, so four steps give 2, 3, 4 and then 1 again.
    for (int expected : {2, 3, 4, 1}) {
        ASSERT_EQ(cyclePathMarkerTicks(marker, 0), 0);
        EXPECT_EQ(properties(marker).ticks, expected);
    }
    // The default is still 1 from the last step above. With 1 as the second argument the marker
    // goes from 3 to 4 and the default stays as it was.
    properties(marker).ticks = 3;
    ASSERT_EQ(cyclePathMarkerTicks(marker, 1), 0);
    EXPECT_EQ(properties(marker).ticks, 4);
    EXPECT_EQ(pathMarkerDefaults().ticks, 1);
}

// A record dropped while its marker stands in the sketch leaves the marker.
TEST_F(PathMarkerCommandsTest, FreeingACreationRecordKeepsAMarkerThatStandsInTheSketch) {
    GObj* marker = placePathMarker(segment, Point16{200, 100}, 0);
    // This record is made by hand, apart from the one placing the marker left in the history, so
    // the test can drive it directly: 2 takes the creation back, 3 does it again and 0 frees the
    // record.
    void* record = newPathMarkerRecord(marker, kPathMarkerCreated);
    ASSERT_EQ(pathMarkerUndo(record, 2, nullptr), 0);
    EXPECT_FALSE(isInSketchChain(*marker));
    ASSERT_EQ(pathMarkerUndo(record, 3, nullptr), 0);
    ASSERT_EQ(pathMarkerUndo(record, 0, nullptr), 0);
    EXPECT_TRUE(isInSketchChain(*marker));
    // The history still has the record from the placement. Freeing it must leave the marker alone
    // too, since the marker stands in the sketch.
    freeUndoHistory(sketch);
    EXPECT_TRUE(isInSketchChain(*marker));
    EXPECT_TRUE(marker->defined);
}

TEST_F(PathMarkerCommandsTest, HandlerSeventySixSetsHeadsAndEndsAndTheRowsReadThemBack) {
    GObj* first = placePathMarker(segment, Point16{150, 100}, 0);
    // Both markers must be selected, because the handler changes the whole selection.
    GObj* second = placePathMarker(segment, Point16{250, 100}, kKeepSelection);
    // Neither marker has a head yet, so row 0 is checked, and the row for an end is disabled as
    // there is no head to put there.
    EXPECT_EQ(arrowRow(0), std::make_pair(true, true));
    EXPECT_EQ(arrowRow(4), std::make_pair(false, false));

    CommandHandler handler = commandHandler(handler_slot::ArrowHead);
    ASSERT_NE(handler, nullptr);
    // Without 0x100 the chosen style also becomes the default for new markers.
    ASSERT_EQ(handler(3), 0);
    EXPECT_EQ(properties(first).style, kSolidArrow);
    EXPECT_EQ(properties(second).style, kSolidArrow);
    EXPECT_EQ(pathMarkerDefaults().style, kSolidArrow);
    EXPECT_EQ(undoText(), u"&Undo Change Marker");
    EXPECT_EQ(arrowRow(3), std::make_pair(true, true));
    EXPECT_EQ(arrowRow(4), std::make_pair(true, true));

    deselectAll();
    selectGObj(second);
    // Arguments 4 and 5 choose the end and 0 to 3 the head. The 0x100 bit keeps the choice out of
    // the defaults, so the default side remains 1 while this marker's becomes 0.
    ASSERT_EQ(handler(5 | 0x100), 0);
    EXPECT_EQ(properties(second).side, 0);
    EXPECT_EQ(pathMarkerDefaults().side, 1);
    // The first marker still has side 1 and the second has 0, so both end rows are enabled but
    // neither is checked.
    selectGObj(first);
    EXPECT_EQ(arrowRow(4), std::make_pair(true, false));
    EXPECT_EQ(arrowRow(5), std::make_pair(true, false));

    ASSERT_EQ(handler(1 | 0x100), 0);
    EXPECT_EQ(pathMarkerDefaults().style, kSolidArrow);
    deselectAll();
    selectGObj(first);
    // Only the first marker loses its head; the second keeps the open arrow from the run before.
    ASSERT_EQ(handler(0), 0);
    selectGObj(second);
    EXPECT_EQ(arrowRow(0), std::make_pair(true, false));
    EXPECT_EQ(arrowRow(1), std::make_pair(true, false));
    // A marker without a head has no say about the end, so the second marker's side 0 alone checks
    // row 5.
    EXPECT_EQ(arrowRow(5), std::make_pair(true, true));

    // One undo step per handler run, taking every marker of it back.
    ASSERT_EQ(replayUndoRecord(1), 0);
    // The last run was handler(0) on the first marker, so one undo returns it to the open arrow
    // and goes no further back.
    EXPECT_EQ(properties(first).style, kOpenArrow);
}

}  // namespace
}  // namespace trellion::testing
