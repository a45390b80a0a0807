/*
 * Lets a dialog pick objects in the sketch: a hit test under the pointer proposes objects, the
 * dialog's accept callback decides, and the accepted one becomes the highlighted target. The state
 * is the one ObjectPickState inside the interact state, which beginObjectPick resets and
 * endObjectPick empties. trackObjectPick compares each new hit with the stored target and passes a
 * change to setObjectPickTarget, which moves the highlight and reports the hover. commitObjectPick
 * tracks once more and then hands the target over. Highlights set here are recorded apart from the
 * target, so that just these are taken off again.
 */
#include "interact/picking/object_pick.h"

#include "core/memory/list_arena.h"
#include "interact/interact_state.h"
#include "interact/pointer/hit_test.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/references/reference_nodes.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// What the pick filter found on a live reference during one hit test.
struct PartCandidate {
    GObj* target = nullptr;
    GObj* textObject = nullptr;
    int index = -1;
};

bool accepts(const ObjectPickState& pick, GObj* obj) {
    return pick.callbacks.accept != nullptr && pick.callbacks.accept(obj, pick.mode, pick.data) != 0;
}

// The hit test calls this for objects it has already found at the point. In parts mode a live
// reference is offered before the text that holds it; when it is accepted, the text object counts
// as the hit and the part is left in `data`. The first object refused is kept for the rejected and
// nothingHit callbacks.
int confirmPick(GObj* obj, Point16 point, void* data) {
    ObjectPickState& pick = objectPick();
    if (pick.partsMode) {
        GObj* target = nullptr;
        int index = -1;
        if (compositeTextPartRect(obj, point, &target, &index) && accepts(pick, target)) {
            *static_cast<PartCandidate*>(data) = {target, obj, index};
            return 1;
        }
    }
    if (accepts(pick, obj)) {
        return 1;
    }
    if (pick.firstRejected == nullptr) {
        pick.firstRejected = obj;
    }
    return 0;
}

ListRef* highlightedParts(GObj* textObject) {
    ReferenceHost host;
    return referenceHostOf(textObject, &host) ? host.highlighted : nullptr;
}

// Takes off what this module put on the previous target.
void releaseTarget(ObjectPickState& pick) {
    // An object that was highlighted before it became the target never gets into
    // highlightedTarget, so it keeps its bit.
    if (pick.highlightedTarget != nullptr) {
        GObj* obj = pick.highlightedTarget;
        obj->highlightBits = static_cast<std::int16_t>(obj->highlightBits & ~kHighlighted);
        invalidateGObj(obj);
        pick.highlightedTarget = nullptr;
    }
    if (pick.extendedText != nullptr) {
        if (ListRef* parts = highlightedParts(pick.extendedText)) {
            listRemove(*parts, static_cast<ListItem>(pick.extendedIndex), 0);
        }
        invalidateGObj(pick.extendedText);
        pick.extendedText = nullptr;
        pick.extendedIndex = -1;
    }
}

}  // namespace

ObjectPickState& objectPick() {
    return interactState().pick;
}

void beginObjectPick(ObjectPickCallbacks callbacks, void* data) {
    ObjectPickState& pick = objectPick();
    // The old highlight goes while its record still exists; the reset below would lose it. The
    // earlier dialog's hoverChanged is not called.
    releaseTarget(pick);
    pick = ObjectPickState{};
    // A rejected callback passed in here is dropped, and the reset has cleared partsMode: both
    // setters have to be called after this.
    callbacks.rejected = nullptr;
    pick.callbacks = callbacks;
    pick.data = data;
}

void endObjectPick() {
    clearObjectPickTarget(false);
    objectPick() = ObjectPickState{};
}

void setObjectPickPartsMode(bool on) {
    objectPick().partsMode = on;
}

void setObjectPickRejected(void (*rejected)(GObj*, int, void*)) {
    objectPick().callbacks.rejected = rejected;
}

