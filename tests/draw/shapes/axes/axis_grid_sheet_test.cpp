// Axes with ticks and labels and the grids of coordinate systems, drawn on
// the Qt port and compared with the reference sheet in tests/draw/reference
// (TRELLION_UPDATE_REFERENCE=1 writes a new one after a deliberate change):
// plain, trigonometric and scientific axes; square and polar grids, lined
// and dotted, plain and highlighted. Beside the sheet, probes of the pixels
// that carry a rule.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>

#include "core/math_constants.h"
#include "draw/shapes/axes/axis_drawing.h"
#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/text/font_list.h"
#include "draw/shapes/axes/grid_drawing.h"
#include "../../draw_test_support.h"
#include "../../reference_image.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::FixedFontSource;
using testing::TestCanvas;

constexpr int kCellWidth = 200;
constexpr int kCellHeight = 150;
const Rect16 kCell{0, 0, kCellWidth, kCellHeight};

class AxisGridSheetTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        source.faces = {{u"Tahoma"}, {u"Symbol"}};
        startFontList(&source);
    }

    // One cell of the sheet, drawn on its own canvas so that nothing spills
    // into the next cell.
    QImage cell(ColorRef color, const std::function<void(DrawPort&)>& draw) {
        TestCanvas canvas(kCellWidth, kCellHeight);
        DrawPort port;
        openPortOnDC(&port, canvas.dc.get());
        port.pageRect = {0, 0, kCellWidth, kCellHeight};
        drawingState().current = {&port, color, 1.0f, 1.0f, 2};
        draw(port);
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }

    FixedFontSource source;
};

// An axis scale as the tick step chooser leaves it: unit px per unit,
// `spacing` px per step.
struct TestAxis {
    TestAxis(double unit, double spacing, int perTick, int perLabel, bool trig = false) {
        storage.attach(ticks);
        ticks.scale.unit = unit;
        ticks.scale.multiplier = trig ? kPi : 1;
        ticks.scale.trigonometric = trig;
        ticks.scale.stepSpacing = spacing;
        ticks.scale.format = axisLabelFormat(10, trig);
        ticks.stepsPerTick = perTick;
        ticks.stepsPerLabel = perLabel;
        ticks.labelWidth = 40;
        ticks.labelHeight = 14;
        ticks.labelStyle = MfsTextStyle{1, 9, 1, 1, 1, 1, 1, 97, 97, 97, 0};
    }
    AxisTickStorage storage;
    AxisTickState ticks;
};

void drawAxes(DrawPort& port, TestAxis& x, TestAxis& y, double ox, double oy,
              bool highlighted = false) {
    const AxisLine line{ox, oy, true, 1, 2, highlighted};
    drawHorizontalAxis(&port, line, x.ticks, kCell);
    drawVerticalAxis(&port, line, y.ticks, kCell);
}

GridDrawing gridOf(double ox, double oy, double xs, double ys, bool dotted, bool highlighted) {
    GridDrawing grid;
    grid.index = gridIndexRect(kCell, ox, oy, xs, ys);
    grid.xSpacing = xs;
    grid.ySpacing = ys;
    grid.lined = !dotted;
    grid.dotted = dotted;
    grid.pointSize = 1;
    grid.highlighted = highlighted;
    grid.originX = ox;
    grid.originY = oy;
    grid.clip = kCell;
    return grid;
}

TEST_F(AxisGridSheetTest, MatchesTheReferenceImage) {
    const ColorRef axisGrey = makeColorRef(96, 96, 96);
    const ColorRef gridGrey = makeColorRef(192, 192, 192);
    std::vector<QImage> cells;
    cells.push_back(cell(axisGrey, [](DrawPort& port) {  // plain: a label every 2 units
        TestAxis x(20, 4, 5, 10);
        TestAxis y(20, 4, 5, 10);
        drawAxes(port, x, y, 90, 80);
    }));
    cells.push_back(cell(axisGrey, [](DrawPort& port) {  // π/2 between labels
        TestAxis x(20, kPi * 20 / 12, 6, 6, true);
        TestAxis y(20, 4, 5, 10);
        drawAxes(port, x, y, 30, 75);
    }));
    cells.push_back(cell(axisGrey, [](DrawPort& port) {  // 4·10⁻⁷ between labels
        TestAxis x(1e8, 4, 5, 10);
        TestAxis y(1e8, 4, 5, 10);
        drawAxes(port, x, y, 60, 100, true);
    }));
    cells.push_back(cell(gridGrey, [](DrawPort&) {
        drawSquareGrid(gridOf(90, 80, 20, 20, false, false));
    }));
    cells.push_back(cell(gridGrey, [](DrawPort&) {
        drawSquareGrid(gridOf(90, 80, 20, 30, true, false));
    }));
    cells.push_back(cell(gridGrey, [](DrawPort&) {
        drawSquareGrid(gridOf(90, 80, 20, 20, false, true));
    }));
    cells.push_back(cell(gridGrey, [](DrawPort&) {
        drawPolarGrid(gridOf(100, 75, 20, 20, false, false));
    }));
    cells.push_back(cell(gridGrey, [](DrawPort&) {
        drawPolarGrid(gridOf(100, 75, 25, 15, true, false));
    }));
    cells.push_back(cell(gridGrey, [](DrawPort&) {
        drawPolarGrid(gridOf(-30, 170, 20, 20, true, true));  // origin outside, below left
    }));

    QImage sheet(3 * kCellWidth, 3 * kCellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        painter.drawImage(static_cast<int>(i % 3) * kCellWidth, static_cast<int>(i / 3) * kCellHeight,
                          cells[i]);
        painter.setPen(QColor(230, 230, 255));
        painter.drawRect(static_cast<int>(i % 3) * kCellWidth, static_cast<int>(i / 3) * kCellHeight,
                         kCellWidth - 1, kCellHeight - 1);
    }
    painter.end();
    testing::expectMatchesReference(sheet, "axis_grid_sheet");
}

bool anyDark(const QImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (qGray(image.pixel(x, y)) < 160) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(AxisGridSheetTest, TicksEveryUnitLabelsAwayFromTheOrigin) {
    const QImage image = cell(makeColorRef(0, 0, 0), [](DrawPort& port) {
        TestAxis x(20, 4, 5, 10);
        TestAxis y(20, 4, 5, 10);
        drawAxes(port, x, y, 90, 80);
    });
    // Ticks reach 5 px above the line at every unit, not at the steps between.
    EXPECT_TRUE(anyDark(image, 110, 75, 111, 77));
    EXPECT_FALSE(anyDark(image, 102, 74, 107, 79));
    // Labels sit below the line past the tick and the gap; the origin has none.
    EXPECT_TRUE(anyDark(image, 124, 87, 136, 100));
    EXPECT_FALSE(anyDark(image, 70, 86, 89, 100));
}

TEST_F(AxisGridSheetTest, AnOriginFarOffThePageDrawsTheLineWithoutTicks) {
    const QImage image = cell(makeColorRef(0, 0, 0), [](DrawPort& port) {
        TestAxis x(20, 4, 5, 10);
        drawHorizontalAxis(&port, AxisLine{-1e12, 60, true, 1, 2, false}, x.ticks, kCell);
    });
    EXPECT_TRUE(anyDark(image, 0, 59, kCellWidth, 61));
    EXPECT_FALSE(anyDark(image, 0, 50, kCellWidth, 58));
    EXPECT_FALSE(anyDark(image, 0, 62, kCellWidth, kCellHeight));
}

}  // namespace
}  // namespace trellion
