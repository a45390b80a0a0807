/*
 * Computes units, grid spacings and grid nodes for coordinate systems from plain records.
 * fitCoordSysUnit picks the starting unit, and updateGridSpacing turns units and axis multipliers
 * into the pixel spacings that coordSysGridHit tests against, so hits are only as current as the
 * last update. Snapping works in whole units and does not look at the spacings.
 */
#include "model/kinds/axes/coord_sys_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/math_constants.h"
#include "model/kinds/axes/axis_geometry.h"

namespace trellion {

namespace {

// Serves three times in fitCoordSysUnit: as the smallest starting unit, as the growth factor and
// as the fallback for an unusable scale.
constexpr double kMinimumUnit = 10;
constexpr double kFitMargin = 1.1;
constexpr double kRectangularRatio = 10;
constexpr double kSpacingRangeSpan = 2.5;
constexpr double kHitSlack = 2;
constexpr double kHitReach = 4;

// Rejects zero, negative, NaN and infinite values, which would break the divisions here or keep
// the polar loops from ending.
bool usable(double value) {
    return std::isfinite(value) && value > 0;
}

// |d| − slack reduced by whole spacings until it is at most 0; a node is hit
// when what remains is within the reach.
bool nearGridLine(double d, double spacing) {
    // With spacing 35, distance 37 leaves 35, then 0, a hit; 33 leaves 31, then -4, still a hit;
    // 38 leaves 36, then -34, a miss. So 2 pixels count on either side of a line.
    double rest = std::fabs(d) - kHitSlack;
    if (rest > 0) {
        rest -= std::ceil(rest / spacing) * spacing;
    }
    return rest >= -kHitReach;
}

// Scales x so that elliptical rings become circles, picks the one ring that can be near, then
// compares the point with the nodes on it.
bool polarGridHit(const CoordSysData& system, DPoint offset) {
    const double ratio = system.gridSpacingY / system.gridSpacingX;
    const double e = system.gridSpacingX == system.gridSpacingY ? kHitSlack : kHitSlack * ratio;
    const double f = std::max(e, kHitSlack);
    double x = std::fabs(offset.x * ratio);
    double y = std::fabs(offset.y);
    const double distance = std::hypot(x, y);
    // At spacing 35 and slack 2, distance 69 gives ring 2 with radius 70, a match; distance 60
    // also gives ring 2 but is 10 short. The lower bound keeps points near the origin on ring 0.
    const double k = std::max(0.0, std::ceil((distance - f) / system.gridSpacingY));
    const double radius = k * system.gridSpacingY;
    if (std::fabs(distance - radius) > f) {
        return false;
    }
    // Mirroring folds the plane into the 45 degrees below the diagonal, so rays at 0, 15, 30 and
    // 45 degrees stand for the full circle.
    if (y > x) {
        std::swap(x, y);
    }
    static constexpr std::array<DPoint, 4> kRays{{{1, 0},
                                                  {0.965925826289, 0.2588190451025},
                                                  {0.8660254037844, 0.5},
                                                  {0.7071067811865, 0.7071067811865}}};
    for (const DPoint& ray : kRays) {
        if (std::fabs(x - radius * ray.x) <= e && std::fabs(y - radius * ray.y) <= kHitSlack) {
            return true;
        }
    }
    return false;
}

}  // namespace

UnitFit fitCoordSysUnit(const UnitFitRequest& request) {
    double s = request.unitScale;
    // A scale of 0.3 grows to 3 and then 30. Testing for more than 0 keeps a zero scale from
    // looping for ever; it takes the fallback below.
    while (s > 0 && s < kMinimumUnit) {
        s *= kMinimumUnit;
    }
    if (!usable(s)) {
        s = kMinimumUnit;
    }
    UnitFit fit{s, s, kSquareGrid};
    if (request.fromSelection || request.visible == nullptr || request.xExtent == nullptr) {
        return fit;
    }
    const Rect16& visible = *request.visible;
    const double hw = (visible.right - visible.left) / 2;
    const double hh = (visible.bottom - visible.top) / 2;
    // Units that fit into half the rectangle: 600 pixels across at 30 per unit give 10.
    const double ax = hw / s;
    const double ay = hh / s;
    const double x = *request.xExtent;
    const double y = request.yExtent != nullptr ? *request.yExtent : 0;
    if (!request.rectangularAllowed) {
        // Only the x extent counts here. Half width 300 and extent 20 give 300 / 22, about 13.6
        // pixels, so the fitted unit may fall below the starting minimum only when the extent
        // demands it.
        if (ax < x) {
            fit.xUnit = fit.yUnit = hw / (kFitMargin * x);
        }
        return fit;
    }
    if (ax < x || ay < y) {
        const double ax2 = std::max(ax, kFitMargin * x);
        const double ay2 = std::max(ay, kFitMargin * y);
        fit.xUnit = hw / ax2;
        fit.yUnit = hh / ay2;
        // Take half sizes 300 and 200, unit 30 and y extent 5. An x extent of 20 needs 22 by 6.7
        // units, so both axes share the smaller unit, 13.6. An extent of 100 needs 110 by 6.7,
        // beyond 10 to 1, and the grid becomes rectangular.
        if (ax2 / ay2 > kRectangularRatio || ay2 / ax2 > kRectangularRatio) {
            fit.gridForm = kRectangularGrid;
        } else {
            fit.xUnit = fit.yUnit = std::min(fit.xUnit, fit.yUnit);
        }
    }
    return fit;
}

void updateGridSpacing(CoordSysData& system, const AxisData& first, const AxisData& second,
                       const GridMetrics& metrics) {
    if (system.gridForm != kPolarGrid) {
        // Starts again from the units each time, so repeated updates do not build on earlier
        // steps.
        system.gridSpacingX = axisMultiplier(first) * system.xUnit;
        system.gridSpacingY = axisMultiplier(second) * system.yUnit;
        int xRow = 0;
        int yRow = 0;
        const double high = kSpacingRangeSpan * metrics.spacing;
        stepIntoRange(system.gridSpacingX, metrics.spacing, high,
                      tickStepSeries(axisTickSeries(first)), xRow);
        stepIntoRange(system.gridSpacingY, metrics.spacing, high,
                      tickStepSeries(axisTickSeries(second)), yRow);
        return;
    }
    const double c = axisMultiplier(first);
    double& x = system.gridSpacingX;
    double& y = system.gridSpacingY;
    x = c * system.xUnit;
    y = c * system.yUnit;
    // A zero or endless spacing never reaches the cell area.
    if (!usable(x) || !usable(y) || !usable(metrics.polarCellArea) ||
        !usable(metrics.polarMinSpacing) || !usable(x * y)) {
        // The spacings stay at multiplier times unit, without any stepping.
        return;
    }
    const TickStepSeries series = tickStepSeries(axisTickSeries(first));
    int row = 0;
    // Shrinks until the cell is no larger than the target; the second loop then grows it back to
    // at least that. Were each step a factor of 2, 50 by 50 would go to 25, to 12.5 and back to 25
    // for an area of 500.
    while (x * y > metrics.polarCellArea) {
        x /= series.rows[row].down;
        y /= series.rows[row].down;
        // Steps back one row and wraps from the first to the last without going negative.
        row = (row + series.count - 1) % series.count;
    }
    int xRow = row;
    int yRow = row;
    while (x * y < metrics.polarCellArea || x < metrics.polarMinSpacing ||
           y < metrics.polarMinSpacing) {
        // Both rows start equal and advance together, so the two spacings keep their ratio.
        x *= series.rows[xRow].up;
        y *= series.rows[yRow].up;
        xRow = (xRow + 1) % series.count;
        yRow = (yRow + 1) % series.count;
    }
}

// Divides without a check, so the units must be usable. Positive y still points down the screen.
DPoint gridCoordinatesOf(const CoordSysData& system, DPoint point) {
    return DPoint{(point.x - system.origin.x) / system.xUnit,
                  (point.y - system.origin.y) / system.yUnit};
}

bool snapToGridNode(const CoordSysData& system, DPoint& point) {
    if (!usable(system.xUnit) || !usable(system.yUnit)) {
        return false;
    }
    const DPoint units = gridCoordinatesOf(system, point);
    const double a = units.x;
    const double b = units.y;
    if (a == 0 && b == 0) {
        return false;
    }
    if (system.gridForm != kPolarGrid) {
        // Rounds to the nearest whole unit, halves upward: at unit 50 and origin 200, x 330 is 2.6
        // units and moves to 350.
        point = DPoint{std::floor(a + 0.5) * system.xUnit + system.origin.x,
                       std::floor(b + 0.5) * system.yUnit + system.origin.y};
        return true;
    }
    const double r = std::floor(std::hypot(a, b) + 0.5);
    // The sign of b is turned so that angles run counterclockwise. For a 2.1 and b -1 the radius
    // rounds to 2 and 25.5 degrees to 30; under half a unit the node is the origin.
    const double theta =
        r == 0 ? 0 : std::floor(std::atan2(-b, a) / kFifteenDegrees + 0.5) * kFifteenDegrees;
    point = DPoint{system.origin.x + std::cos(theta) * system.xUnit * r,
                   system.origin.y - std::sin(theta) * r * system.yUnit};
    return true;
}

bool coordSysGridHit(const CoordSysData& system, DPoint pointer) {
    // Also covers a system whose spacings have not been computed yet.
    if (!usable(system.gridSpacingX) || !usable(system.gridSpacingY)) {
        return false;
    }
    const DPoint offset{pointer.x - system.origin.x, pointer.y - system.origin.y};
    if (system.gridForm == kPolarGrid) {
        return polarGridHit(system, offset);
    }
    // Both directions must match, so a point on a line between two nodes is no hit.
    return nearGridLine(offset.x, system.gridSpacingX) &&
           nearGridLine(offset.y, system.gridSpacingY);
}

}  // namespace trellion
