/*
 * Answers numbered yes-or-no questions about the current sketch's selection and counts the
 * crossings of its two newest objects. selectionPredicate maps a number to its question: it takes
 * a snapshot of the selection with selectedObjects and passes it to small helpers that filter by
 * kind and call the geometry routines. The snapshot runs newest first, and several questions give
 * meaning to an object's place in it, so that order must be kept. The collinearity and
 * path-crossing answers are stored in the census held by commandsState, and later calls reuse
 * them.
 */
#include "commands/state_programs/selection_predicates.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "commands/rows/command_entries.h"
#include "commands/commands_state.h"
#include "commands/constructions/locus_check.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iteration.h"
#include "compute/tables/table_data.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/constraints/constraint.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/points/intersections.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

// Follows the sketch's own linked list, which ends at either null or the kUnlinked marker, so both
// must stop the walk. The size is tested before each push, so a limit of 0 gives an empty list, as
// does having no current sketch. The pointers still belong to the sketch.
std::vector<GObj*> selectedObjects(std::size_t limit) {
    std::vector<GObj*> out;
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return out;
    }
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked && out.size() < limit;
         obj = obj->nextSelected) {
        out.push_back(obj);
    }
    return out;
}

// Writes *out only when it returns true; on false the caller's value is left as it was.
bool circleLikeOfObject(GObj* obj, CircleLike* out) {
    if (obj->kind == kind::Circle) {
        *out = circleLikeOf(circleData(obj));
        return true;
    }
    if (obj->kind == kind::Arc) {
        *out = circleLikeOf(arcData(obj), arcFormOf(obj));
        return true;
    }
    return false;
}

