/*
 * Computes the numbers of the measurement rows and chooses their caption templates. Each value
 * function takes the measurement and its parents, checks the parents' kinds, works in screen
 * pixels and radians, and ends in a setter that converts to display units and stores the value in
 * the object's MeasureData. installMeasureRows must run before these functions can be reached
 * through the row and constraint tables. Screen y grows downward, so slopes, ordinates and angles
 * change sign on their way to the user. Parents of the wrong kind give an undefined value, not an
 * error.
 */
#include "compute/measurements/measure_rows.h"

#include <array>
#include <cmath>
#include <limits>

#include "compute/measurements/measurement.h"
#include "core/math_constants.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

// Compared below with squared lengths, cross products and dot products, so it is a bound in square
// pixels and not a distance.
constexpr double kTolerance = kDegenerateTolerance;
// Stored as a defined value, so code that reads a measurement must expect an infinite number even
// when valueDefined is 1.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Values are never −0.
void setValue(GObj* obj, double value) {
    MeasureData& measure = measureData(obj);
    // Adding 0.0 turns −0.0 into +0.0 and changes no other number. It is needed because several
    // functions negate their result: a horizontal line of slope 0 would otherwise give −0.
    measure.value = value + 0.0;
    measure.valueDefined = 1;
}
void setUndefined(GObj* obj) {
    // The last number stays in the value field, so valueDefined has to be tested before the value
    // is used.
    measureData(obj).valueDefined = 0;
}
void setLength(GObj* obj, double pixels) {
    setValue(obj, lengthToDisplayUnit(pixels));
}
void setArea(GObj* obj, double squarePixels) {
    // An area takes the length factor twice. With a factor of 0.5, 8 square pixels become 4 and
    // then 2, which relies on the conversion being a plain multiplication.
    setValue(obj, lengthToDisplayUnit(lengthToDisplayUnit(squarePixels)));
}
void setAngle(GObj* obj, double radians, bool directed = false) {
    setValue(obj, angleToDisplayUnit(radians, directed));
}

bool isStraightOrAxis(const GObj* obj) {
    return obj->kind == kind::Straight || obj->kind == kind::Axis;
}
bool isCircleShape(const GObj* obj) {
    return obj->kind == kind::Circle || obj->kind == kind::CircleInterior;
}
bool isArcShape(const GObj* obj) {
    return obj->kind == kind::Arc || obj->kind == kind::ArcInterior;
}
// Reads the point data without looking at the kind, so the callers test for kind::Point first.
DPoint locationOf(GObj* point) {
    return pointData(point).location;
}
// Straights and axes both begin their data with the line form.
const StraightLine& lineOf(GObj* straight) {
    return straightData(straight).line;
}

// The angle at B from BA to BC, counter-clockwise on the screen positive;
// false when A meets B or the two directions cannot be told apart.
bool signedAngle(DPoint a, DPoint b, DPoint c, double& out) {
    const double ux = a.x - b.x;
    const double uy = a.y - b.y;
    const double vx = c.x - b.x;
    const double vy = c.y - b.y;
    const double cross = ux * vy - uy * vx;
    const double dot = ux * vx + uy * vy;
    // The first test catches A on B. C on B makes both products zero and is caught by the second,
    // without a length test of its own.
    if (ux * ux + uy * uy < kTolerance ||
        (std::fabs(cross) < kTolerance && std::fabs(dot) < kTolerance)) {
        return false;
    }
    // For directions on one line the sign of a tiny cross product is only rounding noise, so a
    // straight angle is fixed at +π here and cannot jump between π and −π.
    if (std::fabs(cross) < kTolerance) {
        out = dot < 0 ? kPi : 0.0;
    } else {
        // The screen's y grows downward.
        out = -std::atan2(cross, dot);
    }
    return true;
}

