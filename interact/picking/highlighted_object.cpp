#include <algorithm>

#include "interact/interact_state.h"
#include "interact/picking/object_pick.h"
#include "mathtext/labels/object_labels.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

HighlightState& highlightState() {
    return interactState().highlight;
}

HighlightLock* lockOf(const Sketch* sketch) {
    for (HighlightLock& lock : highlightState().locks) {
        if (lock.sketch == sketch) {
            return &lock;
        }
    }
    return nullptr;
}

bool highlightChangesLocked() {
    const HighlightLock* lock = lockOf(currentSketch());
    return lock != nullptr && lock->count > 0;
}

// What a highlight shows it takes away again: for as long as it shows a
// label or a hidden object, the document is not marked as changed by it.
class UnmarkedDisplay {
  public:
    UnmarkedDisplay() : saved_(modelServices().markDocumentModified) {
        modelServices().markDocumentModified = nullptr;
    }
    ~UnmarkedDisplay() { modelServices().markDocumentModified = saved_; }
    UnmarkedDisplay(const UnmarkedDisplay&) = delete;
    UnmarkedDisplay& operator=(const UnmarkedDisplay&) = delete;

  private:
    void (*saved_)(Sketch*);
};

bool canCarryLabel(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.hasSeparateLabel != nullptr && kc.hasSeparateLabel(obj);
}

// Gives back what the highlight changed on the object.
void restore(const HighlightRecord& record) {
    GObj* obj = record.object;
    if (obj == nullptr || !record.applied) {
        return;
    }
    const UnmarkedDisplay unmarked;
    if (record.labelShownForHighlight) {
        showObjectLabel(obj, false, nullptr, true);
    }
    invalidateGObj(obj);
    if (obj->hidden != record.hiddenBefore) {
        setGObjHidden(obj, record.hiddenBefore, false);
    }
    if (!record.wasHighlighted) {
        obj->highlightBits = static_cast<std::int16_t>(obj->highlightBits & ~kHighlighted);
    }
}

// Shows the object as highlighted: its label, the object itself when it is
// hidden, and the highlight bit.
void apply(HighlightRecord& record) {
    GObj* obj = record.object;
    const UnmarkedDisplay unmarked;
    if (!labelText(obj->label).empty() && obj->label.showLabel == 0 && canCarryLabel(obj)) {
        showObjectLabel(obj, true, nullptr, true);
        record.labelShownForHighlight = obj->label.showLabel != 0;
    }
    if (obj->hidden != kShown) {
        // Shown through the one place that keeps the hidden count, marks the
        // object list's commands dirty, recomputes and places the label.
        setGObjHidden(obj, kShown, false);
    }
    invalidateGObj(obj);
    record.wasHighlighted = (obj->highlightBits & kHighlighted) != 0;
    obj->highlightBits = static_cast<std::int16_t>(obj->highlightBits | kHighlighted);
    record.applied = true;
}

}  // namespace

GObj* setHighlightedObject(GObj* x) {
    HighlightState& state = highlightState();
    GObj* const previous = state.current.object;
    if (x == previous) {
        return previous;
    }
    const bool locked = highlightChangesLocked();
    if (previous != nullptr) {
        // While locked the old highlight is kept, not dropped: it is given
        // back when the lock ends, so a hidden object does not stay shown.
        if (locked) {
            state.pendingRestore.push_back(state.current);
        } else {
            restore(state.current);
        }
    }
    state.current = HighlightRecord{};
    if (x == nullptr) {
        return previous;
    }
    // An object highlighted again before the lock ended still carries its
    // first highlight: take that record back rather than a second one.
    const auto kept = std::find_if(state.pendingRestore.begin(), state.pendingRestore.end(),
                                   [x](const HighlightRecord& r) { return r.object == x; });
    if (kept != state.pendingRestore.end()) {
        state.current = *kept;
        state.pendingRestore.erase(kept);
        return previous;
    }
    state.current.object = x;
    state.current.hiddenBefore = x->hidden;
    if (!locked) {
        apply(state.current);
    }
    return previous;
}

GObj* highlightedObject() {
    return highlightState().current.object;
}

void lockHighlightChanges() {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    if (HighlightLock* lock = lockOf(sketch)) {
        ++lock->count;
    } else {
        highlightState().locks.push_back({sketch, 1});
    }
}

void unlockHighlightChanges() {
    HighlightLock* lock = lockOf(currentSketch());
    if (lock == nullptr || --lock->count > 0) {
        return;
    }
    HighlightState& state = highlightState();
    std::erase_if(state.locks, [](const HighlightLock& l) { return l.count <= 0; });
    std::vector<HighlightRecord> pending;
    pending.swap(state.pendingRestore);
    // Latest first, so that an object replaced twice ends as it began.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (it->object != state.current.object) {
            restore(*it);
        }
    }
}

void forgetHighlightedObject(const GObj* obj) {
    HighlightState& state = highlightState();
    if (state.current.object == obj) {
        state.current = HighlightRecord{};
    }
    std::erase_if(state.pendingRestore, [obj](const HighlightRecord& r) { return r.object == obj; });
}

}  // namespace trellion
