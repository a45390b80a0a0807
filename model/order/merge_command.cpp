/*
 * Decides from the selected objects which split or merge to offer, and carries the chosen one out.
 * mergeCommandState fills in the menu text, operation and row; the row sends the choice to
 * splitMergeCommand or mergeCommand, which read the selection again, so it should not change in
 * between. Drags enter through mergePointOnto, which the menu's point merge also uses. A glide
 * still running is finished before any of these acts, and a menu merge of two points starts a new
 * one instead of merging at once.
 */
#include "model/order/merge_command.h"

#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/order/merge_onto.h"
#include "model/order/merge_points.h"
#include "model/order/object_order.h"
#include "model/order/point_glide.h"
#include "model/order/point_split.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {
constexpr std::int32_t kSplitFromText = 73;
constexpr std::int32_t kSplitFromDefinitionText = 74;
constexpr std::int32_t kSplitPointText = 75;
constexpr std::int32_t kMergeToText = 76;
constexpr std::int32_t kMergePointsText = 77;
constexpr std::int32_t kSplitRow = kSplitCommandRow;
constexpr std::int32_t kMergeRow = kMergeCommandRow;

bool hasFlag(const GObj* obj, std::uint32_t flag) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record && (record->flags & flag);
}

bool isFreePoint(const GObj* obj) {
    return obj->kind == kind::Point && obj->constraint == constraint::Free;
}

bool isTextLike(const GObj* obj) {
    return obj->kind == kind::Text || obj->kind == kind::Measure || obj->kind == kind::Expression;
}

// Repeated entries count once: a list of A, A, B gives 2, so a point used twice by one child is
// not taken for a shared one.
int distinctChildren(const GObj* obj) {
    std::vector<GObj*> seen;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        if (std::find(seen.begin(), seen.end(), child) == seen.end()) {
            seen.push_back(child);
        }
    }
    return static_cast<int>(seen.size());
}