// The angle from P1 to P2 about the circle's centre; with a third point, the
// way from P1 to P3 that passes P2.
bool arcAngleOnCircle(GObj* const* parents, int count, double& out) {
    const DPoint centre = circleData(parents[0]).centre;
    double second = 0;
    if (!signedAngle(locationOf(parents[1]), centre, locationOf(parents[2]), second)) {
        return false;
    }
    if (count < 4) {
        out = second;
        return true;
    }
    double third = 0;
    if (!signedAngle(locationOf(parents[1]), centre, locationOf(parents[3]), third)) {
        return false;
    }
    // Both points lie clockwise from P1. With P2 at −1 and P3 at −2 the way to P3 passes P2, so −2
    // stands; with P2 at −2 and P3 at −1 it does not, so the other way round is taken, −1 + 2π,
    // about 5.28.
    if (second < 0 && third < 0) {
        out = second > third ? third : third + kTwoPi;
    } else if (second > 0 && third > 0) {
        out = second < third ? third : third - kTwoPi;
    } else {
        // With P2 and P3 on different sides, the short way to P3 misses P2, so the long way is the
        // answer: P2 at 1 and P3 at −2 give −2 + 2π, about 4.28.
        out = third < 0 ? third + kTwoPi : third - kTwoPi;
    }
    return true;
}

int parentCount(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count;
}

// Does not check that the list is that long. circleWithPoints and ratioValue test the number of
// parents first, while angleValue relies on its row having three.
bool allPoints(GObj* const* parents, int count) {
    for (int i = 0; i < count; ++i) {
        if (parents[i]->kind != kind::Point) {
            return false;
        }
    }
    return true;
}

void lengthValue(GObj* obj, GObj* const* parents) {
    GObj* segment = parents[0];
    if (segment->kind != kind::Straight) {
        setUndefined(obj);
        return;
    }
    if (segment->defined) {
        const StraightLine& line = lineOf(segment);
        setLength(obj, std::sqrt(line.dx * line.dx + line.dy * line.dy));
        return;
    }
    // A segment whose ends coincide is undefined, yet has length 0.
    GObj* const* ends = reinterpret_cast<GObj* const*>(listItems(segment->parents, nullptr));
    // The parent count is tested before the two ends are read, so a segment with a shorter list is
    // not read past its end.
    if (segment->constraint == constraint::Segment && parentCount(segment) >= 2 &&
        ends[0]->defined && ends[1]->defined) {
        setValue(obj, 0.0);
        return;
    }
    // Here the measurement object itself becomes undefined; setUndefined would only mark its
    // value.
    obj->defined = 0;
}

void distanceValue(GObj* obj, GObj* const* parents) {
    GObj* q = parents[1];
    if (parents[0]->kind != kind::Point) {
        setUndefined(obj);
        return;
    }
    const DPoint p = locationOf(parents[0]);
    if (q->kind == kind::Point) {
        const DPoint other = locationOf(q);
        setLength(obj, std::hypot(p.x - other.x, p.y - other.y));
    } else if (isStraightOrAxis(q)) {
        const StraightLine& line = lineOf(q);
        // This is the distance to the whole line, not to the nearest end of a segment. For a line
        // through (0, 0) with slope 1 and a point at (10, 0) it is 10 / √2, about 7.07. A vertical
        // line has no usable slope, so the horizontal gap is taken instead.
        const double d = line.dx != 0 ? std::fabs((p.x - line.p1.x) * line.slope +
                                                  (line.p1.y - p.y)) /
                                            std::sqrt(line.slope * line.slope + 1)
                                      : std::fabs(line.p1.x - p.x);
        setLength(obj, d);
    } else {
        setUndefined(obj);
    }
}

void perimeterValue(GObj* obj, GObj* const* parents) {
    GObj* shape = parents[0];
    // The lengths below are cached with the shape, so the cache is brought up to date before they
    // are read.
    refreshPathCache(shape);
    if (shape->kind == kind::Polygon) {
        setLength(obj, polygonData(shape).perimeter);
    } else if (shape->kind == kind::ArcInterior) {
        setLength(obj, arcData(shape).totalLength);
    } else {
        setUndefined(obj);
    }
}

