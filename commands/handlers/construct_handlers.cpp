// The construction commands that build from the selection directly rather
// than through a construction program: straight objects around the selected
// points, intersections, points on paths, equations, coordinate pairs and
// values of points on paths. Each batch is one undo step.
#include <array>
#include <vector>

#include "commands/constructions/construction_programs.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/planned_batch.h"
#include "commands/state_programs/selection_predicates.h"
#include "commands/undo/undo_list.h"
#include "core/memory/list_arena.h"
#include "core/streams/byte_order.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/points/intersections.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/paths/path_position_record.h"
#include "model/sketch/current_sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace c = constraint;

namespace {

// Keeps the low eight bits, which hold the constraint number, and drops context bits such as 14
// and 15.
constexpr std::int32_t kConstraintBits = 0xFF;

// The parent count follows from `second`: a null one gives a single parent, so callers may pass an
// optional parent straight through.
PlannedObject planned(std::int32_t constraint, GObj* first, GObj* second = nullptr) {
    return {.constraint = constraint, .parents = {first, second}, .parentCount = second ? 2 : 1};
}

// Handlers return 0 when the batch gave an object and 1 when it gave none.
std::int32_t resultOf(const GObj* last) {
    return last != nullptr ? 0 : 1;
}

// Objects built on the command's coordinate system: a system made for them
// (recorded since `before`) is one step with them, and goes when they fail.
std::int32_t buildOnCoordSys(UndoRecord* before, const std::vector<PlannedObject>& plan) {
    Sketch* sketch = currentSketch();
    // An empty plan counts as a failure, so a coordinate system recorded since `before` is taken
    // back too. This also covers a null system, for which the callers plan nothing.
    const GObj* last = plan.empty() ? nullptr : buildPlannedObjects(plan);
    if (last != nullptr) {
        joinUndoRecordsSince(sketch, before);
    } else {
        takeBackUndoRecordsSince(sketch, before);
    }
    return resultOf(last);
}

}  // namespace

std::int32_t constructStraightObjects(std::int32_t argument) {
    const std::int32_t constraint = argument & kConstraintBits;
    if (constraint != c::Segment && constraint != c::Line && constraint != c::Ray) {
        return 1;
    }
    std::vector<GObj*> points;
    // Selected objects that are not points are passed over, not refused.
    for (GObj* obj : selectionOldestFirst()) {
        if (obj->kind == kind::Point) {
            points.push_back(obj);
        }
    }
    const std::size_t n = points.size();
    if (n < 2) {
        return 1;
    }
    std::vector<PlannedObject> plan;
    // Two points give one object; more close the chain.
    const std::size_t count = n == 2 ? 1 : n;
    // The modulo closes the chain: three points give 0-1, 1-2 and 2-0. With two points it would
    // give 0-1 and 1-0, the same pair twice, which is why the count is then 1.
    for (std::size_t i = 0; i < count; ++i) {
        plan.push_back(planned(constraint, points[i], points[(i + 1) % n]));
    }
    return resultOf(buildPlannedObjects(plan));
}

