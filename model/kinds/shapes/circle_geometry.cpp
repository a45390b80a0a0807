/*
 * Builds circles from points, a straight or a measured value, maps them under transformations,
 * stores and loads them, and tests presses and rectangles against them. The centre and radius held
 * as doubles are the source, and refreshCircleBox derives the rounded screen values from them.
 * Constructions, transformation and record reading leave the screen values alone, so a refresh has
 * to follow them before a hit or rectangle test. Where a construction or a read fails, the circle
 * keeps its former values.
 */
#include "model/kinds/shapes/circle_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "model/geometry/display_units.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/position_record.h"

namespace trellion {
namespace {

// The differences are widened before they are multiplied: x values of -30000 and 30000 differ by
// 60000, whose square, 3600000000, does not fit a 32-bit int.
std::int64_t squaredDistance(Point16 a, Point16 b) {
    const std::int64_t dx = a.x - b.x;
    const std::int64_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

Rect16 refreshCircleBox(CircleGeometry& circle) {
    circle.screenCentre = roundToSketchPoint(circle.centre);
    circle.screenRadius = roundToSketchCoordinate(circle.radius);
    // The edges are formed as ints and clamped afterwards: a centre at 29000 with radius 5000
    // gives 34000, which ends as 30000.
    const int x = circle.screenCentre.x;
    const int y = circle.screenCentre.y;
    const int r = circle.screenRadius;
    return Rect16{clampToSketchCoordinate(x - r), clampToSketchCoordinate(y - r),
                  clampToSketchCoordinate(x + r), clampToSketchCoordinate(y + r)};
}

bool circleOutlineHit(Point16 centre, Point16 press, int radius, int penWidth, double tolerance) {
    // Half the pen, rounded up, widens the tolerance, and the sum is cut to a whole number: pen 3
    // and tolerance 2.5 give 2 + 2.5 = 4.5, so g is 4.
    const std::int64_t g = static_cast<std::int64_t>(tolerance + (penWidth + 1) / 2);
    const std::int64_t f = std::abs(press.x - centre.x);
    const std::int64_t d = std::abs(press.y - centre.y);
    // A cheap estimate of the distance, the larger offset plus half the smaller: offsets 30 and 40
    // give 55 where the true distance is 50. It is never below the true distance, so an estimate
    // under the inner radius is a certain miss. On the far side it can be too large, hence the
    // wide factor of 9.
    const std::int64_t quick = d + f - std::min(d, f) / 2;
    const std::int64_t inner = radius - g;
    const std::int64_t outer = radius + g;
    if (quick < inner || 9 * outer < quick) {
        return false;
    }
    const std::int64_t squared = f * f + d * d;
    // The exact test compares squares and counts both rims as hits: radius 50 with g = 4 accepts
    // squared distances from 2116 to 2916.
    return inner * inner <= squared && squared <= outer * outer;
}

bool circleInteriorHit(const CircleGeometry& circle, Point16 press) {
    // Compared as doubles: a stored radius may be too large for an integer.
    const double limit = std::floor(circle.radius * circle.radius);
    // The limit uses the unrounded radius but the rounded centre. Radius 2.5 gives a limit of 6,
    // so a press 1 across and 2 down (5) is inside and one 2 across and 2 down (8) is not.
    return static_cast<double>(squaredDistance(press, circle.screenCentre)) < limit;
}

bool circleMeetsRect(const Rect16& rect, Point16 centre, int radius, bool outline) {
    const std::int64_t r2 = std::int64_t{radius} * radius;
    const bool withinX = centre.x >= rect.left && centre.x <= rect.right;
    const bool withinY = centre.y >= rect.top && centre.y <= rect.bottom;
    bool meets = false;
    if (withinX && withinY) {
        meets = true;
    } else if (withinX) {
        // With the centre between the left and right sides, the nearest point of the rectangle
        // lies straight above or below it, so the nearer of the two edges decides.
        meets = std::min(std::abs(centre.y - rect.top), std::abs(centre.y - rect.bottom)) <= radius;
    } else if (withinY) {
        meets = std::min(std::abs(centre.x - rect.left), std::abs(centre.x - rect.right)) <= radius;
    } else {
        // Outside both bands the nearest point of the rectangle is the corner on the centre's
        // side.
        const Point16 corner{centre.x < rect.left ? rect.left : rect.right,
                             centre.y < rect.top ? rect.top : rect.bottom};
        meets = squaredDistance(corner, centre) <= r2;
    }
    if (!meets || !outline) {
        return meets;
    }
    const Point16 corners[] = {{rect.left, rect.top},
                               {rect.right, rect.top},
                               {rect.left, rect.bottom},
                               {rect.right, rect.bottom}};
    // A disc is convex, so it holds the whole rectangle exactly when it holds all four corners.
    // Since the disc is already known to be met, one corner outside means that the outline is met
    // too. A corner exactly on the circle counts as inside.
    return !std::all_of(std::begin(corners), std::end(corners),
                        [&](Point16 c) { return squaredDistance(c, centre) <= r2; });
}

bool circleFromTwoPoints(CircleGeometry& circle, DPoint centre, DPoint onCircle) {
    if (pointsEqual(centre, onCircle)) {
        return false;
    }
    circle.centre = centre;
    circle.radius = std::hypot(onCircle.x - centre.x, onCircle.y - centre.y);
    return true;
}

bool circleByRadiusOfStraight(CircleGeometry& circle, DPoint centre, const StraightLine& segment) {
    circle.centre = centre;
    circle.radius = std::sqrt(segment.dx * segment.dx + segment.dy * segment.dy);
    return true;
}

bool circleByMeasuredRadius(CircleGeometry& circle, DPoint centre, bool measureDefined,
                            double value) {
    // An undefined measure, NaN, an infinity, zero and negative values are all turned away before
    // the circle is written.
    if (!measureDefined || !std::isfinite(value) || !(value > 0)) {
        return false;
    }
    circle.centre = centre;
    circle.radius = lengthFromDisplayUnit(value);
    return true;
}

void transformCircle(CircleGeometry& image, const CircleGeometry& preImage, TransformMath math,
                     const void* params) {
    const double centre[2] = {preImage.centre.x, preImage.centre.y};
    double mapped[2];
    // The count tells math what it is given: 1 maps one x, y pair, while 0 in the second call maps
    // a single double as a length, which a shift must not change.
    math(centre, mapped, 1, params);
    double radius = 0;
    math(&preImage.radius, &radius, 0, params);
    image.centre = DPoint{mapped[0], mapped[1]};
    image.radius = std::fabs(radius);
}

void writeCirclePositionRecord(const CircleGeometry& circle, std::uint8_t* out) {
    storePoint(out, circle.centre);
    storeF64(out + 16, circle.radius);
}

int readCirclePositionRecord(CircleGeometry& circle, const std::uint8_t* record,
                             std::size_t length) {
    // Just the damaged code stops the read. With any other code the values are loaded and the code
    // still goes back to the caller.
    const int code = positionRecordLengthCode(length, kCirclePositionRecordSize);
    if (code != kResultDocumentDamaged) {
        circle.centre = loadPoint(record);
        circle.radius = loadF64(record + 16);
    }
    return code;
}

}  // namespace trellion