void circumferenceValue(GObj* obj, GObj* const* parents) {
    if (!isCircleShape(parents[0])) {
        setUndefined(obj);
        return;
    }
    setLength(obj, kTwoPi * circleData(parents[0]).radius);
}

void angleValue(GObj* obj, GObj* const* parents) {
    double angle = 0;
    // The vertex is the second parent. The kinds are tested first, so the locations are read only
    // from points.
    if (!allPoints(parents, 3) ||
        !signedAngle(locationOf(parents[0]), locationOf(parents[1]), locationOf(parents[2]),
                     angle)) {
        setUndefined(obj);
        return;
    }
    setAngle(obj, angle);
}

// Angle markers are a kind of their own; their angle reaches the value kinds
// through the same reader as transformations use.
void angleMarkerValue(GObj* obj, GObj* const* parents) {
    double angle = 0;
    // The reader is looked up at each call and may be null, in which case the value is undefined.
    auto reader = transformSources().markerAngle;
    if (reader == nullptr || !reader(parents[0], angle)) {
        setUndefined(obj);
        return;
    }
    // The reader's sign is opposite to the one wanted here: an angle of 0.5 from it is passed on
    // as −0.5.
    setAngle(obj, -angle);
}

// The shoelace sum, with the last vertex joined to the first by the modulo. For (0, 0), (4, 0),
// (0, 3) the terms are 0, 12 and 0, so the area is 6. The absolute value makes the order of the
// vertices irrelevant; in a crossed polygon, parts that run in opposite directions cancel.
double polygonArea(const PolygonGeometry& polygon) {
    double sum = 0;
    for (int i = 0; i < polygon.count; ++i) {
        const DPoint v = polygon.vertices[i];
        const DPoint next = polygon.vertices[(i + 1) % polygon.count];
        sum += next.y * v.x - next.x * v.y;
    }
    return std::fabs(sum) / 2;
}

void areaValue(GObj* obj, GObj* const* parents) {
    GObj* shape = parents[0];
    if (isCircleShape(shape)) {
        // The radius is already in display units before it is squared, so the result goes to
        // setValue; setArea would convert it again.
        const double r = lengthToDisplayUnit(circleData(shape).radius);
        setValue(obj, kPi * r * r);
    } else if (shape->kind == kind::Polygon) {
        setArea(obj, polygonArea(polygonData(shape)));
    } else if (shape->kind == kind::ArcInterior) {
        const ArcGeometry& arc = arcData(shape);
        double span = arc.endAngle - arc.startAngle;
        // An arc that runs past the zero direction has its end below its start: from 5 to 1 gives
        // −4, corrected to about 2.28.
        if (span < 0) {
            span += kTwoPi;
        }
        const double r = lengthToDisplayUnit(arc.radius);
        // A segment is the sector without its triangle. With radius 2 and a span of π/2 the sector
        // is about 3.14 and the segment about 1.14.
        const double part = genusIsA(shape->genus, genus::ArcSegment) ? span - std::sin(span) : span;
        setValue(obj, 0.5 * part * r * r);
    } else {
        setUndefined(obj);
    }
}

// An arc's own length: the chord of a straight one.
double arcLengthOf(GObj* arc) {
    refreshPathCache(arc);
    const ArcGeometry& geometry = arcData(arc);
    return isStraightArc(geometry) ? geometry.totalLength : geometry.arcLength;
}

bool circleWithPoints(GObj* const* parents, int count) {
    return parents[0]->kind == kind::Circle && count >= 3 && allPoints(parents + 1, count - 1);
}

