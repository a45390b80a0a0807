/*
 * Turns a press or hover over a caption into a tracker: textClickTracker tries the margin grip
 * first, then a live reference, and with a null tracker argument it only answers whether something
 * is there. A margin tracker captures the caption's state at the press, rewraps the text on each
 * move that changes the width, and at the end lays it out again and records an undo step from the
 * captured state. Whoever holds a tracker drives it through moveTextTracker and must finish with
 * endTextTracker, which also releases it.
 */
#include "mathtext/captions/text_trackers.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_reserve.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/caption_undo.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/object_text_styles.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_lines.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// The margin step's undo name: the caption noun's.
constexpr std::int32_t kCaptionUndoName = 36;

// `grab` is the pointer's distance from the wrap edge at the press, kept so that the edge does not
// jump to the pointer. With the box's left at 100, a width of 200 and a press at x 304, grab is 4;
// moving to x 324 gives 324 - 100 - 4 = 220.
struct MarginTracker : TextTracker {
    CaptionMarginState old{};
    int grab = 0;
    std::int32_t width = 0;
    bool changed = false;
};

// Frees the block without running a destructor, so a tracker type made by newTracker must not own
// anything.
void freeTracker(TextTracker* tracker) {
    freeWithReserve(tracker);
}

template <typename T>
T* newTracker() {
    void* block = allocWithReserve(sizeof(T), kAllocZero);
    return block != nullptr ? new (block) T : nullptr;
}

void moveMargin(TextTracker* base, Point16 point) {
    auto* tracker = static_cast<MarginTracker*>(base);
    GObj* obj = tracker->object;
    const std::int32_t width =
        std::max(point.x - obj->screenBox.left - tracker->grab, kLeastMarginWidth);
    // Purely vertical moves, and moves beyond the least width, end here without a layout; a press
    // that never alters the width leaves `changed` false and so makes no undo step.
    if (width == tracker->width) {
        return;
    }
    tracker->width = width;
    tracker->changed = true;
    invalidateGObj(obj);
    // The dragged width is the caption's own: the box follows the pointer
    // and keeps that width after the drag, however short the text.
    setCaptionGivenWidth(obj, width);
    refreshTextGObj(obj, true);
}

void endMargin(TextTracker* base, Point16, bool) {
    auto* tracker = static_cast<MarginTracker*>(base);
    if (!tracker->changed) {
        return;
    }
    GObj* obj = tracker->object;
    // Invalidated before and after the layout, because the layout can change the box.
    invalidateGObj(obj);
    relayoutTextObject(obj);
    refreshTextGObj(obj, false);
    invalidateGObj(obj);
    if (recordCaptionMargin(tracker->old, kCaptionUndoName) != 0) {
        // A step that cannot be undone is not taken.
        CaptionMarginState old = tracker->old;
        // Any nonzero answer counts as a failure, and the state from the press is put back. The
        // call takes writable bytes, so it gets a copy.
        moveCaptionMargin(reinterpret_cast<std::byte*>(&old), sizeof old);
    }
}

bool referenceUnder(GObj* obj, Point16 point, int request, void** tracker) {
    if (request == kTrackHover || obj->constraint != constraint::CompositeText) {
        return false;
    }
    auto reference = textReferenceHooks().referenceTracker;
    if (reference == nullptr) {
        return false;
    }
    TextTracker* made = nullptr;
    // A null tracker is passed on as null, which makes the hook only ask. Otherwise `made` starts
    // null, so the caller gets null when the hook sets nothing.
    const bool found = reference(obj, point, request, tracker != nullptr ? &made : nullptr);
    if (tracker != nullptr) {
        *tracker = made;
    }
    return found;
}

}  // namespace

void moveTextTracker(TextTracker* tracker, Point16 point) {
    if (tracker != nullptr && tracker->move != nullptr) {
        tracker->move(tracker, point);
    }
}

void endTextTracker(TextTracker* tracker, Point16 point, bool released) {
    if (tracker == nullptr) {
        return;
    }
    // The end slot still reads the tracker, so it runs before release; afterwards the caller's
    // pointer is dangling.
    if (tracker->end != nullptr) {
        tracker->end(tracker, point, released);
    }
    if (tracker->release != nullptr) {
        tracker->release(tracker);
    }
}

bool showsCaptionMargin(const GObj* obj) {
    return isEditableCaption(obj) && obj->hidden == kShown && obj->defined &&
           isSelectedGObj(*obj);
}

bool hitCaptionMargin(const GObj* obj, Point16 point) {
    const Rect16& box = obj->screenBox;
    return point.x >= box.right - kCaptionGripSize && point.x <= box.right &&
           point.y >= box.bottom - kCaptionGripSize && point.y <= box.bottom;
}

TextTracker* captionMarginTracker(GObj* obj, Point16 point) {
    auto* tracker = newTracker<MarginTracker>();
    if (tracker == nullptr) {
        return nullptr;
    }
    tracker->move = moveMargin;
    tracker->end = endMargin;
    tracker->release = freeTracker;
    tracker->object = obj;
    tracker->prompt = kPromptMarginDrag;
    // currentWrapWidth falls back to the box width when no wrap width is set, so the drag starts
    // from a real width, while `old` keeps the raw 0 and can restore unwrapped text.
    tracker->width = currentWrapWidth(obj);
    tracker->grab = point.x - obj->screenBox.left - tracker->width;
    tracker->old = CaptionMarginState{obj, obj->screenBox.left, obj->screenBox.top,
                                      textWrapWidth(obj), captionGivenWidth(obj)};
    return tracker;
}

bool textClickTracker(GObj* obj, Point16 point, int request, void** tracker) {
    if (tracker != nullptr) {
        *tracker = nullptr;
    }
    if (request != kTrackNoMargin && showsCaptionMargin(obj) && hitCaptionMargin(obj, point)) {
        if (tracker == nullptr) {
            return true;
        }
        if (request == kTrackHover) {
            auto* hover = newTracker<TextTracker>();
            if (hover != nullptr) {
                // The move and end slots stay null, which moveTextTracker and endTextTracker check
                // for.
                hover->release = freeTracker;
                hover->object = obj;
                hover->prompt = kPromptMarginHover;
            }
            *tracker = hover;
            return hover != nullptr;
        }
        *tracker = captionMarginTracker(obj, point);
        return *tracker != nullptr;
    }
    return referenceUnder(obj, point, request, tracker);
}

int referencePressPrompt(const GObj* target) {
    return target->kind == kind::Button ? kPromptPerformAction : kPromptRevealObject;
}

int textPressPrompt(GObj* obj, Point16 point) {
    if (!textClickTracker(obj, point, kTrackPress, nullptr)) {
        return 0;
    }
    // The null-tracker query allocates nothing but does not say which target it found, so the grip
    // is tested again, in the same order of precedence.
    if (showsCaptionMargin(obj) && hitCaptionMargin(obj, point)) {
        return kPromptMarginHover;
    }
    GObj* target = nullptr;
    int index = -1;
    return compositeTextPartRect(obj, point, &target, &index) ? referencePressPrompt(target) : 0;
}

}  // namespace trellion
