// Kind 4: a point, or a parameter's value, carried to a destination. A
// constructed point drags the free objects it is made from; a point on a
// path travels along it; in follow mode the destination may move.
#include <algorithm>
#include <cmath>

#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_speed.h"
#include "compute/calculations/expression_object.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/path_methods.h"
#include "model/transform/transform_params.h"

namespace trellion {

namespace {

// Mode 0 reads the destination's place once, in `aim`, and then turns into mode 1, which keeps to
// the stored location; mode 2 reads the destination again at each aim.
constexpr std::int32_t kMoveToPlace = 0;
constexpr std::int32_t kMoveFixed = 1;
constexpr std::int32_t kMoveFollow = 2;
// Compared on x and y separately, for points on paths only. A destination need not lie on the
// path, so equal parameters alone do not put the point on it.
constexpr double kArrivalTolerance = 0.05;

bool carriesDraggedValue(const GObj* obj) {
    const Constraint* c = constraintRecord(obj->constraint);
    return c != nullptr && (c->flags & kCarriesDraggedValue) != 0;
}

bool isValueObject(const GObj* obj) {
    return genusIsA(obj->genus, genus::Measure);
}

// Where an object is: a point's location, or a value and 0.
bool locationOf(GObj* obj, bool asValue, DPoint* at) {
    if (obj == nullptr || !obj->defined) {
        return false;
    }
    if (asValue) {
        double v = 0;
        if (!valueObjectValue(obj, &v)) {
            return false;
        }
        *at = DPoint{v, 0};
        return true;
    }
    if (obj->kind != kind::Point) {
        return false;
    }
    *at = pointData(obj).location;
    return true;
}

// Projects both ends onto the path and divides the way between them into ticks.
// `kResultPointsThere` leaves progress at 1, so a later path step lands on the destination's
// parameter.
int aimAlongPath(MotionRec* m) {
    MoveToFields& v = m->move;
    if (v.path == nullptr || !v.path->defined || !m->target->defined || v.methods == nullptr) {
        return kResultDestinationMissing;
    }
    // Projection is done only on request; otherwise `v.parameter` keeps the running value that
    // `stepOnPath` advances.
    if (v.reaimFromTarget) {
        v.parameter = v.methods->projectOntoPath(v.path, pointData(m->target).location).parameter;
        v.reaimFromTarget = false;
    }
    if (v.reaimDestination) {
        v.destinationParameter = v.methods->projectOntoPath(v.path, v.location).parameter;
        v.reaimDestination = false;
        if (v.destination != nullptr) {
            v.destinationStamp = v.destination->computeCount;
        }
    }
    v.pathStamp = v.path->computeCount;
    if (v.speed == 0) {
        v.progress = 1;
        return 0;
    }
    if (v.parameter != v.destinationParameter && v.methods->orderedSpan != nullptr) {
        const OrderedSpan span = v.methods->orderedSpan(v.path, v.parameter, v.destinationParameter);
        const ParameterRange range = v.methods->parameterRange(v.path, currentVisibleRect());
        v.low = range.low;
        v.high = range.high;
        if (span.length != 0) {
            double d = v.destinationParameter - v.parameter;
            // On a closed path the way may lead through the seam, where the plain difference has
            // the wrong sign. With a range of 0 to 1, going forward from 0.9 to 0.1 gives 1 - 0.9
            // + 0.1 - 0 = 0.2; backward from 0.1 to 0.9 gives -0.2.
            const bool closed = v.methods->pathShape(v.path) == kClosedPath;
            if (span.forward && d < 0 && closed) {
                d = v.high - v.parameter + v.destinationParameter - v.low;
            } else if (!span.forward && d > 0 && closed) {
                d = -(v.parameter - v.low + v.high - v.destinationParameter);
            }
            if (d != 0) {
                // The way is cut into whole ticks, at least one: a length of 100 at speed 30 gives
                // 3 ticks, each covering a third of the parameter distance.
                const double n = std::max(1.0, std::floor(span.length / v.speed));
                v.progressPerTick = 1 / n;
                v.parameterPerTick = d / n;
                v.progress = 0;
                return 0;
            }
        }
    }
    v.progressPerTick = 1;
    v.progress = 1;
    return kResultPointsThere;
}

// Derives the per-tick steps from the target's present place. `stepMoveTo` calls it again whenever
// a re-aim flag is up, so it has to work in mid-motion as well as at the start.
int aim(MotionRec* m) {
    MoveToFields& v = m->move;
    if (v.mode != kMoveFixed) {
        if (!locationOf(v.destination, v.valueFlag, &v.location)) {
            return kResultDestinationMissing;
        }
        // With the destination dropped, later changes to it neither re-aim the motion nor count in
        // `moveDependsOn`.
        if (v.mode == kMoveToPlace) {
            v.mode = kMoveFixed;
            v.destination = nullptr;
        }
    }
    if (v.path != nullptr) {
        return aimAlongPath(m);
    }
    DPoint at{};
    if (!locationOf(m->target, v.valueFlag, &at)) {
        return kResultDestinationMissing;
    }
    const double dx = v.location.x - at.x;
    const double dy = v.location.y - at.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 == 0) {
        v.progress = 1;
        return kResultPointsThere;
    }
    // Progress is the share of the distance covered. At speed 5 over a distance of 100, each tick
    // adds 0.05 and moves by a twentieth of dx and dy.
    if (v.speed != 0) {
        v.progressPerTick = v.speed / std::sqrt(d2);
        v.progress = 0;
        v.offsetPerTick = DPoint{v.progressPerTick * dx, v.progressPerTick * dy};
        v.oneMoreTick = true;
    } else {
        v.progressPerTick = 0;
        v.progress = 1;
    }
    if (v.destination != nullptr) {
        v.destinationStamp = v.destination->computeCount;
    }
    v.reaimDestination = false;
    // For such a target the flag stays up, so each step measures the remaining distance afresh
    // with progress back at 0. With 12 left at speed 5, full steps give 5/12, then 5/7, then 5/2,
    // which is past 1 and lands on the destination.
    v.reaimFromTarget = carriesDraggedValue(m->target);
    return 0;
}

void initMoveTo(MotionRec* m, GObj* destination, std::int32_t mode, bool, double speed) {
    MoveToFields& v = m->move;
    v.valueFlag = destination != nullptr && isValueObject(destination);
    v.destination = destination;
    v.speed = speed;
    v.mode = mode;
}

int startMoveTo(MotionRec* m) {
    MoveToFields& v = m->move;
    // Follow mode may start without a defined destination and wait for one, which is why its
    // missing result is accepted below.
    if (v.mode != kMoveFollow && (v.destination == nullptr || !v.destination->defined)) {
        return kResultDestinationMissing;
    }
    // An instant move lets its first tick pass without placing the target and acts on the second.
    // A gradual move gets one extra tick after arriving.
    v.firstTick = v.speed == 0;
    v.oneMoreTick = v.speed != 0;
    v.path = nullptr;
    v.plan.reset();
    GObj* target = m->target;
    if (target->constraint != constraint::Free && !v.valueFlag) {
        // A constrained point is moved through the objects listed in the plan. Free points, values
        // and points whose constraint carries the dragged value are set directly and need none.
        if (!carriesDraggedValue(target)) {
            auto plan = std::make_unique<DragPlan>();
            if (!planDrag(kDragTranslate, &target, 1, *plan)) {
                return kResultOutOfMemory;
            }
            v.plan = std::move(plan);
        }
        // While a path is set, `stepOnPath` places the point itself, and the plan only tells
        // `moveTargets` and `moveDependsOn` which objects are involved. Both flags go up so that
        // the first aim projects both ends.
        if (target->constraint == constraint::PointOnPath) {
            v.path = listPointer<GObj>(target->parents, 0);
            v.methods = v.path != nullptr ? pathMethodsOf(v.path) : nullptr;
            v.reaimFromTarget = true;
            v.reaimDestination = true;
        }
    }
    const int result = aim(m);
    if (result == 0 || (v.mode == kMoveFollow && result == kResultDestinationMissing)) {
        return 0;
    }
    // On a path this result compares parameters, so the motion still starts when the point itself
    // is farther than the tolerance from the destination. Otherwise the code is returned and the
    // plan released.
    if (result == kResultPointsThere && v.path != nullptr) {
        DPoint at = pointData(target).location;
        if (std::fabs(at.x - v.location.x) > kArrivalTolerance ||
            std::fabs(at.y - v.location.y) > kArrivalTolerance) {
            return 0;
        }
    }
    v.plan.reset();
    return result;
}

// Moves the target (or the free objects of its plan) to `to`.
bool apply(MotionRec* m, DPoint to) {
    MoveToFields& v = m->move;
    GObj* target = m->target;
    // Only a parameter can take a value, and an infinite or NaN one is refused. False ends the
    // motion, since `stepMoveTo` passes it on.
    if (v.valueFlag) {
        if (!isParameterKind(target) || !std::isfinite(to.x)) {
            return false;
        }
        return setParameterValue(target, to.x, false) == 0;
    }
    if (v.plan != nullptr) {
        // The repositioned objects all get the same shift, the one leading from the target's
        // present location to `to`. Source and image are the same object, so the transform works
        // in place.
        const DPoint at = pointData(target).location;
        TransformParams params;
        params.dx = to.x - at.x;
        params.dy = to.y - at.y;
        for (const DragMoveEntry& entry : v.plan->moves) {
            if ((entry.flags & kPlanRepositioned) == 0) {
                continue;
            }
            if (const auto transform = kindClass(entry.object->kind).transformImage) {
                transform(entry.object, entry.object, &params, translatePoints);
            }
            // Makes the next step aim from wherever the target has ended up instead of relying on
            // the fixed offset.
            if (carriesDraggedValue(entry.object)) {
                v.reaimFromTarget = true;
            }
        }
        return true;
    }
    const double* parameter = v.path != nullptr ? &v.parameter : nullptr;
    setPointLocation(parameter, target, true, to.x, to.y);
    return true;
}

bool stepOnPath(MotionRec* m) {
    MoveToFields& v = m->move;
    // The last tick takes the destination's parameter itself, which removes any rounding left by
    // the added steps.
    if (v.progress >= 1) {
        v.parameter = v.destinationParameter;
    } else {
        v.parameter += v.parameterPerTick;
        const bool up = v.parameterPerTick > 0;
        // Leaving the range ends the travel at the end of an open path but wraps on a closed one:
        // with a range of 0 to 1, 0.95 plus 0.1 becomes 0.05.
        if ((up && v.parameter > v.high) || (!up && v.parameter < v.low)) {
            if (v.methods->pathShape(v.path) != kClosedPath) {
                v.parameter = up ? v.high : v.low;
                v.progress = 1;
            } else {
                v.parameter += up ? -(v.high - v.low) : v.high - v.low;
            }
        }
    }
    if (v.firstTick) {
        v.firstTick = false;
        return true;
    }
    const DPoint before = pointData(m->target).location;
    DPoint at = before;
    // When the path gives no point for this parameter, the target stays where it was.
    if (!v.methods->pointAtParameter(v.path, v.parameter, at)) {
        at = before;
    }
    setPointLocation(&v.parameter, m->target, true, at.x, at.y);
    if (v.progress < 1) {
        return true;
    }
    if (v.speed == 0) {
        return false;
    }
    // This looks at the place before the tick, so arrival is noticed one tick later. The motion
    // goes on while the point is kept away from the destination, for instance because that lies
    // off the path.
    if (std::fabs(before.x - v.location.x) > kArrivalTolerance ||
        std::fabs(before.y - v.location.y) > kArrivalTolerance) {
        return true;
    }
    if (v.oneMoreTick) {
        v.oneMoreTick = false;
        return true;
    }
    return false;
}

bool stepMoveTo(MotionRec* m) {
    MoveToFields& v = m->move;
    // A compute count that differs from the stamp taken at the last aim shows a recomputed object.
    // A changed path makes both parameters stale, hence both flags below.
    if (v.mode != kMoveFixed) {
        if (v.destination != nullptr && v.destination->computeCount != v.destinationStamp) {
            v.reaimDestination = true;
        }
    }
    if (v.path != nullptr && v.path->computeCount != v.pathStamp) {
        v.reaimDestination = v.reaimFromTarget = true;
    }
    if (v.reaimFromTarget || v.reaimDestination) {
        // Only a target without a path ends here by having arrived. A missing destination or path
        // keeps the motion alive without moving anything, so a later step can try again.
        if (const int result = aim(m); result != 0) {
            return !(result == kResultPointsThere && v.path == nullptr);
        }
    } else if (v.mode != kMoveFixed && (v.destination == nullptr || !v.destination->defined)) {
        return true;
    }
    v.progress += v.progressPerTick;
    if (v.path != nullptr) {
        return stepOnPath(m);
    }
    DPoint at{};
    locationOf(m->target, v.valueFlag, &at);
    bool keep = true;
    DPoint to{};
    // The offset is added to the present place, not the starting one, so a shift from elsewhere is
    // carried along; the last tick goes to the stored location itself.
    if (v.progress < 1) {
        to = DPoint{at.x + v.offsetPerTick.x, at.y + v.offsetPerTick.y};
    } else if (v.firstTick) {
        v.firstTick = false;
        return true;
    } else {
        to = v.location;
        // Unless re-aimed, the arriving tick returns true and clears the flag, and the next one
        // sets the destination again and ends the motion.
        keep = v.speed != 0 && v.oneMoreTick;
        v.oneMoreTick = false;
    }
    return apply(m, to) && keep;
}

void speedMoveTo(MotionRec* m, double value, bool relative) {
    MoveToFields& v = m->move;
    // An instant move stays instant.
    if (v.speed != 0 || !relative) {
        v.speed = changedSpeed(v.speed, value, relative);
    }
    // The per-tick steps come from the old speed; the flag has the next step derive them again.
    v.reaimFromTarget = true;
}

void restartMoveTo(MotionRec* m, bool) {
    m->move.reaimFromTarget = true;
}

void freeMoveTo(MotionRec* m) {
    m->move.plan.reset();
}

// Lists the moved objects by index, and false marks the end. Entries the plan does not reposition
// take no index: if only the first and third are repositioned, index 1 gives the third.
bool moveTargets(MotionRec* m, int index, GObj** obj, bool* asValue) {
    const DragPlan* plan = m->move.plan.get();
    if (plan == nullptr) {
        if (index != 0) {
            return false;
        }
        *obj = m->target;
        *asValue = isValueObject(m->target);
        return true;
    }
    int seen = 0;
    for (const DragMoveEntry& entry : plan->moves) {
        if ((entry.flags & kPlanRepositioned) == 0) {
            continue;
        }
        if (seen++ == index) {
            *obj = entry.object;
            *asValue = isValueObject(entry.object);
            return true;
        }
    }
    return false;
}

bool moveDependsOn(MotionRec* m, const GObj* obj) {
    const MoveToFields& v = m->move;
    if (obj == m->target || obj == v.destination || obj == v.path) {
        return true;
    }
    if (v.plan == nullptr) {
        return false;
    }
    for (const DragMoveEntry& entry : v.plan->moves) {
        if ((entry.flags & kPlanRepositioned) == 0) {
            continue;
        }
        // A repositioned point on a path also needs that path, the first of its parents.
        if (entry.object == obj || (entry.object->constraint == constraint::PointOnPath &&
                                    listPointer<GObj>(entry.object->parents, 0) == obj)) {
            return true;
        }
    }
    return false;
}

}  // namespace

MotionKindOps moveToMotionOps() {
    return {.init = initMoveTo,
            .start = startMoveTo,
            .speed = speedMoveTo,
            .reverse = nullptr,
            .free = freeMoveTo,
            .restart = restartMoveTo,
            .step = stepMoveTo,
            .target = moveTargets,
            .dependsOn = moveDependsOn};
}

}  // namespace trellion