void arcAngleValue(GObj* obj, GObj* const* parents) {
    const int count = parentCount(obj);
    double angle = 0;
    // A circle whose points give no angle falls through to the last branch, because a circle is
    // not an arc shape, and ends as undefined.
    if (circleWithPoints(parents, count) && arcAngleOnCircle(parents, count, angle)) {
        setAngle(obj, angle);
    } else if (isArcShape(parents[0])) {
        refreshPathCache(parents[0]);
        setAngle(obj, arcData(parents[0]).sweep);
    } else {
        setUndefined(obj);
    }
}

void arcLengthValue(GObj* obj, GObj* const* parents) {
    const int count = parentCount(obj);
    double angle = 0;
    if (circleWithPoints(parents, count) && arcAngleOnCircle(parents, count, angle)) {
        // The angle is signed by direction, a length is not: radius 100 and an angle of −2 give
        // 200 pixels.
        setLength(obj, std::fabs(circleData(parents[0]).radius * angle));
    } else if (isArcShape(parents[0])) {
        setLength(obj, arcLengthOf(parents[0]));
    } else {
        setUndefined(obj);
    }
}

void slopeValue(GObj* obj, GObj* const* parents) {
    // A vertical line has no slope value, and it is reported as undefined instead of infinite.
    if (!isStraightOrAxis(parents[0]) || lineOf(parents[0]).dx == 0) {
        setUndefined(obj);
        return;
    }
    setValue(obj, -lineOf(parents[0]).slope);
}

void radiusValue(GObj* obj, GObj* const* parents) {
    GObj* shape = parents[0];
    if (isCircleShape(shape)) {
        setLength(obj, circleData(shape).radius);
    } else if (isArcShape(shape)) {
        const ArcGeometry& arc = arcData(shape);
        // A straight arc counts as part of a circle of infinite radius, and its stored radius is
        // not used.
        if (isStraightArc(arc)) {
            setValue(obj, kInfinity);
        } else {
            setLength(obj, arc.radius);
        }
    } else {
        setUndefined(obj);
    }
}

void ratioValue(GObj* obj, GObj* const* parents) {
    const int count = parentCount(obj);
    if (count >= 3 && allPoints(parents, 3)) {
        const DPoint a = locationOf(parents[0]);
        const DPoint b = locationOf(parents[1]);
        const DPoint c = locationOf(parents[2]);
        const double bx = b.x - a.x;
        const double by = b.y - a.y;
        const double g = bx * bx + by * by;
        if (std::fabs(g) > kTolerance) {
            // C is projected onto AB, and the result is its position with A at 0 and B at 1. For A
            // (0, 0), B (10, 0) and C (25, 0) it is 2.5; C at (−5, 0) gives −0.5.
            setValue(obj, ((c.x - a.x) * bx + (c.y - a.y) * by) / g);
        } else if (a.x == b.x && a.y == b.y && !(c.x == a.x && c.y == a.y)) {
            setValue(obj, kInfinity);
        } else {
            setUndefined(obj);
        }
        return;
    }
    if (isStraightOrAxis(parents[0]) && isStraightOrAxis(parents[1])) {
        const StraightLine& first = lineOf(parents[0]);
        const StraightLine& second = lineOf(parents[1]);
        const double c = second.dx * second.dx + second.dy * second.dy;
        const double f = first.dx * first.dx + first.dy * first.dy;
        if (c != 0) {
            // The squared lengths are divided before the root: lengths 6 and 3 give √(36 / 9) = 2.
            // Unlike the ratio of three points, this one has no sign.
            setValue(obj, std::sqrt(f / c));
        } else if (f != 0) {
            setValue(obj, kInfinity);
        } else {
            setUndefined(obj);
        }
        return;
    }
    setUndefined(obj);
}

