/*
 * Builds an angle marker from the two directions a tracker has settled on, or finds the three
 * points that mark the angle between two straights. Both routes settle the vertex first and then
 * one point on each arm, preferring existing points, then images of points under a shared map, and
 * making a new point last. The points go into the caller's candidate list with a flag telling new,
 * revealed and already shown ones apart. The helpers may leave entries behind when they fail, so
 * the two public functions note the list length on entry and cut back to it.
 */
#include "interact/marker_tool/angle_marker_creation.h"

#include <cmath>
#include <tuple>

#include "actions/actions_state.h"
#include "interact/construction/candidate_list.h"
#include "interact/construction/given_match.h"
#include "interact/construction/tool_construction_state.h"
#include "interact/marker_tool/angle_marker_tracker.h"
#include "interact/marker_tool/same_map_images.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/points/intersections.h"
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
    // The default is saved even when force is false, but it is written back only when it was
    // changed.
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
    // A copy would restore the default a second time, so copying is ruled out.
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
        // The point is shown before it is listed, and the revealed flag keeps a record that it had
        // been hidden.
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
    // Without kCellMatchedExisting the point is new. With it, kCellShown means that matching made
    // a hidden point visible, which is listed as revealed.
    if ((flags & kCellMatchedExisting) != 0) {
        flag = (flags & kCellShown) != 0 ? kCandidateRevealed : kCandidateShown;
    }
    return addCandidate(candidates, &made, flag) != 0;
}

// The point's image under the map that made `image` becomes a candidate.
GObj* takeImage(GObj* point, const GObj* image, ListRef* candidates) {
    std::int16_t status = kCreatedNew;
    GObj* made = imageOfPointUnderSameMap(point, image, &status);
    if (made == nullptr) {
        return nullptr;
    }
    // The image may already exist in the sketch. It is then handled like any existing point, so a
    // hidden one is shown and not listed as new.
    if (status != kCreatedNew) {
        return takeExisting(made, candidates) ? made : nullptr;
    }
    return addCandidate(candidates, &made, kCandidateNew) != 0 ? made : nullptr;
}

// Images of two objects under one map meet at the image of where their
// pre-images meet; others at their intersection, an identical one reused.
GObj* intersectionVertex(GObj* a, GObj* b, DPoint at, ListRef* candidates) {
    // Each call goes one map further back, until the two objects no longer share a map. The real
    // intersection is made there, and takeImage carries it forward one map per return.
    if (imagesUnderSameMap(a, b)) {
        GObj* met = intersectionVertex(preImageOf(a), preImageOf(b), at, candidates);
        return met != nullptr ? takeImage(met, a, candidates) : nullptr;
    }
    std::uint16_t flags = 0;
    GObj* made = makeTargetObject(a, b, constraint::Intersection, at, &flags);
    return takeMade(made, flags, candidates) ? made : nullptr;
}

// Vertex `index` of the polygon; an image polygon's is the image of its
// pre-image's.
GObj* polygonVertexPoint(GObj* polygon, int index, ListRef* candidates) {
    if (GObj* pre = preImageOf(polygon)) {
        GObj* vertex = pre->kind == kind::Polygon ? polygonVertexPoint(pre, index, candidates)
                                                  : nullptr;
        return vertex != nullptr ? takeImage(vertex, polygon, candidates) : nullptr;
    }
    // For a polygon that isn't an image, the parent list holds the vertices in order, so the index
    // selects the parent directly.
    GObj* point = listPointer<GObj>(polygon->parents, index);
    return point != nullptr && point->kind == kind::Point && takeExisting(point, candidates)
               ? point
               : nullptr;
}

// The size of the code is a vertex number counted from 1 and its sign picks the neighbour:
// positive the following vertex, negative the preceding one. With four vertices, code 4 gives
// index 4 % 4 = 0, code -3 gives 1, and code -1 gives -1, which wraps to 3.
GObj* polygonSidePoint(const DirectionRecord& d, ListRef* candidates) {
    const int count = polygonData(d.owner).count;
    if (count <= 0) {
        return nullptr;
    }
    const int k = d.code > 0 ? d.code : -d.code;
    int index = d.code > 0 ? k % count : k - 2;
    if (index < 0) {
        index += count;
    }
    return polygonVertexPoint(d.owner, index, candidates);
}

