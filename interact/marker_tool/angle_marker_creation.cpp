#include "interact/marker_tool/angle_marker_creation.h"

#include <cmath>
#include <tuple>

#include "actions/actions_state.h"
#include "interact/candidate_list.h"
#include "interact/given_match.h"
#include "interact/marker_tool/angle_marker_tracker.h"
#include "interact/tool_construction_state.h"
#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// A turn this far over a half turn still marks the simple side.
constexpr double kSimpleLimit = 3.1415926539039596;
// A point on a direction lies beyond this many pixels from the vertex.
constexpr double kPointClearance = 10;
// A new point goes this many marker sizes out.
constexpr double kNewPointReach = 2.5;

// Forces arrows on new markers for its lifetime; the old default comes back
// on every way out.
class ArrowDefaultScope {
  public:
    explicit ArrowDefaultScope(bool force)
        : saved_(actionsState().defaultAngleMarkerArrow), force_(force) {
        if (force_) {
            actionsState().defaultAngleMarkerArrow = 1;
        }
    }
    ~ArrowDefaultScope() {
        if (force_) {
            actionsState().defaultAngleMarkerArrow = saved_;
        }
    }
    ArrowDefaultScope(const ArrowDefaultScope&) = delete;
    ArrowDefaultScope& operator=(const ArrowDefaultScope&) = delete;

  private:
    std::int32_t saved_;
    bool force_;
};

// An existing point becomes a candidate, shown again when it was hidden.
bool takeExisting(GObj* point, ListRef* candidates) {
    int flag = kCandidateShown;
    if (point->hidden != kShown) {
        setGObjHidden(point, kShown, false);
        flag = kCandidateRevealed;
    }
    return addCandidate(candidates, &point, flag) != 0;
}

// A point made (or matched) by makeTargetObject becomes a candidate.
bool takeMade(GObj* made, std::uint16_t flags, ListRef* candidates) {
    if (made == nullptr) {
        return false;
    }
    int flag = kCandidateNew;
    if ((flags & kCellMatchedExisting) != 0) {
        flag = (flags & kCellShown) != 0 ? kCandidateRevealed : kCandidateShown;
    }
    return addCandidate(candidates, &made, flag) != 0;
}

GObj* intersectionVertex(const AngleMarkerTracker& t, ListRef* candidates) {
    std::uint16_t flags = 0;
    GObj* made =
        makeTargetObject(t.a.owner, t.b.owner, constraint::Intersection, t.vertex, &flags);
    return takeMade(made, flags, candidates) ? made : nullptr;
}

GObj* polygonSidePoint(const DirectionRecord& d, ListRef* candidates) {
    int count = 0;
    listCount(d.owner->parents, &count);
    if (count <= 0) {
        return nullptr;
    }
    const int k = d.code > 0 ? d.code : -d.code;
    int index = d.code > 0 ? k % count : k - 2;
    if (index < 0) {
        index += count;
    }
    GObj* point = listPointer<GObj>(d.owner->parents, index);
    return point != nullptr && takeExisting(point, candidates) ? point : nullptr;
}

bool isOnStraight(GObj* point, GObj* straight) {
    return point->constraint == constraint::PointOnPath &&
           listPointer<GObj>(point->parents, 0) == straight;
}

