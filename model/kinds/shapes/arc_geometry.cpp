/*
 * Builds, transforms, hit-tests and stores circular arcs and the sectors and segments they bound.
 * A construction or transformation fills in the centre, radius, angles and direction, then calls
 * refreshArcGeometry, which derives the screen values, pseudo-angles, box and arc length. The hit
 * and rectangle tests read those derived values, and arcRefreshCache needs the arc length, so the
 * refresh has to come first. A straight arc keeps its two ends in the centre, radius and start
 * angle, which is why isStraightArc is tested before these are used as a circle. Curved arcs are
 * held clockwise from start to end, and the direction tells which way the path parameter runs.
 */
#include "model/kinds/shapes/arc_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/kinds/shapes/circle_geometry.h"
#include "model/kinds/position_record.h"
#include "model/kinds/shapes/straight_geometry.h"
#include "model/paths/path_types.h"
#include "model/transform/transform_params.h"

namespace trellion {
namespace {

// An absolute tolerance, applied to x and y separately rather than to the distance.
constexpr double kCoincidence = 1e-7;

bool near(DPoint a, DPoint b) {
    return std::fabs(a.x - b.x) <= kCoincidence && std::fabs(a.y - b.y) <= kCoincidence;
}

// Written as a negated comparison so that a NaN, for which `<=` is false, also counts as beyond
// the limit.
bool beyondSketch(double v) {
    return !(std::fabs(v) <= kSketchCoordinateLimit);
}

// The result lies between −π and π, so an end angle can be below its start angle;
// refreshArcGeometry adds a full turn to the sweep then.
double angleAbout(DPoint p, DPoint centre) {
    return std::atan2(p.y - centre.y, p.x - centre.x);
}

// Expects an end value already raised by 8 when the arc passes pseudo-angle 0. With start 7 and
// end 9, a point at 0.5 is below the start, becomes 8.5 and is inside; one at 3 becomes 11 and is
// outside. Both ends are included.
bool pseudoAngleInRange(DPoint p, DPoint centre, double startPseudo, double endPseudo) {
    double a = pseudoAngle(p, centre);
    if (a < startPseudo) {
        a += 8;
    }
    return a <= endPseudo;
}

DPoint asPoint(Point16 p) {
    return DPoint{double(p.x), double(p.y)};
}

// Whether the press lies on the arc's side of the chord from the end to the
// start.
bool onArcSideOfChord(const ArcGeometry& arc, DPoint q) {
    // Just the side is wanted from the projection. The line runs from end to start, and exchanging
    // the two would flip the answer; a side of 0 does not count as the arc's side.
    int side = 0;
    projectPointOnLine(asPoint(arc.screenEnd), q, nullptr, nullptr, asPoint(arc.screenStart),
                       nullptr, nullptr, &side);
    return side > 0;
}

}  // namespace

// The straight branch always succeeds. On the curved one a false answer comes before the screen
// values, pseudo-angles and box are set, so these keep their former contents, though recomputeEnds
// may already have moved the end points.
bool refreshArcGeometry(ArcGeometry& arc, bool recomputeEnds, ArcForm form, Rect16& box) {
    if (isStraightArc(arc)) {
        arc.screenStart = roundToSketchPoint(straightArcStart(arc));
        arc.screenEnd = roundToSketchPoint(straightArcEnd(arc));
        box = kEmptyRect16;
        unionRect(box, Rect16{arc.screenStart.x, arc.screenStart.y, arc.screenStart.x,
                              arc.screenStart.y});
        unionRect(box, Rect16{arc.screenEnd.x, arc.screenEnd.y, arc.screenEnd.x, arc.screenEnd.y});
        return true;
    }
    const DPoint centre = arcCentre(arc);
    const double r = arc.radius;
    if (recomputeEnds) {
        arc.startPoint = DPoint{centre.x + r * std::cos(arc.startAngle),
                                centre.y + r * std::sin(arc.startAngle)};
        arc.endPoint =
            DPoint{centre.x + r * std::cos(arc.endAngle), centre.y + r * std::sin(arc.endAngle)};
    }
    // Tested before the rounding below, so that just coordinates within the sketch limit are
    // turned into 16-bit values. An end at the centre has no direction, and so no pseudo-angle.
    if (beyondSketch(centre.x) || beyondSketch(centre.y) || beyondSketch(r) ||
        beyondSketch(arc.startPoint.x) || beyondSketch(arc.startPoint.y) ||
        beyondSketch(arc.endPoint.x) || beyondSketch(arc.endPoint.y) ||
        pointsEqual(arc.startPoint, centre) || pointsEqual(arc.endPoint, centre)) {
        return false;
    }
    arc.screenCentre = roundToSketchPoint(centre);
    arc.screenRadius = roundToSketchCoordinate(r);
    arc.screenStart = roundToSketchPoint(arc.startPoint);
    arc.screenEnd = roundToSketchPoint(arc.endPoint);
    arc.startPseudo = pseudoAngle(arc.startPoint, centre);
    arc.endPseudo = pseudoAngle(arc.endPoint, centre);
    // Keeps the range rising: start 7 and end 1 become 7 and 9. Equal values stay equal, which
    // makes an empty arc and not a full circle.
    if (arc.endPseudo < arc.startPseudo) {
        arc.endPseudo += 8;
    }
    const double s = arc.startPseudo;
    const double e = arc.endPseudo;
    const int cx = arc.screenCentre.x;
    const int cy = arc.screenCentre.y;
    const int sr = arc.screenRadius;
    const Point16 a = arc.screenStart;
    const Point16 b = arc.screenEnd;
    // The circle is extreme at pseudo-angles 0 (right), 2 (bottom), 4 (left) and 6 (top), and
    // again 8 higher because the end can pass 8. A side takes the circle's extreme if the arc
    // crosses that angle, else the outer of the two ends. From 7 to 9 the arc crosses 8, so the
    // right side is cx + sr + 1 while the other three come from the ends.
    box.left = (s < 4 && 4 < e) || e > 12 ? clampToSketchCoordinate(cx - sr) : std::min(a.x, b.x);
    box.right = e > 8 ? clampToSketchCoordinate(cx + sr + 1) : std::max(a.x, b.x);
    box.bottom =
        (s < 2 && 2 < e) || e > 10 ? clampToSketchCoordinate(cy + sr + 1) : std::max(a.y, b.y);
    box.top = (s < 6 && 6 < e) || e > 14 ? clampToSketchCoordinate(cy - sr) : std::min(a.y, b.y);
    // A sector also reaches its centre, which the arc's own box may leave out.
    if (form == ArcForm::Sector) {
        unionRect(box, Rect16{arc.screenCentre.x, arc.screenCentre.y, arc.screenCentre.x,
                              arc.screenCentre.y});
    }
    // Start 3 and end −3 give −6, and a full turn added makes about 0.283. One turn is enough as
    // long as the angles are less than two turns apart.
    arc.sweep = arc.endAngle - arc.startAngle;
    if (arc.sweep < 0) {
        arc.sweep += kTwoPi;
    }
    arc.arcLength = arc.sweep * r;
    return true;
}

// The compute count alone decides whether the lengths are worked out again: a second call with the
// same count returns the stored ones, even for another form. The curved case builds on arcLength,
// so refreshArcGeometry must have succeeded before.
void arcRefreshCache(ArcGeometry& arc, ArcForm form, std::int32_t computeCount) {
    if (arc.cacheStamp == computeCount) {
        return;
    }
    arc.cacheStamp = computeCount;
    if (isStraightArc(arc)) {
        const DPoint p1 = straightArcStart(arc);
        const DPoint p2 = straightArcEnd(arc);
        // The whole path is the segment itself, so the curved part covers the full parameter range
        // from 0 to 1.
        arc.edgeLength = 0;
        arc.totalLength = std::hypot(p2.x - p1.x, p2.y - p1.y);
        arc.f1 = 0;
        arc.f2 = 1;
        return;
    }
    switch (form) {
        case ArcForm::Arc:
            arc.edgeLength = 0;
            break;
        case ArcForm::Sector:
            arc.edgeLength = arc.radius;
            break;
        case ArcForm::Segment:
            // Half the chord, because the total below counts the edge length twice: two halves for
            // a segment, two radii for a sector.
            arc.edgeLength =
                std::hypot(arc.endPoint.x - arc.startPoint.x, arc.endPoint.y - arc.startPoint.y) /
                2;
            break;
    }
    // The outline's parameter spends f1 on the edge before the curve and as much after it. A
    // sector of radius 10 with arc length 20 has total 40, so f1 is 0.25 and f2 is 0.75.
    arc.totalLength = arc.arcLength + 2 * arc.edgeLength;
    arc.f1 = arc.edgeLength / arc.totalLength;
    arc.f2 = 1 - arc.f1;
}

bool angleInArc(DPoint point, DPoint centre, double startPseudo, double endPseudo) {
    if (pointsEqual(point, centre)) {
        return true;
    }
    return pseudoAngleInRange(point, centre, startPseudo, endPseudo);
}

// B keeps its direction from the centre but takes A's distance: with centre (0, 0), A (10, 0) and
// B (0, 5), the factor is 2 and B moves to (0, 10). The arc is stored clockwise from the moved B
// to A, here 270 degrees, and direction −1 makes the parameter run from A to B.
bool arcOnCircle(ArcGeometry& arc, DPoint centre, DPoint a, DPoint b, Rect16& box) {
    const double r = std::hypot(a.x - centre.x, a.y - centre.y);
    const double toB = std::hypot(b.x - centre.x, b.y - centre.y);
    // Tested before the division by toB; a point at the centre gives no circle or no direction.
    if (toB == 0 || r == 0) {
        return false;
    }
    const DPoint moved{centre.x + r / toB * (b.x - centre.x),
                       centre.y + r / toB * (b.y - centre.y)};
    // Coinciding ends would leave no arc to draw, and ends very close to the centre no reliable
    // angle.
    if (near(moved, a) || near(a, centre) || near(moved, centre)) {
        return false;
    }
    arc.centreX = centre.x;
    arc.centreY = centre.y;
    arc.radius = r;
    arc.startAngle = angleAbout(moved, centre);
    arc.endAngle = angleAbout(a, centre);
    arc.direction = -1;
    arc.startPoint = moved;
    arc.endPoint = a;
    return refreshArcGeometry(arc, false, ArcForm::Arc, box);
}

namespace {

// The perpendicular bisector of pq through its midpoint; a slope of exactly
// 100000 stands for a vertical one.
constexpr double kVerticalBisector = 100000;

struct Bisector {
    DPoint middle;
    double slope;
};

// For (0, 0) and (4, 2) the middle is (2, 1) and the slope −2. Points at equal height would divide
// by zero, so they get the marker slope that meetBisectors checks first.
Bisector bisectorOf(DPoint p, DPoint q) {
    const DPoint middle{(p.x + q.x) / 2, (p.y + q.y) / 2};
    return Bisector{middle, q.y == p.y ? kVerticalBisector : -(q.x - p.x) / (q.y - p.y)};
}

// A vertical bisector fixes x at its middle, and the other line then gives y. Otherwise both line
// equations are solved for x, which needs different slopes; arcThroughPoints calls this after
// finding a nonzero side, so its points are not in line.
DPoint meetBisectors(const Bisector& u, const Bisector& v) {
    if (u.slope == kVerticalBisector) {
        return DPoint{u.middle.x, v.middle.y + v.slope * (u.middle.x - v.middle.x)};
    }
    if (v.slope == kVerticalBisector) {
        return DPoint{v.middle.x, u.middle.y + u.slope * (v.middle.x - u.middle.x)};
    }
    const double x = (v.middle.y - u.middle.y + u.slope * u.middle.x - v.slope * v.middle.x) /
                     (u.slope - v.slope);
    return DPoint{x, u.middle.y + u.slope * (x - u.middle.x)};
}

bool strictlyBetween(double v, double a, double b) {
    return std::min(a, b) < v && v < std::max(a, b);
}

}  // namespace

bool arcThroughPoints(ArcGeometry& arc, DPoint a, DPoint m, DPoint b, Rect16& box) {
    // +1 when the turn A → M → B runs clockwise on the screen, so that the
    // arc from the start angle clockwise to the end angle passes through M.
    int side = 0;
    // The side is taken of A against the line through B and M, then negated to give the turn
    // described above.
    projectPointOnLine(b, a, nullptr, nullptr, m, nullptr, nullptr, &side);
    side = -side;
    arc.direction = side;
    if (side != 0) {
        const DPoint centre = meetBisectors(bisectorOf(a, m), bisectorOf(m, b));
        const double r = std::hypot(a.x - centre.x, a.y - centre.y);
        // Nearly collinear points put the centre very far off; the arc then becomes a straight one
        // instead of failing. The centre tests also catch a NaN, which the comparison of r alone
        // would let through.
        if (r > kSketchCoordinateLimit || beyondSketch(centre.x) || beyondSketch(centre.y)) {
            arc.direction = 0;
        } else {
            arc.centreX = centre.x;
            arc.centreY = centre.y;
            arc.radius = r;
            arc.startAngle = angleAbout(a, centre);
            arc.endAngle = angleAbout(b, centre);
            arc.startPoint = a;
            arc.endPoint = b;
            // Exchanging the ends keeps the stored arc clockwise from start to end, while
            // direction −1 lets the path still run from A to B.
            if (side < 0) {
                std::swap(arc.startAngle, arc.endAngle);
                std::swap(arc.startPoint, arc.endPoint);
            }
            return refreshArcGeometry(arc, false, ArcForm::Arc, box);
        }
    }
    // Reached with direction 0, whether the points are collinear or the circle is too large. B
    // goes into the radius and start angle, where straightArcEnd looks for it.
    arc.centreX = a.x;
    arc.centreY = a.y;
    arc.radius = b.x;
    arc.startAngle = b.y;
    // The answer can be dropped because the straight branch always returns true; the call is made
    // for the screen ends and the box.
    refreshArcGeometry(arc, false, ArcForm::Arc, box);
    // The straight arc is defined just when M lies strictly between A and B. It is judged on x
    // unless A and M differ by less than 0.5 there, then on y. For A (0, 0) and B (10, 0), M (5,
    // 0) passes and M (12, 0) does not.
    return std::fabs(a.x - m.x) >= 0.5 ? strictlyBetween(m.x, a.x, b.x)
                                       : strictlyBetween(m.y, a.y, b.y);
}

// Copies the defining numbers and end points but not the cached lengths, since these depend on the
// form. A straight arc is refused before the interior or the box is touched.
bool arcInteriorOfArc(ArcGeometry& interior, const ArcGeometry& arc, ArcForm form, Rect16& box) {
    if (isStraightArc(arc)) {
        return false;
    }
    interior.centreX = arc.centreX;
    interior.centreY = arc.centreY;
    interior.radius = arc.radius;
    interior.startAngle = arc.startAngle;
    interior.endAngle = arc.endAngle;
    interior.direction = arc.direction;
    interior.startPoint = arc.startPoint;
    interior.endPoint = arc.endPoint;
    return refreshArcGeometry(interior, false, form, box);
}

bool transformArc(ArcGeometry& image, const ArcGeometry& preImage, ArcForm form, TransformMath math,
                  const void* params, bool reversesOrientation, Rect16& box) {
    image.direction = preImage.direction;
    if (isStraightArc(preImage)) {
        // The four numbers are two points here, so they are mapped together as points; treating
        // them as centre, radius and angle would give a wrong segment.
        const double ends[4] = {preImage.centreX, preImage.centreY, preImage.radius,
                                preImage.startAngle};
        double mapped[4];
        math(ends, mapped, 2, params);
        image.centreX = mapped[0];
        image.centreY = mapped[1];
        image.radius = mapped[2];
        image.startAngle = mapped[3];
        return refreshArcGeometry(image, true, form, box);
    }
    const double centre[2] = {preImage.centreX, preImage.centreY};
    double mappedCentre[2];
    math(centre, mappedCentre, 1, params);
    double radius = 0;
    // The count argument tells the mapping what it gets: a positive number of points, 0 for a
    // length, −1 for a direction.
    math(&preImage.radius, &radius, 0, params);
    double start = 0;
    double end = 0;
    math(&preImage.startAngle, &start, -1, params);
    math(&preImage.endAngle, &end, -1, params);
    const bool negative = radius < 0;
    // A reflection turns a clockwise sweep into a counterclockwise one. Exchanging the angles
    // makes it clockwise again, and the negated direction keeps the path starting at the image of
    // the same end.
    if (reversesOrientation) {
        std::swap(start, end);
        image.direction = -preImage.direction;
    } else if (negative) {
        // A point reflection: the arc lies on the far side of the centre.
        start = normaliseDirection(start + kPi);
        end = normaliseDirection(end + kPi);
    }
    image.centreX = mappedCentre[0];
    image.centreY = mappedCentre[1];
    image.radius = std::fabs(radius);
    image.startAngle = start;
    image.endAngle = end;
    // Just the centre, radius and angles were mapped, so the end points have to be recomputed from
    // them.
    return refreshArcGeometry(image, true, form, box);
}

bool arcHit(const ArcGeometry& arc, ArcForm form, Point16 press, double penWidth,
            double tolerance) {
    const DPoint q = asPoint(press);
    if (isStraightArc(arc)) {
        // Half the pen width, by integer division, widens the tolerance: pen width 3 adds 2, so a
        // tolerance of 4 gives a band of 6.
        const int band =
            static_cast<int>(tolerance + (static_cast<int>(std::ceil(penWidth)) + 1) / 2);
        return nearLine(straightArcStart(arc), straightArcEnd(arc), q, band);
    }
    const DPoint centre = asPoint(arc.screenCentre);
    if (form == ArcForm::Arc) {
        // Being near the full circle's outline is not enough; the press must also lie within the
        // arc's range of angles.
        return circleOutlineHit(arc.screenCentre, press, arc.screenRadius,
                                static_cast<int>(std::ceil(penWidth)), tolerance) &&
               pseudoAngleInRange(q, centre, arc.startPseudo, arc.endPseudo);
    }
    // 64-bit, as a difference of 16-bit coordinates can reach 65535, whose square does not fit in
    // 32 signed bits. A press exactly on the circle is still inside, and neither tolerance nor pen
    // width widens an interior.
    const std::int64_t dx = press.x - arc.screenCentre.x;
    const std::int64_t dy = press.y - arc.screenCentre.y;
    if (dx * dx + dy * dy > std::int64_t{arc.screenRadius} * arc.screenRadius) {
        return false;
    }
    return form == ArcForm::Sector ? angleInArc(q, centre, arc.startPseudo, arc.endPseudo)
                                   : onArcSideOfChord(arc, q);
}

bool arcInteriorEdgeHit(const ArcGeometry& arc, ArcForm form, Point16 press, double penWidth,
                        double tolerance) {
    // The curved edge is tested as a plain arc, whatever the form. For a straight arc this is the
    // whole test.
    if (arcHit(arc, ArcForm::Arc, press, penWidth, tolerance)) {
        return true;
    }
    if (isStraightArc(arc)) {
        return false;
    }
    // Both the line and the drawn ends are filled from screen points. An edge whose ends round to
    // the same point has no direction and is left out.
    auto edgeHit = [&](Point16 from, Point16 to) {
        StraightGeometry edge;
        edge.line.p1 = asPoint(from);
        edge.line.p2 = asPoint(to);
        edge.drawnEnds[0] = from;
        edge.drawnEnds[1] = to;
        const Rect16 box{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                         std::max(from.y, to.y)};
        return !pointsEqual(edge.line.p1, edge.line.p2) &&
               straightHit(edge, box, press, 1, tolerance);
    };
    if (form == ArcForm::Sector) {
        return edgeHit(arc.screenCentre, arc.screenStart) ||
               edgeHit(arc.screenCentre, arc.screenEnd);
    }
    return edgeHit(arc.screenStart, arc.screenEnd);
}

// Goes from cheap tests to costly ones: the full circle, the arc's ends, crossings of the curve
// with the rectangle's sides, then the straight edges of an interior. If nothing crosses, the
// rectangle can still lie wholly inside the shape.
bool arcMeetsRect(const ArcGeometry& arc, ArcForm form, const Rect16& rect) {
    if (isStraightArc(arc)) {
        return segmentMeetsRect(rect, arc.screenStart, arc.screenEnd);
    }
    const int r = arc.screenRadius;
    const Point16 c = arc.screenCentre;
    if (!circleMeetsRect(rect, c, r, false)) {
        return false;
    }
    if (pointInRect16(rect, arc.screenStart) || pointInRect16(rect, arc.screenEnd)) {
        return true;
    }
    const Point16 corners[] = {{rect.left, rect.top},
                               {rect.right, rect.top},
                               {rect.right, rect.bottom},
                               {rect.left, rect.bottom}};
    const std::int64_t r2 = std::int64_t{r} * r;
    // A disc is convex, so four corners inside put the whole rectangle inside. A bare arc then
    // cannot cross it, but an interior may still cover it.
    const bool cornersInside = std::all_of(std::begin(corners), std::end(corners), [&](Point16 p) {
        const std::int64_t dx = p.x - c.x;
        const std::int64_t dy = p.y - c.y;
        return dx * dx + dy * dy <= r2;
    });
    if (form == ArcForm::Arc && cornersInside) {
        return false;
    }
    const DPoint centre = asPoint(c);
    auto crossingInArc = [&](double x, double y) {
        return angleInArc(DPoint{x, y}, centre, arc.startPseudo, arc.endPseudo);
    };
    // Each horizontal side is solved against the circle: with centre (0, 0), radius 5 and y = 3, h
    // is 16 and x is −4 or 4. A negative h means the line misses the circle; the test of h comes
    // first, so the NaN root is not used.
    for (const double y : {double(rect.top), double(rect.bottom)}) {
        const double h = double(r2) - (y - c.y) * (y - c.y);
        for (const double sign : {-1.0, 1.0}) {
            const double x = c.x + sign * std::sqrt(h);
            if (h >= 0 && x >= rect.left && x <= rect.right && crossingInArc(x, y)) {
                return true;
            }
        }
    }
    for (const double x : {double(rect.left), double(rect.right)}) {
        const double h = double(r2) - (x - c.x) * (x - c.x);
        for (const double sign : {-1.0, 1.0}) {
            const double y = c.y + sign * std::sqrt(h);
            if (h >= 0 && y >= rect.top && y <= rect.bottom && crossingInArc(x, y)) {
                return true;
            }
        }
    }
    if (form == ArcForm::Arc) {
        return false;
    }
    // The remainder by 4 joins the last corner back to the first, closing the rectangle.
    auto edgeCrosses = [&](Point16 from, Point16 to) {
        for (int side = 0; side < 4; ++side) {
            if (segmentsIntersect16(from, corners[side], corners[(side + 1) % 4], to)) {
                return true;
            }
        }
        return false;
    };
    if (form == ArcForm::Sector) {
        if (edgeCrosses(c, arc.screenStart) || edgeCrosses(c, arc.screenEnd)) {
            return true;
        }
        // With no edge crossing and no end inside, the rectangle is wholly in or wholly out of the
        // sector, so one corner answers for all.
        return cornersInside &&
               angleInArc(asPoint(corners[0]), centre, arc.startPseudo, arc.endPseudo);
    }
    if (edgeCrosses(arc.screenStart, arc.screenEnd)) {
        return true;
    }
    return onArcSideOfChord(arc, asPoint(corners[0]));
}

// The five doubles fill bytes 0 to 39 and the direction starts at 40 in both layouts. The caller
// must provide room for the returned size.
std::size_t writeArcPositionRecord(const ArcGeometry& arc, std::uint8_t* out, bool memoryCopy) {
    const double numbers[5] = {arc.centreX, arc.centreY, arc.radius, arc.startAngle, arc.endAngle};
    for (int i = 0; i < 5; ++i) {
        storeF64(out + 8 * i, numbers[i]);
    }
    if (memoryCopy) {
        // The direction takes just four of the last eight bytes; zeroing them first gives bytes 44
        // to 47 a fixed value.
        std::fill(out + 40, out + kArcMemoryRecordSize, std::uint8_t{0});
        storeU32(out + 40, static_cast<std::uint32_t>(arc.direction));
        return kArcMemoryRecordSize;
    }
    storeU16(out + 40, static_cast<std::uint16_t>(arc.direction));
    return kArcPositionRecordSize;
}

// A damaged record leaves the arc unchanged. Otherwise just the five numbers and the direction are
// set, so refreshArcGeometry with recomputeEnds has to follow before the ends or screen values are
// used.
int readArcPositionRecord(ArcGeometry& arc, const std::uint8_t* record, std::size_t length,
                          bool memoryCopy) {
    const int code = positionRecordLengthCode(
        length, memoryCopy ? kArcMemoryRecordSize : kArcPositionRecordSize);
    if (code == kResultDocumentDamaged) {
        return code;
    }
    // The order must match `numbers` in writeArcPositionRecord.
    double* numbers[5] = {&arc.centreX, &arc.centreY, &arc.radius, &arc.startAngle, &arc.endAngle};
    for (int i = 0; i < 5; ++i) {
        *numbers[i] = loadF64(record + 8 * i);
    }
    // The 16-bit form goes through a signed type so that 0xFFFF reads as −1 and not 65535.
    const std::int32_t direction = memoryCopy ? static_cast<std::int32_t>(loadU32(record + 40))
                                              : static_cast<std::int16_t>(loadU16(record + 40));
    // Only +1, −1 and 0 (a straight arc) mean anything; the parameter and
    // the derivatives are scaled by it.
    arc.direction = (direction > 0) - (direction < 0);
    // A stored direction of 5 becomes +1 and is reported with the warning, even when the length
    // was exact.
    return arc.direction == direction ? code : kResultReadWithWarning;
}

}  // namespace trellion
