// Marking through the menus of the program as it starts: marking a mirror,
// an angle marker or a coordinate system runs an indicator whose frames cover
// the marked object, so that the view draws them where the user looks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "commands/rows/command_entries.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/axes/axis_data.h"
#include "model/marks/mark_indicator.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Builds three objects in one sketch, then takes each in turn through the same path: select it
// alone, trigger its menu item, and poll the event loop until the active indicator has advanced to
// frame 1. The indicator's slot and bounds are copied out during that poll and checked afterwards
// against the object. Selection and indicator are shared by the cases, so each case resets the
// first at its start and ends the second at its finish.
class MarkIndicatorWindowTest : public testing::ProgramTest {};

TEST_F(MarkIndicatorWindowTest, MarkingAMirrorAMarkerOrASystemShowsItsIndicator) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.sketch, nullptr);
    Sketch* sketch = placed.sketch;
    GObj* segment = nullptr;
    GObj* marker = nullptr;
    GObj* system = nullptr;
    {
        CurrentSketchScope scope(sketch);
        const Rect16 seen = sketch->window;
        // Offsets count from the window's top-left corner, so the points stay in view wherever the
        // sketch is scrolled: with window.left at 500, at(60, 60) has x 560.
        const auto at = [&](int x, int y) { return testing::freePointInSketch(seen.left + x, seen.top + y); };
        segment = testing::constructInSketch(constraint::Segment, {at(60, 60), at(260, 160)});
        GObj* first = at(300, 300);
        GObj* vertex = at(200, 300);
        GObj* second = at(200, 200);
        marker = testing::constructInSketch(constraint::AngleMarker_Simple, {first, vertex, second});
        system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    }
    ASSERT_NE(segment, nullptr);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(system, nullptr);
    QApplication::processEvents();

    const struct {
        GObj* object;
        const char* item;
        int slot;
    } cases[] = {
        {segment, "Mark &Mirror", kMarkMirror},
        {marker, "Mark &Angle", kMarkAngleMarker},
        {system, "&Mark Coordinate System", kMarkCoordSys},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        {
            CurrentSketchScope scope(sketch);
            // Without this the object of the previous case would stay selected beside the new one.
            deselectAll();
            selectGObj(c.object);
        }
        QAction* item = menuBarItem(QString::fromUtf8(c.item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        Rect16 bounds = kEmptyRect16;
        int slot = -1;
        // Until frame 1 is seen, slot stays -1 and bounds empty, so an indicator that never runs
        // fails the checks below.
        testing::spinEventLoopUntil([&] {
            const MarkIndicator* ind = activeMarkIndicator();
            if (ind == nullptr || ind->frame < 1) return false;
            bounds = ind->bounds;
            slot = ind->slot;
            return true;
        });
        EXPECT_EQ(slot, c.slot);
        ASSERT_FALSE(rectIsEmpty(bounds));
        // The frames cover the object the user marked.
        Rect16 meets = c.object->screenBox;
        EXPECT_TRUE(intersectRects(bounds, meets))
            << bounds.left << "," << bounds.top << "," << bounds.right << "," << bounds.bottom;
        // The bounds must also reach a pixel past the origin on both sides: for an origin at x
        // 400, left is at most 399 and right at least 401.
        if (c.object == system) {
            const CoordSysData& data = coordSysData(system);
            EXPECT_LE(bounds.left, data.origin.x - 1);
            EXPECT_GE(bounds.right, data.origin.x + 1);
        }
        // Ends this indicator so that the next case's poll cannot pick up its frames.
        finishMarkIndicator();
    }
}

}  // namespace
}  // namespace trellion
