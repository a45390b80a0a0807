// Changing coordinate systems with undo: grid forms, trigonometric axes and
// showing the grid; each step undone, redone and undone again restores the
// sketch exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_changes.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/coordinates/grid_visibility.h"
#include "model/coordinates/plotted_point_edit.h"
#include "model/creation/undo_records.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/order/object_order.h"
#include "model/order/sketch_membership.h"
#include "model/order/undo_dispatch.h"
#include "model/transform/transform_extra.h"
#include "model/update/selection.h"
#include "../construction_support.h"
#include "coord_sys_test_support.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

// What an undo step must give back, object by object (undoing a hide
// selects what it shows, so the selection is left out).
struct ObjectState {
    // Comparing the pointer as well means that a snapshot pins identity and chain order: an object
    // replaced by an equal one, or put back at another place, makes the two lists differ.
    GObj* obj;
    std::int32_t constraint;
    std::int32_t hidden;
    std::int32_t defined;
    // Filled by kind in snapshot(); for kinds it does not read, this stays empty and the state
    // covers only the constraint, the hidden state and whether the object is defined.
    std::vector<double> numbers;
    // The doubles are compared without a tolerance, so undo has to bring back the stored values
    // themselves. Values recomputed to within rounding would fail.
    bool operator==(const ObjectState&) const = default;
    // GoogleTest finds this by argument-dependent lookup when a comparison fails. The pointer is
    // not printed, so two states that differ only in obj look alike in the message.
    friend void PrintTo(const ObjectState& s, std::ostream* out) {
        *out << "{c" << s.constraint << " h" << s.hidden << " d" << s.defined;
        for (double n : s.numbers) {
            *out << " " << n;
        }
        *out << "}";
    }
};

// Walks the sketch's chain from its first object, so an object that has been taken out is missing
// from the result, and a step that adds or removes one changes its length.
std::vector<ObjectState> snapshot(Sketch* sketch) {
    std::vector<ObjectState> states;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        ObjectState s{obj, obj->constraint, obj->hidden, obj->defined, {}};
        if (obj->kind == kind::Point) {
            // Only the first construction value is read. A change to the second value of a plotted
            // point shows up through its location.
            s.numbers = {pointData(obj).location.x, pointData(obj).location.y,
                         transformExtraValue(obj->constructionData, 0)};
        } else if (obj->kind == kind::Axis) {
            const AxisData& a = axisData(obj);
            s.numbers = {a.unit, a.origin.x, a.origin.y, double(a.trigonometric)};
        } else if (obj->kind == kind::CoordSys) {
            const CoordSysData& c = coordSysData(obj);
            s.numbers = {c.xUnit,        c.yUnit,        c.gridSpacingX,
                         c.gridSpacingY, double(c.gridForm), double(c.dotted)};
        }
        states.push_back(s);
    }
    return states;
}

class CoordSysChangeTest : public CoordSysSketchTest {
  protected:
    // Looked up in the y axis's parent list on every call, so a test sees the point the axis uses
    // now, even after the grid form has changed.
    GObj* secondUnitPoint() const { return listPointer<GObj>(yAxis->parents, 1); }

    // Runs the step, then undo, redo and undo of its one record.
    template <typename Step>
    void expectUndoRestores(Step step, std::uint32_t type) {
        // The passes run undo, redo, undo, so the sketch is back in its starting state when this
        // returns. A test that wants to look at the changed sketch has to make the change once
        // more itself.
        const auto before = snapshot(sketch);
        // Has to exist before the step runs, since the step's record is read back from it.
        UndoRecorder recorder;
        step();
        ASSERT_EQ(recorder.pushed.size(), 1u);
        RecordedUndo& record = recorder.pushed.front();
        EXPECT_EQ(record.types(), std::vector<std::uint32_t>{type});
        const auto after = snapshot(sketch);
        // Without this check a step that did nothing would pass all the comparisons that follow.
        EXPECT_NE(after, before);
        // A reference, so that the three passes share the same bytes: whatever one pass writes
        // into the payload is what the next one reads.
        std::vector<std::byte>& payload = record.payload;
        // A first argument of 1 undoes and 0 redoes; the result is 0 when the payload was applied.
        EXPECT_EQ(applyUndoPayload(1, payload.data(), payload.size()), 0);
        EXPECT_EQ(snapshot(sketch), before);
        EXPECT_EQ(applyUndoPayload(0, payload.data(), payload.size()), 0);
        EXPECT_EQ(snapshot(sketch), after);
        // The second undo shows that the redo left the payload fit to be undone again.
        EXPECT_EQ(applyUndoPayload(1, payload.data(), payload.size()), 0);
        EXPECT_EQ(snapshot(sketch), before);
    }
};