// The point's offset from the system's origin in units, y upward; false
// without a point and a coordinate system with usable units.
bool coordinatesIn(GObj* point, GObj* system, double& x, double& y) {
    if (point->kind != kind::Point || system->kind != kind::CoordSys) {
        return false;
    }
    const CoordSysData& frame = coordSysData(system);
    if (frame.xUnit == 0 || frame.yUnit == 0) {
        return false;
    }
    const DPoint p = locationOf(point);
    x = (p.x - frame.origin.x) / frame.xUnit;
    y = -(p.y - frame.origin.y) / frame.yUnit;
    return true;
}

void abscissaValue(GObj* obj, GObj* const* parents) {
    double x = 0;
    double y = 0;
    coordinatesIn(parents[0], parents[1], x, y) ? setValue(obj, x) : setUndefined(obj);
}

void ordinateValue(GObj* obj, GObj* const* parents) {
    double x = 0;
    double y = 0;
    coordinatesIn(parents[0], parents[1], x, y) ? setValue(obj, y) : setUndefined(obj);
}

void polarDistanceValue(GObj* obj, GObj* const* parents) {
    double x = 0;
    double y = 0;
    // The distance is taken in the axes' own units, so no length unit is applied; this also holds
    // for coordinateDistanceValue.
    coordinatesIn(parents[0], parents[1], x, y) ? setValue(obj, std::sqrt(y * y + x * x))
                                                : setUndefined(obj);
}

// A direction keeps its sign in degrees too.
void polarDirectionValue(GObj* obj, GObj* const* parents) {
    double x = 0;
    double y = 0;
    if (!coordinatesIn(parents[0], parents[1], x, y)) {
        setUndefined(obj);
        return;
    }
    setAngle(obj, std::atan2(y, x), true);
}

void coordinateDistanceValue(GObj* obj, GObj* const* parents) {
    double px = 0;
    double py = 0;
    double qx = 0;
    double qy = 0;
    if (!coordinatesIn(parents[0], parents[2], px, py) ||
        !coordinatesIn(parents[1], parents[2], qx, qy)) {
        setUndefined(obj);
        return;
    }
    setValue(obj, std::sqrt((py - qy) * (py - qy) + (px - qx) * (px - qx)));
}

void analyticSlopeValue(GObj* obj, GObj* const* parents) {
    GObj* system = parents[1];
    if (!isStraightOrAxis(parents[0]) || system->kind != kind::CoordSys ||
        lineOf(parents[0]).dx == 0 || coordSysData(system).yUnit == 0) {
        setUndefined(obj);
        return;
    }
    const CoordSysData& frame = coordSysData(system);
    // With a screen slope of −1, an x unit of 50 and a y unit of 25, the line rises 2 y units for
    // each x unit, and the value is 2.
    setValue(obj, -lineOf(parents[0]).slope * frame.xUnit / frame.yUnit);
}

void pathValue(GObj* obj, GObj* const* parents) {
    const PathMethods* methods = pathMethodsOf(parents[1]);
    if (parents[0]->kind != kind::Point || methods == nullptr ||
        methods->pointToFraction == nullptr) {
        setUndefined(obj);
        return;
    }
    // The call requires a place for the nearest point, which is not used here.
    DPoint nearest{};
    setValue(obj, methods->pointToFraction(parents[1], locationOf(parents[0]), nearest));
}

// Ties a row number to its value function and to the fewest parents it works with: rows 7 and 8
// say 1 but also accept a circle with points, and row 11 says 2 but also accepts three points. The
// array length is written out, so it must change with the entries; a length too large would add
// blank entries for row 0 without a function.
struct RowFunction {
    std::int32_t row;
    MeasureValueFunction compute;
    int parents;
};

