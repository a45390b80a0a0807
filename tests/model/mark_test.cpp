/*
 * Checks how objects are marked for transformations and how the marking is animated. setMark puts
 * an object in a slot or a mark set of the sketch, completes slot groups and adjusts the transform
 * options; markCommand does so from the selection, the finders pick a centre or mirror when
 * needed, and updateMarksForGObj follows an object's removal and return. With its last argument
 * true, setMark also starts an indicator, whose frames run through runDueTasks and are drawn by
 * the overlay listeners. Positions come from FakeTransformSources, so the objects need no
 * computing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/create_gobj.h"
#include "model/update/draw_port_interface.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/geometric_kinds.h"
#include "model/model_services.h"
#include "model/transform/transform_sources.h"
#include "model/marks/mark_command.h"
#include "model/marks/mark_finders.h"
#include "model/marks/mark_indicator.h"
#include "model/marks/mark_slots.h"
#include "model/update/overlay_listeners.h"
#include "model/update/selection.h"
#include "model_test_support.h"
#include "recording_draw_port.h"
#include "transform_test_support.h"

namespace trellion {
namespace {

using testing::FakeTransformSources;
using testing::SketchTest;

class MarkTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        // The objects stand in for geometry through the fake sources: nothing
        // computes them.
        resetConstraintFunctions();
        FakeTransformSources::install();
    }
    // The position is stored only in the fake source, under the object's address. Tests that look
    // at an indicator's bounds set screenBox themselves.
    GObj* point(DPoint at = {}) {
        GObj* obj = make(kind::Point, constraint::Free, genus::Point);
        FakeTransformSources::points[obj] = at;
        return obj;
    }
    // Reads the raw slot, which keeps its object while detached; markSlotObject answers null in
    // that state.
    const MarkSlot& slot(int s) { return sketch->markSlots[static_cast<std::size_t>(s)]; }
};

TEST_F(MarkTest, SlotsTakeOnlyTheirGenusAndGroupsBecomeValidWhenFull) {
    GObj* a = point();
    GObj* b = point();
    GObj* distance = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
    // The centre takes points, so a measurement is refused and the slot stays empty.
    EXPECT_FALSE(setMark(kMarkCentre, distance, false));
    EXPECT_EQ(slot(kMarkCentre).object, nullptr);

    ASSERT_TRUE(setMark(3, a, false));
    // One of the vector's two points is not enough; the group turns valid when the end is set too.
    EXPECT_FALSE(isMarkGroupValid(kMarkVector));
    ASSERT_TRUE(setMark(kMarkVectorEnd, b, false));
    EXPECT_TRUE(isMarkGroupValid(kMarkVector));
    EXPECT_EQ(slot(kMarkVector).state, kMarkValid);
    EXPECT_EQ(slot(kMarkVector).object, a);
    // Completing the vector also switches translation over to it, without a separate command.
    EXPECT_EQ(sketch->transformOptions[transform_record::TranslateBy].integer, kTranslateMarkedVector);
    EXPECT_EQ(sketch->transformOptions[transform_record::TranslateBy].maximum, 2);
    EXPECT_TRUE(hasMarkBit(3, a));
    EXPECT_EQ(markSlotOf(b), kMarkVectorEnd);
}

TEST_F(MarkTest, ThreePointAngleEmptiesTheMarkedAngleMeasurementButNotTheRatio) {
    GObj* angle = make(kind::Measure, constraint::Free, genus::AngleMeasure);
    GObj* ratio = make(kind::Measure, constraint::Free, genus::ScalarMeasure);
    ASSERT_TRUE(setMark(kMarkAngleMeasure, angle, false));
    ASSERT_TRUE(setMark(kMarkRatioMeasure, ratio, false));
    EXPECT_EQ(sketch->transformOptions[transform_record::RotationMarked].integer, 1);
    EXPECT_EQ(sketch->transformOptions[transform_record::PolarAngleMarked].integer, 1);
    // The three points fill one group, and the same vertex-defined angle then replaces the
    // measurement as the marked angle.
    for (int s : {6, 7, 8}) {
        ASSERT_TRUE(setMark(s, point(), false));
    }
    EXPECT_EQ(slot(kMarkAngleMeasure).object, nullptr);
    EXPECT_EQ(angle->markBits & kInMarkSlot, 0u);
    EXPECT_EQ(markSlotObject(kMarkRatioMeasure), ratio);
    EXPECT_TRUE(isMarkGroupValid(kMarkThreePointAngle));
    // The option stays at 1 although the measurement is gone, because the three points now supply
    // the marked angle.
    EXPECT_EQ(sketch->transformOptions[transform_record::RotationMarked].integer, 1);
    EXPECT_EQ(sketch->transformOptions[transform_record::PolarAngleMarked].integer, 1);
}

TEST_F(MarkTest, SecondDistanceAlsoFillsTheFirstAndPushesTheOldOneDown) {
    GObj* d1 = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
    GObj* d2 = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
    ASSERT_TRUE(setMark(kMarkSecondDistance, d1, false));
    // With the first slot empty, one measurement serves as both distances.
    EXPECT_EQ(markSlotObject(kMarkFirstDistance), d1);
    ASSERT_TRUE(setMark(kMarkSecondDistance, d2, false));
    // Slots before: first d1, second d1. Setting d2 moves the old second down, so they become
    // first d1, second d2.
    EXPECT_EQ(markSlotObject(kMarkFirstDistance), d1);
    EXPECT_EQ(markSlotObject(kMarkSecondDistance), d2);
    EXPECT_EQ(sketch->transformOptions[transform_record::FirstDistanceMarked].integer, 1);
    EXPECT_EQ(sketch->transformOptions[transform_record::SecondDistanceMarked].integer, 1);
}

TEST_F(MarkTest, DetachingKeepsTheSlotForUndoAndDestroyingEmptiesIt) {
    GObj* centre = point();
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    // Slot numbers from kFirstMarkSet on name mark sets, so this puts the centre in markSets[2]
    // besides its slot.
    ASSERT_TRUE(setMark(kFirstMarkSet + 2, centre, false));
    EXPECT_EQ(sketch->markSets[2].count, 1);

    updateMarksForGObj(centre, kMarkObjectDetached);
    // A detached object may come back through undo, so its slot remembers it, while the mark set
    // stops counting it at once.
    EXPECT_EQ(slot(kMarkCentre).state, kMarkDetached);
    EXPECT_EQ(markSlotObject(kMarkCentre), nullptr);
    EXPECT_EQ(sketch->markSets[2].count, 0);
    updateMarksForGObj(centre, kMarkObjectInserted);
    EXPECT_EQ(markSlotObject(kMarkCentre), centre);

    updateMarksForGObj(centre, kMarkObjectDestroyed);
    // Destruction is final: the raw object pointer must go as well, or the slot would point to
    // freed memory.
    EXPECT_EQ(slot(kMarkCentre).object, nullptr);
    EXPECT_EQ(centre->markBits, 0u);
}

TEST_F(MarkTest, DestroyingAMarkedObjectEmptiesItsSlotAndSets) {
    installGeometricKinds();
    GObj* centre = point();
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    ASSERT_TRUE(setMark(kFirstMarkSet, centre, false));
    destroyGObj(centre, true, true);
    // From here only the sketch is read, since centre has been destroyed.
    EXPECT_EQ(slot(kMarkCentre).object, nullptr);
    EXPECT_EQ(slot(kMarkCentre).state, kMarkEmpty);
    EXPECT_EQ(sketch->markSets[0].count, 0);
}

TEST_F(MarkTest, CommandMarksTheSelectionInOrderSkippingWhatDoesNotFit) {
    GObj* a = point();
    GObj* value = make(kind::Measure, constraint::Free, genus::AngleMeasure);
    GObj* b = point();
    GObj* c = point();
    for (GObj* obj : {a, value, b, c})
        selectGObj(obj);
    // Taken from the latest selected back, the order is c, b, value, a. The measurement does not
    // fit a point slot and is passed over without using one up.
    markCommand(6);
    // The latest selected first: the angle's last point is in its first slot.
    EXPECT_EQ(markSlotObject(6), c);
    EXPECT_EQ(markSlotObject(7), b);
    EXPECT_EQ(markSlotObject(8), a);
    EXPECT_TRUE(isMarkGroupValid(kMarkThreePointAngle));
    EXPECT_FALSE(isSelectedGObj(*a));
    EXPECT_TRUE(isSelectedGObj(*c));
    // Ends any indicator the command started, so that none runs on past this test.
    finishMarkIndicator();
}

TEST_F(MarkTest, SecondDistanceCommandGoesOnIntoTheFirst) {
    GObj* d1 = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
    GObj* d2 = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
    // Starts from another choice, so that the switch to rectangular translation below can be seen.
    sketch->transformOptions[transform_record::TranslateBy].integer = kTranslateMarkedVector;
    selectGObj(d1);
    selectGObj(d2);
    // The command starts at the second distance with d2, the latest selected, then carries on into
    // the first with d1.
    markCommand(kMarkSecondDistance);
    // The first selected is the first distance, the later one the second.
    EXPECT_EQ(markSlotObject(kMarkSecondDistance), d2);
    EXPECT_EQ(markSlotObject(kMarkFirstDistance), d1);
    EXPECT_EQ(sketch->transformOptions[transform_record::TranslateBy].integer, kTranslateRectangular);
    EXPECT_FALSE(isSelectedGObj(*d1));
    finishMarkIndicator();
}

TEST_F(MarkTest, MarkSetsCountTheirMembers) {
    GObj* a = point();
    GObj* b = point();
    // a is set twice; the repeat succeeds but does not raise the count, which ends at 2.
    for (GObj* obj : {a, b, a}) {
        ASSERT_TRUE(setMark(kLastMarkSet, obj, false));
    }
    EXPECT_EQ(sketch->markSets[5].count, 2);
    clearMark(kLastMarkSet);
    EXPECT_EQ(sketch->markSets[5].count, 0);
    EXPECT_FALSE(hasMarkBit(kLastMarkSet, a));
}

TEST_F(MarkTest, CentreIsFoundFromMarksOrTheNearestPoint) {
    GObj* far = point({500, 500});
    GObj* near = point({110, 90});
    GObj* vertex = point({300, 300});
    // Nothing is marked yet, so distance decides: near is about 14 from (100, 100), vertex about
    // 283 and far about 566. The point found is marked as well.
    EXPECT_EQ(findOrMakeCentrePoint(1), near);
    EXPECT_EQ(markSlotObject(kMarkCentre), near);
    // Empties the centre slot while near itself stays in the sketch and is still the nearest
    // point, so the next answer can only come from the marked angle.
    updateMarksForGObj(near, kMarkObjectDestroyed);
    for (int s : {6, 7, 8}) {
        // Slot 7 holds the angle's vertex. far fills both outer slots, so one object may stand in
        // two slots of a group.
        ASSERT_TRUE(setMark(s, s == 7 ? vertex : far, false));
    }
    EXPECT_EQ(findOrMakeCentrePoint(1), vertex);
    finishMarkIndicator();
}

TEST_F(MarkTest, MirrorIsTheStraightNearestTheMiddleOfTheWindowShownOnesFirst) {
    struct Line {
        DPoint p, q;
        std::int32_t hidden;
    };
    // The distances are to the endless line through each pair of points. The second segment itself
    // ends about 95 from (100, 100), yet it counts as 10 away.
    const Line lines[] = {
        {{0, 0}, {10, 0}, kShown},        // 100 from (100, 100)
        {{90, 0}, {90, 5}, kShown},       // vertical, 10
        {{0, 0}, {1, 1}, kHiddenByUser},  // through the middle, but hidden
    };
    std::vector<GObj*> made;
    for (const Line& l : lines) {
        GObj* s = make(kind::Straight, constraint::Segment, genus::Segment);
        s->hidden = l.hidden;
        FakeTransformSources::straights[s] = {l.p, l.q};
        made.push_back(s);
    }
    EXPECT_EQ(findOrMarkMirror(), made[1]);
    EXPECT_EQ(markSlotObject(kMarkMirror), made[1]);
    updateMarksForGObj(made[1], kMarkObjectDestroyed);
    // No shown and defined straight is left now, so the hidden ones are considered. made[2], at
    // distance 0, wins over made[0], at 100.
    made[0]->hidden = kHiddenByUser;
    made[1]->defined = 0;
    EXPECT_EQ(findOrMarkMirror(), made[2]);
    finishMarkIndicator();
}

TEST_F(MarkTest, IndicatorRunsFramesOnTheTaskListAndCanBeSkipped) {
    struct Case {
        int slot;
        std::vector<int> rings;
    };
    const Case cases[] = {
        {kMarkCentre, {1, 2, 3, 4, 5, 5, 4, 3, 2, 1}},
        {kMarkFirstDistance, {1, 2, 3, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        const auto frames = static_cast<int>(c.rings.size());
        std::vector<int> seen;
        for (int f = 1; f <= frames; ++f) {
            // The count rises to half the frames and then mirrors itself: frame 4 of 10 shows 4,
            // frame 7 shows 10 + 1 - 7 = 4.
            seen.push_back(markIndicatorVisibleCount(frames, frames / 2, f));
        }
        EXPECT_EQ(seen, c.rings) << c.slot;
    }

    GObj* centre = point();
    centre->screenBox = Rect16{50, 50, 50, 50};
    ASSERT_TRUE(setMark(kMarkCentre, centre, true));
    const MarkIndicator* ind = activeMarkIndicator();
    ASSERT_NE(ind, nullptr);
    EXPECT_EQ(ind->frameCount, 10);
    // Cleared so that the rectangle checked below comes from the first frame alone: 20 to each
    // side of (50, 50).
    sketch->invalidRect = kEmptyRect16;
    runDueTasks();  // the first frame runs at the next pass, without blocking
    EXPECT_EQ(ind->frame, 1);
    EXPECT_EQ(sketch->invalidRect, (Rect16{30, 30, 70, 70}));
    finishMarkIndicator();
    EXPECT_EQ(activeMarkIndicator(), nullptr);
}

TEST_F(MarkTest, DestroyingAnObjectWhileItsIndicatorRunsEndsTheAnimation) {
    installGeometricKinds();
    GObj* kept = point();
    GObj* centre = point();
    centre->screenBox = Rect16{50, 50, 50, 50};
    ASSERT_TRUE(setMark(kMarkCentre, centre, true));
    runDueTasks();
    destroyGObj(kept, true, true);
    ASSERT_NE(activeMarkIndicator(), nullptr);  // it did not show that one
    destroyGObj(centre, true, true);
    EXPECT_EQ(activeMarkIndicator(), nullptr);
    // Twelve passes are more than the ten frames of a centre indicator, so a frame task left
    // behind would have its chance to run.
    for (int pass = 0; pass < 12; ++pass) {
        runDueTasks();  // no frame may read the freed object
    }
}

// Counts the shapes an indicator's frames draw.
class ShapeCountingPort : public testing::RecordingDrawPort {
  public:
    // The counters only add up; the tests set them to zero before each frame is drawn.
    int ellipses = 0;
    int polygons = 0;
    int lines = 0;
    void drawEllipseCurrentPen(float, float, float, float) override { ++ellipses; }
    void drawPolygonCurrentPen(const float*, int) override { ++polygons; }
    void drawLineCurrentPen(float, float, float, float) override { ++lines; }
};

TEST_F(MarkTest, IndicatorFramesDrawGrowingThenShrinkingShapes) {
    ShapeCountingPort port;
    setDrawPortServices(&port);
    // The test moves the time itself, one frame length per pass, so the next frame is due at once
    // and nothing waits.
    TimeValue now = 0;
    static TimeValue* clock = &now;
    setTimeSource([] { return *clock; }, 0);
    // Each frame as the next drawing pass draws it.
    const auto frames = [&](auto count) {
        std::vector<int> seen;
        while (activeMarkIndicator() != nullptr) {
            runDueTasks();
            now += kMarkIndicatorFrameMs;
            // Fetched again after the tasks have run, because the last pass may have ended the
            // indicator.
            const MarkIndicator* ind = activeMarkIndicator();
            if (ind == nullptr || rectIsEmpty(ind->bounds))
                break;
            port.ellipses = port.polygons = port.lines = 0;
            runOverlayListeners(ind->bounds, nullptr);
            seen.push_back(count());
        }
        return seen;
    };

    GObj* centre = point();
    centre->screenBox = Rect16{50, 50, 50, 50};
    ASSERT_TRUE(setMark(kMarkCentre, centre, true));
    EXPECT_EQ(frames([&] { return port.ellipses; }),
              (std::vector<int>{1, 2, 3, 4, 5, 5, 4, 3, 2, 1}));

    GObj* distance = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
    distance->screenBox = Rect16{0, 0, 40, 12};
    ASSERT_TRUE(setMark(kMarkFirstDistance, distance, true));
    EXPECT_EQ(frames([&] { return port.polygons; }), (std::vector<int>{1, 2, 3, 3, 2, 1}));

    GObj* start = point({0, 0});
    GObj* end = point({190, 0});
    ASSERT_TRUE(setMark(3, start, false));
    ASSERT_TRUE(setMark(kMarkVectorEnd, end, true));
    // Lines grow by two a frame from 1 to 9 and then shrink by two from 10 to 2, unlike the
    // centre's rings, which change by one.
    EXPECT_EQ(frames([&] { return port.lines; }),
              (std::vector<int>{1, 3, 5, 7, 9, 10, 8, 6, 4, 2}));
    // The time source reads the local now, so it must be taken away before this function returns.
    setTimeSource(nullptr, 0);
}

// The marker's ticks sweep its drawn arc just outside its outer ring; the
// coordinate system's rectangles grow about its origin within one unit; a
// mirror in a sketch no view shows draws nothing, though its frames run.
TEST_F(MarkTest, MarkerSystemAndMirrorIndicatorsCoverWhatTheyShow) {
    ShapeCountingPort port;
    setDrawPortServices(&port);
    TimeValue now = 0;
    static TimeValue* clock = &now;
    setTimeSource([] { return *clock; }, 0);
    const auto frames = [&](auto count) {
        std::vector<int> seen;
        std::vector<Rect16> bounds;
        // Empty bounds do not end this loop, because the mirror's frames are counted too; the
        // limit of 12 keeps it finite.
        for (int pass = 0; pass < 12 && activeMarkIndicator() != nullptr; ++pass) {
            runDueTasks();
            now += kMarkIndicatorFrameMs;
            const MarkIndicator* ind = activeMarkIndicator();
            if (ind == nullptr || ind->sketch == nullptr) break;
            bounds.push_back(ind->bounds);
            port.ellipses = port.polygons = port.lines = 0;
            // A frame without bounds is not drawn but still adds its count, which is then 0.
            if (!rectIsEmpty(ind->bounds)) runOverlayListeners(ind->bounds, nullptr);
            seen.push_back(count());
        }
        return std::make_pair(seen, bounds);
    };

    static const DPoint vertex{50, 50};
    // Gives any marker the same arc: centre (50, 50), radius 30, angles from 0 to 1.5.
    transformSources().markerArc = [](const GObj*, DPoint& v, double& radius, double& start, double& end) {
        v = vertex;
        radius = 30;
        start = 0;
        end = 1.5;
        return true;
    };
    GObj* marker = make(kind::AngleMarker, constraint::AngleMarker_Simple, genus::AngleMarker);
    ASSERT_TRUE(setMark(kMarkAngleMarker, marker, true));
    auto [ticks, markerBounds] = frames([&] { return port.lines; });
    EXPECT_EQ(ticks, (std::vector<int>{2, 6, 10, 14, 18, 20, 16, 12, 8, 4}));  // two dashes a tick
    ASSERT_FALSE(markerBounds.empty());
    // The arc's radius of 30 and 4 more give 34 around (50, 50), that is 16 to 84 both ways.
    EXPECT_EQ(markerBounds.front(), (Rect16{16, 16, 84, 84}));

    GObj* system = make(kind::CoordSys, constraint::CoordSys, genus::CoordSys);
    CoordSysData& data = coordSysData(system);
    data.origin = {100, 100};
    data.xUnit = 30;
    data.yUnit = 20;
    ASSERT_TRUE(setMark(kMarkCoordSys, system, true));
    auto [rectangles, systemBounds] = frames([&] { return port.polygons; });
    EXPECT_EQ(rectangles, (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2, 1}));
    ASSERT_FALSE(systemBounds.empty());
    // One unit to each side of the origin: 100 - 30 and 100 + 30 across, 100 - 20 and 100 + 20
    // down.
    EXPECT_EQ(systemBounds.front(), (Rect16{70, 80, 130, 120}));

    // Answers that no view shows the sketch, for the mirror case only; it is reset below because
    // the service is shared.
    modelServices().isViewSketch = [](Sketch*) { return false; };
    GObj* mirror = make(kind::Straight, constraint::Segment, genus::Segment);
    ASSERT_TRUE(setMark(kMarkMirror, mirror, true));
    auto [rings, mirrorBounds] = frames([&] { return port.polygons; });
    EXPECT_EQ(mirrorBounds.size(), 10u) << "the frames still run";
    for (const Rect16& r : mirrorBounds) EXPECT_TRUE(rectIsEmpty(r));
    EXPECT_EQ(rings, std::vector<int>(10, 0));
    modelServices().isViewSketch = nullptr;
    transformSources().markerArc = nullptr;
    setTimeSource(nullptr, 0);
}

TEST_F(MarkTest, AngleIndicatorTakesItsRadiusFromTheNearerUsablePoint) {
    struct Case {
        DPoint first, last;
        int radius;
    };
    // Distances from the vertex at the origin show the limits 25 and 225. In the first case 10 is
    // too near and 400 is cut to 225, in the second 60 is used as it is, and in the third 10 and 5
    // are both too near, which leaves 25.
    const Case cases[] = {
        {{400, 0}, {10, 0}, 225},  // the last point too near, the first too far
        {{400, 0}, {0, 60}, 60},
        {{10, 0}, {0, 5}, 25},
    };
    for (const Case& c : cases) {
        GObj* vertex = point({0, 0});
        vertex->screenBox = Rect16{0, 0, 0, 0};
        ASSERT_TRUE(setMark(6, point(c.first), false));
        ASSERT_TRUE(setMark(kMarkAngleVertex, vertex, false));
        // Only the last of the three marks asks for an indicator, once the whole angle is known.
        ASSERT_TRUE(setMark(kMarkAngleLast, point(c.last), true));
        runDueTasks();
        const MarkIndicator* ind = activeMarkIndicator();
        ASSERT_NE(ind, nullptr);
        EXPECT_EQ(ind->radius, c.radius);
        // The bounds reach 4 less than the radius: for 60 they run from -56 to 56 around the
        // vertex.
        const auto r = static_cast<std::int16_t>(c.radius - 4);
        EXPECT_EQ(ind->bounds,
                  (Rect16{static_cast<std::int16_t>(-r), static_cast<std::int16_t>(-r), r, r}));
        // Ends this indicator so that the next case reads its own.
        finishMarkIndicator();
    }
}

}  // namespace
}  // namespace trellion