void setObjectPickTarget(GObj* target, GObj* textObject, int partIndex) {
    ObjectPickState& pick = objectPick();
    GObj* const previous = pick.target;
    releaseTarget(pick);
    if (target != nullptr && (target->highlightBits & kHighlighted) == 0) {
        target->highlightBits = static_cast<std::int16_t>(target->highlightBits | kHighlighted);
        invalidateGObj(target);
        pick.highlightedTarget = target;
    }
    if (textObject != nullptr) {
        ListRef* parts = highlightedParts(textObject);
        int count = 0;
        if (parts != nullptr) {
            listCount(*parts, &count);
        }
        // A part is added only to an empty list, so parts highlighted by someone else stay as they
        // are and releaseTarget removes just this index.
        if (parts != nullptr && count == 0 && listAppend(parts, static_cast<ListItem>(partIndex)) != 0) {
            invalidateGObj(textObject);
            pick.extendedText = textObject;
            pick.extendedIndex = partIndex;
        }
    }
    pick.target = target;
    pick.textObject = textObject;
    pick.partIndex = partIndex;
    if (pick.callbacks.hoverChanged != nullptr) {
        // Runs after the state is updated. Previous and target can be the same object, as when
        // only the part index changed.
        pick.callbacks.hoverChanged(previous, target, pick.mode, pick.data);
    }
}

void clearObjectPickTarget(bool keepHover) {
    ObjectPickState& pick = objectPick();
    if (!keepHover) {
        pick.callbacks.hoverChanged = nullptr;
    }
    if (pick.target != nullptr || pick.highlightedTarget != nullptr || pick.extendedText != nullptr) {
        setObjectPickTarget(nullptr, nullptr, -1);
    }
}

int trackObjectPick(Point16 point) {
    ObjectPickState& pick = objectPick();
    pick.firstRejected = nullptr;
    PartCandidate part;
    PickFilter filter;
    filter.confirm = confirmPick;
    filter.data = &part;
    int flags = 0;
    GObj* hit = hitTestSketch(point, nullptr, true, &flags, &filter);
    GObj* target = nullptr;
    // The part counts only when the hit test returned its text object. Any other hit is a target
    // by itself, unless it was made on a label or an axis band.
    if (part.target != nullptr && hit == part.textObject) {
        target = part.target;
    } else if (hit != nullptr && (flags & (kHitLabel | kHitAxisBand)) == 0) {
        target = hit;
        part = {};
    } else {
        part = {};
    }
    if (target != pick.target || part.textObject != pick.textObject || part.index != pick.partIndex) {
        setObjectPickTarget(target, part.textObject, part.index);
    }
    // A refusal is reported only when it differs from the last one reported: moving onto a refused
    // A, along it and then onto empty ground reports A once and then null.
    if (target == nullptr && pick.callbacks.rejected != nullptr &&
        pick.firstRejected != pick.lastReportedRejected) {
        pick.lastReportedRejected = pick.firstRejected;
        pick.callbacks.rejected(pick.firstRejected, pick.mode, pick.data);
    }
    return target != nullptr ? 1 : 0;
}

int commitObjectPick(void* out, Point16 point) {
    // Tracking first makes the target the one at this point, not the one of the last move.
    trackObjectPick(point);
    ObjectPickState& pick = objectPick();
    if (pick.target != nullptr) {
        if (pick.callbacks.commit == nullptr) {
            return 0;
        }
        pick.callbacks.commit(pick.target, pick.textObject, pick.mode, pick.data, out);
        return 1;
    }
    if (pick.callbacks.nothingHit != nullptr) {
        pick.callbacks.nothingHit(pick.firstRejected, nullptr, pick.mode, pick.data, out);
        return 1;
    }
    return 0;
}

void setObjectPickMode(int mode) {
    ObjectPickState& pick = objectPick();
    if (mode == pick.mode) {
        return;
    }
    // Copied because the clearing below empties the fields. hoverChanged hears of that clearing
    // with the old mode; the target comes back only if accept takes it in the new one.
    GObj* const old = pick.target;
    GObj* const text = pick.textObject;
    const int index = pick.partIndex;
    setObjectPickTarget(nullptr, nullptr, -1);
    pick.mode = mode;
    if (old != nullptr && accepts(pick, old)) {
        setObjectPickTarget(old, text, index);
    }
}

}  // namespace trellion
