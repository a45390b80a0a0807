// The point kind's table entries and the computes of the point constructions.
#include <cstdint>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/points/intersections.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/kinds/axes/unit_points.h"
#include "model/paths/path_methods.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {
namespace {

bool pointHitTest(Point16 press, GObj* obj) {
    double radius = 0;
    double outline = 0;
    pointMetricsOf(obj, radius, outline);
    return pointHit(pointData(obj).location, press, pickToleranceInSketch(), radius, outline);
}

bool pointMeets(const Rect16& rect, GObj* obj) {
    double radius = 0;
    double outline = 0;
    pointMetricsOf(obj, radius, outline);
    return pointMeetsRect(pointData(obj).location, radius, rect);
}

// One routine serves both directions through callbacks: one stores the location, one reads it, and
// the last rebuilds the screen box, which the record does not hold.
int transferPointPosition(RecordTransfer& transfer, GObj* obj) {
    DPoint& location = pointData(obj).location;
    return transferPositionRecord(
        transfer, kPointPositionRecordSize,
        [&](std::uint8_t* out) {
            storePoint(out, location);
            return kPointPositionRecordSize;
        },
        [&](const std::uint8_t* in, std::size_t length) {
            return readPointPositionRecord(location, in, length);
        },
        [&] { refreshPointBox(obj); });
}

void copyPointValue(GObj* to, const GObj* from) {
    // An undefined source passes on its flag alone, and the target keeps its last location. The
    // cast is needed because pointData takes a non-const object; the source is not changed.
    to->defined = from->defined;
    if (from->defined) {
        pointData(to).location = pointData(const_cast<GObj*>(from)).location;
    }
}

void transformPoint(GObj* obj, GObj* image, const void* params, TransformMath math) {
    pointData(image).location = mapPoint(math, params, pointData(obj).location);
    const Constraint* record = constraintRecord(image->constraint);
    // The plain mapped location may break the image's own construction, for instance by leaving
    // its path, so such an image is attached again. That step can make it undefined, which is why
    // defined is tested afterwards.
    if (record != nullptr && (record->flags & kCarriesDraggedValue) != 0) {
        recomputeAttachedPoint(image);
    }
    if (image->defined) {
        refreshPointBox(image);
    }
}

// Ends every point compute: the defined flag, and the box of a defined point.
void finish(GObj* point, bool defined) {
    point->defined = defined ? 1 : 0;
    if (defined) {
        refreshPointBox(point);
    }
}

void computeMidpoint(GObj* point, GObj* const* parents) {
    const StraightLine& segment = straightData(parents[0]).line;
    pointData(point).location = midpointOf(segment.p1, segment.p2);
    finish(point, true);
}

void computeIntersection(GObj* point, GObj* const* parents) {
    // The parents' types go in reversed, second before first, as intersectLines expects. The
    // result is written straight into the location, so a point whose crossing vanishes keeps its
    // last coordinates while undefined.
    finish(point, intersectLines(straightData(parents[0]).line, straightData(parents[1]).line,
                                 straightTypeOf(parents[1]), straightTypeOf(parents[0]),
                                 pointData(point).location, nullptr));
}

void computeRayPolygonIntersection(GObj* point, GObj* const* parents) {
    // Parent 0 is the ray and parent 1 the polygon. The polygon's screen box serves as an early
    // rejection, so an outdated box could lose a real crossing.
    finish(point, intersectLinePolygon(straightData(parents[0]).line, polygonData(parents[1]),
                                       parents[1]->screenBox, pointData(point).location));
}

bool isArcObject(const GObj* obj) {
    return obj->kind == kind::Arc || obj->kind == kind::ArcInterior;
}

CircleLike circleLikeOfObject(GObj* obj) {
    if (isArcObject(obj)) {
        // The refresh has to come before arcData is read: circleLikeOf copies the values out, and
        // a later refresh would not reach the copy.
        refreshPathCache(obj);
        return circleLikeOf(arcData(obj), arcFormOf(obj));
    }
    return circleLikeOf(circleData(obj));
}

// Only arcs through three collinear points have one.
bool straightFormOf(GObj* obj, StraightLine& line) {
    return obj->kind != kind::Circle && isArcObject(obj) &&
           straightOrChord(arcData(obj), arcFormOf(obj), line);
}

// The side is not stored with the point but follows from its construction id: the two ids numbered
// 1 give 1, and anything else gives -1.
int sideOf(const GObj* point) {
    return point->constraint == constraint::Intersection1 ||
                   point->constraint == constraint::CircleIntersection1
               ? 1
               : -1;
}

// The intersection of a straight and a circle-like on the given side; with
// `fallBack` the other side when that one does not exist.
bool straightCircleIntersection(GObj* straight, GObj* circleLike, int side, bool fallBack,
                                DPoint& location) {
    const StraightLine& line = straightData(straight).line;
    const StraightType type = straightTypeOf(straight);
    StraightLine chord;
    // An arc through collinear points is treated as a segment. Two straights cross at most once,
    // so side and fallBack play no part here.
    if (straightFormOf(circleLike, chord)) {
        return intersectLines(line, chord, kSegmentStraight, type, location, nullptr);
    }
    const CircleLike circle = circleLikeOfObject(circleLike);
    return fallBack ? intersectStraightCircleEitherSide(line, type, circle, side, location)
                    : intersectStraightCircle(nullptr, line, circle, type, side, location);
}

// Of two circle-likes, either of which may be an arc through collinear
// points; the sides are tried as the constructions try them.
bool circleCircleIntersection(GObj* first, GObj* second, int side, DPoint& location) {
    StraightLine firstLine;
    StraightLine secondLine;
    const bool firstStraight = straightFormOf(first, firstLine);
    const bool secondStraight = straightFormOf(second, secondLine);
    // Four cases follow: both straight, the first straight, the second straight, or both curved.
    // Testing for both straight first leaves a single chord in the next two.
    if (firstStraight && secondStraight) {
        return intersectLines(firstLine, secondLine, kSegmentStraight, kSegmentStraight, location,
                              nullptr);
    }
    if (firstStraight) {
        return intersectStraightCircleEitherSide(firstLine, kSegmentStraight,
                                                 circleLikeOfObject(second), side, location);
    }
    // The straight now stands second while the solver takes it first. The side is negated to make
    // up for the exchanged roles, since swapping two objects swaps left and right between them.
    if (secondStraight) {
        return intersectStraightCircleEitherSide(secondLine, kSegmentStraight,
                                                 circleLikeOfObject(first), -side, location);
    }
    return intersectCirclesEitherSide(circleLikeOfObject(first), circleLikeOfObject(second), side,
                                      location);
}

void computeStraightCircleIntersection(GObj* point, GObj* const* parents) {
    finish(point, straightCircleIntersection(parents[0], parents[1], sideOf(point), true,
                                             pointData(point).location));
}

void computeCircleCircleIntersection(GObj* point, GObj* const* parents) {
    finish(point, circleCircleIntersection(parents[0], parents[1], sideOf(point),
                                           pointData(point).location));
}

void computePointOnPath(GObj* point, GObj* const* parents) {
    GObj* path = parents[0];
    const PathMethods* methods = pathMethodsOf(path);
    if (!path->defined || methods == nullptr || methods->placePointOnPath == nullptr) {
        point->defined = 0;
        return;
    }
    // Set before the call so that placePointOnPath can clear it when the position has no place on
    // the path. Setting it afterwards would hide that refusal; finish then takes the flag as the
    // method left it.
    point->defined = 1;
    methods->placePointOnPath(path, point);
    finish(point, point->defined != 0);
}

// Points take the sketch's colour of class 0.
int pointColourClass(const GObj*) {
    return 0;
}

int pathFamilyOf(const GObj* path) {
    const GenusRec* record = genusRecord(path->genus);
    return record != nullptr ? record->pathFamily : kNotAPath;
}

// The family comes from the point's path, its first parent.
std::int32_t streamPointOnPath(RecordTransfer& transfer, GObj* point) {
    GObj* path = listPointer<GObj>(point->parents, 0);
    const int family = path != nullptr ? pathFamilyOf(path) : kNotAPath;
    // The family is checked before it is passed on. A point without a path, or on an object whose
    // genus has no path family, ends here with kResultNotWritable, whichever way the transfer
    // runs.
    if (family < 0 || family >= kPathFamilyCount) {
        return kResultNotWritable;
    }
    return streamPathPosition(transfer, point, family);
}

}  // namespace

