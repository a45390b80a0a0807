/*
 * Stores candidate objects in a flat list, the object in an even slot and its flag in the slot
 * after it, so lengths count slots and not objects. addCandidate fills the list,
 * truncateCandidateList undoes it from the end, and commitCandidateList turns what is left into
 * one undoable construction. The flag decides in both directions: how an object is taken back, and
 * whether it is committed as new or as found.
 */
#include "interact/construction/candidate_list.h"

#include "mathtext/labels/object_labels.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/make_batch.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {
GObj* pairObject(ListRef list, int pair) {
    return listPointer<GObj>(list, 2 * pair);
}

int pairFlag(ListRef list, int pair) {
    return static_cast<int>(listItem(list, 2 * pair + 1));
}

// A new object is invalidated before it is destroyed, while it still exists to be invalidated. A
// revealed one is hidden only if it is still shown.
void takeBack(GObj* obj, int flag) {
    if (flag == kCandidateNew) {
        invalidateGObj(obj);
        destroyGObj(obj, true, true);
    } else if (flag == kCandidateRevealed && obj->hidden == kShown) {
        setGObjHidden(obj, kHiddenByUser, false);
    }
}

void shrinkTo(ListRef* list, int count) {
    if (count == 0) {
        freeList(list);
    } else {
        setListCount(*list, count);
    }
}

struct CommitContext {
    ListRef list;
};

GObj* makeCandidate(int index, void* context, std::int16_t* status) {
    const ListRef list = static_cast<CommitContext*>(context)->list;
    const int flag = pairFlag(list, index);
    *status = flag == kCandidateNew ? kCreatedNew
                                    : static_cast<std::int16_t>(kFoundExisting | kShownByCreation);
    return pairObject(list, index);
}

void unmakeCandidate(int index, void* context, GObj* obj, std::int16_t /*status*/) {
    takeBack(obj, pairFlag(static_cast<CommitContext*>(context)->list, index));
}
}  // namespace

int addCandidate(ListRef* list, GObj** obj, int flag) {
    if (flag == kCandidateShown) {
        return 1;
    }
    GObj* candidate = *obj;
    if (listAppendPointer(list, candidate)) {
        if (listAppend(list, static_cast<ListItem>(flag))) {
            recomputeGObj(candidate, &currentSketch()->invalidRect, true);
            if (candidate->kind == kind::Point) {
                autoShowPointLabel(candidate);
            }
            return 1;
        }
        // The object went in but its flag did not. Dropping the last slot restores whole pairs:
        // two pairs fill 4 slots, the lone object makes 5, and the list returns to 4.
        int count = 0;
        listCount(*list, &count);
        shrinkTo(list, count - 1);
    }
    takeBack(candidate, flag);
    *obj = nullptr;
    return 0;
}

void truncateCandidateList(ListRef* list, int n) {
    int count = candidateListLength(*list);
    // With 6 slots and n = 2, pairs 2 and 1 are taken back and pair 0 stays. An odd n leaves the
    // next lower even count.
    while (count > n && count >= 2) {
        const int pair = count / 2 - 1;
        takeBack(pairObject(*list, pair), pairFlag(*list, pair));
        count -= 2;
        shrinkTo(list, count);
    }
}

int candidateListLength(ListRef list) {
    int count = 0;
    listCount(list, &count);
    return count;
}

void dedupeCandidates(ListRef* list) {
    const int pairs = candidateListLength(*list) / 2;
    if (pairs <= 1) {
        return;
    }
    Sketch* sketch = currentSketch();
    // A fresh stamp marks the objects met in this pass without clearing earlier marks.
    const std::int32_t stamp = ++sketch->visitStamp;
    ListItem* items = listItems(*list, nullptr);
    int kept = 0;
    for (int i = 0; i < pairs; ++i) {
        auto* obj = reinterpret_cast<GObj*>(items[2 * i]);
        if (obj->visitStamp == stamp) {
            continue;
        }
        obj->visitStamp = stamp;
        // Pairs move down in place; kept never exceeds i, so no unread pair is overwritten.
        // Objects A, B, A become A, B in 4 slots.
        items[2 * kept] = items[2 * i];
        items[2 * kept + 1] = items[2 * i + 1];
        ++kept;
    }
    shrinkTo(list, 2 * kept);
}

std::int32_t candidateCommonGenus(ListRef list) {
    const int pairs = candidateListLength(list) / 2;
    if (pairs == 0) {
        return genus::No;
    }
    GenusId common = pairObject(list, 0)->genus;
    for (int i = 1; i < pairs; ++i) {
        common = commonGenus(common, pairObject(list, i)->genus);
    }
    return common;
}

int commitCandidateList(ListRef* list) {
    // Duplicates go first, so that one object is not handed to the construction twice.
    dedupeCandidates(list);
    const int pairs = candidateListLength(*list) / 2;
    int made = 0;
    if (pairs > 0) {
        const GenusId common = candidateCommonGenus(*list);
        // The lowest bit tells one object from several: a common genus of 5 gives 8 for one pair
        // and 9 for more.
        const std::int32_t name = (common * 2 - 2) | (pairs > 1 ? 1 : 0);
        CommitContext context{*list};
        made = makeGObjsWithUndo(pairs, true, false, makeCandidate, unmakeCandidate, &context,
                                 name) != nullptr
                   ? 1
                   : 0;
    }
    freeList(list);
    return made;
}

}  // namespace trellion
