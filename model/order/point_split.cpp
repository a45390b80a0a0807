/*
 * Splits a point among its children and detaches points and pictures from their definitions. Both
 * operations build an undo payload, reserve the record and then apply the payload in direction 0,
 * so the first run goes through the same handlers as undo and redo: undoMovePoint for a split,
 * undoReconstruct for a detach. The handlers write the replaced state back into the payload, which
 * is why the record is finished only after they have run. Points and lists that the sketch does
 * not hold at the moment live on through the record until the free functions release them.
 */
#include "model/order/point_split.h"

#include <cmath>
#include <numeric>

#include "core/alerts/alerts.h"
#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/creation/object_chain.h"
#include "model/creation/undo_records.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/order/object_order.h"
#include "model/order/picture_hooks.h"
#include "model/order/replacement_undo.h"
#include "model/order/sketch_membership.h"
#include "model/order/subrecord_bytes.h"
#include "model/order/undo_dispatch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr double kSplitRadius = 15.0;
constexpr double kDetachOffset = 10.0;
constexpr std::int32_t kLabelOriginOnDefinition = 4;
constexpr std::int32_t kLabelOriginFree = 6;
constexpr std::int32_t kSplitUndoName = -2;

bool bindsCoordinateObjects(const GObj* obj) {
    return genusIsA(obj->genus, genus::Axis) || genusIsA(obj->genus, genus::CoordSys) ||
           genusIsA(obj->genus, genus::UnitPoint);
}

// A constraint without a record counts as having no flags.
bool hasFlag(const GObj* obj, std::uint32_t flag) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record && (record->flags & flag);
}

// Finds the representative of a set; a root is its own parent. On the way each visited entry is
// pointed at its grandparent, which shortens later searches: with 3 under 2, 2 under 1 and 1 under
// 0, a search from 3 leaves 3 under 1 and returns 0.
int findRoot(std::vector<int>& parent, int i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
        i = parent[static_cast<std::size_t>(i)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    }
    return i;
}

// Joining two members of the same set changes nothing, since the root is then only set to itself.
void join(std::vector<int>& parent, int a, int b) {
    parent[static_cast<std::size_t>(findRoot(parent, a))] = findRoot(parent, b);
}

bool hasParent(const GObj* obj, const GObj* parent) {
    return listFindPointer(obj->parents, parent) >= 0;
}

DPoint locationOf(GObj* point) {
    return pointData(point).location;
}

void placePoint(GObj* point, DPoint at) {
    setPointLocation(nullptr, point, true, at.x, at.y);
}

// The child takes `to` in place of `from` in one parent slot and moves
// between their child lists.
void handOver(GObj* child, GObj* from, GObj* to) {
    // The child lists change only when a slot really held `from`, so that parent and child lists
    // stay in step.
    if (repointSlot(child, from, to)) {
        listRemovePointer(from->children, child, 1);
        listAppendPointer(&to->children, child);
        refreshPolygonGenus(child);
    }
}
}  // namespace