// Only a point constructed on this very straight counts; one that merely happens to lie on it does
// not.
bool isOnStraight(GObj* point, GObj* straight) {
    return point->constraint == constraint::PointOnPath &&
           listPointer<GObj>(point->parents, 0) == straight;
}

// Where a point on the straight must lie beyond, seen from the vertex.
struct StraightReach {
    double length = 0;
    double start = 0;   // the vertex's parameter, clamped to the straight
    double beyond = 0;  // kPointClearance further on
    double way = 1;     // +1 forward, -1 backward
};

bool reachAlong(GObj* straight, int code, GObj* vertex, StraightReach& r) {
    const StraightLine& line = straightData(straight).line;
    r.length = std::hypot(line.dx, line.dy);
    if (!(r.length > 0)) {
        return false;
    }
    const StraightType type = straightTypeOf(straight);
    r.way = code == kStraightForward ? 1 : -1;
    r.start = straightParameterOf(straight, pointData(vertex).location);
    // A line is left unclamped, a ray is held at 0 or above, and a segment between 0 and 1.
    r.start = type == kLineStraight ? r.start : std::max(r.start, 0.0);
    r.start = type == kSegmentStraight ? std::min(r.start, 1.0) : r.start;
    r.beyond = r.start + r.way * kPointClearance / r.length;
    return true;
}

// The best point already on the straight beyond the vertex: built on the
// straight, shown, label shown, then the nearest.
GObj* existingPointBeyond(GObj* straight, int code, GObj* vertex, GObj* excluded) {
    StraightReach r;
    if (!reachAlong(straight, code, vertex, r)) {
        return nullptr;
    }
    const double way = r.way;
    const double beyond = r.beyond;
    GObj* best = nullptr;
    // Tuples compare from left to right, so distance counts only between points equal in the first
    // three. It is negated so that the nearer point ranks higher.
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
        // Multiplying by the way makes one test serve both directions. A point exactly at the
        // clearance is refused too.
        if ((t - beyond) * way <= 0) {
            continue;
        }
        const std::tuple<bool, bool, bool, double> rank{
            built, obj->hidden == kShown, obj->label.showLabel != 0, -std::abs(t - beyond)};
        // The strict comparison keeps the earlier object in the sketch's list when two rank the
        // same.
        if (best == nullptr || rank > bestRank) {
            best = obj;
            bestRank = rank;
        }
    }
    return best;
}

// When the straight and its vertex are images under one map: the image of
// a point their pre-images already have beyond the pre-image vertex (looked
// for down the chain of maps), as a candidate; else null.
GObj* mappedPointBeyond(GObj* straight, int code, GObj* vertex, GObj* excluded,
                        ListRef* candidates) {
    // The pre-images read below exist only when the two share a map, so this test has to come
    // first.
    if (!imagesUnderSameMap(straight, vertex)) {
        return nullptr;
    }
    GObj* preStraight = preImageOf(straight);
    GObj* preVertex = preImageOf(vertex);
    if (!genusIsA(preStraight->genus, genus::Straight) || preVertex->kind != kind::Point) {
        return nullptr;
    }
    // The excluded point is carried back as well, so that its pre-image isn't picked and mapped
    // onto the point already used for the other arm.
    GObj* preExcluded = imagesUnderSameMap(excluded, straight) ? preImageOf(excluded) : nullptr;
    GObj* pre = existingPointBeyond(preStraight, code, preVertex, preExcluded);
    if (pre != nullptr) {
        if (!takeExisting(pre, candidates)) {
            return nullptr;
        }
    } else {
        // Nothing suitable at this level, so the search goes one map further back. Whatever it
        // finds is already an image at this level and needs just one more mapping below.
        pre = mappedPointBeyond(preStraight, code, preVertex, preExcluded, candidates);
    }
    return pre != nullptr ? takeImage(pre, straight, candidates) : nullptr;
}

