/*
 * Makes and releases object records. The kind's table gives the size of the block and the hook
 * that frees the kind's own data. A separate side block, which holds the listeners, exists only
 * for objects that got one through gobjSide, and it is deleted with its object.
 */
#include "model/objects/gobj_alloc.h"

#include <new>

#include "core/listeners.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/creation/duplicate_index.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {
constexpr std::int32_t kGObjDestroyedEvent = 1;
}

GObj* allocGObj(KindId kind, const GObjHead& templ) {
    // Tested first because kindClass throws on an index outside its table.
    if (!isKindId(kind)) {
        return nullptr;
    }
    const KindClass& kc = kindClass(kind);
    void* block = allocWithReserve(kc.recordSize, kAllocZero);
    if (!block) {
        return nullptr;
    }
    GObj* obj = new (block) GObj{};
    obj->constraint = templ.constraint;
    obj->traced = templ.traced;
    obj->hidden = templ.hidden;
    obj->kind = kind;
    obj->layerOrder = templ.layerOrder;
    obj->opacity = templ.opacity;
    obj->lineWidth = templ.lineWidth;
    obj->linePattern = templ.linePattern;
    obj->pointSize = templ.pointSize;
    obj->frameFlags = templ.frameFlags;
    obj->color = templ.color;
    obj->previous = kUnlinked;
    obj->next = kUnlinked;
    obj->nextSelected = kUnlinked;
    obj->ringPrevious = kUnlinked;
    obj->ringNext = kUnlinked;
    obj->selectable = 1;
    return obj;
}

void freeGObjRecord(GObj* obj) {
    if (!obj) {
        return;
    }
    if (obj->side != nullptr) {
        // Listeners are told first, while the kind's data, the lists and the side block are still
        // in place.
        notifyListeners(kGObjDestroyedEvent, &obj->side->listeners, obj);
        closeListeners(&obj->side->listeners);
    }
    const KindClass& kc = kindClass(obj->kind);
    if (kc.freeData) {
        kc.freeData(obj);
    }
    forgetObjectParents(obj);
    freeList(&obj->parents);
    freeList(&obj->children);
    if (!obj->sharesKindData) {
        freeList(&obj->constructionData);
    }
    delete obj->side;
    freeWithReserve(obj);
}

// Creates the side block on first use; the reference holds until freeGObjRecord deletes the block.
GObjSide& gobjSide(GObj* obj) {
    if (obj->side == nullptr) {
        obj->side = new GObjSide{};
    }
    return *obj->side;
}

}  // namespace trellion
