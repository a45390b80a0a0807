/*
 * Makes a fixed number of objects as one all-or-nothing step with a single undo record. The
 * caller's maker runs once per index and reports through a status whether the object is new or an
 * existing one brought back into view. When all are made, they are selected and redrawn, first
 * parents are hidden on request, and the changes go into the undo record. If a maker or the record
 * fails, the unmaker undoes the objects made so far, last first, and the result is null.
 */
#include "model/creation/make_batch.h"

#include <vector>

#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "model/creation/create_gobj.h"
#include "model/creation/object_chain.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "model/creation/undo_records.h"

namespace trellion {

namespace {
// The working arrays of one batch, in one block.
struct Batch {
    GObj** made;
    GObj** created;
    GObj** shown;
    GObj** hidden;
    // Parallel to `made`: status[i] tells how made[i] came about, and so how to unmake it.
    std::int16_t* status;
    int madeCount = 0;
    int createdCount = 0;
    int shownCount = 0;
    int hiddenCount = 0;
};

// The pointers come before the 16-bit statuses so that both stay aligned. With 8-byte pointers and
// a count of 3, the block is 3 * 34 = 102 bytes and the statuses start at byte 96. Each list has
// room for `count` entries, enough because an object adds at most one entry to each.
void* allocBatch(int count, Batch& batch) {
    const auto n = static_cast<std::size_t>(count);
    void* block = allocWithReserve(n * (4 * sizeof(GObj*) + sizeof(std::int16_t)), 0);
    if (block) {
        batch.made = static_cast<GObj**>(block);
        batch.created = batch.made + n;
        batch.shown = batch.created + n;
        batch.hidden = batch.shown + n;
        batch.status = reinterpret_cast<std::int16_t*>(batch.hidden + n);
    }
    return block;
}

// Backwards, so that an object built on an earlier one of the batch goes before its parent.
void unmakeAll(const Batch& batch, GObjUnmaker unmaker, void* context) {
    for (int i = batch.madeCount - 1; i >= 0; --i) {
        unmaker(i, context, batch.made[i], batch.status[i]);
    }
}

void showOrSelect(Batch& batch, bool replaceSelection, bool hideFirstParent) {
    for (int i = 0; i < batch.madeCount; ++i) {
        GObj* obj = batch.made[i];
        if (obj->defined && obj->hidden == kShown) {
            if (replaceSelection && kindClass(obj->kind).drawSelection) {
                selectGObj(obj);
            }
            invalidateGObj(obj);
        }
        // An existing object that was already in view enters neither list, so undo leaves it
        // alone.
        if (batch.status[i] == kCreatedNew) {
            batch.created[batch.createdCount++] = obj;
        } else if (batch.status[i] & kShownByCreation) {
            batch.shown[batch.shownCount++] = obj;
        }
        GObj* first = listPointer<GObj>(obj->parents, 0);
        // Testing for kShown keeps a first parent shared by several objects from being listed
        // twice, and leaves parents that were already hidden out of the undo step.
        if (hideFirstParent && first && first->hidden == kShown) {
            batch.hidden[batch.hiddenCount++] = first;
            setGObjHidden(first, kHiddenAsFirstParent, false);
        }
    }
}

// *carried: whether the record holds the callback part now.
bool recordBatch(const Batch& batch, std::int32_t undoName, std::u16string_view undoText,
                 const UndoCallbackPart* callback, bool* carried) {
    if (undoName == kNoUndoName || (batch.createdCount == 0 && batch.shownCount == 0)) {
        return true;
    }
    // Dotted objects the new ones coincide with are drawn dashed by the same
    // undo step, so that Undo gives their look back.
    std::vector<GObj*> dotted;
    if (auto note = modelServices().noteCreatedObjects; note && batch.createdCount > 0) {
        dotted = note(batch.created, batch.createdCount);
    }
    const ObjectListPart parts[] = {{undo_type::Created, batch.created, batch.createdCount},
                                    {undo_type::Shown, batch.shown, batch.shownCount},
                                    {undo_type::Hidden, batch.hidden, batch.hiddenCount},
                                    {undo_type::DashedDuplicates, dotted.data(),
                                     static_cast<int>(dotted.size())}};
    // Two created objects and one shown again make a Created record; the type is Shown only when
    // nothing was created.
    const auto type =
        static_cast<std::int32_t>(batch.createdCount ? undo_type::Created : undo_type::Shown);
    if (!pushObjectListRecord({type, undoName, undoText}, parts, 4, callback)) {
        return false;
    }
    *carried = callback != nullptr;
    // Only after the record is in, so a failed push leaves the dotted objects as they were.
    setDuplicatesDashed(dotted.data(), static_cast<int>(dotted.size()), true);
    return true;
}
}  // namespace

GObj* makeGObjsWithUndo(int count, bool replaceSelection, bool hideFirstParent, GObjMaker maker,
                        GObjUnmaker unmaker, void* context, std::int32_t undoName,
                        const UndoCallbackPart* callback, std::u16string_view undoText) {
    bool carried = false;
    // A callback part no record took is dropped as never done.
    const auto dropCallback = [&] {
        if (callback != nullptr && !carried && callback->procedure != nullptr) {
            callback->procedure(callback->data, 0, nullptr);
        }
    };
    // The result is dropped on purpose: this clears a report left from earlier work, so the test
    // after a failure speaks of this batch alone.
    takeChildListFull();
    Batch batch;
    void* block = count > 0 ? allocBatch(count, batch) : nullptr;
    if (!block) {
        dropCallback();
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        std::int16_t status = kCreatedNew;
        GObj* obj = maker(i, context, &status);
        if (!obj) {
            break;
        }
        batch.made[i] = obj;
        batch.status[i] = status;
        // Counted only once object and status are both stored, so a rollback never reads an
        // unfilled entry.
        batch.madeCount = i + 1;
        if (status == kCreatedNew) {
            recomputeGObj(obj, nullptr, true);
        }
    }
    GObj* last = nullptr;
    if (batch.madeCount < count) {
        unmakeAll(batch, unmaker, context);
        // A parent with as many children as a list holds takes no more: the
        // construction is refused, and the user told.
        if (takeChildListFull()) {
            alertError(kResultOutOfMemory, 0);
        }
    } else {
        if (replaceSelection) {
            deselectAll();
        }
        showOrSelect(batch, replaceSelection, hideFirstParent);
        if (recordBatch(batch, undoName, undoText, callback, &carried)) {
            last = batch.made[count - 1];
        } else {
            if (replaceSelection) {
                deselectAll();
            }
            // Before the unmaking, since a hidden first parent may itself be an object of this
            // batch and would be destroyed by it.
            for (int i = 0; i < batch.hiddenCount; ++i) {
                setGObjHidden(batch.hidden[i], kShown, false);
            }
            unmakeAll(batch, unmaker, context);
        }
    }
    freeWithReserve(block);
    dropCallback();
    return last;
}

void unmakeGObj(int, void*, GObj* obj, std::int16_t status) {
    if (status == kCreatedNew) {
        destroyGObj(obj, true, true);
    } else if (status & kShownByCreation) {
        setGObjHidden(obj, kHiddenByUser, false);
    }
}

}  // namespace trellion