TEST_F(CoordSysChangeTest, RectangularGridShowsItsOwnUnitPoint) {
    expectUndoRestores(
        [&] { EXPECT_EQ(changeCoordSysWithUndo(system, false, false, kRectangularGrid, false), 0); },
        undo_type::CoordSysRectangular);
    // The helper left the grid square, so the change is made again, this time to be examined.
    changeCoordSysWithUndo(system, false, false, kRectangularGrid, false);
    GObj* unitPoint = secondUnitPoint();
    EXPECT_EQ(unitPoint->constraint, constraint::UnitPointInternalRectangle);
    EXPECT_EQ(unitPoint->hidden, kShown);
    // Its own unit now: dragging it changes only the y unit.
    const DPoint origin = coordSysData(system).origin;
    // Screen y grows downwards, so 120 pixels above the origin is origin.y - 120. Only the point
    // moves here; the next call carries the move on to the y axis and the system.
    setPointLocation(nullptr, unitPoint, true, origin.x, origin.y - 120);
    recomputeDependents(unitPoint);
    EXPECT_DOUBLE_EQ(coordSysData(system).yUnit, 120);
    EXPECT_DOUBLE_EQ(coordSysData(system).xUnit, 100 / 2.54);
    // Back to square: the point follows the x unit again and hides.
    expectUndoRestores(
        [&] { EXPECT_EQ(changeCoordSysWithUndo(system, false, false, kSquareGrid, false), 0); },
        undo_type::CoordSysSquare);
}

TEST_F(CoordSysChangeTest, PolarAndTrigonometricFlags) {
    // Form and trigonometric flag change together here, and the record takes its type from the
    // form.
    expectUndoRestores(
        [&] { EXPECT_EQ(changeCoordSysWithUndo(system, false, true, kPolarGrid, true), 0); },
        undo_type::CoordSysPolar);
    // The helper has undone the polar grid, so the form is square before and after this step. Only
    // the trigonometric flag differs, which gives the flags type.
    expectUndoRestores(
        [&] { EXPECT_EQ(changeCoordSysWithUndo(system, false, false, kSquareGrid, true), 0); },
        undo_type::CoordSysFlags);
    changeCoordSysWithUndo(system, false, false, kSquareGrid, true);
    EXPECT_TRUE(coordSysTrigMode(system).system);
    EXPECT_TRUE(axisData(xAxis).trigonometric);
    EXPECT_FALSE(axisData(yAxis).trigonometric);
    // A trigonometric axis steps by π: 100/2.54 · π brought into the grid range.
    EXPECT_NEAR(coordSysData(system).gridSpacingX, 100 / 2.54 * 3.1415926535898 / 2, 1e-9);
}

TEST_F(CoordSysChangeTest, TrigonometricTransitionTables) {
    using C = TrigCommand;
    // For TogglePolar both flags become set unless both are set already. ToggleCartesian clears
    // both whenever the first is set; otherwise it sets the first and leaves the second alone.
    const struct {
        C command;
        TrigFlags expected[4];  // from (0,0), (0,1), (1,0), (1,1)
    } cases[] = {
        {C::ToPolar, {{false, false}, {false, false}, {true, true}, {true, true}}},
        {C::FromPolar, {{false, false}, {false, false}, {true, false}, {true, false}}},
        {C::TogglePolar, {{true, true}, {true, true}, {true, true}, {false, false}}},
        {C::ToggleCartesian, {{true, false}, {true, true}, {false, false}, {false, false}}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            // The index holds the start state as two bits, the first flag in the higher one: i = 2
            // is (true, false), matching the third column of the table.
            const TrigFlags got = trigFlagsAfter(c.command, {i >= 2, i % 2 == 1});
            EXPECT_EQ(got.first, c.expected[i].first) << int(c.command) << i;
            EXPECT_EQ(got.second, c.expected[i].second) << int(c.command) << i;
        }
    }
    // Toggling twice on a square grid returns both axes to plain.
    TrigFlags flags{false, false};
    // The first toggle gives (true, false) and the second (false, false).
    flags = trigFlagsAfter(C::ToggleCartesian, flags);
    flags = trigFlagsAfter(C::ToggleCartesian, flags);
    EXPECT_FALSE(flags.first || flags.second);
}

