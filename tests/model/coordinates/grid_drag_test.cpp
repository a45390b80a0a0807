// Drags on a coordinate system: free points snap to its grid while the
// sketch's snap setting is on, and dragging an axis's tick label rescales
// the axis so that the label follows the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "model/coordinates/coord_sys_creation.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/update/propagation.h"
#include "coord_sys_test_support.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

class GridDragTest : public CoordSysSketchTest {
  protected:
    void SetUp() override {
        CoordSysSketchTest::SetUp();
        // Each label a box 20 pixels wide below its tick.
        modelServices().axisTickLabelRect = [](GObj* axis, std::int32_t n, Rect16* rect) {
            // Label n is centred n label spacings to the right of the origin and reaches from 7 to
            // 20 pixels below the axis. The tests aim their presses at these boxes.
            const AxisData& a = axisData(axis);
            const auto x = static_cast<std::int16_t>(a.origin.x + n * a.step.labelSpacing);
            const auto y = static_cast<std::int16_t>(a.origin.y);
            *rect = Rect16{static_cast<std::int16_t>(x - 10), static_cast<std::int16_t>(y + 7),
                           static_cast<std::int16_t>(x + 10), static_cast<std::int16_t>(y + 20)};
            // The origin carries no label, which the missed press at the end of the tick label
            // test relies on.
            return n != 0;
        };
    }
    void TearDown() override {
        // A drag that a failed assertion left running is ended first, while the objects it moves
        // still exist.
        endTrackedDrag();
        SketchTest::TearDown();
    }
    static Point16 at(DPoint p) {
        return Point16{static_cast<std::int16_t>(std::lround(p.x)),
                       static_cast<std::int16_t>(std::lround(p.y))};
    }
    void step(GObj* moved) {
        // The step moves only what the drag plan holds; the dependents are recomputed after it,
        // from the new location.
        applyDragStep();
        recomputeDependents(moved);
    }
};

TEST_F(GridDragTest, DraggedPointsSnapWhileSnappingIsOn) {
    const DPoint o = coordSysData(system).origin;
    const double u = coordSysData(system).xUnit;
    GObj* point = freePointInSketch(o.x + u, o.y);
    for (const bool snapping : {false, true}) {
        sketch->snapToGrid = snapping ? 1 : 0;
        // Both passes start from the same place, since the pass without snapping has left the
        // point elsewhere.
        setPointLocation(nullptr, point, true, o.x + u, o.y);
        DragPlan plan;
        ASSERT_TRUE(planDrag(kDragTranslate, &point, 1, plan));
        ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), at({o.x + u, o.y}), 1));
        // In units from the origin this is (3.4, 1.6) with y upwards, which snaps to (3, 2).
        trackDragTo({o.x + 3.4 * u, o.y - 1.6 * u});
        step(point);
        // The press rounds to whole pixels, so an unsnapped point is within one.
        const DPoint expected = snapping ? DPoint{o.x + 3 * u, o.y - 2 * u}
                                         : DPoint{o.x + 3.4 * u, o.y - 1.6 * u};
        EXPECT_NEAR(pointData(point).location.x, expected.x, snapping ? 1e-9 : 1) << snapping;
        EXPECT_NEAR(pointData(point).location.y, expected.y, snapping ? 1e-9 : 1) << snapping;
        endTrackedDrag();
    }
}

TEST_F(GridDragTest, DraggingATickLabelRescalesTheAxis) {
    // Fills in the axis's tick step, from which both the label spacing and the label boxes are
    // taken.
    refreshAxisTicks(xAxis);
    const AxisData& a = axisData(xAxis);
    // Copied out, because a refers to the live axis data and the drag changes the unit.
    const double unit = a.unit;
    const double spacing = a.step.labelSpacing;  // 5 units of 1 cm
    ASSERT_NEAR(spacing, 5 * unit, 1e-9);
    GObj* unitPoint = axisUnitPoint(xAxis);
    // Ten pixels below the axis at one label spacing, which is inside the box of label 1.
    const DPoint press{a.origin.x + spacing, a.origin.y + 10};
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &unitPoint, 1, plan));
    const Point16 pressed = at(press);
    ASSERT_TRUE(beginTrackedAxisDrag(xAxis, std::move(plan), pressed, 1));
    // Only the 50 pixels along the axis count, and the 30 downwards have no effect. The label
    // stands for 5 units, so each unit grows by 50 / 5 = 10 pixels.
    trackDragTo({pressed.x + 50.0, pressed.y + 30.0});
    updateTrackedDragOrigin(false);
    step(unitPoint);
    // The label of 5 moved with the pointer: 50 pixels over 5 units.
    EXPECT_NEAR(axisData(xAxis).unit, unit + 10, 1e-9);
    EXPECT_NEAR(coordSysData(system).xUnit, unit + 10, 1e-9);
    endTrackedDrag();

    DragPlan missed;
    ASSERT_TRUE(planDrag(kDragTranslate, &unitPoint, 1, missed));
    // Straight below the origin there is no label box to hit, so the drag is refused and none is
    // left active.
    EXPECT_FALSE(beginTrackedAxisDrag(xAxis, std::move(missed), at({a.origin.x, a.origin.y + 10}), 1));
    EXPECT_FALSE(isTrackedDragActive());
}

}  // namespace
}  // namespace trellion::testing