// Puts a point at given coordinates and then brings its construction into line. The coordinates
// are stored first because attaching projects from the stored location. For a point on a path, a
// given parameter sets the position directly, and without one the position comes from projection.
// Other constructions are attached again if they carry a dragged value. The box is refreshed last,
// once the location and the defined flag are final.
void setPointLocation(const double* parameter, GObj* point, bool defined, double x, double y) {
    pointData(point).location = DPoint{x, y};
    point->defined = defined ? 1 : 0;
    if (point->constraint == constraint::PointOnPath) {
        GObj* path = listPointer<GObj>(point->parents, 0);
        const PathMethods* methods = path != nullptr ? pathMethodsOf(path) : nullptr;
        // Without a defined path that can be projected onto, the caller's defined flag is
        // overruled.
        if (path == nullptr || !path->defined || methods == nullptr ||
            methods->projectOntoPath == nullptr) {
            point->defined = 0;
        } else if (parameter != nullptr) {
            // With a parameter the point is not projected: its location stays exactly at x and y,
            // and the parameter is converted to the position stored with the point.
            setPointPathPosition(point, pathFamilyOf(path),
                                 methods->parameterToPosition(path, *parameter));
        } else if (point->defined) {
            recomputeAttachedPoint(point);
        }
    } else {
        const Constraint* record = constraintRecord(point->constraint);
        if (record != nullptr && (record->flags & kCarriesDraggedValue) != 0) {
            recomputeAttachedPoint(point);
        }
    }
    if (point->defined) {
        refreshPointBox(point);
    }
}