std::int32_t constructIntersections(std::int32_t) {
    const std::vector<GObj*> newestFirst = selectedObjects(2);
    if (newestFirst.size() != 2) {
        return 1;
    }
    // selectedObjects lists the newest first, so index 1 is the one selected earlier. For two
    // circles that one becomes the first parent.
    GObj* older = newestFirst[1];
    GObj* newer = newestFirst[0];
    CircleLike circleOfOlder{};
    CircleLike circleOfNewer{};
    const bool olderRound = circleLikeOfObject(older, &circleOfOlder);
    const bool newerRound = circleLikeOfObject(newer, &circleOfNewer);
    // Candidates are tested on the plain circles; an arc's orientation then
    // reverses the choice of constraint.
    circleOfOlder.sideDirection = 1;
    circleOfNewer.sideDirection = 1;
    std::int32_t first = 0;
    GObj* parentA = nullptr;
    GObj* parentB = nullptr;
    bool exists[2] = {false, false};
    DPoint point{};
    if (olderRound && newerRound) {
        first = c::CircleIntersection1;
        parentA = older;
        parentB = newer;
        // Side 1 tests the first constraint and side -1 the second. Only the existence is kept;
        // `point` is overwritten and not used afterwards.
        for (int i = 0; i < 2; ++i) {
            exists[i] = intersectCircles(circleOfOlder, circleOfNewer, i == 0 ? 1 : -1, point);
        }
    } else if (olderRound != newerRound) {
        // Exactly one of the two is round, so the other has to be a straight object. It is always
        // the first parent, whatever the selection order.
        GObj* straight = olderRound ? newer : older;
        if (straight->kind != kind::Straight) {
            return 1;
        }
        const CircleLike& circle = olderRound ? circleOfOlder : circleOfNewer;
        first = c::Intersection1;
        parentA = straight;
        parentB = olderRound ? older : newer;
        for (int i = 0; i < 2; ++i) {
            exists[i] = intersectStraightCircle(nullptr, straightData(straight).line, circle,
                                                straightTypeOf(straight), i == 0 ? 1 : -1, point);
        }
    } else {
        return 1;
    }
    std::vector<PlannedObject> plan;
    // When both crossings exist, or neither does, both objects are planned, so two circles that
    // miss each other still get the pair. Only a lone crossing needs the choice below.
    if (exists[0] == exists[1]) {
        plan.push_back(planned(first, parentA, parentB));
        plan.push_back(planned(first + 1, parentA, parentB));
    } else {
        // Starts from the candidate that exists and flips once for each selected arc with a
        // negative direction. If only the second exists and one arc is reversed, `second` goes
        // from true to false and the first constraint is used; two reversed arcs cancel out.
        bool second = !exists[0];
        for (GObj* obj : newestFirst) {
            if (obj->kind == kind::Arc && arcData(obj).direction < 0) {
                second = !second;
            }
        }
        plan.push_back(planned(second ? first + 1 : first, parentA, parentB));
    }
    const GObj* last = buildPlannedObjects(plan);
    if (last != nullptr) {
        labelNewPoints();
    }
    return resultOf(last);
}

std::int32_t constructPathIntersections(std::int32_t) {
    const std::vector<GObj*> newestFirst = selectedObjects(2);
    if (newestFirst.size() != 2) {
        return 1;
    }
    // The object selected earlier goes first, both in the count and in the parents, so that each
    // index refers to the same order.
    GObj* first = newestFirst[1];
    GObj* second = newestFirst[0];
    const int count = orderedPathIntersectionCount(first, second);
    std::vector<PlannedObject> plan;
    for (int i = 0; i < count; ++i) {
        PlannedObject point = planned(c::InterApproxPathStitchedPath_C, first, second);
        // The data word is the crossing's index: a count of 3 gives three points with words 0, 1
        // and 2 on the same parents.
        point.data = {static_cast<std::uint32_t>(i)};
        plan.push_back(point);
    }
    const GObj* last = buildPlannedObjects(plan);
    if (last != nullptr) {
        labelNewPoints();
    }
    return resultOf(last);
}

// Where a new point on the path starts (the path's position words, as
// documents keep them): where the user clicked the path to select it, when
// that click is the last one made on it; else a random place on it inside
// the visible part of the sketch. A point left at the zero position stood
// at a circle's centre, off its path, or at a plot's far left end, out of
// view.
std::vector<std::uint32_t> startingPathPosition(GObj* path) {
    const PathMethods* methods = pathMethodsOf(path);
    const GenusRec* record = genusRecord(path->genus);
    // Without path methods, a random point method or a genus record there is no position to write.
    // The caller then plans the point with no data words.
    if (methods == nullptr || methods->randomPointOnPath == nullptr || record == nullptr) {
        return {};
    }
    const int family = record->pathFamily;
    const int count = pathPositionWordCount(family);
    Point16 clicked{};
    // The click is used only if the path can project a point and pathPressPlace accepts it;
    // `clicked` is read in that case alone. Projection puts the start on the path even when the
    // click was slightly off it.
    const PathPoint placed =
        methods->projectOntoPath != nullptr && pathPressPlace(path, &clicked)
            ? methods->projectOntoPath(path, DPoint{double(clicked.x), double(clicked.y)})
            : methods->randomPointOnPath(path, RandomRequest{true, currentVisibleRect()});
    // The buffer has room for four words. The number of bytes written must match the family's word
    // count, for example 8 bytes for 2 words; a mismatch gives an empty result, not a partial
    // position.
    std::array<std::uint8_t, 16> bytes{};
    if (count == 0 || writePathPositionWords(family, placed.position, bytes.data()) !=
                          4 * static_cast<std::size_t>(count)) {
        return {};
    }
    std::vector<std::uint32_t> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(loadU32(bytes.data() + 4 * i));
    }
    return words;
}

