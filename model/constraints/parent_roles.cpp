#include "model/constraints/parent_roles.h"

#include <array>
#include <initializer_list>

#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

enum class Role : std::uint8_t {
    Any,
    Point,
    Straight,    // a straight or an axis
    Circle,      // a circle or a circle's interior
    CircleLike,  // those, an arc or an arc's interior
    Centre,      // a circle or a point
    Polygon,
    Arc,
    Axis,
};

struct Roles {
    std::array<Role, 3> each{};
    std::int32_t count = -1;  // -1: any parents
    bool repeatLast = false;  // the last role for every further parent
};

constexpr Roles fixed(std::initializer_list<Role> roles) {
    Roles r;
    int i = 0;
    for (Role role : roles) {
        r.each[static_cast<std::size_t>(i++)] = role;
    }
    r.count = i;
    return r;
}
constexpr Roles atLeast(std::initializer_list<Role> roles) {
    Roles r = fixed(roles);
    r.repeatLast = true;
    return r;
}

bool fits(Role role, const GObj* parent) {
    if (parent == nullptr) {
        return false;
    }
    const KindId k = parent->kind;
    switch (role) {
        case Role::Any:
            return true;
        case Role::Point:
            return k == kind::Point;
        case Role::Straight:
            // An axis's data begins with the straight geometry.
            return k == kind::Straight || k == kind::Axis;
        case Role::Circle:
            return k == kind::Circle || k == kind::CircleInterior;
        case Role::CircleLike:
            return k == kind::Circle || k == kind::CircleInterior || k == kind::Arc ||
                   k == kind::ArcInterior;
        case Role::Centre:
            return k == kind::Circle || k == kind::Point;
        case Role::Polygon:
            return k == kind::Polygon;
        case Role::Arc:
            return k == kind::Arc;
        case Role::Axis:
            return k == kind::Axis;
    }
    return false;
}

Roles rolesOf(ConstraintId c) {
    using R = Role;
    namespace k = constraint;
    if (c >= k::TranslateVector && c <= k::Reflect) {
        return atLeast({R::Any});
    }
    switch (c) {
        case k::Midpoint:
            return fixed({R::Straight});
        case k::Segment:
        case k::Ray:
        case k::Line:
        case k::CircleFromTwoPoints:
            return fixed({R::Point, R::Point});
        case k::CircleByRadius:
            return fixed({R::Point, R::Any});
        case k::Perpendicular:
        case k::Parallel:
            return fixed({R::Point, R::Straight});
        case k::AngleBisector:
        case k::Arc3Points:
            return fixed({R::Point, R::Point, R::Point});
        case k::PolygonFromPoints:
            return atLeast({R::Point});
        case k::Intersection:
            return fixed({R::Straight, R::Straight});
        case k::Intersection1:
        case k::Intersection2:
            return fixed({R::Straight, R::CircleLike});
        case k::CircleIntersection1:
        case k::CircleIntersection2:
            return fixed({R::CircleLike, R::CircleLike});
        case k::InterRayPolgon_C:
            return fixed({R::Straight, R::Polygon});
        case k::PointOnPath:
            return fixed({R::Any});
        case k::CircleInterior:
            return fixed({R::Circle});
        case k::ArcOnCircle:
        case k::ArcAroundPoint:
            return fixed({R::Centre, R::Point, R::Point});
        case k::ArcSector:
        case k::ArcSegment:
            return fixed({R::Arc});
        case k::HorizontalUnitPoint:
        case k::VerticalUnitPoint:
        case k::UnitPointInternalRectangle:
            return fixed({R::Point});
        case k::UnitPointExternalSquare:
        case k::UnitPointExternalRectangle:
            return fixed({R::Axis});
        case k::AxisInternalDist:
            return fixed({R::Point, R::Point});
        case k::AxisExternalDist:
            return fixed({R::Point, R::Any});
        case k::AxisUnitCircle:
            return fixed({R::Circle});
        case k::CoordSys:
            return fixed({R::Any, R::Any});
        case k::Pegged:
            return atLeast({R::Any});
        // The measured object and the coordinate system; the compute checks
        // their kinds itself.
        case k::MeasurementRectCoordinates:
        case k::MeasurementPolarCoordinates:
        case k::LinearEquation:
        case k::QuadraticEquation:
            return atLeast({R::Any, R::Any});
        default:
            return {};
    }
}

}  // namespace

bool parentRolesFit(ConstraintId constraint, GObj* const* parents, std::int32_t count) {
    return parentRolesFit(constraintRecord(constraint), constraint, parents, count);
}

bool parentRolesFit(const Constraint* record, ConstraintId constraint, GObj* const* parents,
                    std::int32_t count) {
    // A transformation's compute writes its first parent's image into the
    // object. Most make the image kind of their first parent's, so the
    // object is of the kind written by how it is made (objectKind) and only
    // a first parent is asked for; one of a set kind (the square's unit
    // point, its parent turned a quarter, is a point) takes only a first
    // parent whose image is of that kind, or the image would be written past
    // the object's data.
    if (record != nullptr && isTransformation(*record)) {
        const GObj* first = count > 0 ? parents[0] : nullptr;
        if (first == nullptr || (record->kind != kImageOfFirstParentKind &&
                                 kindClass(first->kind).imageKind != record->kind)) {
            return false;
        }
    }
    const Roles roles = rolesOf(constraint);
    if (roles.count < 0) {
        return true;
    }
    if (count < roles.count || (!roles.repeatLast && count > roles.count)) {
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t at = i < roles.count ? i : roles.count - 1;
        if (!fits(roles.each[static_cast<std::size_t>(at)], parents[i])) {
            return false;
        }
    }
    return true;
}

KindId constructionKind(const Constraint& record, const GObj* firstParent) {
    if (record.kind != kImageOfFirstParentKind) {
        return record.kind;
    }
    return firstParent != nullptr ? kindClass(firstParent->kind).imageKind : kUnknownKind;
}

KindId objectKind(ConstraintId constraint, KindId givenKind, const GObj* firstParent) {
    const Constraint* record = constraintRecord(constraint);
    if (record == nullptr) {
        return kUnknownKind;
    }
    return constraint == constraint::Free ? givenKind : constructionKind(*record, firstParent);
}

bool storedConstructionFits(ConstraintId constraint, KindId kind, GObj* const* parents,
                            std::int32_t count) {
    const GObj* first = count > 0 ? parents[0] : nullptr;
    return objectKind(constraint, kind, first) == kind &&
           parentRolesFit(constraint, parents, count);
}

}  // namespace trellion