namespace {

// Bounds the gap between a point's distance from the centre and the radius, in the same units as
// the coordinates; see the squared form in concyclic.
constexpr double kConcyclicTolerance = 0.0004;
// A ratio, not a distance: how far the point may lie off the line, divided by the distance between
// the two points that define the line.
constexpr double kCollinearTolerance = 1e-4;
// Increase Iterations asks about any iteration, the other rows about deeper ones.
constexpr int kIncreaseIterationsRow = 134;

// An iterated image of a point: its first parent a point, its second the
// iteration's map.
bool isPointIterationImage(const GObj* obj) {
    if (obj->kind != kind::IterateImage) return false;
    int count = 0;
    listCount(obj->parents, &count);
    // Both parents are read by index below, so a shorter list has to be turned away first.
    if (count < 2) return false;
    const GObj* preImage = listPointer<GObj>(obj->parents, 0);
    const GObj* map = listPointer<GObj>(obj->parents, 1);
    return genusIsA(preImage->genus, genus::Point) && isIterationMap(map);
}

// Keeps the order of the list it is given, so for a selection points[0] is the newest point and
// points.back() the oldest.
std::vector<DPoint> selectedPoints(const std::vector<GObj*>& objects) {
    std::vector<DPoint> points;
    for (GObj* obj : objects) {
        if (obj->kind == kind::Point) {
            points.push_back(pointData(obj).location);
        }
    }
    return points;
}

// For a selection this is the newest object of that kind, because the list starts with the most
// recent.
GObj* firstOfKind(const std::vector<GObj*>& objects, KindId k) {
    for (GObj* obj : objects) {
        if (obj->kind == k) {
            return obj;
        }
    }
    return nullptr;
}

// Collinearity of the first three selected points, with the projection
// parameter of the first on the line through the other two; cached.
bool collinearFirstThree(double* parameter) {
    // A reference, so that the answer written below stays in the census. A negative value means
    // not yet worked out, 0 means no and 1 means yes.
    SelectionCensus& c = commandsState().census;
    if (c.collinear < 0) {
        // Stored before any test, so that fewer than three points or a failed projection is also
        // remembered as "no" and not tried again.
        c.collinear = 0;
        const std::vector<DPoint> points = selectedPoints(selectedObjects());
        if (points.size() >= 3) {
            int side = 0;
            double t = 0.0;
            if (projectPointOnLine(points[1], points[0], nullptr, &t, points[2], nullptr, nullptr, &side) != 0) {
                const double dx = points[2].x - points[1].x;
                const double dy = points[2].y - points[1].y;
                const double cross = dx * (points[0].y - points[1].y) - dy * (points[0].x - points[1].x);
                const double length = std::hypot(dx, dy);
                // The cross product is the offset from the line times length, so dividing by
                // length twice would give the ratio that the tolerance bounds. With the line from
                // (0,0) to (100,0) the bound is 1: a point at (50,0.005) gives 0.5 and passes, one
                // at (50,1) gives 100 and fails.
                c.collinear = std::fabs(cross) <= kCollinearTolerance * length * length ? 1 : 0;
                c.collinearParameter = t;
            }
        }
    }
    *parameter = c.collinearParameter;
    // The parameter is copied out even when the answer is no, so a caller should look at the
    // return value before using it, as predicate 3 does.
    return c.collinear == 1;
}

// Works in two ways. With a circle selected, the newest one supplies centre and radius and every
// selected point must lie on it; without one, the points themselves supply both.
bool concyclic(const std::vector<GObj*>& objects) {
    std::vector<DPoint> points = selectedPoints(objects);
    DPoint centre{};
    double radius = 0.0;
    if (GObj* circle = firstOfKind(objects, kind::Circle)) {
        centre = circleData(circle).centre;
        radius = circleData(circle).radius;
    } else {
        // The oldest point is the centre, the one before it sets the radius.
        if (points.size() < 2) {
            return false;
        }
        centre = points.back();
        // The centre is taken off the list so that it is not tested against its own circle. The
        // point that sets the radius stays.
        points.pop_back();
        radius = std::hypot(points.back().x - centre.x, points.back().y - centre.y);
    }
    for (const DPoint& p : points) {
        const double d2 = (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y);
        // Compares squares to avoid a root per point: d2 - r2 is (d - r)(d + r), close to 2r(d -
        // r). For radius 100 the bound is 0.08, so a distance of 100.0003 (difference 0.06) passes
        // and 100.0005 (0.1) fails. The strict comparison makes a zero radius fail, and the
        // negation makes a NaN fail too.
        if (!(std::fabs(d2 - radius * radius) < 2.0 * radius * kConcyclicTolerance)) {
            return false;
        }
    }
    return true;
}

std::vector<GObj*> straights(const std::vector<GObj*>& objects) {
    std::vector<GObj*> out;
    for (GObj* obj : objects) {
        if (obj->kind == kind::Straight) {
            out.push_back(obj);
        }
    }
    return out;
}

bool twoStraightsIntersect(const std::vector<GObj*>& objects) {
    const std::vector<GObj*> s = straights(objects);
    // Other kinds in the selection are ignored, but a third straight object makes the answer no.
    if (s.size() != 2) {
        return false;
    }
    DPoint point{};
    // The lines go in as first and second, their types as second and first.
    // selectionIntersectionCount passes them in the same order, so keep the two calls alike.
    return intersectLines(straightData(s[0]).line, straightData(s[1]).line, straightTypeOf(s[1]),
                          straightTypeOf(s[0]), point, nullptr);
}

// Two straight objects must have an endpoint in common; a point in the selection adds the
// condition that it sits on that endpoint.
bool sharedEnd(const std::vector<GObj*>& objects) {
    const std::vector<GObj*> s = straights(objects);
    if (s.size() != 2) {
        return false;
    }
    DPoint shared{};
    DPoint otherB{};
    DPoint otherA{};
    if (!sharedEndpoint(straightData(s[0]).line, straightTypeOf(s[0]), straightData(s[1]).line,
                        straightTypeOf(s[1]), shared, otherB, otherA)) {
        return false;
    }
    if (GObj* point = firstOfKind(objects, kind::Point)) {
        const DPoint at = pointData(point).location;
        // An exact comparison without tolerance: a point that is merely near the shared end fails.
        // Only the newest selected point is looked at.
        return at.x == shared.x && at.y == shared.y;
    }
    return true;
}

// Wider than its name: a point constrained to a path is accepted as well as a free one.
bool isFreePointOrParameter(const GObj* obj) {
    return (obj->kind == kind::Point &&
            (obj->constraint == constraint::Free || obj->constraint == constraint::PointOnPath)) ||
           (obj->kind == kind::Expression && isParameterKind(obj));
}

// Reads the list two by two, and each pair may be of either sort. Since the newest comes first, a
// measure pair passes when the parameter was selected before its measure; the other way round
// fails. An empty or odd selection fails.
bool pairsOfPointsOrMeasureParameter(const std::vector<GObj*>& objects) {
    if (objects.empty() || objects.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < objects.size(); i += 2) {
        const GObj* a = objects[i];
        const GObj* b = objects[i + 1];
        const bool points = a->kind == kind::Point && b->kind == kind::Point;
        const bool measure = genusIsA(a->genus, genus::Measure) && b->kind == kind::Expression &&
                             isParameterKind(b);
        if (!points && !measure) {
            return false;
        }
    }
    return true;
}

bool textEditOpen() {
    const CommandServices& services = commandServices();
    // The hook is tested before it is called, so a missing one counts as no text edit being open.
    return services.activeModes != nullptr && (services.activeModes() & kModeTextEdit) != 0;
}

// Lets an optional hook that was not supplied answer "no".
bool call(bool (*query)()) {
    return query != nullptr && query();
}

}  // namespace