std::int32_t constructPointsOnPaths(std::int32_t) {
    std::vector<PlannedObject> plan;
    // Each selected path gets its own point with its own start, and other objects are ignored.
    for (GObj* obj : selectionOldestFirst()) {
        if (genusIsA(obj->genus, genus::Path)) {
            PlannedObject point = planned(c::PointOnPath, obj);
            point.data = startingPathPosition(obj);
            plan.push_back(point);
        }
    }
    const GObj* last = buildPlannedObjects(plan);
    if (last != nullptr) {
        labelNewPoints();
    }
    return resultOf(last);
}

std::int32_t constructEquations(std::int32_t) {
    const std::vector<GObj*> selected = selectionOldestFirst();
    if (selected.empty()) {
        return 1;
    }
    // Must be read before commandCoordSys, which may make a system and record it. Read afterwards,
    // that record would fall outside the step and would be neither joined nor taken back.
    UndoRecord* const before = currentUndoRecord(currentSketch());
    GObj* system = commandCoordSys();
    std::vector<PlannedObject> plan;
    for (GObj* obj : selected) {
        // Anything that is not of the Line genus gets the quadratic constraint, with no further
        // check here.
        const std::int32_t constraint =
            genusIsA(obj->genus, genus::Line) ? c::LinearEquation : c::QuadraticEquation;
        if (system != nullptr) {
            plan.push_back(planned(constraint, obj, system));
        }
    }
    return buildOnCoordSys(before, plan);
}

std::int32_t constructCoordinatePairs(std::int32_t argument) {
    const bool polar = (argument & 1) != 0;
    std::vector<GObj*> points;
    for (GObj* obj : selectionOldestFirst()) {
        if (obj->kind == kind::Point) {
            points.push_back(obj);
        }
    }
    // Checked before asking for a coordinate system, so that a selection without points does not
    // create one for nothing.
    if (points.empty()) {
        return 1;
    }
    UndoRecord* const before = currentUndoRecord(currentSketch());
    GObj* system = commandCoordSys();
    std::vector<PlannedObject> plan;
    // Each point adds two measurements side by side, distance then direction or abscissa then
    // ordinate, so three points plan six objects in one undo step.
    for (GObj* point : points) {
        if (system != nullptr) {
            plan.push_back(planned(polar ? c::MeasurementPolarDistance : c::MeasurementAbscissa,
                                   point, system));
            plan.push_back(planned(polar ? c::MeasurementPolarDirection : c::MeasurementOrdinate,
                                   point, system));
        }
    }
    return buildOnCoordSys(before, plan);
}

// The measurement's parents are the point and the point's own first parent, the place where
// constructPointsOnPaths puts the path. Selected objects of other genera are skipped.
std::int32_t constructValuesOfPoints(std::int32_t) {
    std::vector<PlannedObject> plan;
    for (GObj* obj : selectionOldestFirst()) {
        if (genusIsA(obj->genus, genus::PointOnPath)) {
            plan.push_back(
                planned(c::MeasurementValueOfPointOnPath, obj, listPointer<GObj>(obj->parents, 0)));
        }
    }
    return resultOf(buildPlannedObjects(plan));
}

}  // namespace trellion
