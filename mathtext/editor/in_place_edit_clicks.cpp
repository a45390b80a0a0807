// Clicks and pastes while a caption is edited: both bring live references
// into the edited text.
#include <new>

#include "core/alerts/alerts.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/reference_targets.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

struct EditClickTracker : TextTracker {
    GObj* highlighted = nullptr;
    int modifiers = 0;
    // A press where an angle marker can start; once it shows an angle the
    // gesture makes a marker instead of picking the object.
    void* markerDrag = nullptr;
    bool markingAngle = false;
};

void highlight(EditClickTracker* tracker, GObj* obj) {
    if (tracker->highlighted == obj) {
        return;
    }
    auto set = modelServices().setHighlightedObject;
    if (set != nullptr && tracker->highlighted != nullptr) {
        set(tracker->highlighted, false);
    }
    tracker->highlighted = obj;
    if (set != nullptr && obj != nullptr) {
        set(obj, true);
    }
}

void moveClick(TextTracker* base, Point16 point) {
    auto* tracker = static_cast<EditClickTracker*>(base);
    const auto track = textReferenceHooks().trackMarkerDrag;
    if (tracker->markerDrag != nullptr && track != nullptr && track(tracker->markerDrag, point)) {
        tracker->markingAngle = true;
    }
    highlight(tracker, tracker->markingAngle ? nullptr
                                             : pickReferenceTarget(point, tracker->modifiers));
}

// The marker a drag made goes in as a reference; an unused drag is dropped.
bool endMarkerDrag(EditClickTracker* tracker, bool released) {
    const auto end = textReferenceHooks().endMarkerDrag;
    void* drag = tracker->markerDrag;
    tracker->markerDrag = nullptr;
    if (drag == nullptr || end == nullptr) {
        return false;
    }
    GObj* marker = end(drag, released && tracker->markingAngle);
    auto insert = textReferenceHooks().insertReference;
    if (marker != nullptr && insert != nullptr && isTextEditActive()) {
        insert(marker, 0);
    }
    return tracker->markingAngle;
}

void endClick(TextTracker* base, Point16 point, bool released) {
    auto* tracker = static_cast<EditClickTracker*>(base);
    if (released) {
        moveClick(base, point);
    }
    if (endMarkerDrag(tracker, released)) {
        highlight(tracker, nullptr);
        return;
    }
    GObj* target = tracker->highlighted;
    highlight(tracker, nullptr);
    auto insert = textReferenceHooks().insertReference;
    if (released && target != nullptr && insert != nullptr && isTextEditActive()) {
        insert(target, 0);
    }
}

void freeClick(TextTracker* tracker) {
    endMarkerDrag(static_cast<EditClickTracker*>(tracker), false);
    freeWithReserve(tracker);
}

// The editor's paste filter: references of text from another sketch become
// plain text (told once), others join the edit's references.
int filterPaste(MfsEditSession*, MfsNode** tree) {
    const TextReferenceHooks& hooks = textReferenceHooks();
    InPlaceEdit& state = mathTextState().inPlaceEdit;
    if (state.pastingFromOtherSketch) {
        if (hooks.detachReferences != nullptr) {
            hooks.detachReferences(*tree);
        }
        alertError(kResultCaptionLinksBroken, 0);
        state.pastingFromOtherSketch = false;
    } else if (hooks.rebindReferences != nullptr) {
        hooks.rebindReferences(*tree, &state.references);
    }
    return 1;
}

}  // namespace

TextTracker* textEditClickTracker(Point16 point, GObj* object, int modifiers, int* prompt) {
    const InPlaceEdit& state = inPlaceEdit();
    if (!isTextEditActive() || state.mode != kEditingCaption) {
        return nullptr;
    }
    if (prompt != nullptr) {
        *prompt = 0;
    }
    const TextReferenceHooks& hooks = textReferenceHooks();
    // A target with a choice of parts: the part menu, and the reference goes
    // in at once. Any other click follows the pointer.
    if ((modifiers & kReferencePartModifiers) == kReferencePartModifiers && object != nullptr &&
        hooks.choosePart != nullptr) {
        const int part = hooks.choosePart(object, point);
        if (part != kNoPartMenu) {
            if (part >= 0 && hooks.insertReference != nullptr) {
                hooks.insertReference(object, part);
            }
            return nullptr;
        }
    }
    void* block = allocWithReserve(sizeof(EditClickTracker), kAllocZero);
    if (block == nullptr) {
        return nullptr;
    }
    auto* tracker = new (block) EditClickTracker;
    tracker->move = moveClick;
    tracker->end = endClick;
    tracker->release = freeClick;
    tracker->object = object;
    tracker->modifiers = modifiers;
    if (const auto start = hooks.startMarkerDrag; start != nullptr && object != nullptr) {
        tracker->markerDrag = start(object, point);
    }
    moveClick(tracker, point);
    return tracker;
}

int pasteIntoTextEdit(const char* text, std::size_t length, bool isMarkup, bool fromOtherSketch) {
    if (!isTextEditActive()) {
        return 0;
    }
    MfsEditSession* editor = inPlaceEdit().editor;
    editor->callbacks.pasteFilter = filterPaste;
    InPlaceEdit& state = mathTextState().inPlaceEdit;
    state.pastingFromOtherSketch = fromOtherSketch && state.mode == kEditingCaption;
    const int pasted = pasteIntoMfsEdit(text, editor, length, isMarkup);
    state.pastingFromOtherSketch = false;
    return pasted;
}

}  // namespace trellion
