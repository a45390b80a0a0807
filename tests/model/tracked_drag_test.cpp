#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "geometric_sketch_test.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/create_gobj.h"
#include "model/creation/object_chain.h"
#include "model/drag/tracked_drag.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_finders.h"
#include "model/marks/mark_indicator.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_params.h"
#include "model/transform/transformed_image.h"
#include "model/update/invalidate.h"

namespace trellion {
namespace {

int gUndoRecords = 0;
TimeValue gNow = 0;

// Drags without a window: pointer positions go to the engine and the
// heartbeat runs on an injected clock.
class TrackedDragTest : public testing::GeometricSketchTest {
  protected:
    void SetUp() override {
        GeometricSketchTest::SetUp();
        gUndoRecords = 0;
        gNow = 0;
        setTimeSource([] { return gNow; }, 0);
        modelServices().runMotionTick = runTrackedDragTick;
        modelServices().recordMotionUndo = [](GObj* const*, int, std::int32_t) {
            ++gUndoRecords;
            return 0;
        };
    }
    void TearDown() override {
        endTrackedDrag();
        finishMarkIndicator();
        unlinkTask(&sketch->heartbeat);
        GeometricSketchTest::TearDown();
    }
    GObj* segment(GObj* a, GObj* b) {
        return build(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    }
    GObj* midpoint(GObj* s) {
        return build(kind::Point, constraint::Midpoint, genus::Midpoint, {s});
    }

    bool begin(GObj* dragged, DPoint press, int mode = kDragTranslate) {
        DragPlan plan;
        if (!planDrag(mode, &dragged, 1, plan))
            return false;
        return beginTrackedDrag(
            mode, std::move(plan),
            Point16{static_cast<std::int16_t>(press.x), static_cast<std::int16_t>(press.y)}, 1);
    }
    // Pointer moves, then the next heartbeat.
    void moveTo(std::initializer_list<DPoint> pointer) {
        for (DPoint p : pointer)
            trackDragTo(p);
        gNow += kHeartbeatPeriodMs;
        runDueTasks();
    }
};

TEST_F(TrackedDragTest, FreePointMovesOnTheHeartbeatAndDependantsFollowOncePerTick) {
    GObj* a = point({10, 20});
    GObj* b = point({30, 40});
    GObj* ab = segment(a, b);
    GObj* mid = midpoint(ab);
    const std::int32_t computed = mid->computeCount;
    ASSERT_TRUE(begin(a, {10, 20}));
    EXPECT_EQ(gUndoRecords, 1);
    trackDragTo({50, 60});
    EXPECT_EQ(at(a), (DPoint{10, 20}));  // nothing moves before the tick

    moveTo({{45, 55}, {50, 60}, {50, 100}});
    EXPECT_EQ(at(a), (DPoint{50, 100}));
    EXPECT_EQ(at(mid), (DPoint{40, 70}));
    EXPECT_EQ(mid->computeCount, computed + 1);

    moveTo({{10.25, 20.5}});
    moveTo({{10, 20}});
    EXPECT_EQ(at(a), (DPoint{10, 20}));
    EXPECT_EQ(at(mid), (DPoint{20, 30}));
    EXPECT_EQ(straightData(ab).line.p1, (DPoint{10, 20}));
    EXPECT_EQ(mid->computeCount, computed + 3);
    EXPECT_EQ(gUndoRecords, 1);
    endTrackedDrag();
    EXPECT_FALSE(isTrackedDragActive());
}

// A tick whose pointer rests recomputes nothing, and so invalidates nothing
// for the view to redraw; Shift, grid snapping, a change of a still object or
// a running motion make the next tick step again though the pointer rests.
TEST_F(TrackedDragTest, ATickWithThePointerAtRestStepsOnlyWhenSomethingElseChanged) {
    GObj* a = point({10, 20});
    GObj* mid = midpoint(segment(a, point({30, 40})));
    ASSERT_TRUE(begin(a, {10, 20}));
    moveTo({{50, 60}});
    ASSERT_EQ(at(a), (DPoint{50, 60}));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool steps;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"Shift pressed", [] { setTrackedDragShift(true); }, true},
        {"Shift held", [] {}, false},
        {"Shift released", [] { setTrackedDragShift(false); }, true},
        {"grid snapping on", [&] { sketch->snapToGrid = 1; }, true},
        {"grid snapping off", [&] { sketch->snapToGrid = 0; }, true},
        {"a still object changed",
         [] {
             const Rect16 still{190, 190, 210, 210};
             sketchInvalidateRect(&still);
         },
         true},
        {"a motion stepped", [] { retakeTrackedDragStep(); }, true},
        {"the pointer back where it rested",
         [] {
             trackDragTo({50, 60});
         },
         false},
    };
    for (const Case& c : cases) {
        c.change();
        const std::int32_t computed = mid->computeCount;
        const DPoint before = at(mid);
        moveTo({});
        EXPECT_EQ(mid->computeCount - computed, c.steps ? 1 : 0) << c.what;
        if (!c.steps) {
            EXPECT_EQ(at(mid), before) << c.what;
        }
    }
    EXPECT_EQ(at(a), (DPoint{50, 60})) << "back where the pointer rests";
    moveTo({{51, 60}});
    EXPECT_EQ(at(a), (DPoint{51, 60})) << "the next move steps";
}

// The next step waits until the frame of the last one is on the screen, and
// runs at the next pass once it is, with the pointer as it is then; a drag at
// rest steps at the next move. The heartbeat's period sets neither.
TEST_F(TrackedDragTest, StepsArePacedByThePresentedFrames) {
    GObj* a = point({10, 20});
    ASSERT_TRUE(begin(a, {10, 20}));
    const auto passAfter = [](int ms) {
        gNow += ms;
        runDueTasks();
    };
    passAfter(0);  // the heartbeat's first tick, the pointer at the press
    trackedDragFramePresented(sketch);
    passAfter(0);
    trackDragTo({50, 60});
    passAfter(1);
    EXPECT_EQ(at(a), (DPoint{50, 60})) << "at rest, a move steps at the next pass";
    trackDragTo({60, 70});
    trackDragTo({70, 80});
    passAfter(20);
    EXPECT_EQ(at(a), (DPoint{50, 60})) << "the last step's frame is not shown yet";
    trackedDragFramePresented(nullptr);
    passAfter(0);
    EXPECT_EQ(at(a), (DPoint{50, 60})) << "another sketch's frame";
    trackedDragFramePresented(sketch);
    passAfter(0);
    EXPECT_EQ(at(a), (DPoint{70, 80})) << "shown: the next step runs at once, with the last pointer";
    trackedDragFramePresented(sketch);
    passAfter(1);
    trackDragTo({90, 100});
    passAfter(1);
    EXPECT_EQ(at(a), (DPoint{90, 100})) << "shown and at rest: the next move steps at once";
    ASSERT_LT(gNow, kHeartbeatPeriodMs) << "all of it before the heartbeat's second tick";
}

TEST_F(TrackedDragTest, SegmentDragsBothEnds) {
    GObj* a = point({0, 0});
    GObj* b = point({10, 0});
    GObj* ab = segment(a, b);
    GObj* mid = midpoint(ab);
    ASSERT_TRUE(begin(ab, {5, 0}));
    moveTo({{8, 4}});
    EXPECT_EQ(at(a), (DPoint{3, 4}));
    EXPECT_EQ(at(b), (DPoint{13, 4}));
    EXPECT_EQ(at(mid), (DPoint{8, 4}));
    EXPECT_EQ(straightData(ab).line.p2, (DPoint{13, 4}));
}

TEST_F(TrackedDragTest, PointOnAPathStaysOnIt) {
    GObj* ab = segment(point({0, 0}), point({100, 0}));
    GObj* onPath = build(kind::Point, constraint::PointOnPath, genus::Point, {ab});
    setPointLocation(nullptr, onPath, true, 30, 0);
    ASSERT_TRUE(begin(onPath, {30, 0}));
    moveTo({{60, 40}});
    EXPECT_EQ(at(onPath), (DPoint{60, 0}));
    moveTo({{30, 0}});
    EXPECT_EQ(at(onPath), (DPoint{30, 0}));
}

TEST_F(TrackedDragTest, ShiftKeepsTheFreeEndOfASegmentAtFifteenDegreeSteps) {
    GObj* a = point({0, 0});
    GObj* b = point({100, 0});
    segment(a, b);
    ASSERT_TRUE(begin(b, {100, 0}));
    setTrackedDragShift(true);
    moveTo({{100, 10}});  // about 6 degrees: back onto the horizontal
    EXPECT_EQ(at(b), (DPoint{100, 0}));
    moveTo({{100, 30}});  // about 17 degrees: 15, at the same distance
    const double length = std::hypot(100.0, 30.0);
    EXPECT_NEAR(at(b).x, length * std::cos(kPi / 12), 1e-9);
    EXPECT_NEAR(at(b).y, length * std::sin(kPi / 12), 1e-9);
    moveTo({{0, 100}});  // 90 degrees already
    EXPECT_EQ(at(b), (DPoint{0, 100}));
    setTrackedDragShift(false);
    moveTo({{100, 10}});
    EXPECT_EQ(at(b), (DPoint{100, 10}));
    endTrackedDrag();

    // Dragging the segment moves both ends: nothing to snap against.
    GObj* ab = listPointer<GObj>(a->children, 0);
    ASSERT_TRUE(begin(ab, {50, 0}));
    setTrackedDragShift(true);
    moveTo({{50, 7}});
    EXPECT_EQ(at(a), (DPoint{0, 7}));
}

TEST_F(TrackedDragTest, TranslatedImageCarriesItsSourceAlong) {
    GObj* source = point({10, 10});
    // 30 pixels right, 5 up the screen.
    GObj* image = build(kind::Point, constraint::TranslateFixXFixY, genus::Point, {source},
                        {30, 0, 0, 5, 0, 0});
    ASSERT_EQ(at(image), (DPoint{40, 5}));

    ASSERT_TRUE(begin(image, {40, 5}));
    moveTo({{42, 9}});
    EXPECT_EQ(at(source), (DPoint{12, 14}));
    EXPECT_EQ(at(image), (DPoint{42, 9}));
}

TEST_F(TrackedDragTest, RotationAndDilationAboutTheMarkedCentre) {
    struct Case {
        int mode;
        DPoint pointer;
        DPoint expected;
    };
    const Case cases[] = {
        {kDragRotate, {0, 100}, {0, 100}},  // a quarter turn
        {kDragRotate, {0, 0}, {100, 0}},    // on the centre: the identity
        {kDragDilate, {50, 7}, {50, 0}},    // factor 0.5
        {kDragDilate, {0, 30}, {0, 0}},     // factor 0
    };
    GObj* centre = point({0, 0});
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    for (const Case& c : cases) {
        GObj* a = point({100, 0});
        ASSERT_TRUE(begin(a, {100, 0}, c.mode)) << c.mode;
        moveTo({c.pointer});
        EXPECT_EQ(at(a), c.expected) << c.mode << " " << c.pointer.x << "," << c.pointer.y;
        moveTo({{100, 0}});
        EXPECT_EQ(at(a), (DPoint{100, 0}));
        endTrackedDrag();
    }
    EXPECT_EQ(at(centre), (DPoint{0, 0}));
}

TEST_F(TrackedDragTest, RotatingWithoutAMarkedCentreFindsOneFirst) {
    GObj* a = point({100, 0});
    GObj* centre = point({100, 100});  // nearest to the window's middle
    ASSERT_TRUE(begin(a, {100, 0}, kDragRotate));
    EXPECT_EQ(markSlotObject(kMarkCentre), centre);
    moveTo({{200, 100}});
    EXPECT_EQ(at(a), (DPoint{200, 100}));
}

TEST_F(TrackedDragTest, CentreIsMadeInAnEmptySketchAndAHiddenOneIsShown) {
    GObj* made = findOrMakeCentrePoint(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(sketch->lastObject, made);
    EXPECT_EQ(at(made), (DPoint{100, 100}));
    EXPECT_EQ(markSlotObject(kMarkCentre), made);
    finishMarkIndicator();

    clearMark(kMarkCentre);
    setGObjHidden(made, kHiddenByUser, false);
    EXPECT_EQ(findOrMakeCentrePoint(2), made);
    EXPECT_EQ(made->hidden, kShown);
}

TEST_F(TrackedDragTest, ADragBegunOverAnUnfinishedOneLeavesNothingMoving) {
    GObj* a = point({1, 2});
    GObj* b = point({5, 6});
    ASSERT_TRUE(begin(a, {1, 2}));
    ASSERT_EQ(a->motionState, 1);
    ASSERT_TRUE(begin(b, {5, 6}));
    EXPECT_EQ(a->motionState, 0);
    EXPECT_EQ(b->motionState, 1);
    moveTo({{7, 9}});
    EXPECT_EQ(at(a), (DPoint{1, 2}));
    EXPECT_EQ(at(b), (DPoint{7, 9}));
    modelServices().recordMotionUndo = [](GObj* const*, int, std::int32_t) { return 1; };
    EXPECT_FALSE(begin(a, {1, 2}));
    EXPECT_EQ(a->motionState, 0);
    EXPECT_EQ(b->motionState, 0);
}

// The engine shuts down with a drag's step queued behind two tasks held on
// the stack, one of which has gone with its scope: taking the step out of
// the list reads no record of an owner that is gone, and the task still
// held is out of the list afterwards.
TEST_F(TrackedDragTest, ShutsDownWithItsStepQueuedBehindTasksHeldOnTheStack) {
    GObj* a = point({10, 20});
    ASSERT_TRUE(begin(a, {10, 20}));
    trackDragTo({30, 40});  // the step waits for the next pass
    const TaskCallback keep = [](TaskRecord*, std::int32_t) -> std::int32_t { return 1; };
    {
        TaskRecord gone;
        addTimedTask(&gone, keep, 0, 0);
    }
    TaskRecord held;
    addTimedTask(&held, keep, 0, 0);
    testing::stopTestEngine();
    EXPECT_FALSE(isTrackedDragActive());
    EXPECT_EQ(held.active, 0);
    EXPECT_EQ(held.next, nullptr);
    // The fixture's own tear-down shuts the engine down again.
    testing::startTestEngine();
    installGeometricKinds();
    installTransformations();
}

TEST_F(TrackedDragTest, RefusedUndoRecordStartsNothing) {
    modelServices().recordMotionUndo = [](GObj* const*, int, std::int32_t) { return 1; };
    GObj* a = point({1, 2});
    EXPECT_FALSE(begin(a, {1, 2}));
    EXPECT_FALSE(isTrackedDragActive());
    EXPECT_FALSE(sketch->heartbeat.active);
}

// Destroying an object stops the motions that involve it: a drag that moves
// it ends before the object goes, and keeps no pointer to it.
TEST_F(TrackedDragTest, DestroyingOrTakingOutADraggedObjectEndsTheDrag) {
    GObj* lone = point({10, 20});
    ASSERT_TRUE(begin(lone, {10, 20}));
    destroyGObj(lone, true, true);
    EXPECT_FALSE(isTrackedDragActive());
    moveTo({{50, 60}});
    endTrackedDrag();

    GObj* a = point({0, 0});
    GObj* b = point({10, 0});
    GObj* ab = segment(a, b);
    GObj* other = point({50, 50});
    ASSERT_TRUE(begin(ab, {5, 0}));
    destroyGObj(point({99, 99}), true, true);  // not in the drag
    EXPECT_TRUE(isTrackedDragActive());
    removeGObj(other);  // nor this
    EXPECT_TRUE(isTrackedDragActive());
    insertGObj(other, kChainEnd);
    removeGObj(ab);  // as undoing its creation does
    EXPECT_FALSE(isTrackedDragActive());
    EXPECT_EQ(a->motionState, 0);
    EXPECT_EQ(b->motionState, 0);
    moveTo({{8, 4}});
    EXPECT_EQ(at(a), (DPoint{0, 0}));
    insertGObj(ab, kChainEnd);
}

int gTextMoves = 0;
TransformParams gLastTextMove;

// Text-like objects take the pointer's displacement in screen units; the
// other repositioned objects, and hidden or undefined texts, do not.
TEST_F(TrackedDragTest, TextLikeObjectsMoveByThePointersScreenDisplacement) {
    gTextMoves = 0;
    kindClassForSetup(kind::Text).transformImage = [](GObj* obj, GObj* image, const void* params,
                                                      TransformMath math) {
        EXPECT_EQ(obj, image);
        if (math == translatePoints) {
            ++gTextMoves;
            gLastTextMove = *static_cast<const TransformParams*>(params);
        }
    };
    GObj* shown = make(kind::Text, constraint::Free, genus::Text);
    GObj* hidden = make(kind::Text, constraint::Free, genus::Text);
    hidden->hidden = kHiddenByUser;
    GObj* undefined = make(kind::Text, constraint::Free, genus::Text);
    undefined->defined = 0;
    GObj* a = point({10, 20});
    GObj* dragged[] = {shown, hidden, undefined, a};
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, dragged, 4, plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{10, 20}, 1));

    // Without a screen displacement only the step itself reaches the texts.
    moveTo({{12, 25}});
    EXPECT_EQ(gTextMoves, 3);
    EXPECT_EQ(at(a), (DPoint{12, 25}));

    modelServices().screenMoveDisplacement = [](double* dx, double* dy) {
        *dx = 7;
        *dy = -3;
        return true;
    };
    gTextMoves = 0;
    moveTo({{14, 25}});
    EXPECT_EQ(gTextMoves, 4);  // three steps, then one screen move
    EXPECT_EQ(gLastTextMove.dx, 7);
    EXPECT_EQ(gLastTextMove.dy, -3);
    EXPECT_EQ(at(a), (DPoint{14, 25}));
}

}  // namespace
}  // namespace trellion