TEST_F(CoordSysChangeTest, UnitCircleSystemsStaySquare) {
    // The rim lies 50 pixels from the centre, and this radius is the x unit expected below.
    GObj* centre = freePointInSketch(100, 100);
    GObj* rim = freePointInSketch(150, 100);
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
    // The circle is no argument of the call that builds the system; it is handed over as the
    // selection, so nothing else may be selected.
    deselectAll();
    selectGObj(circle);
    GObj* onCircle = newFittedCoordinateSystem(kBuildOnCircle, nullptr, false, false, nullptr);
    ASSERT_NE(onCircle, nullptr);
    EXPECT_DOUBLE_EQ(coordSysData(onCircle).xUnit, 50);
    // This request and the last one differ only in the second argument: true gives 0, false gives
    // kCoordSysChangeNotPossible.
    EXPECT_EQ(changeCoordSysWithUndo(onCircle, true, false, kRectangularGrid, false), 0);
    EXPECT_EQ(changeCoordSysWithUndo(onCircle, true, false, kPolarGrid, false), 1);
    EXPECT_EQ(changeCoordSysWithUndo(onCircle, false, false, kRectangularGrid, false),
              kCoordSysChangeNotPossible);
}

TEST_F(CoordSysChangeTest, HidingAndShowingTheGrid) {
    // A point built on the origin keeps it shown when the grid hides.
    GObj* origin = listPointer<GObj>(xAxis->parents, 0);
    expectUndoRestores([&] { EXPECT_EQ(setGridShown(system, false), 0); }, undo_type::Hidden);
    // The helper ended with an undo, so the grid is showing again and has to be hidden once more
    // before its parts are looked at.
    setGridShown(system, false);
    EXPECT_FALSE(isCoordinateSystemShown(system));
    EXPECT_EQ(origin->hidden, kHiddenByUser);
    EXPECT_EQ(secondUnitPoint()->hidden, kHiddenByUser);
    expectUndoRestores([&] { EXPECT_EQ(setGridShown(system, true), 0); }, undo_type::Shown);
    setGridShown(system, true);
    // The square unit point stays hidden: it is no handle of its own.
    EXPECT_EQ(secondUnitPoint()->hidden, kHiddenByUser);
    EXPECT_EQ(origin->hidden, kShown);

    // So far nothing outside the coordinate system used the origin, which is why it hid with the
    // grid above. The segment gives it such a use, while the x axis still hides.
    GObj* other = freePointInSketch(10, 10);
    GObj* segment = constructInSketch(constraint::Segment, {origin, other});
    ASSERT_NE(segment, nullptr);
    setGridShown(system, false);
    EXPECT_EQ(origin->hidden, kShown);
    EXPECT_EQ(xAxis->hidden, kHiddenByUser);
}

TEST_F(CoordSysChangeTest, PlottedPointEditsSwapValuesAndForm) {
    ListRef parents = 0;
    listAppendPointer(&parents, system);
    ListRef data = 0;
    newListWithCount(2, &data, 2);
    // The fixed x and y of the point, in the order the construction reads them. The edit below
    // replaces both.
    setTransformExtraValue(data, 0, 1);
    setTransformExtraValue(data, 1, 2);
    std::int16_t status = 0;
    GObj* point = newGObjOfConstraint(kShown, parents, constraint::PlotFixedXFixedY, nullptr, data,
                                      true, false, &status);
    ASSERT_NE(point, nullptr);
    // Computed before the segment is built on it and before the first snapshot, so that both start
    // from a settled location.
    recomputeGObj(point, nullptr, true);
    GObj* segment = constructInSketch(constraint::Segment, {point, freePointInSketch(5, 5)});
    // The edit turns fixed x and y into a distance of 2 at an angle of π/2, so undo has to restore
    // the constraint along with the values.
    expectUndoRestores(
        [&] { EXPECT_EQ(editPlottedPointWithUndo(point, true, 2, 3.14159265358979 / 2), 0); },
        undo_type::PlottedPointEdit);
    editPlottedPointWithUndo(point, true, 2, 3.14159265358979 / 2);
    EXPECT_EQ(point->constraint, constraint::PlotFixedRhoFixedTheta);
    const CoordSysData& frame = coordSysData(system);
    // At an angle of π/2 the cosine is 0 and the sine 1, so the point lies straight above the
    // origin by two y units. The tolerance takes up the rounding of π.
    EXPECT_NEAR(pointData(point).location.x, frame.origin.x, 1e-9);
    EXPECT_NEAR(pointData(point).location.y, frame.origin.y - 2 * frame.yUnit, 1e-9);
    // Its dependents follow.
    EXPECT_EQ(straightData(segment).line.p1.y, pointData(point).location.y);
    // Points on measured values are edited through their values instead.
    EXPECT_FALSE(isEditablePlottedPoint(segment));
    // An object that is not a plotted point is refused with -1, where a successful edit gives 0.
    EXPECT_EQ(editPlottedPointWithUndo(segment, false, 0, 0), -1);
}