// Picks a routine by the two objects' kinds: straight with straight, straight with circle or arc,
// or two circles or arcs. Any other pairing, or fewer than two objects, gives 0, and the result
// does not go above 2.
int selectionIntersectionCount() {
    const std::vector<GObj*> objects = selectedObjects(2);
    if (objects.size() < 2) {
        return 0;
    }
    GObj* a = objects[0];
    GObj* b = objects[1];
    const auto circleLike = circleLikeOfObject;
    const auto chord = [](GObj* obj) {
        StraightLine line{};
        return obj->kind == kind::Arc && straightOrChord(arcData(obj), arcFormOf(obj), line);
    };
    int count = 0;
    CircleLike ca{};
    CircleLike cb{};
    DPoint point{};
    if (a->kind == kind::Straight && b->kind == kind::Straight) {
        count = intersectLines(straightData(a).line, straightData(b).line, straightTypeOf(b),
                               straightTypeOf(a), point, nullptr) ? 1 : 0;
    } else if (a->kind == kind::Straight || b->kind == kind::Straight) {
        GObj* line = a->kind == kind::Straight ? a : b;
        GObj* other = line == a ? b : a;
        if (circleLike(other, &cb)) {
            // Each side value asks for one of the two possible crossings, and the hits are added
            // up. The point itself is overwritten and not used.
            for (int side : {1, -1}) {
                count += intersectStraightCircle(nullptr, straightData(line).line, cb,
                                                 straightTypeOf(line), side, point) ? 1 : 0;
            }
        }
    } else if (circleLike(a, &ca) && circleLike(b, &cb)) {
        for (int side : {1, -1}) {
            count += intersectCircles(ca, cb, side, point) ? 1 : 0;
        }
    }
    // Applies only when one of the two is an arc for which straightOrChord succeeds, so two
    // straight objects keep their count of 1. Counts of 0 and 2 are left alone.
    if (count == 1 && (chord(a) || chord(b))) {
        count = 2;
    }
    return count;
}