// Tries an existing point, then a mapped one, then makes a new one. Creation comes last so that
// the sketch gains a point only when nothing present will do.
GObj* straightSidePoint(const DirectionRecord& d, GObj* vertex, GObj* excluded,
                        ListRef* candidates) {
    GObj* straight = d.owner;
    if (GObj* best = existingPointBeyond(straight, d.code, vertex, excluded)) {
        return takeExisting(best, candidates) ? best : nullptr;
    }
    const int entry = candidateListLength(*candidates);
    if (GObj* mapped = mappedPointBeyond(straight, d.code, vertex, excluded, candidates)) {
        return mapped;
    }
    // A failed mapped search may have listed points on its way, and these must not stay in the
    // list beside the new point.
    truncateCandidateList(candidates, entry);
    StraightReach r;
    if (!reachAlong(straight, d.code, vertex, r)) {
        return nullptr;
    }
    const StraightType type = straightTypeOf(straight);
    const StraightLine& line = straightData(straight).line;
    const double way = r.way;
    const double beyond = r.beyond;
    // The distance is in marker sizes and is turned into a parameter by the length. With a marker
    // size of 20 and the segment of length 200 above, a vertex at 0.25 gives 0.25 + 2.5 * 20 / 200
    // = 0.5.
    double t = r.start + way * kNewPointReach * defaultMarkerSize() / r.length;
    t = type == kLineStraight ? t : std::max(t, 0.0);
    t = type == kSegmentStraight ? std::min(t, 1.0) : t;
    // Clamping can pull the point back too near the vertex. On the same segment with the vertex at
    // 0.97, beyond is 1.02 while t stops at 1, so no point is made and the marker fails.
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

// A side of 0 means that the first point falls on the line through the vertex and the second
// point.
bool collinear(GObj* first, GObj* vertex, GObj* second) {
    int side = 0;
    projectPointOnLine(pointData(vertex).location, pointData(second).location, nullptr, nullptr,
                       pointData(first).location, nullptr, nullptr, &side);
    return side == 0;
}

// The vertex is the tracker's own object if it has one, else the point it found, else a newly
// worked out intersection. Any null on the way gives up at once and leaves the cleanup of the list
// to createAngleMarker.
GObj* makeMarker(const AngleMarkerTracker& t, ListRef* candidates) {
    GObj* vertex = t.vertexObject != nullptr  ? t.vertexObject
                   : t.foundVertex != nullptr ? t.foundVertex
                                              : intersectionVertex(t.a.owner, t.b.owner,
                                                                   t.vertex, candidates);
    if (vertex == nullptr) {
        return nullptr;
    }
    // A found vertex still has to be listed, and shown if hidden. The intersection route has
    // listed its point already.
    if (vertex == t.foundVertex && !takeExisting(vertex, candidates)) {
        return nullptr;
    }
    GObj* first = pointOnDirection(t.a, vertex, nullptr, candidates);
    // The first point is passed as excluded so that both arms can't end on the same point.
    GObj* second = first != nullptr ? pointOnDirection(t.b, vertex, first, candidates) : nullptr;
    if (second == nullptr) {
        return nullptr;
    }
    ConstraintId construction = constraint::AngleMarker_CCW;
    // With the three points in one line, both sides measure a half turn and simple or reflex can't
    // tell them apart, so the sense of the turn decides.
    if (collinear(first, vertex, second)) {
        construction = t.sense == 1 ? constraint::AngleMarker_CW : constraint::AngleMarker_CCW;
    } else {
        // A turn of 1.2 from a to b is marked simple and one of 4.0 reflex. The limit sits a hair
        // above a half turn, so rounding doesn't tip a near-straight angle to the reflex side.
        construction = t.b.angle - t.a.angle <= kSimpleLimit ? constraint::AngleMarker_Simple
                                                             : constraint::AngleMarker_Reflex;
    }
    // The parent order carries the direction of the marker: first, vertex, second when forward,
    // otherwise with the ends swapped. Side 1 at a found vertex reverses it once more.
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
    // An identical marker may be matched instead of made, and it must not be listed as new.
    const int flag = status == kCreatedNew ? kCandidateNew : kCandidateShown;
    return addCandidate(candidates, &marker, flag) != 0 ? marker : nullptr;
}

// The direction along a ray or segment that leaves its end at `end`.
int codeLeaving(GObj* straight, DPoint end) {
    // The end must be an exact copy of p1 or p2, because the comparison has no tolerance. Anything
    // that isn't p1 is taken as p2.
    const StraightLine& line = straightData(straight).line;
    return line.p1.x == end.x && line.p1.y == end.y ? kStraightForward : kStraightBackward;
}

// A line has no ends, a ray has one at p1, and a segment has both.
bool isEndOf(GObj* straight, DPoint at) {
    const StraightLine& line = straightData(straight).line;
    const StraightType type = straightTypeOf(straight);
    const auto same = [&](DPoint p) { return p.x == at.x && p.y == at.y; };
    return (type != kLineStraight && same(line.p1)) || (type == kSegmentStraight && same(line.p2));
}

// The point both straights are built on at an end of both, if any.
GObj* commonEndPoint(GObj* a, GObj* b) {
    // Being a parent of both isn't enough, since a shared parent may lie elsewhere on one of the
    // straights. It must also sit at an end of each.
    for (GObj* p : listPointers<GObj>(a->parents)) {
        if (p->kind == kind::Point && listFindPointer(b->parents, p) >= 0 &&
            isEndOf(a, pointData(p).location) && isEndOf(b, pointData(p).location)) {
            return p;
        }
    }
    return nullptr;
}

// Where two straights meet at a shared end: the point both are built on
// there; for images under one map, the image of where their pre-images
// meet; else their intersection.
GObj* sharedEndVertex(GObj* a, GObj* b, DPoint at, ListRef* candidates) {
    if (GObj* p = commonEndPoint(a, b)) {
        return takeExisting(p, candidates) ? p : nullptr;
    }
    GObj* preA = preImageOf(a);
    GObj* preB = preImageOf(b);
    // The shared map test guards the two genus reads, as either pre-image may be null. Pre-images
    // that aren't both straights are left to intersectionVertex.
    if (imagesUnderSameMap(a, b) && genusIsA(preA->genus, genus::Straight) &&
        genusIsA(preB->genus, genus::Straight)) {
        GObj* met = sharedEndVertex(preA, preB, at, candidates);
        return met != nullptr ? takeImage(met, a, candidates) : nullptr;
    }
    return intersectionVertex(a, b, at, candidates);
}

}  // namespace

