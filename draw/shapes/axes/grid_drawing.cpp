/*
 * Draws square and polar grids, as lines or dots, in the current drawing state's colour. A caller
 * first gets the range of grid indexes in the frame from gridIndexRect and stores it in the
 * GridDrawing. The square grid walks that range directly, while the polar one derives from it the
 * nearest and farthest circles worth drawing and adds rays every 15°. Indexes count upward from
 * the origin and screen y grows downward, so y terms change sign on the way in and out.
 */
#include "draw/shapes/axes/grid_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/math_constants.h"
#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {

namespace {

// Rounds to the nearest index, halves upward: 2.5 gives 3 and -2.5 gives -2. NaN is caught first
// because it would pass through the clamp, and converting it to an integer is undefined. The clamp
// keeps the conversion in range and bounds the loops that run over indexes.
std::int32_t gridUnits(double v) {
    if (!(v == v)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(std::floor(v + 0.5), -30000.0, 30000.0));
}

float pixel(double v) {
    return static_cast<float>(roundToSketchCoordinate(v));
}

// Grid lines use the thinnest line row, or its highlighted row.
float gridPenWidth(bool highlighted) {
    // highlightedWeight is a row number, not a width, hence the second lookup.
    const LineStyleMetric& thinnest = lineStyleMetric(0);
    return highlighted ? lineStyleMetric(thinnest.highlightedWeight).width : thinnest.width;
}

float gridDotRadius(int pointSize, bool highlighted) {
    const PointStyleMetric& metric = pointStyleMetric(pointSize);
    return highlighted ? pointStyleMetric(metric.highlightedStyle).dotRadius : metric.dotRadius;
}

// The pen of grid lines, restored on leaving.
class GridPen {
  public:
    // Changes width and style alone, so the colour and opacity set by the caller still apply to
    // the lines.
    explicit GridPen(bool highlighted) : state_(drawingState().current), saved_(state_) {
        state_.penWidth = gridPenWidth(highlighted);
        state_.penStyle = 2;
    }
    ~GridPen() { state_ = saved_; }
    GridPen(const GridPen&) = delete;
    GridPen& operator=(const GridPen&) = delete;

  private:
    CurrentDrawingState& state_;
    CurrentDrawingState saved_;
};

// The centre is rounded before the radius is applied, so dots keep one size wherever they fall;
// rounding the edges separately could vary it.
void dotAt(double x, double y, float radius) {
    const float cx = pixel(x);
    const float cy = pixel(y);
    fillEllipseCurrentColor(cx - radius, cy - radius, cx + radius, cy + radius);
}

// Whether a range of indexes keeps off 0: both ends nonzero and of one sign.
bool excludesZero(std::int32_t a, std::int32_t b) {
    // True for 3..8, false for -2..5 and for 0..4: a range that touches 0 reaches the origin's own
    // grid line.
    return a != 0 && b != 0 && (a > 0) == (b > 0);
}

std::int32_t smallerMagnitude(std::int32_t a, std::int32_t b) {
    return std::min(std::abs(a), std::abs(b));
}

// The first circle that can meet the visible rectangle.
std::int64_t firstPolarCircle(const GridIndexRect& index) {
    // Distances are in grid units, where circle k has radius k even if the two spacings differ.
    // Off the origin both ways, the nearest corner counts: 3..8 across and 4..9 up give sqrt(9 +
    // 16) = 5. Off it one way, the nearest edge counts. Otherwise the origin's lines both cross
    // the range and circles start at 1.
    const bool horizontalOff = excludesZero(index.left, index.right);
    const bool verticalOff = excludesZero(index.top, index.bottom);
    const double x = smallerMagnitude(index.left, index.right);
    const double y = smallerMagnitude(index.top, index.bottom);
    if (horizontalOff && verticalOff) {
        return static_cast<std::int64_t>(std::floor(std::sqrt(x * x + y * y)));
    }
    if (verticalOff) {
        return static_cast<std::int64_t>(y);
    }
    if (horizontalOff) {
        return static_cast<std::int64_t>(x);
    }
    return 1;
}

void polarRays(const GridDrawing& grid) {
    // Angles are measured in grid units, and this ratio turns them into screen slopes. With
    // spacings 20 and 40 the 45° ray passes 20 across and 40 up. Both spacings must be positive,
    // which drawPolarGrid checks beforehand.
    const double ratio = grid.ySpacing / grid.xSpacing;
    const Rect16& clip = grid.clip;
    // Within 30° of the horizontal: across the clip's width.
    const double flat[] = {-30, -15, 0, 15, 30};
    for (double degrees : flat) {
        // Each line runs through the origin to both sides, so these five and the seven steep ones
        // make 24 rays. Splitting them keeps the tangent at 1 or below, away from its blow-up at
        // 90°.
        const double slope = -std::tan(degrees * kFifteenDegrees / 15) * ratio;
        const double x1 = clip.left - 1;
        const double x2 = clip.right + 2;
        const double y1 = grid.originY + (x1 - grid.originX) * slope;
        const double y2 = grid.originY + (x2 - grid.originX) * slope;
        // The line already spans the clip's width, so comparing its y range with the clip is
        // enough to drop one that misses.
        if (std::max(y1, y2) >= clip.top && std::min(y1, y2) <= clip.bottom) {
            drawLineCurrentPen(pixel(x1), pixel(y1), pixel(x2), pixel(y2));
        }
    }
    // Within 45° of the vertical: across the clip's height.
    const double steep[] = {45, 30, 15, 0, -15, -30, -45};
    for (double degrees : steep) {
        const double run = -std::tan(degrees * kFifteenDegrees / 15) / ratio;
        const double y1 = clip.top - 1;
        const double y2 = clip.bottom + 2;
        const double x1 = grid.originX + (y1 - grid.originY) * run;
        const double x2 = grid.originX + (y2 - grid.originY) * run;
        if (std::max(x1, x2) >= clip.left && std::min(x1, x2) <= clip.right) {
            drawLineCurrentPen(pixel(x1), pixel(y1), pixel(x2), pixel(y2));
        }
    }
}

// Computes one quarter of each circle, 0° to 90° in seven steps, and mirrors it by sign. Five
// steps give four dots and the two on an axis give two, so 24 per circle.
void polarDots(const GridDrawing& grid, std::int64_t first, std::int64_t last) {
    const float radius = gridDotRadius(grid.pointSize, grid.highlighted);
    for (std::int64_t k = first; k <= last; ++k) {
        const double rx = static_cast<double>(k) * grid.xSpacing;
        const double ry = static_cast<double>(k) * grid.ySpacing;
        for (int step = 0; step <= 6; ++step) {
            const double c = std::cos(step * kFifteenDegrees);
            const double s = std::sin(step * kFifteenDegrees);
            // The cosine of a floating-point 90° is not exactly 0, so the offset is set to 0
            // outright to keep those dots on the axis.
            const double dx = step == 6 ? 0 : rx * c;
            const double dy = step == 0 ? 0 : ry * s;
            // 0° and 90° lie on an axis: two dots each, not four.
            const int xSigns = step == 6 ? 1 : 2;
            const int ySigns = step == 0 ? 1 : 2;
            for (int i = 0; i < xSigns; ++i) {
                for (int j = 0; j < ySigns; ++j) {
                    const double x = grid.originX + (i == 0 ? dx : -dx);
                    const double y = grid.originY + (j == 0 ? -dy : dy);
                    const float cx = pixel(x);
                    const float cy = pixel(y);
                    fillEllipseCurrentColor(cx - radius + 0.5f, cy - radius + 0.5f,
                                            cx + radius + 0.5f, cy + radius + 0.5f);
                }
            }
        }
    }
}

}  // namespace