// clang-format off
constexpr std::array<RowFunction, 20> kRowFunctions{{
    {0, lengthValue, 1},        {1, distanceValue, 2},         {2, distanceValue, 2},
    {3, perimeterValue, 1},     {4, circumferenceValue, 1},    {5, angleValue, 3},
    {6, areaValue, 1},          {7, arcAngleValue, 1},         {8, arcLengthValue, 1},
    {9, slopeValue, 1},         {10, radiusValue, 1},          {11, ratioValue, 2},
    {13, abscissaValue, 2},     {14, ordinateValue, 2},        {15, polarDistanceValue, 2},
    {16, polarDirectionValue, 2}, {18, coordinateDistanceValue, 3},
    {19, analyticSlopeValue, 2}, {20, pathValue, 2},           {21, angleMarkerValue, 1},
}};
// clang-format on

constexpr ConstraintId kMeasurementConstructions[] = {
    constraint::MeasurementLength,          constraint::MeasurementDistance,
    constraint::MeasurementDistanceAlt,     constraint::MeasurementPerimeter,
    constraint::MeasurementCircumference,   constraint::MeasurementAngle,
    constraint::MeasurementAngleMarker,     constraint::MeasurementArea,
    constraint::MeasurementArcAngle,        constraint::MeasurementArcLength,
    constraint::GeometricSlope,             constraint::MeasurementRadius,
    constraint::MeasurementRatio,           constraint::MeasurementAbscissa,
    constraint::MeasurementOrdinate,        constraint::MeasurementPolarDistance,
    constraint::MeasurementPolarDirection,  constraint::MeasurementCoordinateDistance,
    constraint::MeasurementAnalyticSlope,   constraint::MeasurementValueOfPointOnPath,
};

struct CaptionChoice {
    ConstraintId construction;
    int parents;
    std::int16_t captionTemplate;
};

constexpr CaptionChoice kCaptionChoices[] = {
    {constraint::MeasurementArcAngle, 1, 8},   {constraint::MeasurementArcAngle, 3, 9},
    {constraint::MeasurementArcAngle, 4, 10},  {constraint::MeasurementArcLength, 1, 11},
    {constraint::MeasurementArcLength, 3, 12}, {constraint::MeasurementArcLength, 4, 13},
    {constraint::MeasurementRatio, 2, 16},     {constraint::MeasurementRatio, 3, 17},
};

// In a row this number means that the template depends on the parents. It is also what
// measureCaptionTemplate returns when nothing fits.
constexpr std::int16_t kChosenByParents = 34;

}  // namespace

std::int16_t measureCaptionTemplate(const GObj* obj) {
    std::int32_t valueKind = measureValueKind(obj);
    // A free measurement has no expression of its own for the calculation
    // row's template to name: it is captioned as a function row, by no item.
    if (valueKind == kFreeValueRow) {
        valueKind = kFunctionRow;
    }
    const MeasureValueRow* row = measureValueRow(valueKind);
    if (row == nullptr) {
        return kChosenByParents;
    }
    if (row->captionTemplate != kChosenByParents) {
        return row->captionTemplate;
    }
    const int count = parentCount(obj);
    // The construction and the exact number of parents must both match: an arc angle on a circle
    // with two points has three parents and gets template 9, and with a third point template 10.
    for (const CaptionChoice& choice : kCaptionChoices) {
        if (choice.construction == obj->constraint && choice.parents == count) {
            return choice.captionTemplate;
        }
    }
    return kChosenByParents;
}

int measureRowParentCount(std::int32_t valueKind) {
    for (const RowFunction& entry : kRowFunctions) {
        if (entry.row == valueKind) {
            return entry.parents;
        }
    }
    // Every entry names at least one parent, so 0 can only mean a row without a function here,
    // such as 12 or 17.
    return 0;
}

// Fills two tables, one by row with the separate value functions and one by construction with the
// shared computeMeasurement, so a new measurement needs an entry in both lists.
void installMeasureRows() {
    for (const RowFunction& entry : kRowFunctions) {
        setMeasureValueFunction(entry.row, entry.compute);
    }
    for (ConstraintId construction : kMeasurementConstructions) {
        setConstraintCompute(construction, computeMeasurement);
    }
}

}  // namespace trellion