bool selectionPredicate(int p, int row) {
    const CommandServices& services = commandServices();
    // Predicates that read the whole selection; the others need at most its first object.
    const bool wholeSelection = p == 2 || p == 4 || p == 13 || p == 15 || p == 19 || p == 20 ||
                                p == 21 || p == 22 || p == 23;
    // A new predicate that looks past the newest object must be added to the list above, or it
    // will see one object at most; 20 and 21 could then not find their two. Predicates 1 and 3 are
    // absent from it because collinearFirstThree fetches its own list.
    const std::vector<GObj*> objects = selectedObjects(wholeSelection ? SIZE_MAX : 1);
    double parameter = 0.0;
    switch (p) {
        // Called for its effect: it schedules a task and passes whatever the selection holds. The
        // tests before it in a clause decide whether it runs.
        case 0:
            scheduleLocusCheckTask(true, findCommandEntry(row));
            return true;
        // Also passes every time; the work is the call on the census, so its place among a
        // clause's tests matters.
        case 7:
            computeMotionControllerStates(commandsState().census);
            return true;
        case 1:
            return collinearFirstThree(&parameter);
        case 2:
            return concyclic(objects);
        case 3:
            return collinearFirstThree(&parameter) && parameter < 0.0;
        case 4:
            return twoStraightsIntersect(objects);
        case 5:
            return !objects.empty() && (objects[0]->constraint == 77 || objects[0]->constraint == 81);
        case 6:
            // A count of zero is even and passes.
            return commandsState().census.count % 2 == 0;
        case 8:
            return textEditOpen();
        case 9:
            // The hook is asked only once text editing is known to be open.
            return textEditOpen() && call(services.textEditHasTarget);
        case 10:
            return textEditOpen() && call(services.textEditHasSelection);
        case 11: {
            const Sketch* sketch = currentSketch();
            const GObj* system = sketch != nullptr ? sketch->markSlots[kMarkSlotCount - 1].object : nullptr;
            return system != nullptr && system->hidden == kShown;
        }
        case 12:
            return !objects.empty() && findCoordinateSystem(objects[0]) != nullptr;
        // An empty selection passes, since no object is there to fail; a clause that needs at
        // least one has to test for that separately.
        case 13:
            for (const GObj* obj : objects) {
                if (!isPointIterationImage(obj)) {
                    return false;
                }
            }
            return true;
        case 14:
            return selectionHasIteration(row == kIncreaseIterationsRow);
        case 15:
            // Iterate to Depth: the object selected first (the tail of the
            // newest-first list) is the depth, the others the pre-images.
            if (objects.empty() || !genusIsA(objects.back()->genus, genus::UniMeasure)) {
                return false;
            }
            // Stops one short of the end to leave out the depth object. If that is the only object
            // selected, there is nothing to check and the answer is yes.
            for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
                if (!isFreePointOrParameter(objects[i])) {
                    return false;
                }
            }
            return true;
        case 17:
            return !objects.empty() &&
                   objects[0]->constraint == (row == 21 ? constraint::PointOnPath : constraint::Free);
        case 18: {
            // A colour transformation is defined by a colour-by-value object
            // whose reference chain starts at a free object: a plain free
            // point defines none, so the item would do nothing on it.
            if (objects.empty() || objects[0]->constraint != constraint::ColorizeUnivariate) {
                return false;
            }
            GObj* referred = objects[0];
            // Climbs through first parents while the object is itself a colour-by-value object.
            // One built on another that is built on a free point takes two steps and passes. An
            // object without parents ends the climb, which keeps index 0 valid, and then fails the
            // last test.
            while (referred->constraint == constraint::ColorizeUnivariate &&
                   listPointers<GObj>(referred->parents).size() > 0) {
                referred = listPointer<GObj>(referred->parents, 0);
            }
            return referred->constraint == constraint::Free;
        }
        case 19: {
            GObj* ray = nullptr;
            GObj* polygon = firstOfKind(objects, kind::Polygon);
            for (GObj* obj : straights(objects)) {
                // Each later match replaces the one before, so with several rays the one selected
                // earliest is used, while the polygon is the newest.
                ray = straightTypeOf(obj) == kRayStraight ? obj : ray;
            }
            DPoint point{};
            // The defined flags are tested ahead of the intersection call, so undefined objects do
            // not reach the geometry.
            return ray != nullptr && polygon != nullptr && ray->defined != 0 && polygon->defined != 0 &&
                   intersectLinePolygon(straightData(ray).line, polygonData(polygon), polygon->screenBox,
                                        point);
        }
        case 16:
            // The Remove command: a table with more than its first entry.
            return !objects.empty() && isTable(objects[0]) && tableData(objects[0]).rowCount > 3;
        case 20:
        case 21: {
            // The count of the two selected paths' crossings, once per census.
            std::int32_t& count = commandsState().census.pathIntersections;
            // -2 means not yet asked. Storing -1 first records that the question was put, so a
            // selection of other than two objects is not examined again, and -1 satisfies neither
            // predicate.
            if (count == -2) {
                count = -1;
                if (objects.size() == 2) {
                    // The older selection goes in as the first path, which undoes the newest-first
                    // order of the list.
                    GObj* first = objects[1];
                    GObj* second = objects[0];
                    count = orderedPathIntersectionCount(first, second);
                }
            }
            return p == 20 ? count == 1 : count > 1;
        }
        case 22:
            return sharedEnd(objects);
        case 23:
            return pairsOfPointsOrMeasureParameter(objects);
        // Because an unknown number answers false, a PredicateFalse test on it passes.
        default:
            return false;
    }
}

}  // namespace trellion