TEST_F(CoordSysChangeTest, MarkedSystemHandsItsSlotOnWhileAway) {
    GObj* second = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    ASSERT_EQ(markSlotObject(kMarkCoordSys), second);
    renumberGObjs();
    // Takes the system out without destroying it, so the same pointer can go back in below and
    // claim its mark again.
    takeOutOfSketch(second);
    EXPECT_EQ(markSlotObject(kMarkCoordSys), system);
    putBackIntoSketch(second);
    renumberGObjs();
    EXPECT_EQ(markSlotObject(kMarkCoordSys), second);
    // Choosing prefers what is wished: a trigonometric x axis.
    changeCoordSysWithUndo(system, false, false, kSquareGrid, true);
    // The last argument decides between the two: with true the trigonometric first system is
    // chosen, with false the second, whose axes are plain.
    EXPECT_EQ(chooseCoordSys(CoordSysWish{1, 0}, false, nullptr, true), system);
    EXPECT_EQ(chooseCoordSys(CoordSysWish{1, 0}, false, nullptr, false), second);
    bool made = false;
    EXPECT_EQ(chooseCoordSys(CoordSysWish{1, 0}, true, &made, true), system);
    // A system that fits the wish exists, so none is made even though the second argument is now
    // true.
    EXPECT_FALSE(made);
    EXPECT_EQ(markSlotObject(kMarkCoordSys), system);
}

TEST_F(CoordSysChangeTest, SnapsOnlyFreePointsNearTheOrigin) {
    const DPoint origin = coordSysData(system).origin;
    const double unit = coordSysData(system).xUnit;
    // In units from the origin the point is at (3.4, 1.6), with y counted upwards. The nearest
    // grid point is (3, 2).
    GObj* near = freePointInSketch(origin.x + 3.4 * unit, origin.y - 1.6 * unit);
    EXPECT_TRUE(snapPointToGrid(near));
    EXPECT_NEAR(pointData(near).location.x, origin.x + 3 * unit, 1e-9);
    EXPECT_NEAR(pointData(near).location.y, origin.y - 2 * unit, 1e-9);
    // Snapping would move this point by only 0.2 units, to 150. It is refused for its distance
    // from the origin, and a refused point keeps its location exactly.
    GObj* far = freePointInSketch(origin.x + 150.2 * unit, origin.y);
    EXPECT_FALSE(snapPointToGrid(far));
    EXPECT_DOUBLE_EQ(pointData(far).location.x, origin.x + 150.2 * unit);
    // A unit point is constructed and not free, so it is left alone however close to the origin it
    // lies.
    EXPECT_FALSE(snapPointToGrid(axisUnitPoint(xAxis)));
}

TEST_F(CoordSysChangeTest, NewPointsSnapOnlyWhileTheSketchSnaps) {
    const DPoint origin = coordSysData(system).origin;
    const double unit = coordSysData(system).xUnit;
    const DPoint pointer{origin.x + 3.4 * unit, origin.y - 1.6 * unit};
    // A working copy, since the call moves the point it is given; the original stays for the
    // comparison.
    DPoint at = pointer;
    EXPECT_FALSE(snapNewPointToGrid(at));
    EXPECT_EQ(at.x, pointer.x);
    sketch->snapToGrid = 1;
    EXPECT_TRUE(snapNewPointToGrid(at));
    EXPECT_NEAR(at.x, origin.x + 3 * unit, 1e-9);
    EXPECT_NEAR(at.y, origin.y - 2 * unit, 1e-9);
    // Half a unit beyond a hundred is already too far, even with snapping switched on, and the
    // point passed in stays as it was.
    DPoint far{origin.x, origin.y - 100.5 * unit};
    EXPECT_FALSE(snapNewPointToGrid(far));
    EXPECT_EQ(far.y, origin.y - 100.5 * unit);
}

}  // namespace
}  // namespace trellion::testing
