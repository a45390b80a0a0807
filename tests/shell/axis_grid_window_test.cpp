// A coordinate system's grid in the program's window: grid lines keep out of
// the axes' tick labels, so that the numbers read as they do without a grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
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
    // The labels of either axis sit on its ticks, where the grid lines
    // across it run: the vertical lines through the horizontal axis's
    // labels, the horizontal ones through the vertical axis's ("-2"), whose
    // minus sign they would seem to go on into.
    std::vector<GObj*> axes;
    {
        CurrentSketchScope scope(sketch);
        axes = {listPointer<GObj>(system->parents, 0), listPointer<GObj>(system->parents, 1)};
    }
    ASSERT_TRUE(axes[0] != nullptr && axes[1] != nullptr);
    const auto shotOfLabels = [&] {
        CurrentSketchScope scope(sketch);
        sketchInvalidateRect(sketch->window);
        QApplication::processEvents();
        const QImage shot = placed.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<QImage> labels;
        for (GObj* axis : axes) {
            AxisLine line = axisLineOf(axis);
            AxisTickState ticks = axisTickStateOf(axis);
            for (const std::int64_t n : {1, 2, -1, -2}) {
                Rect16 box{};
                if (!axisTickLabelAt(line, ticks, n, &box))
                    continue;
                // With a clear margin on the side the grid line comes from,
                // so that it does not run on into a minus sign.
                if (line.horizontal) {
                    box.bottom = static_cast<std::int16_t>(box.bottom + 2);
                } else {
                    box.left = static_cast<std::int16_t>(box.left - 2);
                }
                const QPoint corner =
                    sketchPointToViewPoint(placed.view->mapping(), {box.left, box.top});
                labels.push_back(
                    shot.copy(corner.x(), corner.y(), box.right - box.left, box.bottom - box.top));
            }
        }
        return labels;
    };
    const std::vector<QImage> withGrid = shotOfLabels();
    ASSERT_EQ(withGrid.size(), 8u);
    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(system, kHiddenByUser, false);
    }
    const std::vector<QImage> withoutGrid = shotOfLabels();
    ASSERT_EQ(withoutGrid.size(), 8u);
    for (std::size_t i = 0; i < withGrid.size(); ++i) {
        SCOPED_TRACE(::testing::Message()
                     << (i < 4 ? "horizontal" : "vertical") << " axis, label " << i % 4);
        EXPECT_FALSE(withGrid[i].isNull());
        EXPECT_TRUE(withGrid[i] == withoutGrid[i]) << "a grid line crosses the label";
        if (withGrid[i] != withoutGrid[i]) {
            withGrid[i].save(QDir::current().filePath(QStringLiteral("grid_label_%1.png").arg(i)),
                             "PNG");
            withoutGrid[i].save(
                QDir::current().filePath(QStringLiteral("grid_label_%1_alone.png").arg(i)), "PNG");
        }
    }
}

}  // namespace
}  // namespace trellion