// Starts with every distinct child in a set of its own, joins the sets that must stay together,
// then numbers them by first appearance. Group 0 is therefore the one with the first child, and
// splitPoint leaves it on the old point. With four children of which the second and fourth are
// joined, the groups come out as 0, 1, 2, 1 and the count as 3.
SplitGroups groupChildrenForSplit(GObj* point) {
    SplitGroups groups;
    for (GObj* child : listPointers<GObj>(point->children)) {
        // A child may be listed more than once, for instance when it uses the point in two parent
        // slots; a second entry here would give it two group numbers.
        if (std::find(groups.children.begin(), groups.children.end(), child) ==
            groups.children.end()) {
            groups.children.push_back(child);
        }
    }
    const int n = static_cast<int>(groups.children.size());
    std::vector<int> root(static_cast<std::size_t>(n));
    std::iota(root.begin(), root.end(), 0);
    int coordinateGroup = -1;
    for (int i = 0; i < n; ++i) {
        GObj* child = groups.children[static_cast<std::size_t>(i)];
        // A flagged child pulls in every sibling that shares another of its parents. The split
        // point itself is left out of the comparison, because all the children have it and it
        // would join them all into one group.
        if (hasFlag(child, kGroupsChildrenOnSplit)) {
            for (GObj* parent : listPointers<GObj>(child->parents)) {
                if (parent == point) {
                    continue;
                }
                for (int j = 0; j < n; ++j) {
                    if (j != i && hasParent(groups.children[static_cast<std::size_t>(j)], parent)) {
                        join(root, i, j);
                    }
                }
            }
        }
        // Joining each such child to the one found before it is enough to bring them all into one
        // set.
        if (bindsCoordinateObjects(child)) {
            if (coordinateGroup >= 0) {
                join(root, i, coordinateGroup);
            }
            coordinateGroup = i;
        }
    }
    std::vector<int> number(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        // The slot belongs to the root, so the first member met gives the set its number and the
        // later ones reuse it. -1 marks a set not numbered yet.
        int& slot = number[static_cast<std::size_t>(findRoot(root, i))];
        if (slot < 0) {
            slot = groups.count++;
        }
        groups.group.push_back(slot);
    }
    return groups;
}

// A point without children has no groups and is refused like one with a single group. Up to the
// reservation only new points are made, so a failure can destroy them and leave the children where
// they were.
int splitPoint(GObj* point) {
    const SplitGroups groups = groupChildrenForSplit(point);
    if (groups.count <= 1) {
        alertError(114, 0);
        return 114;
    }
    std::vector<GObj*> newPoints;
    // Group 0 stays with the old point, so the new point for group g is at index g - 1.
    for (int g = 1; g < groups.count; ++g) {
        std::int16_t status = 0;
        GObj* made = newGObjOfConstraint(kShown, 0, constraint::Free, nullptr, 0, false, false,
                                         &status);
        if (!made) {
            for (GObj* obj : newPoints) {
                destroyGObj(obj, false, true);
            }
            return 100;
        }
        made->label.showLabel = point->label.showLabel;
        newPoints.push_back(made);
    }
    // P and the new points on a circle about P's old place.
    const DPoint old = locationOf(point);
    const int n = groups.count;
    std::vector<GObj*> spread{point};
    spread.insert(spread.end(), newPoints.begin(), newPoints.end());
    for (int k = 0; k < n; ++k) {
        // The places are evenly spaced, starting 15 degrees above the horizontal; y grows
        // downwards, hence the minus sign. With two groups the angles are 15 and 195 degrees: the
        // old point goes about 14.5 right and 3.9 up, the new one as far the other way.
        const double a = kPi / 12 + k * 2 * kPi / n;
        placePoint(spread[static_cast<std::size_t>(k)],
                   DPoint{old.x + kSplitRadius * std::cos(a), old.y - kSplitRadius * std::sin(a)});
    }
    // The new place is read back from the point, so the record holds it as it was stored. The
    // point then returns to its old place, because undoMovePoint makes the move itself and saves
    // the place it finds.
    const DPoint moved = locationOf(point);
    placePoint(point, old);

    // Room for a pair per child is an upper bound, since children in group 0 write none. The
    // length is taken from where the writer stops, so the leading word, whose length leaves out
    // the word itself, can be filled in only afterwards.
    std::vector<std::byte> payload(sizeof(std::uint32_t) + kSplitHeadBytes +
                                   kPointPairBytes * (groups.children.size()));
    SubrecordWriter writer(payload.data() + sizeof(std::uint32_t));
    writer.put(point).put(moved.x).put(moved.y);
    for (std::size_t i = 0; i < groups.children.size(); ++i) {
        if (groups.group[i] > 0) {
            writer.put(groups.children[i])
                .put(newPoints[static_cast<std::size_t>(groups.group[i] - 1)]);
        }
    }
    const auto length = static_cast<std::size_t>(writer.position() - payload.data());
    const std::uint32_t word =
        undoSubrecordWord(undo_type::SplitPoint,
                          static_cast<std::uint32_t>(length - sizeof(std::uint32_t)));
    std::memcpy(payload.data(), &word, sizeof word);
    RecordReservation reservation;
    // The record is reserved before anything is applied, so running out of memory here leaves the
    // children untouched.
    if (!reserveUndoRecord({5, kSplitUndoName}, payload.data(), length, reservation)) {
        for (GObj* obj : newPoints) {
            destroyGObj(obj, false, true);
        }
        return 100;
    }
    // Applying puts the point's old place into the payload, and the finished record must hold that
    // place for Undo to go back to.
    applyUndoPayload(0, payload.data(), length);
    finishUndoRecord(reservation, payload.data());
    return 0;
}