GObj* straightSidePoint(const DirectionRecord& d, GObj* vertex, GObj* excluded,
                        ListRef* candidates) {
    GObj* straight = d.owner;
    const StraightLine& line = straightData(straight).line;
    const double length = std::hypot(line.dx, line.dy);
    if (!(length > 0)) {
        return nullptr;
    }
    const StraightType type = straightTypeOf(straight);
    const double way = d.code == kStraightForward ? 1 : -1;
    double start = straightParameterOf(straight, pointData(vertex).location);
    start = type == kLineStraight ? start : std::max(start, 0.0);
    start = type == kSegmentStraight ? std::min(start, 1.0) : start;
    const double beyond = start + way * kPointClearance / length;
    // Built on the straight, shown, label shown, then the nearest.
    GObj* best = nullptr;
    std::tuple<bool, bool, bool, double> bestRank{};
    for (GObj* obj = currentSketch()->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind != kind::Point || obj == vertex || obj == excluded || obj->defined == 0) {
            continue;
        }
        const bool built = isOnStraight(obj, straight);
        if (!built && !liesOnStraight(straight, pointData(obj).location, nullptr)) {
            continue;
        }
        const double t = straightParameterOf(straight, pointData(obj).location);
        if ((t - beyond) * way <= 0) {
            continue;
        }
        const std::tuple<bool, bool, bool, double> rank{
            built, obj->hidden == kShown, obj->label.showLabel != 0, -std::abs(t - beyond)};
        if (best == nullptr || rank > bestRank) {
            best = obj;
            bestRank = rank;
        }
    }
    if (best != nullptr) {
        return takeExisting(best, candidates) ? best : nullptr;
    }
    double t = start + way * kNewPointReach * defaultMarkerSize() / length;
    t = type == kLineStraight ? t : std::max(t, 0.0);
    t = type == kSegmentStraight ? std::min(t, 1.0) : t;
    if ((t - beyond) * way <= 0) {
        return nullptr;
    }
    std::uint16_t flags = 0;
    GObj* made = makeTargetObject(straight, nullptr, constraint::PointOnPath,
                                  pointAlongLine(line, t), &flags);
    return takeMade(made, flags, candidates) ? made : nullptr;
}

GObj* pointOnDirection(const DirectionRecord& d, GObj* vertex, GObj* excluded,
                       ListRef* candidates) {
    if (d.owner == nullptr) {
        return nullptr;
    }
    return d.owner->kind == kind::Polygon ? polygonSidePoint(d, candidates)
                                          : straightSidePoint(d, vertex, excluded, candidates);
}

bool collinear(GObj* first, GObj* vertex, GObj* second) {
    int side = 0;
    projectPointOnLine(pointData(vertex).location, pointData(second).location, nullptr, nullptr,
                       pointData(first).location, nullptr, nullptr, &side);
    return side == 0;
}

GObj* makeMarker(const AngleMarkerTracker& t, ListRef* candidates) {
    GObj* vertex = t.vertexObject != nullptr  ? t.vertexObject
                   : t.foundVertex != nullptr ? t.foundVertex
                                              : intersectionVertex(t, candidates);
    if (vertex == nullptr) {
        return nullptr;
    }
    if (vertex == t.foundVertex && !takeExisting(vertex, candidates)) {
        return nullptr;
    }
    GObj* first = pointOnDirection(t.a, vertex, nullptr, candidates);
    GObj* second = first != nullptr ? pointOnDirection(t.b, vertex, first, candidates) : nullptr;
    if (second == nullptr) {
        return nullptr;
    }
    ConstraintId construction = constraint::AngleMarker_CCW;
    if (collinear(first, vertex, second)) {
        construction = t.sense == 1 ? constraint::AngleMarker_CW : constraint::AngleMarker_CCW;
    } else {
        construction = t.b.angle - t.a.angle <= kSimpleLimit ? constraint::AngleMarker_Simple
                                                             : constraint::AngleMarker_Reflex;
    }
    bool forward = t.sense == 1;
    if (t.foundVertex != nullptr && t.side == 1) {
        forward = !forward;
    }
    ListRef parents = 0;
    for (GObj* parent : {forward ? first : second, vertex, forward ? second : first}) {
        if (listAppendPointer(&parents, parent) == 0) {
            freeList(&parents);
            return nullptr;
        }
    }
    std::int16_t status = kCreatedNew;
    GObj* marker =
        newGObjOfConstraint(kShown, parents, construction, nullptr, 0, true, false, &status);
    if (marker == nullptr) {
        return nullptr;
    }
    recomputeGObj(marker, &currentSketch()->invalidRect, true);
    const int flag = status == kCreatedNew ? kCandidateNew : kCandidateShown;
    return addCandidate(candidates, &marker, flag) != 0 ? marker : nullptr;
}

}  // namespace

bool createAngleMarker(AngleMarkerTracker* tracker, ListRef* candidates, GObj** marker) {
    const int entry = candidateListLength(*candidates);
    GObj* made = nullptr;
    if (tracker != nullptr && tracker->valid) {
        const ArrowDefaultScope arrows(tracker->pressed != nullptr);
        made = makeMarker(*tracker, candidates);
    }
    freeAngleMarkerTracker(tracker);
    if (made == nullptr) {
        truncateCandidateList(candidates, entry);
    }
    if (marker != nullptr) {
        *marker = made;
    }
    return made != nullptr;
}

}  // namespace trellion