// Brings a point back onto what it is attached to, starting from its current location. The code
// here can clear the defined flag but does not set it, and it leaves the screen box alone, so
// callers test the flag and refresh the box afterwards.
void recomputeAttachedPoint(GObj* point) {
    GObj* path = listPointer<GObj>(point->parents, 0);
    if (path == nullptr || !path->defined) {
        point->defined = 0;
        return;
    }
    // Unit points also depend on their first parent being defined, but have their own rule and
    // take no path projection.
    if (isUnitPointConstruction(point->constraint)) {
        recomputeUnitPoint(point);
        return;
    }
    if (point->constraint != constraint::PointOnPath) {
        return;
    }
    const PathMethods* methods = pathMethodsOf(path);
    if (methods == nullptr || methods->projectOntoPath == nullptr) {
        point->defined = 0;
        return;
    }
    // Location and path position are replaced together. If the location alone changed, the next
    // computePointOnPath would place the point from the old position.
    const PathPoint projected = methods->projectOntoPath(path, pointData(point).location);
    pointData(point).location = projected.point;
    setPointPathPosition(point, pathFamilyOf(path), projected.position);
}

// Finds the one point that a free point is joined to by visible straights. Several children may
// join the same pair: a segment and a line through A and B still give B. Segments from A to B and
// from A to C give null, as does a point with no such child.
GObj* soleSegmentNeighbour(GObj* point) {
    if (point->constraint != constraint::Free) {
        return nullptr;
    }
    GObj* neighbour = nullptr;
    for (GObj* child : listPointers<GObj>(point->children)) {
        // Children that are undefined, hidden or of another construction are passed over, so they
        // neither supply a neighbour nor make the answer ambiguous.
        if (!child->defined || child->hidden != kShown ||
            (child->constraint != constraint::Segment && child->constraint != constraint::Line &&
             child->constraint != constraint::Ray)) {
            continue;
        }
        GObj* first = listPointer<GObj>(child->parents, 0);
        // The point may be either parent of the straight, so the neighbour is whichever parent it
        // is not.
        GObj* other = first == point ? listPointer<GObj>(child->parents, 1) : first;
        if (neighbour != nullptr && neighbour != other) {
            return nullptr;
        }
        neighbour = other;
    }
    return neighbour;
}

