/*
 * Places unit points at a distance from an origin, to the right on a horizontal axis and upwards
 * on a vertical one. The registered computes take the origin from the parents and the distance
 * from the point's own construction data or, for one construction, from the axis, and hand both to
 * placeFrom, which sets the defined flag, location and box. A drag runs the other way:
 * recomputeUnitPoint turns the dragged location into a distance, stores it and places the point
 * again, so that later computes reproduce the same spot.
 */
#include "model/kinds/axes/unit_points.h"

#include <cmath>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

// A dragged unit point stays this far beyond its origin.
constexpr double kSmallestUnitDistance = 0.1;

double storedDistance(const GObj* point) {
    return transformExtraValue(point->constructionData, 0);
}

void storeDistance(GObj* point, double distance) {
    // A point that has no construction data yet gets its list here, before slot 0 is written.
    if (point->constructionData == 0) {
        newListWithCount(1, &point->constructionData, 1);
    }
    setTransformExtraValue(point->constructionData, 0, distance);
}

// The point `distance` from the origin, along x or up along y.
void placeFrom(GObj* point, DPoint origin, bool horizontal, double distance, bool defined) {
    // An infinite or NaN distance makes the point undefined. An undefined point keeps its last
    // location and box, because nothing below runs for it.
    defined = defined && std::isfinite(distance);
    point->defined = defined ? 1 : 0;
    if (!defined) {
        return;
    }
    // Sketch y grows downwards, so up is a subtraction: from origin (100, 200) a distance of 30
    // gives (130, 200) or (100, 170).
    pointData(point).location = horizontal ? DPoint{origin.x + distance, origin.y}
                                           : DPoint{origin.x, origin.y - distance};
    refreshPointBox(point);
}

GObj* firstParentOf(const GObj* obj) {
    return listPointer<GObj>(obj->parents, 0);
}

// Whether a unit point lies on its system's horizontal axis; a point of
// another construction given as the first unit point counts as horizontal.
bool isHorizontalUnitPoint(const GObj* point) {
    switch (point->constraint) {
        case constraint::VerticalUnitPoint:
            return false;
        case constraint::UnitPointInternalSquare:
        case constraint::UnitPointInternalRectangle: {
            const GObj* first = firstParentOf(point);
            // An internal unit point lies on the other axis than the unit point it is built on, so
            // it is horizontal just when that parent is the vertical one.
            return first != nullptr && first->constraint == constraint::VerticalUnitPoint;
        }
        case constraint::UnitPointExternalSquare:
        case constraint::UnitPointExternalRectangle: {
            const GObj* axis = firstParentOf(point);
            // An external unit point likewise lies across from its parent axis: a vertical axis
            // gives a horizontal point. A missing parent or one of another kind gives false.
            return axis != nullptr && axis->kind == kind::Axis && axisData(axis).horizontal == 0;
        }
        default:
            return true;
    }
}

// The origin of a unit point on the other axis than the unit point U: U's
// own origin.
bool secondOrigin(const GObj* unitPoint, DPoint& origin) {
    const GObj* o = firstParentOf(unitPoint);
    // The kind is tested before the location is read, since the data behind an object's head
    // depends on its kind.
    if (o == nullptr || o->kind != kind::Point || !o->defined) {
        return false;
    }
    origin = pointData(const_cast<GObj*>(o)).location;
    return true;
}

void computeOnOrigin(GObj* point, GObj* const* parents) {
    placeFrom(point, pointData(parents[0]).location,
              point->constraint == constraint::HorizontalUnitPoint, storedDistance(point),
              parents[0]->defined != 0);
}

// The rectangular unit point on the other axis than the unit point U it is
// built on. (The square one is U turned a quarter about the origin, which the
// transformations compute.)
void computeInternalRectangle(GObj* point, GObj* const* parents) {
    GObj* u = parents[0];
    DPoint origin;
    if (!u->defined || !secondOrigin(u, origin)) {
        point->defined = 0;
        return;
    }
    // The direction is the opposite of U's, so a horizontal U puts this point above the shared
    // origin.
    placeFrom(point, origin, !isHorizontalUnitPoint(u), storedDistance(point), true);
}

void computeExternal(GObj* point, GObj* const* parents) {
    GObj* axis = parents[0];
    if (axis->kind != kind::Axis) {
        point->defined = 0;
        return;
    }
    const AxisData& data = axisData(axis);
    // The square construction takes the other axis's unit and so follows it; the rectangular one
    // has a stored distance of its own.
    const double distance =
        point->constraint == constraint::UnitPointExternalSquare ? data.unit : storedDistance(point);
    placeFrom(point, data.origin, data.horizontal == 0, distance, axis->defined != 0);
}

}  // namespace

bool isUnitPointConstruction(ConstraintId constraint) {
    // The range test relies on the unit point constructions having consecutive ids between these
    // two.
    return constraint >= constraint::HorizontalUnitPoint &&
           constraint <= constraint::UnitPointExternalRectangle;
}

void recomputeUnitPoint(GObj* point) {
    GObj* parent = firstParentOf(point);
    if (parent == nullptr || !parent->defined) {
        point->defined = 0;
        return;
    }
    DPoint origin;
    switch (point->constraint) {
        case constraint::HorizontalUnitPoint:
        case constraint::VerticalUnitPoint:
            origin = pointData(parent).location;
            break;
        case constraint::UnitPointInternalRectangle:
            if (!secondOrigin(parent, origin)) {
                point->defined = 0;
                return;
            }
            break;
        case constraint::UnitPointExternalRectangle:
            if (parent->kind != kind::Axis) {
                point->defined = 0;
                return;
            }
            origin = axisData(parent).origin;
            break;
        default:
            // The square constructions end here: their distance comes from the other axis or unit
            // point, so there is nothing of their own to store.
            return;
    }
    const bool horizontal = isHorizontalUnitPoint(point);
    const DPoint at = pointData(point).location;
    // Only the part along the axis counts. With origin (100, 200), a horizontal point dragged to
    // (130, 215) gets distance 30 and lands on (130, 200).
    double distance = horizontal ? at.x - origin.x : origin.y - at.y;
    // The negated comparison also catches NaN, which a plain less-than test would let through. A
    // drag past the origin gives a negative distance and ends at the minimum too.
    if (!(distance >= kSmallestUnitDistance)) {
        distance = kSmallestUnitDistance;
    }
    storeDistance(point, distance);
    placeFrom(point, origin, horizontal, distance, true);
}

void installUnitPoints() {
    setConstraintCompute(constraint::HorizontalUnitPoint, computeOnOrigin);
    setConstraintCompute(constraint::VerticalUnitPoint, computeOnOrigin);
    setConstraintCompute(constraint::UnitPointInternalRectangle, computeInternalRectangle);
    setConstraintCompute(constraint::UnitPointExternalSquare, computeExternal);
    setConstraintCompute(constraint::UnitPointExternalRectangle, computeExternal);
}

}  // namespace trellion
