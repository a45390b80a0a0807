#include "model/order/merge_onto.h"

#include <cstring>
#include <vector>

#include "core/list_arena.h"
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
bool placeOnPath(GObj* point, GObj* path) {
    const PathMethods* methods = pathMethodsOf(path);
    const GenusRec* genus = genusRecord(path->genus);
    if (!methods || !genus || !methods->projectOntoPath) {
        return false;
    }
    const PathPoint nearest = methods->projectOntoPath(path, pointData(point).location);
    return setPointPathPosition(point, genus->pathFamily, nearest.position);
}
}  // namespace

int mergeOntoObject(GObj* obj, GObj* target, std::int32_t constraint) {
    std::vector<std::byte> payload(sizeof(std::uint32_t) + kMergeOntoBytes);
    const std::uint32_t word = undoSubrecordWord(undo_type::MergeOnto, kMergeOntoBytes);
    std::memcpy(payload.data(), &word, sizeof word);
    // A picture keeps the top-left of its bounds.
    const DPoint at = obj->kind == kind::Point
                          ? pointData(obj).location
                          : DPoint{double(obj->screenBox.left), double(obj->screenBox.top)};
    SubrecordWriter(payload.data() + sizeof word)
        .put(obj)
        .put(target)
        .put(constraint)
        .put(std::int32_t{0})
        .put(at.x)
        .put(at.y);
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
    reader.get<std::int32_t>();
    const double x = reader.get<double>();
    const double y = reader.get<double>();
    ++currentSketch()->structureCounter;
    invalidateGObj(obj);
    if (direction == 1) {
        unlinkFromParents(obj);
        freeList(&obj->constructionData);
        freeList(&obj->parents);
        obj->constraint = constraint::Free;
        if (obj->kind == kind::Point) {
            obj->genus = genus::Point;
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
    } else {
        if (obj->kind == kind::Point && !placeOnPath(obj, target)) {
            return 100;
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
