#include "model/order/merge_onto.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/object_chain.h"
#include "model/creation/undo_records.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/order/object_order.h"
#include "model/order/picture_hooks.h"
#include "model/order/replacement_undo.h"
#include "model/order/subrecord_bytes.h"
#include "model/order/undo_dispatch.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr std::int32_t kMergeUndoName = -2;

// The point's place on the target by the nearest parameter of its family.
// The place is found from where the point stands, unless one is given: a
// redo puts the point where the merge first put it.
bool placeOnPath(GObj* point, GObj* path, PathPosition& place, bool known) {
    const PathMethods* methods = pathMethodsOf(path);
    const GenusRec* genus = genusRecord(path->genus);
    if (!methods || !genus || !methods->projectOntoPath) {
        return false;
    }
    if (!known) {
        place = methods->projectOntoPath(path, pointData(point).location).position;
    }
    return setPointPathPosition(point, genus->pathFamily, place);
}
}  // namespace

namespace {

constexpr std::size_t kRankBytes = sizeof(GObj*) + sizeof(std::int32_t);

// The object and everything that depends on it, each with its place in the
// chain (counted from 0): what a merge may move behind the target.
std::vector<std::pair<GObj*, std::int32_t>> chainRanks(GObj* obj) {
    std::unordered_set<const GObj*> group{obj};
    std::vector<GObj*> pending{obj};
    while (!pending.empty()) {
        GObj* at = pending.back();
        pending.pop_back();
        for (GObj* child : listPointers<GObj>(at->children)) {
            if (group.insert(child).second) {
                pending.push_back(child);
            }
        }
    }
    std::vector<std::pair<GObj*, std::int32_t>> ranks;
    std::int32_t rank = 0;
    for (GObj* at = currentSketch()->firstObject; at != nullptr; at = at->next, ++rank) {
        if (group.count(at) != 0) {
            ranks.emplace_back(at, rank);
        }
    }
    return ranks;
}

// Undoing a merge puts the objects it moved back in their places, so that
// the chain (the order a save writes) is the one from before the merge. The
// rest keep their order; nothing moves unless every object is on the page
// and each would again follow its parents.
void restoreChainRanks(SubrecordReader& reader, std::int32_t count) {
    if (count <= 0 || reader.remaining() / kRankBytes < static_cast<std::size_t>(count)) {
        return;
    }
    std::unordered_map<GObj*, std::int32_t> wanted;
    std::vector<std::pair<std::int32_t, GObj*>> ranked;
    for (std::int32_t i = 0; i < count; ++i) {
        GObj* obj = reader.get<GObj*>();
        const auto rank = reader.get<std::int32_t>();
        wanted.emplace(obj, rank);
        ranked.emplace_back(rank, obj);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<GObj*> order;
    std::size_t length = 0;
    for (GObj* at = currentSketch()->firstObject; at != nullptr; at = at->next, ++length) {
        if (wanted.count(at) == 0) {
            order.push_back(at);
        }
    }
    if (wanted.size() != ranked.size() || order.size() + ranked.size() != length) {
        return;
    }
    for (const auto& [rank, obj] : ranked) {
        if (rank < 0 || static_cast<std::size_t>(rank) > order.size()) {
            return;
        }
        order.insert(order.begin() + rank, obj);
    }
    std::unordered_map<const GObj*, std::size_t> place;
    for (std::size_t i = 0; i < order.size(); ++i) {
        place.emplace(order[i], i);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (GObj* parent : listPointers<GObj>(order[i]->parents)) {
            const auto found = place.find(parent);
            if (found == place.end() || found->second >= i) {
                return;
            }
        }
    }
    renumberGObjs();
    for (const auto& [rank, obj] : ranked) {
        moveGObjAfter(obj, rank == 0 ? nullptr : order[static_cast<std::size_t>(rank) - 1]);
    }
}

}  // namespace

int mergeOntoObject(GObj* obj, GObj* target, std::int32_t constraint) {
    const std::vector<std::pair<GObj*, std::int32_t>> ranks = chainRanks(obj);
    const std::size_t length = kMergeOntoBytes + ranks.size() * kRankBytes;
    std::vector<std::byte> payload(sizeof(std::uint32_t) + length);
    const std::uint32_t word = undoSubrecordWord(undo_type::MergeOnto, static_cast<std::uint32_t>(length));
    std::memcpy(payload.data(), &word, sizeof word);
    // A picture keeps the top-left of its bounds.
    const DPoint at = obj->kind == kind::Point
                          ? pointData(obj).location
                          : DPoint{double(obj->screenBox.left), double(obj->screenBox.top)};
    SubrecordWriter writer = SubrecordWriter(payload.data() + sizeof word)
                                 .put(obj)
                                 .put(target)
                                 .put(constraint)
                                 .put(static_cast<std::int32_t>(ranks.size()))
                                 .put(at.x)
                                 .put(at.y)
                                 .put(obj->genus)
                                 .put(0.0)
                                 .put(0.0)
                                 .put(std::int32_t{0})
                                 .put(std::int32_t{0});  // no place found yet
    for (const auto& [ranked, rank] : ranks) {
        writer.put(ranked).put(rank);
    }
    RecordReservation reservation;
    if (!reserveUndoRecord({4, kMergeUndoName}, payload.data(), payload.size(), reservation)) {
        return 100;
    }
    const int result = applyUndoPayload(0, payload.data(), payload.size());
    finishUndoRecord(reservation, payload.data());
    return result;
}

int undoMerge(std::byte* payload, std::size_t length, int direction) {
    SubrecordReader reader(payload, length);
    GObj* obj = reader.get<GObj*>();
    GObj* target = reader.get<GObj*>();
    const std::int32_t constraint = reader.get<std::int32_t>();
    const auto rankCount = reader.get<std::int32_t>();
    const double x = reader.get<double>();
    const double y = reader.get<double>();
    // A free point's genus from before the merge (a coordinate system's
    // origin has its own).
    const std::int32_t genusBefore = reader.get<std::int32_t>();
    // The place along the path the merge first gave the point, kept for its
    // redo: the point's place before the merge may be off the path's ends.
    std::byte* placeAt = payload + (length - reader.remaining());
    PathPosition place;
    place.parameter = reader.get<double>();
    place.sine = reader.get<double>();
    place.edge = reader.get<std::int32_t>();
    const bool placeKnown = reader.get<std::int32_t>() != 0;
    ++currentSketch()->structureCounter;
    invalidateGObj(obj);
    if (direction == 1) {
        unlinkFromParents(obj);
        freeList(&obj->constructionData);
        freeList(&obj->parents);
        obj->constraint = constraint::Free;
        if (obj->kind == kind::Point) {
            obj->genus = genusBefore;
            setPointLocation(nullptr, obj, true, x, y);
        } else if (obj->kind == kind::Picture) {
            const PictureHooks& pictures = pictureHooks();
            if (pictures.moveTo != nullptr) {
                pictures.moveTo(obj, x, y);
            }
            if (pictures.updateAttachedFlag != nullptr) {
                pictures.updateAttachedFlag(obj);
            }
        }
        restoreChainRanks(reader, rankCount);
    } else {
        if (obj->kind == kind::Point) {
            if (!placeOnPath(obj, target, place, placeKnown)) {
                return 100;
            }
            SubrecordWriter(placeAt)
                .put(place.parameter)
                .put(place.sine)
                .put(place.edge)
                .put(std::int32_t{1});
        }
        // A centred picture's scale and angle.
        constexpr int kPictureScaleItems = 3;
        if (obj->kind == kind::Picture &&
            newListWithCount(kPictureScaleItems, &obj->constructionData, kPictureScaleItems) != 1) {
            return 100;
        }
        ListRef parents = 0;
        if (!listAppendPointer(&parents, target) || !attachParents(obj, parents)) {
            freeList(&obj->constructionData);
            return 100;
        }
        obj->constraint = constraint;
        if (obj->kind == kind::Point) {
            obj->genus = genus::PointOnPath;
        } else if (obj->kind == kind::Picture) {
            const PictureHooks& pictures = pictureHooks();
            if (pictures.updateAttachedFlag != nullptr) {
                pictures.updateAttachedFlag(obj);
            }
            if (pictures.fitCentredScale != nullptr) {
                pictures.fitCentredScale(obj);
            }
        }
        reorderAfterParents(obj);
    }
    relinkLayerRing(obj);
    recomputeObjectsAndDependents({obj});
    renumberGObjs();
    deselectAll();
    selectGObj(obj);
    if (direction == 1) {
        selectGObj(target);
    }
    return 0;
}

}  // namespace trellion
