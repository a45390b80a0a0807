// A coordinate system's grid in the program's window: grid lines keep out of
// the axes' tick labels, so that the numbers read as they do without a grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "compute/axes/axis_ticks_of_axis.h"
#include "core/memory/list_arena.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "shell/app/vqd_app.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

class AxisGridWindowTest : public testing::ProgramTest {};

TEST_F(AxisGridWindowTest, GridLinesKeepOutOfTheTickLabels) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.sketch, nullptr);
    Sketch* sketch = placed.sketch;
    GObj* system = nullptr;
    {
        CurrentSketchScope scope(sketch);
        system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    }
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->hidden, kShown) << "the grid shows";
    QApplication::processEvents();
    // The labels of the horizontal axis sit on its ticks, where the vertical
    // grid lines run.
    GObj* axis = nullptr;
    {
        CurrentSketchScope scope(sketch);
        axis = listPointer<GObj>(system->parents, 0);
    }
    ASSERT_NE(axis, nullptr);
    const auto shotOfLabels = [&] {
        CurrentSketchScope scope(sketch);
        sketchInvalidateRect(sketch->window);
        QApplication::processEvents();
        const QImage shot = placed.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<QImage> labels;
        AxisLine line = axisLineOf(axis);
        AxisTickState ticks = axisTickStateOf(axis);
        for (const std::int64_t n : {1, 2, -1}) {
            Rect16 box{};
            if (!axisTickLabelAt(line, ticks, n, &box)) continue;
            const QPoint corner = sketchPointToViewPoint(placed.view->mapping(), {box.left, box.top});
            labels.push_back(shot.copy(corner.x(), corner.y(), box.right - box.left, box.bottom - box.top));
        }
        return labels;
    };
    const std::vector<QImage> withGrid = shotOfLabels();
    ASSERT_EQ(withGrid.size(), 3u);
    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(system, kHiddenByUser, false);
    }
    const std::vector<QImage> withoutGrid = shotOfLabels();
    ASSERT_EQ(withoutGrid.size(), 3u);
    for (std::size_t i = 0; i < withGrid.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(withGrid[i].isNull());
        EXPECT_TRUE(withGrid[i] == withoutGrid[i]) << "a grid line crosses the label";
    }
}

}  // namespace
}  // namespace trellion
