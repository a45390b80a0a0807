/*
 * Creates objects from a template and a parent list, or finds an equal one to reuse, and destroys
 * them again. createGObj settles the kind, checks the parents, searches for a duplicate, and
 * otherwise fills a new record step by step before it enters the sketch's chain. The lists it is
 * given are handed over: they end up in the new object or are released on the way out. With undo
 * asked for, recordGObjCreationUndo has the last word and takes the creation back when no record
 * can be made.
 */
#include "model/creation/create_gobj.h"

#include <vector>

#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/parent_roles.h"
#include "model/sketch/current_sketch.h"
#include "model/creation/duplicate_search.h"
#include "model/drag/tracked_drag.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/creation/object_chain.h"
#include "model/objects/opacity.h"
#include "model/sketch/preferences.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "model/sketch/sketch.h"
#include "model/creation/undo_records.h"

namespace trellion {

namespace {
void releaseGivenLabel(ObjectLabel* label) {
    auto release = modelServices().releaseLabel;
    if (label && release) {
        release(label);
    }
}

// A call of initData with a null object lets the kind dispose of an argument that no object will
// take.
void releaseKindArgument(const KindClass& kc, void* argument) {
    if (kc.initData) {
        kc.initData(nullptr, argument);
    }
}

// Takes the record by value, because freeList needs the address of each list while the callers'
// record is const.
void freeInputs(GObjCreateRec rec) {
    freeList(&rec.parents);
    freeList(&rec.constructionData);
    releaseGivenLabel(rec.label);
}

bool parentsFitRoles(std::int32_t constraint, ListRef parents) {
    std::vector<GObj*> list;
    for (GObj* parent : listPointers<GObj>(parents)) {
        list.push_back(parent);
    }
    return parentRolesFit(constraint, list.data(), static_cast<std::int32_t>(list.size()));
}

// Has to run after attachParents, since it reads the object's own parent list. A free object keeps
// the template's genus; without a first parent, genus::No stands in for the missing one.
GenusId creationGenus(GObj* obj, const GObjHead& templ) {
    if (obj->constraint == constraint::Free || obj->constraint == constraint::Derivative_C) {
        return templ.genus;
    }
    const GObj* first = listPointer<GObj>(obj->parents, 0);
    return resultGenus(obj->constraint, templ.genus, first ? first->genus : genus::No);
}

// The found object replaces the new one, so the inputs are released. If it was hidden and a shown
// one was wanted, it is shown and the status says so, which makes undo treat the step as a showing
// and not as a creation. `*rec.reuse` is set to whether the parents matched in reversed order.
GObj* reuseExisting(const GObjCreateRec& rec, const KindClass& kc, GObj* found, int reversed) {
    freeInputs(rec);
    std::int16_t status = reversed ? kFoundReversed : kFoundExisting;
    if (rec.templ->hidden == kShown && found->hidden != kShown) {
        status |= kShownByCreation;
        setGObjHidden(found, kShown, false);
    }
    releaseKindArgument(kc, rec.kindArgument);
    if (rec.status) {
        *rec.status = status;
    }
    *rec.reuse = reversed;
    return rec.recordUndo ? recordGObjCreationUndo(status, found, true) : found;
}

// The selection, oldest first, in a new array; null when empty or out of memory.
GObj** selectionOldestFirst(int* count) {
    *count = 0;
    for (GObj* obj = currentSketch()->firstSelected; obj; obj = obj->nextSelected) {
        ++*count;
    }
    if (*count == 0) {
        return nullptr;
    }
    auto* array =
        static_cast<GObj**>(allocWithReserve(static_cast<std::size_t>(*count) * sizeof(GObj*), 0));
    if (!array) {
        return nullptr;
    }
    // The chain starts with the newest selected object, so the array is filled from its end: of
    // three objects, the first one met goes to index 2.
    int index = *count;
    for (GObj* obj = currentSketch()->firstSelected; obj; obj = obj->nextSelected) {
        array[--index] = obj;
    }
    return array;
}

bool pushCreationRecord(std::int16_t status, GObj* obj) {
    const std::uint32_t type = (status & kShownByCreation) ? undo_type::Shown : undo_type::Created;
    int selected = 0;
    GObj** selection = selectionOldestFirst(&selected);
    // A null array is normal for an empty selection; with a count above zero it means the
    // allocation failed.
    if (selected > 0 && !selection) {
        return false;
    }
    // The selection comes first: undo runs backwards, so it is restored after
    // the object is taken out (which selects the object's parents).
    const ObjectListPart parts[] = {{undo_type::PreviousSelection, selection, selected},
                                    {type, &obj, 1}};
    const UndoRecordHeader header{static_cast<std::int32_t>(type), 2 * obj->genus - 2};
    const int pushed = pushObjectListRecord(header, parts, 2);
    freeWithReserve(selection);
    return pushed != 0;
}
}  // namespace

GObj* recordGObjCreationUndo(std::int16_t status, GObj* obj, bool inserted) {
    // Only what this construction did is recorded and taken back: an object
    // found as it was (in either parent order) belongs to the sketch already.
    if (status != kCreatedNew && !(status & kShownByCreation)) {
        return obj;
    }
    if (pushCreationRecord(status, obj)) {
        return obj;
    }
    // Without an undo record the step must not stand: a new object is destroyed, while one that
    // was only made visible is hidden again.
    if (status == kCreatedNew) {
        destroyGObj(obj, inserted, true);
    } else {
        setGObjHidden(obj, kHiddenByUser, false);
    }
    return nullptr;
}

GObj* createGObj(const GObjCreateRec& rec) {
    const GObjHead& templ = *rec.templ;
    if (rec.status) {
        *rec.status = kCreatedNew;
    }
    const Constraint* record = constraintRecord(templ.constraint);
    const KindId kind = objectKind(templ.constraint, templ.kind, listPointer<GObj>(rec.parents, 0));
    if (!isKindId(kind)) {
        freeInputs(rec);
        return nullptr;
    }
    // The compute, and the duplicate search before it, read each parent as
    // the kind of its role: parents of another kind are refused here, on
    // every road that makes objects, not only where a command checked them.
    // An object given no parents at all becomes free.
    if (rec.parents != 0 && !parentsFitRoles(templ.constraint, rec.parents)) {
        freeInputs(rec);
        return nullptr;
    }
    const KindClass& kc = kindClass(kind);
    // Here `*rec.reuse` is an input: nonzero asks for the search. It is skipped for constructions
    // that never count as duplicates.
    if (rec.reuse && *rec.reuse && record->duplicateSearch != kDuplicateNever) {
        int reversed = 0;
        GObj* found = findExistingGObj(rec.parents, record->duplicateSearch, rec.constructionData,
                                       templ.constraint, rec.kindArgument, templ.hidden, &reversed);
        if (found) {
            return reuseExisting(rec, kc, found, reversed);
        }
    }
    GObj* obj = allocGObj(kind, templ);
    if (!obj) {
        releaseKindArgument(kc, rec.kindArgument);
        freeInputs(rec);
        return nullptr;
    }
    if (!attachParents(obj, rec.parents)) {
        // The kind's data was never set up, so only the bare record goes.
        freeWithReserve(obj);
        releaseKindArgument(kc, rec.kindArgument);
        GObjCreateRec rest = rec;
        // The parent list was already handed to attachParents, so it is left out of what is freed
        // here.
        rest.parents = 0;
        freeInputs(rest);
        return nullptr;
    }
    // From here on the object holds both lists, so a later failure goes through destroyGObj and
    // not freeInputs, which would release them a second time.
    obj->constructionData = rec.constructionData;
    obj->genus = creationGenus(obj, templ);
    // Done after the genus is worked out, so an object without parents gets its genus from the
    // construction that was asked for and only then becomes free.
    if (!obj->parents) {
        obj->constraint = constraint::Free;
    }
    obj->labelStyle = MfsTextStyle{};
    obj->labelBox = LabelBox{};
    if (kc.textCategory != kTextNone) {
        initGObjTextStyle(obj);
    }
    if (rec.label) {
        obj->label = *rec.label;
    }
    if (kc.initData && !kc.initData(obj, rec.kindArgument)) {
        // The object is not in the chain yet, so it is destroyed without being taken out, but with
        // its lists.
        destroyGObj(obj, false, true);
        return nullptr;
    }
    if (!rec.label) {
        if (auto setup = modelServices().setupAutomaticLabel) {
            setup(obj);
        }
    }
    if (rec.insert) {
        insertGObj(obj, kChainEnd);
    }
    Sketch* sketch = currentSketch();
    if (sketch && sketch->mode == kSketchPage && kc.defaultOpacity) {
        setGObjOpacity(obj, kc.defaultOpacity(obj));
    }
    // `rec.insert` is passed on so that a rollback takes the object out of the chain only if it
    // was put in.
    return rec.recordUndo ? recordGObjCreationUndo(kCreatedNew, obj, rec.insert) : obj;
}

GObj* newGObjFromTemplate(int* reuse, ObjectLabel* label, std::int16_t* status,
                          const GObjHead& templ, void* kindArgument, ListRef parents,
                          ListRef data) {
    return createGObj({.templ = &templ,
                       .kindArgument = kindArgument,
                       .parents = parents,
                       .constructionData = data,
                       .label = label,
                       .insert = true,
                       .status = status,
                       .reuse = reuse});
}

// Uses the current sketch's preferences, or the global ones when it has none. A kind whose text
// category is out of range keeps the style it has.
void initGObjTextStyle(GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    const SketchPreferences* prefs = sketchPrefs();
    if (!prefs) {
        prefs = &globalPreferences().sketch;
    }
    const std::int32_t category = kc.textCategory;
    if (category < 0 || category >= kTextCategoryCount) {
        return;
    }
    MfsTextStyle style = prefs->textTypeStyles[static_cast<std::size_t>(category)];
    if (category == kTextTexts || category == kTextValues) {
        // Only texts and values take a colour from their colour class; a class outside the table
        // leaves the category's own colour in place.
        const int colourClass = kc.colourClass ? kc.colourClass(obj) : kOwnColourClass;
        if (colourClass >= 0 && colourClass < kColourClassCount) {
            const std::uint32_t colour =
                prefs->componentColors[static_cast<std::size_t>(colourClass)];
            // Each channel is stored one higher than its byte, so it runs from 1 to 256 and is
            // never 0. A colour of 0xFF8040 gives red 65, green 129 and blue 256, the lowest byte
            // being red.
            style.red = static_cast<std::int16_t>((colour & 0xFF) + 1);
            style.green = static_cast<std::int16_t>(((colour >> 8) & 0xFF) + 1);
            style.blue = static_cast<std::int16_t>(((colour >> 16) & 0xFF) + 1);
        }
        if (auto caption = modelServices().setCaptionStyle) {
            caption(obj, style);
        }
    }
    obj->labelStyle = style;
}

// The order matters: the place is invalidated while the label still exists, then the object is cut
// loose from parents, selection, chain, drag and marks, and the record is freed last because all
// of these steps still read it. `takeOut` has no effect on an object outside the chain.
void destroyGObj(GObj* obj, bool takeOut, bool freeLists) {
    const ModelServices& services = modelServices();
    if (takeOut && isInSketchChain(*obj)) {
        // What the view drew of it, label included, goes with it whoever
        // destroys it: a dialog's preview, or a new object whose dialog was
        // cancelled, may have nothing else to repaint its place.
        invalidateGObj(obj);
    }
    if (services.freeIntersectionCache) {
        services.freeIntersectionCache(obj);
    }
    obj->label.showLabel = 0;
    releaseGivenLabel(&obj->label);
    unlinkFromParents(obj);
    // A freed object must not stay in the selection chain.
    if (isSelectedGObj(*obj)) {
        deselectGObj(obj);
    }
    if (takeOut && isInSketchChain(*obj)) {
        removeGObj(obj);
    } else if (!obj->sharesKindData && services.stopObjectActivity && currentSketch() &&
               !isCustomToolSketch(*currentSketch())) {
        services.stopObjectActivity(obj);
    }
    forgetTrackedDragObject(obj);
    updateMarksForGObj(obj, kMarkObjectDestroyed);
    // The handles are cleared so that freeing the record does not take the lists with it; they
    // remain for whoever else holds them.
    if (!freeLists) {
        obj->parents = 0;
        obj->children = 0;
        obj->constructionData = 0;
    }
    freeGObjRecord(obj);
}

}  // namespace trellion
