/*
 * Turns three points and a construction into a signed sweep, ordered angles and a bounding box,
 * and answers hit, overlap and label questions from the result. Layout comes first, and the inner
 * radius, gap and arc count must be set before it, since the box depends on them. Directions are
 * kept twice: in radians for placing points, and as pseudo-angles, eight to a turn, for sector
 * tests. After layout the start leads clockwise to the end, while the sweep keeps its sign.
 */
#include "actions/markers/angle_marker_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/math_constants.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/shapes/arc_geometry.h"
#include "model/kinds/shapes/circle_geometry.h"
#include "model/objects/queries/gobj_queries.h"

namespace trellion {

namespace {

// Just below π: a turn this close to a half turn still counts as at most one.
constexpr double kHalfTurnLimit = 3.141592653275641;
constexpr double kRightAngleTolerance = 1e-12;
constexpr std::uint32_t kElementTrailer = 0x00FEFEFE;

// The angle the construction marks, with its sense, when the rays are not
// collinear.
double markedAngle(ConstraintId construction, double a) {
    // A clearly negative angle gains a full turn, so the cases below work on 0 to 2π. For example
    // -π/2 becomes 3π/2: Simple and CCW return -π/2, while Reflex and the default keep 3π/2.
    if (a + kPi < kHalfTurnLimit) {
        a += kTwoPi;
    }
    switch (construction) {
        case constraint::AngleMarker_Simple:
            return a > kHalfTurnLimit ? a - kTwoPi : a;
        case constraint::AngleMarker_Reflex:
            return a <= kHalfTurnLimit ? a - kTwoPi : a;
        case constraint::AngleMarker_CCW:
            return a - kTwoPi;
        default:
            return a;
    }
}

// Collinear rays: the same direction or opposite ones.
double collinearAngle(ConstraintId construction, bool sameDirection) {
    // Rays in the same direction give no angle except for Reflex, which marks the full turn. That
    // value must be kTwoPi itself, because isFullTurnMarker compares for equality.
    switch (construction) {
        case constraint::AngleMarker_Reflex:
            return sameDirection ? kTwoPi : kPi;
        case constraint::AngleMarker_CW:
            return sameDirection ? 0 : kPi;
        default:
            return sameDirection ? 0 : -kPi;
    }
}

// Whole quadrants of the pseudo-angle circle from the start to the end.
Rect16 quadrantBox(const AngleMarkerData& data, double reach) {
    const DPoint v = data.vertex;
    double left = v.x;
    double top = v.y;
    double right = v.x;
    double bottom = v.y;
    // In a full turn start and end coincide, so the axis walk would cover a single quadrant.
    if (isFullTurnMarker(data)) {
        left = v.x - reach;
        right = v.x + reach;
        top = v.y - reach;
        bottom = v.y + reach;
    } else {
        // Start 7 and end 9 give first 6 and last 10, so the walk meets axes 6, 8 and 10 and
        // pushes out the top, right and bottom. Sides not reached stay at the vertex.
        const int first = 2 * static_cast<int>(std::floor(data.startPseudoAngle / 2));
        const int last = 2 * static_cast<int>(std::floor(data.endPseudoAngle / 2)) + 2;
        for (int axis = first; axis <= last; axis += 2) {
            switch (axis % 8) {
                case 0: right = v.x + reach; break;
                case 2: bottom = v.y + reach; break;
                case 4: left = v.x - reach; break;
                default: top = v.y - reach; break;
            }
        }
    }
    return Rect16{roundToSketchCoordinate(left), roundToSketchCoordinate(top),
                  roundToSketchCoordinate(right), roundToSketchCoordinate(bottom)};
}

Point16 pointAtAngle(DPoint centre, double radius, double angle) {
    return roundToSketchPoint(
        DPoint{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
}

}  // namespace

double angleMarkerOuterRadius(const AngleMarkerData& data) {
    // Three arcs with inner radius 20 and gap 4 reach 28. The test keeps a count of 0 from falling
    // below the inner radius.
    return data.arcCount >= 2 ? data.innerRadius + (data.arcCount - 1) * data.ringGap
                              : data.innerRadius;
}

bool isFullTurnMarker(const AngleMarkerData& data) {
    return std::abs(data.sweep) == kTwoPi;
}

bool layOutAngleMarker(AngleMarkerData& data, ConstraintId construction, DPoint first,
                       DPoint vertex, DPoint second, Rect16& box) {
    double a = 0;
    int side = 0;
    if (projectPointOnLine(vertex, second, nullptr, nullptr, first, &a, nullptr, &side) == 0) {
        return false;
    }
    const DPoint u{first.x - vertex.x, first.y - vertex.y};
    const DPoint w{second.x - vertex.x, second.y - vertex.y};
    data.vertex = vertex;
    data.startAngle = std::atan2(u.y, u.x);
    data.endAngle = std::atan2(w.y, w.x);
    if (side != 0) {
        a = markedAngle(construction, a);
    } else {
        a = collinearAngle(construction, u.x * w.x + u.y * w.y > 0);
        // Derived from the sweep, not from atan2, whose jump at π could put the end on the wrong
        // side of the start.
        data.endAngle = data.startAngle + a;
    }
    data.sweep = a;
    data.isRightAngle = std::abs(std::abs(a) - kPi / 2) < kRightAngleTolerance ? 1 : 0;
    data.startPseudoAngle = pseudoAngle(first, vertex);
    data.endPseudoAngle = pseudoAngle(second, vertex);
    // After the swap start to end runs clockwise for both signs; the sweep stays negative so the
    // arrow can still point the other way.
    if (a < 0) {
        std::swap(data.startPseudoAngle, data.endPseudoAngle);
        std::swap(data.startAngle, data.endAngle);
    }
    // A sector across the zero direction, such as 7 to 1, becomes 7 to 9, so the end does not lie
    // below the start.
    if (data.startPseudoAngle > data.endPseudoAngle) {
        data.endPseudoAngle += 8;
    }
    if (data.startPseudoAngle >= 8) {
        data.startPseudoAngle -= 8;
        data.endPseudoAngle -= 8;
    }
    box = quadrantBox(data, angleMarkerOuterRadius(data) + 0.5);
    return true;
}

bool angleMarkerHit(const AngleMarkerData& data, DPoint point) {
    const double dx = point.x - data.vertex.x;
    const double dy = point.y - data.vertex.y;
    const double outer = angleMarkerOuterRadius(data);
    // Written as a negated less-than, so a NaN distance counts as a miss, as does a point exactly
    // on the outer radius.
    if (!(dx * dx + dy * dy < outer * outer)) {
        return false;
    }
    return isFullTurnMarker(data) ||
           angleInArc(point, data.vertex, data.startPseudoAngle, data.endPseudoAngle);
}

bool angleMarkerMeetsRectangle(const AngleMarkerData& data, const Rect16& rect) {
    const double outer = angleMarkerOuterRadius(data);
    const Point16 centre = roundToSketchPoint(data.vertex);
    const int radius = static_cast<int>(std::floor(outer + 0.5));
    if (isFullTurnMarker(data)) {
        return circleMeetsRect(rect, centre, radius, false);
    }
    ArcGeometry arc;
    arc.centreX = data.vertex.x;
    arc.centreY = data.vertex.y;
    arc.radius = outer;
    arc.startAngle = data.startAngle;
    arc.endAngle = data.endAngle;
    // One direction fits both signs, because the layout has already swapped the ends of a negative
    // sweep.
    arc.direction = 1;
    arc.screenCentre = centre;
    arc.screenRadius = static_cast<std::int16_t>(radius);
    arc.screenStart = pointAtAngle(data.vertex, outer, data.startAngle);
    arc.screenEnd = pointAtAngle(data.vertex, outer, data.endAngle);
    arc.startPseudo = data.startPseudoAngle;
    arc.endPseudo = data.endPseudoAngle;
    return arcMeetsRect(arc, ArcForm::Sector, rect);
}

bool angleMarkerBisectorPoint(const AngleMarkerData& data, bool atOuterArc, Point16& out) {
    const double distance = atOuterArc ? angleMarkerOuterRadius(data) : data.innerRadius / 2;
    // The unsigned sweep is right here because the start is already the clockwise-first ray: start
    // 0 and sweep π/2 or -3π/2 differ only in how far the bisector turns, π/4 or 3π/4.
    out = pointAtAngle(data.vertex, distance, data.startAngle + std::abs(data.sweep) / 2);
    return !atOuterArc;
}

int angleMarkerStyleFlags(std::int32_t arcCount) {
    return 0x52 | (arcCount >= 1 ? 0x08 : 0);
}

void writeAngleMarkerElement(const AngleMarkerData& data, std::uint8_t* out) {
    storeU16(out, static_cast<std::uint16_t>(data.arcCount));
    storeU16(out + 2, data.showArrow != 0 ? 1 : 0);
    storeU16(out + 4, 0);
    storeU16(out + 6, 0);
    storeU32(out + 8, kElementTrailer);
}

// Bytes 4 to 11 are not looked at, and a longer element is accepted. A stored count of 0 is kept,
// and such a marker draws no rings.
int readAngleMarkerElement(AngleMarkerData& data, const std::uint8_t* in, std::size_t length) {
    data.arcCount = 1;
    data.showArrow = 0;
    if (in == nullptr || length < kAngleMarkerElementSize) {
        return kResultDocumentDamaged;
    }
    // Nested arcs are drawn one by one: a stored count beyond the four the
    // program makes would turn every redraw into thousands of huge arcs.
    data.arcCount = std::min<std::int32_t>(loadU16(in), kMaxAngleMarkerArcs);
    data.showArrow = loadU16(in + 2) & 1;
    return kResultSuccess;
}

}  // namespace trellion
