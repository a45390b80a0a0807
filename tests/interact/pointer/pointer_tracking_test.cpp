/*
 * Sends presses, moves, releases and double-clicks to a sketch and checks the tracking mode, the
 * selection, the positions and the undo records they leave. A press picks the mode (following an
 * object, marquee on empty space, scrolling with Alt), moves act within it, and a release or a
 * cancel ends it. Passing the start limit only begins a drag; the tests that read new positions
 * run runTrackedDragTick() between the move and the release. Mode, press state and marquee live in
 * the shared pointerState(), and hooks in interactServices() report through globals. A second
 * fixture disguises a point as a table or an expression to test double-clicks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commands/undo/undo_list.h"
#include "core/result_codes.h"
#include "interact/pointer/arrow_press.h"
#include "interact/interact_services.h"
#include "interact/pointer/marquee.h"
#include "../interact_fixture.h"
#include "model/constraints/constraint.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/kind_data.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/geometry/rect16_ops.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/preferences.h"

namespace trellion::testing {
namespace {

int gToolHints = 0;
int gScrolls = 0;
// The origin that the last scroll asked for, kept for the test to compare.
Point16 gScrollOrigin;

class PointerTrackingTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        gToolHints = 0;
        gScrolls = 0;
        interactServices().showToolHint = [] { ++gToolHints; };
        // Only records the request, so the sketch's window stays as the test set it.
        interactServices().scrollMainView = [](Sketch*, Point16 origin) {
            ++gScrolls;
            gScrollOrigin = origin;
        };
    }
    static DPoint location(GObj* p) { return pointData(p).location; }
    int objectCount() const {
        int n = 0;
        // The chain is left at null or at kUnlinked. The latter is a marker and not an object, so
        // it has to be tested before next is read through it.
        for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
            ++n;
        }
        return n;
    }
    // Two segments crossing at (100, 100).
    void crossing() {
        // The ends are opposite corners of a square from 50 to 150, which puts the crossing at its
        // centre, away from all four points.
        a = freePointInSketch(50, 50);
        b = freePointInSketch(150, 150);
        c = freePointInSketch(50, 150);
        d = freePointInSketch(150, 50);
        ab = constructInSketch(constraint::Segment, {a, b});
        cd = constructInSketch(constraint::Segment, {c, d});
    }
    // These six are filled by crossing() and stay null in tests that do not call it.
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* c = nullptr;
    GObj* d = nullptr;
    GObj* ab = nullptr;
    GObj* cd = nullptr;
};

TEST_F(PointerTrackingTest, DragStartsPastSixUnitsOrAfterHalfASecond) {
    struct Case {
        int dx;
        int dy;
        int waitMs;
        bool started;
    };
    // The axes are measured separately: (6, 6) is about 8.5 units away in a straight line and
    // still starts nothing, while 7 on one axis does. Time is the other way in: 499 ms is too
    // short and 500 ms is enough, even with no distance at all.
    const Case cases[] = {
        {6, 6, 0, false},  {-6, 6, 0, false}, {7, 0, 0, true},     {0, -7, 0, true},
        {0, 0, 499, false}, {0, 0, 500, true}, {3, 3, 500, true},
    };
    GObj* p = freePointInSketch(200, 200);
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.dx << "," << k.dy << " after " << k.waitMs);
        // The press selects the point, so without this the next case would press an object that is
        // already selected.
        deselectAll();
        press(200, 200);
        ASSERT_EQ(mode(), kTrackFollowing);
        // The time has to pass before the move, since the check for a started drag comes right
        // after that move.
        clock->advance(k.waitMs);
        // With dx and dy both 0 this goes to the press point itself and must still be able to
        // start the drag after 500 ms.
        move(200 + k.dx, 200 + k.dy);
        EXPECT_EQ(isTrackedDragActive(), k.started);
        release(200 + k.dx, 200 + k.dy);
        EXPECT_EQ(mode(), kTrackIdle);
        EXPECT_FALSE(isTrackedDragActive());
        // Put the point back for the next case.
        setPointLocation(nullptr, p, true, 200, 200);
    }
}

TEST_F(PointerTrackingTest, ClicksSelectAndDeselect) {
    GObj* lower = freePointInSketch(100, 100);
    // Made later at the same place, so it lies above and is what a click at (100, 100) hits.
    GObj* upper = freePointInSketch(100, 100);
    // Shows that plain clicks on an object change that object alone and leave the rest of the
    // selection as it was.
    GObj* elsewhere = freePointInSketch(300, 300);

    // A click on an unselected object adds it to the selection.
    selectGObj(elsewhere);
    click(100, 100);
    EXPECT_TRUE(selected(upper));
    EXPECT_TRUE(selected(elsewhere));
    EXPECT_FALSE(selected(lower));

    // A click on a selected object deselects it.
    click(100, 100);
    EXPECT_FALSE(selected(upper));
    EXPECT_TRUE(selected(elsewhere));

    // An unselected object above a selected one: select the next, deselect
    // the lower; with Shift both stay.
    deselectAll();
    selectGObj(lower);
    click(100, 100);
    EXPECT_TRUE(selected(upper));
    EXPECT_FALSE(selected(lower));
    // Starts again from only the lower point selected, so that Shift is the one difference from
    // the click before.
    deselectAll();
    selectGObj(lower);
    click(100, 100, kShift);
    EXPECT_TRUE(selected(upper));
    EXPECT_TRUE(selected(lower));

    // Empty space deselects, unless Shift is held.
    click(400, 400, kShift);
    EXPECT_TRUE(selected(upper));
    click(400, 400);
    EXPECT_EQ(sketch->firstSelected, nullptr);
}

TEST_F(PointerTrackingTest, DraggingAnUnselectedObjectDragsItAlone) {
    GObj* p = freePointInSketch(100, 100);
    GObj* other = freePointInSketch(300, 300);
    selectGObj(other);
    // The press alone adds p and keeps the other selected. Only once the move has started a drag
    // is the selection cut down to p.
    press(100, 100);
    EXPECT_TRUE(selected(p));
    EXPECT_TRUE(selected(other));
    move(130, 100);
    ASSERT_TRUE(isTrackedDragActive());
    EXPECT_TRUE(selected(p));
    EXPECT_FALSE(selected(other));
    // Moves the dragged objects to where the pointer now is; the positions below depend on it.
    runTrackedDragTick(sketch);
    release(130, 100);
    EXPECT_DOUBLE_EQ(location(p).x, 130);
    EXPECT_DOUBLE_EQ(location(other).x, 300);

    // With Shift the whole selection moves.
    selectGObj(other);
    // p is still selected from the first drag and now lies at 130, so the press goes there.
    press(130, 100, kShift);
    // Ten units pass the limit of six. Both points shift by the same ten: 130 to 140 and 300 to
    // 310.
    move(140, 100, kShift);
    runTrackedDragTick(sketch);
    release(140, 100, kShift);
    EXPECT_DOUBLE_EQ(location(p).x, 140);
    EXPECT_DOUBLE_EQ(location(other).x, 310);
}

TEST_F(PointerTrackingTest, RotationAndDilationArrowsTurnAndScaleAboutTheMarkedCentre) {
    GObj* centre = freePointInSketch(100, 100);
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    struct Case {
        int tool;
        Point16 to;
        DPoint expected;
    };
    // The point starts 100 units to the right of the centre. Dragging to (100, 200) keeps that
    // distance and makes a quarter turn; dragging to (150, 100) halves it, a scale of 0.5. Both
    // times the point ends under the pointer.
    const Case cases[] = {
        {tool::RotateArrow, at(100, 200), {100, 200}},
        {tool::DilateArrow, at(150, 100), {150, 100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool);
        // A fresh point for each tool, because the drag before has carried the last one away from
        // (200, 100).
        GObj* p = freePointInSketch(200, 100);
        setCurrentToolId(k.tool);
        press(200, 100);
        move(k.to.x, k.to.y);
        ASSERT_TRUE(isTrackedDragActive());
        runTrackedDragTick(sketch);
        release(k.to.x, k.to.y);
        // Turning and scaling leave small rounding errors, hence the tolerance; the centre is not
        // allowed to move at all.
        EXPECT_NEAR(location(p).x, k.expected.x, 1e-6);
        EXPECT_NEAR(location(p).y, k.expected.y, 1e-6);
        EXPECT_DOUBLE_EQ(location(centre).x, 100);
    }
}

TEST_F(PointerTrackingTest, UndraggablePlanShowsTheAlertAndEndsThePress) {
    GObj* p = freePointInSketch(100, 100);
    GObj* q = freePointInSketch(200, 100);
    GObj* pq = constructInSketch(constraint::Segment, {p, q});
    GObj* mid = constructInSketch(constraint::Midpoint, {pq});
    // Damaged links: the segment also hangs from its own midpoint.
    listAppendPointer(&pq->parents, mid);
    // The loop is written in both directions, as a parent of the segment and as a child of the
    // midpoint, just as regular links are kept.
    listAppendPointer(&mid->children, pq);
    press(100, 100);
    // Twenty units are past the start limit, so this move is where the drag is attempted and
    // refused.
    move(120, 100);
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].message, u"The selected objects cannot be dragged.");
    // The mode is idle before the button comes up; the release below then meets a press that is
    // already over.
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_FALSE(isTrackedDragActive());
    release(120, 100);
    // The false links are taken out again so that the sketch is freed without a loop in its
    // parents and children.
    listRemovePointer(pq->parents, mid, 1);
    listRemovePointer(mid->children, pq, 1);
}

TEST_F(PointerTrackingTest, MarqueeUnderEightUnitsCatchesNothingBeyondThePressSelection) {
    GObj* kept = freePointInSketch(300, 300);
    // Lies inside all four rectangles drawn below, so whether it is caught depends only on their
    // size.
    GObj* inside = freePointInSketch(43, 43);
    struct Case {
        Point16 to;
        bool caught;
    };
    // From (40, 40) these span 7 by 7, 8 by 4, 4 by 8 and 7 by 4 units. One side of eight is
    // enough; with both sides shorter nothing is caught.
    const Case cases[] = {{at(47, 47), false}, {at(48, 44), true}, {at(44, 48), true},
                          {at(47, 44), false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.to.x << "," << k.to.y);
        deselectAll();
        selectGObj(kept);
        // Shift keeps the earlier selection through the press, so the kept point must stay
        // selected whatever the marquee does.
        press(40, 40, kShift);
        ASSERT_EQ(mode(), kTrackMarquee);
        move(k.to.x, k.to.y, kShift);
        EXPECT_TRUE(selected(kept));
        EXPECT_EQ(selected(inside), k.caught);
        release(k.to.x, k.to.y, kShift);
        EXPECT_EQ(mode(), kTrackIdle);
        EXPECT_TRUE(rectIsEmpty(pointerState().marqueeRect));
    }
    // Six by five units is under the limit on both sides and gives the empty rectangle. The next
    // one is 8 by 20 and drawn to the left, so its corners come back sorted: left 2, top 10, right
    // 10, bottom 30.
    EXPECT_EQ(marqueeRectTo(at(10, 10), at(4, 5)), kEmptyRect16);
    EXPECT_EQ(marqueeRectTo(at(10, 10), at(2, 30)), (Rect16{2, 10, 10, 30}));
}

TEST_F(PointerTrackingTest, RepeatedMoveIsIgnoredUntilAnAnimationStep) {
    move(400, 400);
    // On empty space each handled move asks for the tool hint once, so this counter shows which
    // moves were handled.
    EXPECT_EQ(gToolHints, 1);
    move(400, 400);
    EXPECT_EQ(gToolHints, 1);
    // The same point with other modifier keys is not a repeat.
    move(400, 400, kShift);
    EXPECT_EQ(gToolHints, 2);
    // Things may have moved under a resting pointer, so a new tick lets the same point and keys
    // through once more.
    ++sketch->heartbeat.tickCount;
    move(400, 400, kShift);
    EXPECT_EQ(gToolHints, 3);
}

TEST_F(PointerTrackingTest, AltScrollsAndReturnsToTheSavedMode) {
    // The window begins at (0, 0), which makes the scrolled origin below equal to the distance
    // dragged.
    sketch->window = {0, 0, 800, 600};
    for (const int saved : {static_cast<int>(kTrackIdle), static_cast<int>(kTrackTool)}) {
        SCOPED_TRACE(saved);
        pointerState().trackingMode = saved;
        press(100, 100, kAlt);
        EXPECT_EQ(mode(), kTrackScroll);
        EXPECT_EQ(pointerShape(), 15);
        move(90, 80, kAlt);
        // The pointer went from (100, 100) to (90, 80). The content follows it, so the origin
        // moves the opposite way, 10 right and 20 down.
        EXPECT_EQ(gScrollOrigin, at(10, 20));
        // Alt is already up here, and the scroll still ends and gives back the saved mode.
        release(90, 80);
        EXPECT_EQ(mode(), saved);
    }
    // The last pass leaves kTrackTool behind.
    pointerState().trackingMode = kTrackIdle;
}

Point16 gEndedAt;
// Adds 1 for an unreleased end and 100 for a released one, so a wrong flag shows in the total.
int gEnds = 0;

TEST_F(PointerTrackingTest, CancelEndsTheModeAtTheFarPoint) {
    press(10, 10);
    move(100, 100);
    ASSERT_EQ(mode(), kTrackMarquee);
    cancelMouseTracking();
    EXPECT_EQ(mode(), kTrackIdle);
    // The button never came up, so the cancel itself has to clear the press state, or the next
    // move would count as part of this press.
    EXPECT_FALSE(pointerState().buttonDown);
    EXPECT_EQ(pointerState().pressSelection, 0u);

    // The caption frame and the Information tool hear the cancel as an
    // unreleased end at (-32700, -32700).
    gEnds = 0;
    interactServices().captionFrameRelease = [](int, Point16 point, bool released) {
        gEndedAt = point;
        gEnds += released ? 100 : 1;
    };
    // One hook serves both services, so the two cancels together must bring gEnds to exactly 2.
    interactServices().informationRelease = interactServices().captionFrameRelease;
    for (const int tracking : {static_cast<int>(kTrackCaptionFrame),
                               static_cast<int>(kTrackInformation)}) {
        // Set directly, since only the cancel is tested and not the way into these modes.
        pointerState().trackingMode = tracking;
        cancelMouseTracking();
        EXPECT_EQ(mode(), kTrackIdle);
        EXPECT_EQ(gEndedAt, kCancelPoint);
    }
    EXPECT_EQ(gEnds, 2);
}

TEST_F(PointerTrackingTest, PointAtACrossingIsOneUndoStepWithItsClickOrDrag) {
    crossing();
    const int before = objectCount();
    for (const bool drag : {false, true}) {
        SCOPED_TRACE(drag);
        // The point is constructed by the press itself, before it is known whether a click or a
        // drag will follow.
        press(100, 100);
        ASSERT_EQ(objectCount(), before + 1);
        GObj* made = sketch->lastObject;
        EXPECT_EQ(made->kind, kind::Point);
        EXPECT_NEAR(location(made).x, 100, 1e-9);
        EXPECT_TRUE(selected(made));
        if (drag) {
            move(120, 100);
            ASSERT_TRUE(isTrackedDragActive());
            runTrackedDragTick(sketch);
        }
        release(drag ? 120 : 100, 100);
        ASSERT_NE(currentUndoRecord(sketch), nullptr);
        // A drag can carry the ends of the segments along, so the position after the gesture is
        // kept to compare with the redo.
        const DPoint aAfter = location(a);
        // Undo, redo, undo: 1 replays backwards and 0 forwards. The second undo shows that the
        // redo left a record that can be undone again, and returns the sketch to its starting
        // state for the next pass.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(replayUndoRecord(1), 0);
            // The undone point is out of the chain but still exists: it is read here, and the redo
            // links the same object in again.
            EXPECT_FALSE(isInSketchChain(*made));
            EXPECT_EQ(objectCount(), before);
            EXPECT_DOUBLE_EQ(location(a).x, 50);
            if (round == 0) {
                ASSERT_EQ(replayUndoRecord(0), 0);
                EXPECT_TRUE(isInSketchChain(*made));
                EXPECT_DOUBLE_EQ(location(a).x, aAfter.x);
            }
        }
        // Nothing older: the crossing's own record was the only one.
        EXPECT_EQ(replayUndoRecord(1), kErrNotSupported);
        // The rounds end on an undo, which leaves a redo record; it is dropped so that the drag
        // pass starts with none.
        discardRedoRecords(sketch);
    }
}

TEST_F(PointerTrackingTest, FreeingTheSketchMidDragEndsTheDrag) {
    Sketch* other = newSketch(nullptr);
    setCurrentSketch(other);
    freePointInSketch(100, 100);
    press(100, 100);
    move(150, 100);
    ASSERT_TRUE(isTrackedDragActive());
    // Freed with the button still down and a drag running, so the drag state must let go of the
    // sketch's objects.
    freeSketch(other);
    // The freed sketch was the current one, so another has to be set before anything more is built
    // or clicked.
    setCurrentSketch(sketch);
    EXPECT_FALSE(isTrackedDragActive());
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_EQ(pointerState().trackData, nullptr);
    // The pointer goes on in the page.
    freePointInSketch(50, 50);
    // The press in the freed sketch was never released, and a new click has to work all the same.
    click(50, 50);
    EXPECT_NE(sketch->firstSelected, nullptr);
}

TEST_F(PointerTrackingTest, StopPointerActivityEndsAnArmedOrFollowingTracker) {
    freePointInSketch(100, 100);
    press(100, 100);
    ASSERT_EQ(mode(), kTrackFollowing);
    // Called between press and release, so it has to clear the held button as well as the mode.
    stopPointerActivity(sketch);
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_FALSE(pointerState().buttonDown);
}

TEST_F(PointerTrackingTest, DoubleClickMarksTheCentreAndTheMirror) {
    GObj* p = freePointInSketch(100, 100);
    GObj* q = freePointInSketch(300, 100);
    GObj* line = constructInSketch(constraint::Line, {p, q});
    doubleClick(100, 100);
    EXPECT_EQ(sketch->markSlots[kMarkCentre].object, p);
    EXPECT_TRUE(selected(p)) << "the release keeps the selection";
    // Halfway between the two points, so the hit falls on the line and not on either end.
    doubleClick(200, 100);
    EXPECT_EQ(sketch->markSlots[kMarkMirror].object, line);
    EXPECT_EQ(gBeeps, 0);
}

}  // namespace
}  // namespace trellion::testing

namespace trellion::testing {
namespace {

int gParameterEdits = 0;
int gCalculations = 0;
int gFunctions = 0;
int gTableAdds = 0;
int gTableRemoves = 0;
// Not a count of calls like the others but an input: the number of entries that the
// tableEntryCount hook reports.
int gTableEntries = 0;

// Value and table objects need their text laid out to be hit; here a point
// stands in for them, with its kind and hit test swapped for the gesture.
class DoubleClickTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        gParameterEdits = gCalculations = gFunctions = gTableAdds = gTableRemoves = 0;
        InteractServices& services = interactServices();
        services.editParameterValue = [](GObj*) { ++gParameterEdits; };
        // One service opens both kinds of calculator; the flag decides which counter goes up.
        services.openCalculator = [](GObj*, bool function) {
            ++(function ? gFunctions : gCalculations);
        };
        services.addTableEntry = [](GObj*) { ++gTableAdds; };
        services.removeLastTableEntry = [](GObj*) { ++gTableRemoves; };
        services.tableEntryCount = [](GObj*) { return gTableEntries; };
        for (const KindId k : {kind::Table, kind::Expression}) {
            kindClassForSetup(k).hitTest = [](Point16, GObj*) { return true; };
        }
        // The stand-in is a point in disguise: it has no value for the value
        // tracker to read.
        kindClassForSetup(kind::Expression).clickTracker = nullptr;
        stand = freePointInSketch(100, 100);
    }
    // The object was made as a point and has a point's data, so it has to be a free point again
    // before the base class cleans up the sketch.
    void TearDown() override {
        stand->kind = kind::Point;
        stand->genus = genus::Point;
        stand->constraint = constraint::Free;
        InteractTest::TearDown();
    }
    // Changes only the three fields that say what the object is; its data stays that of a point,
    // so nothing may read a value or a table from it.
    void become(KindId kind, GenusId genus, ConstraintId constraint) {
        stand->kind = kind;
        stand->genus = genus;
        stand->constraint = constraint;
    }
    GObj* stand = nullptr;
};

TEST_F(DoubleClickTest, TablesGrowShrinkOrBeep) {
    struct Case {
        ConstraintId constraint;
        int flags;
        int entries;
        int adds;
        int removes;
        int beeps;
    };
    // Shift removes an entry only while more than three are left: 4 gives a removal, 3 gives a
    // beep. A table with another constraint beeps however many entries it has.
    const Case cases[] = {
        {constraint::UserTabulation, 0, 3, 1, 0, 0},
        {constraint::UserTabulation, kShift, 4, 0, 1, 0},
        {constraint::UserTabulation, kShift, 3, 0, 0, 1},
        {constraint::Free, 0, 9, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flags << " with " << c.entries);
        gTableAdds = gTableRemoves = gBeeps = 0;
        gTableEntries = c.entries;
        become(kind::Table, genus::Point, c.constraint);
        deselectAll();
        doubleClick(100, 100, c.flags);
        EXPECT_EQ(gTableAdds, c.adds);
        EXPECT_EQ(gTableRemoves, c.removes);
        EXPECT_EQ(gBeeps, c.beeps);
    }
}

TEST_F(DoubleClickTest, ExpressionsOpenTheValueEntryOrTheCalculator) {
    struct Case {
        GenusId genus;
        int parameters;
        int calculations;
        int functions;
    };
    // The genus alone picks the action: a parameter is edited in place, a measure opens the
    // calculator and a function opens it with the function flag set.
    const Case cases[] = {{genus::ScalarParameter, 1, 0, 0},
                          {genus::UniMeasure, 0, 1, 0},
                          {genus::Function, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genus);
        gParameterEdits = gCalculations = gFunctions = 0;
        become(kind::Expression, c.genus, constraint::Free);
        doubleClick(100, 100);
        EXPECT_EQ(gParameterEdits, c.parameters);
        EXPECT_EQ(gCalculations, c.calculations);
        EXPECT_EQ(gFunctions, c.functions);
        EXPECT_EQ(sketch->firstSelected, stand);
    }
}

TEST_F(DoubleClickTest, EmptySpaceDeselectsOnlyWithThePreference) {
    selectGObj(stand);
    globalPreferences().doubleClickDeselects = 1;
    click(300, 300);
    EXPECT_TRUE(selected(stand)) << "a press on empty space keeps it with the preference on";
    // Calls the handler directly, and the release after it completes the gesture. Unlike the
    // single click above, this is what clears the selection.
    onSketchDoubleClick(0, at(300, 300));
    release(300, 300);
    EXPECT_EQ(sketch->firstSelected, nullptr);
}

}  // namespace
}  // namespace trellion::testing