// The vertical quotients are negated so that top is the larger index. A frame of 400 by 300 at 0,0
// with its origin at 200,150 and spacing 50 gives left -4, top 3, right 4, bottom -3.
GridIndexRect gridIndexRect(const Rect16& frame, double originX, double originY, double xSpacing,
                            double ySpacing) {
    return {gridUnits((frame.left - originX) / xSpacing),
            gridUnits(-((frame.top - originY) / ySpacing)),
            gridUnits((frame.right - originX) / xSpacing),
            gridUnits(-((frame.bottom - originY) / ySpacing))};
}

void drawSquareGrid(const GridDrawing& grid) {
    const GridIndexRect& index = grid.index;
    if (grid.dotted) {
        const float radius = gridDotRadius(grid.pointSize, grid.highlighted);
        // Runs from bottom up to top, as the indexes count upward; subtracting j spacings turns
        // them back into screen y, so j = 3 with origin 150 and spacing 50 lands at 0.
        for (std::int32_t j = index.bottom; j <= index.top; ++j) {
            const double y = grid.originY - j * grid.ySpacing;
            for (std::int32_t i = index.left; i <= index.right; ++i) {
                dotAt(grid.originX + i * grid.xSpacing, y, radius);
            }
        }
        return;
    }
    if (!grid.lined) {
        return;
    }
    GridPen pen(grid.highlighted);
    const float top = pixel(grid.clip.top);
    const float bottom = pixel(grid.clip.bottom);
    const float left = pixel(grid.clip.left);
    const float right = pixel(grid.clip.right);
    // The index range decides how many lines there are, the clip how long they are.
    for (std::int32_t i = index.left; i <= index.right; ++i) {
        const float x = pixel(grid.originX + i * grid.xSpacing);
        drawLineCurrentPen(x, top, x, bottom);
    }
    for (std::int32_t j = index.bottom; j <= index.top; ++j) {
        const float y = pixel(grid.originY - j * grid.ySpacing);
        drawLineCurrentPen(left, y, right, y);
    }
}

void drawPolarGrid(const GridDrawing& grid) {
    const GridIndexRect& index = grid.index;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // spacings.
    if (!(grid.xSpacing > 0) || !(grid.ySpacing > 0)) {
        return;
    }
    const double x = std::max(std::abs(index.left), std::abs(index.right));
    const double y = std::max(std::abs(index.top), std::abs(index.bottom));
    // The farthest corner sets the last circle: indexes -4..4 and -3..3 give 5, plus 1 to make up
    // for the rounded indexes and the floor.
    const std::int64_t last = static_cast<std::int64_t>(std::floor(std::sqrt(x * x + y * y))) + 1;
    if (grid.dotted) {
        polarDots(grid, 1, last);
        return;
    }
    if (!grid.lined) {
        return;
    }
    GridPen pen(grid.highlighted);
    for (std::int64_t k = std::max<std::int64_t>(firstPolarCircle(index), 1); k <= last; ++k) {
        const double rx = static_cast<double>(k) * grid.xSpacing;
        const double ry = static_cast<double>(k) * grid.ySpacing;
        drawEllipseCurrentPen(pixel(grid.originX - rx), pixel(grid.originY - ry),
                              pixel(grid.originX + rx), pixel(grid.originY + ry));
    }
    polarRays(grid);
}

}  // namespace trellion