// Uses up the tracker: it is freed whether or not a marker results, so the caller must not touch
// it afterwards. On failure the list is back at its length on entry and the marker output, if
// asked for, is null.
bool createAngleMarker(AngleMarkerTracker* tracker, ListRef* candidates, GObj** marker) {
    const int entry = candidateListLength(*candidates);
    GObj* made = nullptr;
    if (tracker != nullptr && tracker->valid) {
        // Arrows are forced only when the tracker has a pressed object. The scope closes before
        // the tracker is freed.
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

// Finds the points only and makes no marker. The straights must be rays or segments sharing an
// endpoint; the results come back with the point on b first, then the vertex, then the point on a,
// and are written only on success.
bool angleMarkerFromStraights(GObj* a, GObj* b, ListRef* candidates, GObj** first, GObj** vertex,
                              GObj** second) {
    if (a == nullptr || b == nullptr || !genusIsA(a->genus, genus::RayOrSegment) ||
        !genusIsA(b->genus, genus::RayOrSegment)) {
        return false;
    }
    DPoint shared{};
    DPoint otherOfB{};
    DPoint otherOfA{};
    if (!sharedEndpoint(straightData(a).line, straightTypeOf(a), straightData(b).line,
                        straightTypeOf(b), shared, otherOfB, otherOfA)) {
        return false;
    }
    const int entry = candidateListLength(*candidates);
    GObj* at = sharedEndVertex(a, b, shared, candidates);
    // These records are built by hand with an angle of 0, which is enough because the search along
    // a straight reads just the owner and the code.
    const DirectionRecord alongB{0, b, codeLeaving(b, shared)};
    const DirectionRecord alongA{0, a, codeLeaving(a, shared)};
    GObj* onB = at != nullptr ? pointOnDirection(alongB, at, nullptr, candidates) : nullptr;
    GObj* onA = onB != nullptr ? pointOnDirection(alongA, at, onB, candidates) : nullptr;
    if (onA == nullptr) {
        // Drops whatever was listed before the failing step, so the caller's list ends as it
        // began.
        truncateCandidateList(candidates, entry);
        return false;
    }
    *first = onB;
    *vertex = at;
    *second = onA;
    return true;
}

}  // namespace trellion