// Serves both directions with one record: the stored place and the point's present one are
// exchanged on each run, while the pairs of child and new point stay as they are and are only read
// the other way round.
int undoMovePoint(int direction, std::byte* payload, std::size_t length) {
    Sketch* sketch = currentSketch();
    SubrecordReader reader(payload, length);
    GObj* point = reader.get<GObj*>();
    const double x = reader.get<double>();
    const double y = reader.get<double>();
    const DPoint now = locationOf(point);
    invalidateGObj(point);
    placePoint(point, DPoint{x, y});
    SubrecordWriter(payload + sizeof(GObj*)).put(now.x).put(now.y);
    ++sketch->structureCounter;
    renumberGObjs();
    std::vector<GObj*> touched{point};
    while (reader.remaining() >= kPointPairBytes) {
        GObj* child = reader.get<GObj*>();
        GObj* newPoint = reader.get<GObj*>();
        if (direction == 0) {
            // Several pairs can name the same new point; the first one links it into the chain and
            // the later ones find it there.
            if (!isInSketchChain(*newPoint)) {
                insertGObj(newPoint, point);
                renumberGObjs();
            }
            handOver(child, point, newPoint);
        } else {
            handOver(child, newPoint, point);
            // A new point leaves the sketch once its last child has gone back. It is not
            // destroyed, since the record still names it for Redo.
            int count = 0;
            listCount(newPoint->children, &count);
            if (count == 0) {
                takeOutOfSketch(newPoint);
            }
        }
        touched.push_back(newPoint);
    }
    renumberGObjs();
    reorderDescendants(point);
    // The list can hold points that were just taken out, and these have no place in the chain to
    // order by.
    for (GObj* obj : touched) {
        if (isInSketchChain(*obj)) {
            reorderDescendants(obj);
        }
    }
    recomputeObjectsAndDependents(touched);
    renumberGObjs();
    // The points that took children: texts that showed the other one's name
    // show their own.
    if (auto refresh = modelServices().refreshTextsShowing) {
        for (GObj* obj : touched) {
            // Going forward this picks the new points, going back only the old one: the points
            // that gained children in that direction.
            if ((direction == 0) != (obj == point) && isInSketchChain(*obj)) {
                refresh(obj);
            }
        }
    }
    for (GObj* obj : touched) {
        if (obj != point && isSelectableAfterUndo(obj)) {
            selectGObj(obj);
        }
    }
    selectGObj(point);
    return 0;
}

// The pairs repeat a new point for each child it took, so the points are gathered once each before
// they are destroyed. The reads at the start only step over the old point and its place and must
// match the layout written by splitPoint.
void freeSplitPoints(const std::byte* payload, std::size_t length) {
    SubrecordReader reader(payload, length);
    reader.get<GObj*>();
    reader.get<double>();
    reader.get<double>();
    std::vector<GObj*> points;
    while (reader.remaining() >= kPointPairBytes) {
        reader.get<GObj*>();
        GObj* newPoint = reader.get<GObj*>();
        if (std::find(points.begin(), points.end(), newPoint) == points.end()) {
            points.push_back(newPoint);
        }
    }
    destroyTakenOut(points.data(), points.size());
}

