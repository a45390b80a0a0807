/*
 * Holds the arithmetic behind points: screen box, hit and marquee tests, unit points, plotted
 * points and the stored location. The functions work on plain coordinates and keep no state,
 * leaving the defined flag and the refreshing of boxes to their callers. Sketch y grows downwards,
 * so upward distances are subtracted from the origin's y.
 */
#include "model/kinds/points/point_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/position_record.h"
#include "model/paths/path_types.h"

namespace trellion {
namespace {

constexpr double kLeastUnit = 0.1;

}  // namespace

Rect16 pointBox(DPoint location) {
    const Point16 p = roundToSketchPoint(location);
    return Rect16{p.x, p.y, p.x, p.y};
}

bool pointHit(DPoint location, Point16 press, double tolerance, double radius,
              double outlineWidth) {
    // The edge counts as a hit. Tolerance 3, radius 2 and outline width 1 give a reach of 6.5.
    return std::hypot(press.x - location.x, press.y - location.y) <=
           tolerance + radius + outlineWidth / 2 + 1;
}

bool pointMeetsRect(DPoint location, double radius, const Rect16& rect) {
    // A location that is not a number (from a damaged record) meets nothing.
    if (std::isnan(location.x) || std::isnan(location.y)) {
        return false;
    }
    const auto whole = [](double v) {
        return static_cast<std::int16_t>(truncateToRange(v, -32768, 32767));
    };
    // Rounding outwards keeps partly covered units: x = 10.3 with radius 2 spans 8 to 13. The
    // clamp to 16 bits stops distant points from wrapping round.
    const Rect16 box{whole(std::floor(location.x - radius)), whole(std::floor(location.y - radius)),
                     whole(std::ceil(location.x + radius)), whole(std::ceil(location.y + radius))};
    return rectsIntersect(box, rect);
}

DPoint midpointOf(DPoint a, DPoint b) {
    return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

DPoint horizontalUnitPoint(DPoint origin, double x, double& unit) {
    // With the origin at 5, a point dragged to 5.02 is held at 5.1 and unit is 0.1, so the unit
    // can reach neither zero nor a negative value.
    unit = std::max(x - origin.x, kLeastUnit);
    return DPoint{origin.x + unit, origin.y};
}

DPoint verticalUnitPoint(DPoint origin, double y, double& unit) {
    unit = std::max(origin.y - y, kLeastUnit);
    return DPoint{origin.x, origin.y - unit};
}

DPoint plotCartesian(DPoint origin, double sx, double sy, double x, double y) {
    return DPoint{origin.x + sx * x, origin.y - sy * y};
}

DPoint plotPolar(DPoint origin, double sx, double sy, double rho, double theta) {
    // Each axis is scaled by its own unit, so unequal units turn a circle of constant rho into an
    // ellipse.
    return DPoint{origin.x + sx * rho * std::cos(theta), origin.y - sy * rho * std::sin(theta)};
}

int plottedPointReason(bool valueUsable, int fractionStatus) {
    // The value is checked first because the fraction's status means nothing without a usable
    // value.
    if (!valueUsable) {
        return 18;
    }
    return fractionStatus == kFractionOutOfRange ? 16 : 17;
}

int readPointPositionRecord(DPoint& location, const std::uint8_t* record, std::size_t length) {
    const int code = positionRecordLengthCode(length, kPointPositionRecordSize);
    // On damage the old location stays; with any other length code it is replaced, and the code is
    // passed on unchanged.
    if (code != kResultDocumentDamaged) {
        location = loadPoint(record);
    }
    return code;
}

}  // namespace trellion