// Tells whether constructing this intersection would give the existing point again. The caller
// must already know that existing is an intersection of first and second: where a single crossing
// is possible, nothing but the defined flags is checked.
bool intersectionMatches(ConstraintId type, GObj* existing, GObj* first, GObj* second) {
    if (!existing->defined || !first->defined || !second->defined) {
        return false;
    }
    if (type == constraint::Intersection) {
        return true;
    }
    StraightLine firstLine;
    StraightLine secondLine;
    DPoint computed;
    bool found = false;
    if (type == constraint::Intersection1 || type == constraint::Intersection2) {
        // The arc is a straight chord here, so there is one crossing and its side number does not
        // matter.
        if (straightFormOf(second, secondLine)) {
            return true;
        }
        // There is no fallback here: if the asked-for side has no crossing, the answer is no
        // match, not a comparison with the crossing on the other side.
        found = straightCircleIntersection(
            first, second, type == constraint::Intersection1 ? 1 : -1, false, computed);
    } else if (type == constraint::CircleIntersection1 || type == constraint::CircleIntersection2) {
        if (straightFormOf(first, firstLine) && straightFormOf(second, secondLine)) {
            return true;
        }
        // Unlike the straight case, this goes through the either-side functions, so a missing
        // crossing is replaced by the other one before comparing.
        found = circleCircleIntersection(
            first, second, type == constraint::CircleIntersection1 ? 1 : -1, computed);
    }
    return found && sameIntersectionPoint(computed, pointData(existing).location);
}

// Picks a place for a label on the visible part of a path, trying the slot's own place, then
// random points, then the middle of the view. False means that there is no visible rectangle or
// that the path cannot be evaluated; out is then left unwritten.
bool pathLabelAnchor(GObj* path, int slot, Point16& out) {
    const Rect16* visible = currentVisibleRect();
    const PathMethods* methods = pathMethodsOf(path);
    if (visible == nullptr || methods == nullptr || methods->pointAtParameter == nullptr) {
        return false;
    }
    const ParameterRange range = methods->parameterRange(path, visible);
    // Slots divide the range into sixths, starting one sixth in: on a range of 0 to 12, slot 0
    // falls at 2 and slot 4 at 10.
    DPoint placed;
    const bool onPath = methods->pointAtParameter(
        path, range.low + (slot + 1) / 6.0 * (range.high - range.low), placed);
    if (onPath) {
        if (roundedPointInRect(placed, *visible)) {
            out = roundToSketchPoint(placed);
            return true;
        }
        constexpr int kAnchorTries = 10;
        // The number of tries is bounded because a path may have hardly any points in view, and a
        // loop until success might not end.
        for (int i = 0; i < kAnchorTries; ++i) {
            const DPoint tried =
                methods->randomPointOnPath(path, RandomRequest{true, visible}).point;
            if (roundedPointInRect(tried, *visible)) {
                out = roundToSketchPoint(tried);
                return true;
            }
        }
    }
    // Reached when the slot's parameter gives no point on the path or when the random tries all
    // miss the view.
    out = rectCenter(*visible);
    return true;
}

// Fills the point kind's table entry and registers the computes by construction id. This must run
// before points are computed or drawn from the tables.
void installPointKind() {
    KindClass& c = kindClassForSetup(kind::Point);
    c.recordSize = sizeof(GObj) + sizeof(PointData);
    c.hitTest = pointHitTest;
    c.meetsRect = pointMeets;
    c.transferPosition = transferPointPosition;
    c.copyValue = copyPointValue;
    c.transformImage = transformPoint;
    c.colourClass = pointColourClass;
    setConstraintCompute(constraint::Midpoint, computeMidpoint);
    setConstraintCompute(constraint::Intersection, computeIntersection);
    // Both sides share one compute, which reads the side back from the point's construction id
    // through sideOf. A further side id would need a case there too.
    setConstraintCompute(constraint::Intersection1, computeStraightCircleIntersection);
    setConstraintCompute(constraint::Intersection2, computeStraightCircleIntersection);
    setConstraintCompute(constraint::CircleIntersection1, computeCircleCircleIntersection);
    setConstraintCompute(constraint::CircleIntersection2, computeCircleCircleIntersection);
    setConstraintCompute(constraint::InterRayPolgon_C, computeRayPolygonIntersection);
    setConstraintCompute(constraint::PointOnPath, computePointOnPath);
    setConstructionDataStream(ConstructionData::PathPosition, streamPointOnPath);
}

}  // namespace trellion