std::vector<GObj*> collectDriverDependants(GObj* point) {
    std::vector<GObj*> found;
    const std::int32_t stamp = ++currentSketch()->visitStamp;
    for (GObj* child : listPointers<GObj>(point->children)) {
        GObj* second = listPointer<GObj>(child->parents, 1);
        GObj* third = listPointer<GObj>(child->parents, 2);
        bool drivenElsewhere = false;
        // Which parent slot decides depends on the constraint: the third for loci and custom
        // transformed paths, the second for parametric loci. A custom transformed picture counts
        // only when the point is in neither of the two. Children with other constraints are not
        // collected.
        switch (child->constraint) {
            case constraint::GeomLocus:
            case constraint::CustomTransformedPath:
                drivenElsewhere = third != point;
                break;
            case constraint::ParametricLocus:
                drivenElsewhere = second != point;
                break;
            case constraint::CustomTransformedPicture_C:
                drivenElsewhere = second != point && third != point;
                break;
            default:
                break;
        }
        if (!drivenElsewhere || child->visitStamp == stamp) {
            continue;
        }
        // Walks everything below the child with a stack of its own. Objects are stamped when they
        // are pushed, not when they are taken off, so one that is reachable by two ways is pushed
        // only once.
        std::vector<GObj*> pending{child};
        child->visitStamp = stamp;
        while (!pending.empty()) {
            GObj* at = pending.back();
            pending.pop_back();
            found.push_back(at);
            for (GObj* below : listPointers<GObj>(at->children)) {
                if (below->visitStamp != stamp) {
                    below->visitStamp = stamp;
                    pending.push_back(below);
                }
            }
        }
    }
    // In chain order, so that putting them back keeps parents first.
    renumberGObjs();
    std::sort(found.begin(), found.end(),
              [](const GObj* a, const GObj* b) { return a->chainPosition < b->chainPosition; });
    return found;
}

namespace {
// Where a detached object stood: a point's location, a picture's top-left.
// The record keeps it, so that Undo puts back also the leftover location of
// a point its definition leaves undefined, and Redo detaches to the same
// place each time rather than a step further on from wherever it stands.
DPoint placeBeforeDetaching(GObj* obj) {
    if (obj->kind == kind::Point) {
        return locationOf(obj);
    }
    return DPoint{double(obj->screenBox.left), double(obj->screenBox.top)};
}

// Sets the place alone: a point on a path keeps its place along the path,
// which the record gives back bit for bit.
void putBack(GObj* obj, DPoint at) {
    if (obj->kind == kind::Point) {
        pointData(obj).location = at;
    } else if (obj->kind == kind::Picture && pictureHooks().moveTo != nullptr) {
        pictureHooks().moveTo(obj, at.x, at.y);
    }
}
}  // namespace

int detachFromDefinition(GObj* point) {
    const std::vector<GObj*> dependants = collectDriverDependants(point);
    std::size_t length = sizeof(std::uint32_t) + kReconstructBytes;
    if (!dependants.empty()) {
        length += objectListSubrecordSize(static_cast<int>(dependants.size()));
    }
    std::vector<std::byte> payload(length);
    std::byte* at = payload.data();
    // The dependants are written as removed ahead of the detach itself, in the chain order in
    // which they were collected.
    if (!dependants.empty()) {
        at = writeObjectListSubrecord(at, undo_type::Removed, dependants.data(),
                                      static_cast<int>(dependants.size()));
    }
    const std::uint32_t word = undoSubrecordWord(undo_type::Reconstruct, kReconstructBytes);
    std::memcpy(at, &word, sizeof word);
    const DPoint place = placeBeforeDetaching(point);
    SubrecordWriter(at + sizeof word)
        .put(point)
        .put(point->constraint)
        .put(point->genus)
        .put(point->parents)
        .put(point->constructionData)
        .put(place.x)
        .put(place.y);
    // Named after the genus its parents share, plural for several.
    GenusId common = genus::No;
    int parentCount = 0;
    for (GObj* parent : listPointers<GObj>(point->parents)) {
        common = commonGenus(common, parent->genus);
        ++parentCount;
    }
    // Each genus takes two neighbouring numbers, the even one for a single parent and the odd one
    // for several. For a common genus of 7 that gives 12 with one parent and 13 with two.
    const std::int32_t name = ((parentCount > 1 ? 1 : 0) | 2 * common) - 2;
    RecordReservation reservation;
    if (!reserveUndoRecord({6, name}, payload.data(), length, reservation)) {
        return 100;
    }
    applyUndoPayload(0, payload.data(), length);
    finishUndoRecord(reservation, payload.data());
    return 0;
}

