/*
 * Builds a planned list of objects through the batch maker, which gets makePlanned as its callback
 * and the plan itself as the context. Each plan entry is turned into parent and data lists and
 * then into one object. The batch leaves its objects selected, which is why labelNewPoints can
 * work from the selection and must run before that changes.
 */
#include "commands/handlers/planned_batch.h"

#include <algorithm>

#include "commands/constructions/construction_programs.h"
#include "commands/state_programs/selection_predicates.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {
GObj* makePlanned(int index, void* context, std::int16_t* status) {
    const auto& plan = *static_cast<const std::vector<PlannedObject>*>(context);
    const PlannedObject& planned = plan[static_cast<std::size_t>(index)];
    ListRef parents = 0;
    for (int i = 0; i < planned.parentCount; ++i) {
        // A failed append gives up the entry: the partly filled list is freed and null reports the
        // failure.
        if (!listAppendPointer(&parents, planned.parents[static_cast<std::size_t>(i)])) {
            freeList(&parents);
            return nullptr;
        }
    }
    ListRef data = 0;
    // Without data words the reference stays 0 and no list is allocated.
    if (!planned.data.empty()) {
        const int count = static_cast<int>(planned.data.size());
        if (newListWithCount(count, &data, count) == 0) {
            // The parent list is already built at this point, so it has to be released before
            // leaving.
            freeList(&parents);
            return nullptr;
        }
        ListItem* items = listItems(data, nullptr);
        for (int i = 0; i < count; ++i) {
            items[i] = planned.data[static_cast<std::size_t>(i)];
        }
    }
    return newGObjOfConstraint(kShown, parents, planned.constraint, nullptr, data, true, false,
                               status);
}
}  // namespace

GObj* buildPlannedObjects(const std::vector<PlannedObject>& plan) {
    if (plan.empty()) {
        return nullptr;
    }
    // The context parameter is a plain void pointer, so const is cast away here; makePlanned
    // restores it and only reads the plan.
    auto& context = const_cast<std::vector<PlannedObject>&>(plan);
    const int count = static_cast<int>(plan.size());
    // One noun for all when they are all of a kind named apart from its genus.
    std::int32_t noun = constructionUndoNoun(plan[0].constraint, count);
    for (const PlannedObject& planned : plan) {
        // A single differing noun sets -1, and the first test then keeps it there for the rest of
        // the plan.
        if (noun != -1 && constructionUndoNoun(planned.constraint, count) != noun) noun = -1;
    }
    return makeGObjsWithUndo(count, true, false, makePlanned, unmakeGObj, &context, noun);
}

void labelNewPoints() {
    for (GObj* obj : selectedObjects()) {
        autoShowPointLabel(obj);
    }
}

std::vector<GObj*> selectionOldestFirst() {
    std::vector<GObj*> objects = selectedObjects();
    // selectedObjects lists the newest first, hence the reversal.
    std::reverse(objects.begin(), objects.end());
    return objects;
}

}  // namespace trellion