// Whether grouping the point's children for a split draws one of the
// point's own parents in: a child that binds its parents together (an axis,
// a coordinate system, an iteration map) shares it with another child.
// Detaching would tear such a group apart. A child that merely shares a
// parent (a locus through the point's path) does not count: detaching takes
// the loci that the point no longer drives along.
bool parentDrawnIntoGroup(const GObj* point) {
    std::vector<GObj*> children;
    for (GObj* child : listPointers<GObj>(point->children)) {
        children.push_back(child);
    }
    for (GObj* child : children) {
        if (!hasFlag(child, kGroupsChildrenOnSplit)) {
            continue;
        }
        for (GObj* parent : listPointers<GObj>(child->parents)) {
            // Only a parent that the point has too matters. With the point on a circle, a grouping
            // child using both and a second child using the circle give true; without that second
            // child the answer is false.
            if (parent == point || listFindPointer(point->parents, parent) < 0) {
                continue;
            }
            for (GObj* other : children) {
                if (other != child && listFindPointer(other->parents, parent) >= 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

MergeCommandState state(std::int32_t text, std::int32_t operation, std::int32_t row,
                        std::int32_t kind) {
    return MergeCommandState{text, operation, row, kind};
}

bool oneSelected(GObj* a, MergeCommandState& out) {
    if (isFreePoint(a) && distinctChildren(a) > 1 && groupChildrenForSplit(a).count >= 2) {
        out = state(kSplitPointText, kMergeSplitPoints, kSplitRow, 0);
        return true;
    }
    const bool mergeable = hasFlag(a, kMergeablePoint);
    const bool anyConstrained = globalPreferences().detachAnyConstrainedPoint &&
                                a->constraint != constraint::Free;
    // The kMergeablePoint flag wins over the preference: with it the offer is a split from the
    // path, and the preference matters only for constrained objects lacking the flag.
    if ((a->kind == kind::Point || a->kind == kind::Picture) && (mergeable || anyConstrained) &&
        !parentDrawnIntoGroup(a)) {
        out = mergeable ? state(kSplitFromText, kMergeSplitFromPath, kSplitRow, 1)
                        : state(kSplitFromDefinitionText, kMergeDetach, kSplitRow, 1);
        return true;
    }
    return false;
}

bool isFreePicture(const GObj* obj) {
    return obj->kind == kind::Picture && obj->constraint == constraint::Free;
}

// A free picture and a point it does not depend on: the picture centres on
// the point.
bool pictureAndPoint(GObj* a, GObj* b, GObj** picture, GObj** point) {
    *picture = isFreePicture(a) ? a : (isFreePicture(b) ? b : nullptr);
    *point = *picture == a ? b : a;
    return *picture != nullptr && (*point)->kind == kind::Point && !dependsOn(*picture, *point);
}

bool twoSelected(GObj* a, GObj* b, MergeCommandState& out) {
    GObj* picture = nullptr;
    GObj* point = nullptr;
    if (pictureAndPoint(a, b, &picture, &point)) {
        out = state(kMergeToText, kMergeOntoPicture, kMergeRow, 2);
        return true;
    }
    // When both are free points, the first selected is the one that moves.
    // selectedFreePointAndOther picks the same way, so the offer and the merge agree.
    GObj* free = isFreePoint(a) ? a : (isFreePoint(b) ? b : nullptr);
    if (!free) {
        return false;
    }
    GObj* other = free == a ? b : a;
    if (other->kind == kind::Point && !dependsOn(other, free)) {
        out = state(kMergePointsText, kMergeSplitPoints, kMergeRow, 0);
        return true;
    }
    if (genusIsA(other->genus, genus::Path) && !dependsOn(other, free)) {
        out = state(kMergeToText, kMergeOntoPath, kMergeRow, 1);
        return true;
    }
    return false;
}

// The first constrained point of the selection decides: split it from its
// parents when they are exactly the other selected objects.
bool splitFromParents(Sketch* sketch, GObj* a, MergeCommandState& out) {
    for (GObj* at = a; at; at = at->nextSelected) {
        if (at->kind != kind::Point) {
            continue;
        }
        if (!hasFlag(at, kMergeablePoint)) {
            return false;
        }
        int others = 0;
        // The walk starts again at the head of the selection because the parents may be selected
        // before the point. For a crossing of two lines, both lines selected give 2 of 2 and the
        // offer; one line gives 1 of 2 and none.
        for (GObj* obj = sketch->firstSelected; obj; obj = obj->nextSelected) {
            if (obj == at) {
                continue;
            }
            if (listFindPointer(at->parents, obj) < 0) {
                return false;
            }
            ++others;
        }
        int parentCount = 0;
        listCount(at->parents, &parentCount);
        if (others == parentCount) {
            // The operation is the one used for merging onto a path; the row and the text tell the
            // two apart.
            out = state(kSplitFromText, kMergeOntoPath, kSplitRow, 1);
            return true;
        }
        return false;
    }
    return false;
}

// When the first object is not a free point the second is taken as one untested, so this relies on
// twoSelected having accepted the same selection.
GObj* selectedFreePointAndOther(GObj** other) {
    Sketch* sketch = currentSketch();
    GObj* a = sketch->firstSelected;
    GObj* b = a ? a->nextSelected : nullptr;
    if (!a || !b) {
        return nullptr;
    }
    GObj* free = isFreePoint(a) ? a : b;
    *other = free == a ? b : a;
    return free;
}
}  // namespace

bool mergeCommandState(MergeCommandState& out) {
    Sketch* sketch = currentSketch();
    GObj* a = sketch->firstSelected;
    if (!a) {
        return false;
    }
    GObj* b = a->nextSelected;
    const bool single = b == nullptr;
    const bool pair = b && !b->nextSelected;
    // A leading text, measure or expression rules out only the offers for one or two objects;
    // splitting a point from its parents is still tried.
    if (!isTextLike(a)) {
        if (single && oneSelected(a, out)) {
            return true;
        }
        if (pair && twoSelected(a, b, out)) {
            return true;
        }
    }
    return splitFromParents(sketch, a, out);
}

int splitMergeCommand(bool detach) {
    // The order matters: a running glide is ended first, then points are moved ahead in the
    // selection, so that the first selected object read next is the point to split.
    finishPointGlide();
    pointsFirstInSelection();
    GObj* point = currentSketch()->firstSelected;
    if (!point) {
        return 0;
    }
    if (auto stop = modelServices().stopObjectActivity) {
        stop(point);
    }
    return detach ? detachFromDefinition(point) : splitPoint(point);
}

int mergeCommand(std::int32_t operation) {
    finishPointGlide();
    // A free picture is no free point, so this operation picks its pair through the same test that
    // offered it, and returns 0 if the selection no longer fits.
    if (operation == kMergeOntoPicture) {
        GObj* a = currentSketch()->firstSelected;
        GObj* b = a != nullptr ? a->nextSelected : nullptr;
        GObj* picture = nullptr;
        GObj* point = nullptr;
        if (b == nullptr || !pictureAndPoint(a, b, &picture, &point)) {
            return 0;
        }
        return startPointGlide(picture, point);
    }
    GObj* other = nullptr;
    GObj* free = selectedFreePointAndOther(&other);
    if (!free) {
        return 0;
    }
    switch (operation) {
        case kMergeSplitPoints:
            return mergePointOnto(0, other, free, false);
        case kMergeOntoPath:
            return mergeOntoObject(free, other, constraint::PointOnPath);
        default:
            return 0;
    }
}

namespace {

// The intersection point of the two objects is made (or an equal one reused
// or shown) and the point merged into it; one undo step holds both.
int mergeOntoIntersection(std::int32_t constraint, GObj* first, GObj* second, GObj* point,
                          DPoint release) {
    ListRef parents = 0;
    if (!listAppendPointer(&parents, first) || !listAppendPointer(&parents, second)) {
        freeList(&parents);
        return 100;
    }
    ListRef data = 0;
    if (constraint == constraint::InterApproxPathStitchedPath_C &&
        !makeIntersectionIndexData(&data, first, second, release)) {
        freeList(&parents);
        return 100;
    }
    std::int16_t status = kCreatedNew;
    // The two lists are freed here only until this call receives them; afterwards this function no
    // longer touches them, even when no object comes back.
    GObj* crossing =
        newGObjOfConstraint(kShown, parents, constraint, nullptr, data, true, false, &status);
    if (crossing == nullptr) {
        return 100;
    }
    recomputeGObj(crossing, &currentSketch()->invalidRect, true);
    // Says what one undo must take back beyond the merge: a point made here, a hidden one shown
    // here, or with 0 nothing, when a visible equal point was reused.
    const std::uint32_t recordType = status == kCreatedNew              ? undo_type::Created
                                     : (status & kShownByCreation) != 0 ? undo_type::Shown
                                                                         : 0;
    // Placed at the release for the merge; undo gives it back where it was.
    const bool isPoint = point->kind == kind::Point;
    const DPoint saved = isPoint ? pointData(point).location : DPoint{};
    if (isPoint) {
        setPointLocation(nullptr, point, true, release.x, release.y);
    }
    const int code = mergePoints(point, crossing, isPoint ? &saved.x : nullptr,
                                 isPoint ? &saved.y : nullptr, recordType);
    // Failure is undone by hand: the status tells unmakeGObj how the crossing came about, and the
    // point returns to the place saved before the move.
    if (code != 0) {
        unmakeGObj(0, nullptr, crossing, status);
        if (isPoint) {
            setPointLocation(nullptr, point, true, saved.x, saved.y);
        }
    }
    return code;
}

}  // namespace

int mergePointOnto(std::int32_t constraint, GObj* target, GObj* point, bool fromDrop,
                   DPoint release, GObj* second) {
    finishPointGlide();
    // A point merged onto what is built on it would be its own ancestor.
    const auto builtOnPoint = [point](const GObj* obj) {
        return obj != nullptr && (obj == point || dependsOn(obj, point));
    };
    // Only drops are tested, since twoSelected already tested the menu's pair. The answer -1 keeps
    // a refused drop apart from 0.
    if (fromDrop && (builtOnPoint(target) || builtOnPoint(second))) {
        return -1;
    }
    // The order of the tests sets what counts: a path merge ignores any second object, a second
    // object matters only with a nonzero constraint, and what is left is one object onto another.
    // For two points with constraint 0, a drop merges at once and the menu glides.
    if (constraint == constraint::PointOnPath) {
        return mergeOntoObject(point, target, constraint);
    }
    if (constraint != 0 && second != nullptr) {
        return mergeOntoIntersection(constraint, target, second, point, release);
    }
    if (fromDrop || point->kind != kind::Point || target->kind != kind::Point) {
        return mergePoints(point, target);
    }
    return startPointGlide(point, target);
}

}  // namespace trellion