// Direction 1 gives the object its recorded definition back; otherwise the definition moves into
// the record and the object becomes free. Both ways end in the same recompute, renumbering and
// selection.
int undoReconstruct(std::byte* payload, std::size_t length, int direction) {
    SubrecordReader reader(payload, length);
    GObj* obj = reader.get<GObj*>();
    const std::int32_t constraint = reader.get<std::int32_t>();
    const std::int32_t genus = reader.get<std::int32_t>();
    const ListRef parents = reader.get<ListRef>();
    const ListRef data = reader.get<ListRef>();
    DPoint before{};
    before.x = reader.get<double>();
    before.y = reader.get<double>();
    Sketch* sketch = currentSketch();
    ++sketch->structureCounter;
    invalidateGObj(obj);
    if (direction == 1) {
        obj->constraint = constraint;
        obj->genus = genus;
        obj->constructionData = data;
        attachParents(obj, parents);
        // The recompute below places it again when its definition is met;
        // when not, it keeps the place it had before the detach.
        putBack(obj, before);
        if (obj->kind == kind::Picture && pictureHooks().updateAttachedFlag != nullptr) {
            pictureHooks().updateAttachedFlag(obj);
        }
        renumberGObjs();
        reorderAfterParents(obj);
    } else {
        // The record keeps what the object holds now: its lists may have
        // been made anew since it was put back (a place along another kind
        // of path), and those it kept before may since have been freed.
        SubrecordWriter(payload + sizeof obj)
            .put(obj->constraint)
            .put(obj->genus)
            .put(obj->parents)
            .put(obj->constructionData);
        // Unlinking needs the parent list, so it comes before the handles are cleared. From then
        // on only the record holds the two lists.
        unlinkFromParents(obj);
        obj->parents = 0;
        obj->constructionData = 0;
        obj->constraint = constraint::Free;
        if (obj->kind == kind::Point) {
            obj->genus = genus::Point;
            // The offset counts from the recorded place, not the present one: a point recorded at
            // 40, 60 is detached to 50, 70 on each Redo.
            placePoint(obj, DPoint{static_cast<double>(roundToSketchCoordinate(before.x + kDetachOffset)),
                                   static_cast<double>(roundToSketchCoordinate(before.y + kDetachOffset))});
        } else if (obj->kind == kind::Picture) {
            const PictureHooks& pictures = pictureHooks();
            if (pictures.moveTo != nullptr) {
                pictures.moveTo(obj, before.x + kDetachOffset, before.y + kDetachOffset);
            }
            if (pictures.updateAttachedFlag != nullptr) {
                pictures.updateAttachedFlag(obj);
            }
        }
        if (obj->label.originLevel == kLabelOriginOnDefinition) {
            obj->label.originLevel = kLabelOriginFree;
        }
    }
    relinkLayerRing(obj);
    recomputeObjectsAndDependents({obj});
    renumberGObjs();
    selectGObj(obj);
    return 0;
}

// Only for a detach that stands applied. After an Undo the object holds these same lists again,
// and freeing them would take away its definition.
void freeReconstructLists(const std::byte* payload, std::size_t length) {
    SubrecordReader reader(payload, length);
    reader.get<GObj*>();
    reader.get<std::int32_t>();
    reader.get<std::int32_t>();
    ListRef parents = reader.get<ListRef>();
    ListRef data = reader.get<ListRef>();
    freeList(&parents);
    freeList(&data);
}

}  // namespace trellion
