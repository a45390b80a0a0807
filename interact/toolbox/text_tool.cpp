/*
 * Turns the pointer's presses, hovers and drags into label toggles, in-place edits and new
 * captions. A press goes first to an open edit, then to a label under the point, then to the
 * object hit there, chosen by its kind's text category. Work that outlasts the press goes through
 * the shared pointerState(), where the press leaves a tracking mode with a callback, object or
 * press point. An empty-space press runs from pressOnNothing through captionFrameMove to
 * captionFrameRelease, which makes the caption. textEditPress reaches the picking functions
 * through the table that installTextToolServices fills.
 */
#include "interact/toolbox/text_tool.h"

#include "core/alerts/alerts.h"
#include "core/alerts/status_prompt.h"
#include "core/result_codes.h"
#include "core/styles/display_metrics.h"
#include "core/text/text_utilities.h"
#include "draw/shapes/primitives/translucent_frames.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/pointer/hit_test.h"
#include "interact/pointer/hover.h"
#include "interact/pointer/marquee.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/trackers/kind_trackers.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/reference_targets.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/update/command_groups.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr std::int32_t kFrameHoldMs = 500;
constexpr int kFrameStartDistance = 6;
constexpr int kWrapFromWidth = 11;
constexpr int kLeastWrap = 10;
constexpr int kHeightHintLess = 6;
constexpr int kMarginLessX = 3;
constexpr int kMarginLessY = 1;
constexpr int kCoordinateTextWarning = 3;
constexpr int kPeggedTextWarning = 1;
constexpr int kNoShape = 0;
// The Text tool's pointer shapes (each below 34 shows the hint of its
// number) and the hints shown by number.
constexpr int kNewCaptionShape = 9;
constexpr int kLabelToggleShape = 10;
constexpr int kLabelShape = 11;
constexpr int kEditTextShape = 12;
constexpr int kInsertLinkShape = 34;
constexpr int kEditTextHint = 34;
constexpr int kFixedTextHint = 37;

void markGroupsDirty(std::uint32_t groups) {
    if (auto mark = modelServices().markCommandGroupsDirty) {
        mark(groups);
    }
}

// On the Label page: the object is not new, so its hidden state keeps its
// undo step.
void openProperties(GObj* obj) {
    if (auto open = interactServices().openProperties) {
        open(obj, kPropertiesLabelRow);
    }
}

// The hook is optional: a kind without one counts as not labelable, so textToolPress leaves its
// label alone.
bool isLabelable(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.hasSeparateLabel != nullptr && kc.hasSeparateLabel(obj);
}

// Lets the press that opened an edit go on to work inside it, without a second click. It passes no
// flags, so it does not extend a selection.
void continueIntoEdit(Point16 point) {
    if (isTextEditActive()) {
        textEditPress(0, point);
    }
}

// Empty space (or a table, an axis band or a kind without text).
void pressOnNothing(Point16 point, bool isDouble) {
    PointerTrackState& state = pointerState();
    if (isDouble) {
        if (createCaption(0, point.x, point.y, true) == kResultSuccess) {
            continueIntoEdit(point);
        }
        // Leaving here matters: continueIntoEdit may have just set kTrackFollowing, which the
        // frame mode below would overwrite.
        return;
    }
    // Nothing is created yet. captionFrameMove compares later points and the deadline with what is
    // stored here, so a release before the frame starts makes no caption.
    state.pressPoint = point;
    state.trackingMode = kTrackCaptionPressed;
    interactState().text.frameDeadline = deadlineAfter(kFrameHoldMs);
}

// A press or double click on a text object (role 1).
void pressOnText(GObj* obj, Point16 point) {
    PointerTrackState& state = pointerState();
    if (genusIsA(obj->genus, genus::MultiMeasure)) {
        // The first press just leaves its number in pendingWarning; the alert comes when a press
        // finds that number in previousWarning. This test precedes the pegged one, so a pegged
        // MultiMeasure gets the coordinate warning.
        if (state.previousWarning == kCoordinateTextWarning) {
            alertError(kResultCoordinateTextFixed, 0);
        } else {
            state.pendingWarning = kCoordinateTextWarning;
        }
        state.buttonDown = false;
        return;
    }
    if (obj->constraint == constraint::Pegged) {
        if (state.previousWarning == kPeggedTextWarning) {
            revealPeggedTarget(obj);
        } else {
            state.pendingWarning = kPeggedTextWarning;
        }
        state.buttonDown = false;
        return;
    }
    if (beginCaptionEdit(obj, false, false, 0) == kResultSuccess) {
        continueIntoEdit(point);
    }
}

void pressOnValue(GObj* obj, Point16 point, bool isDouble) {
    PointerTrackState& state = pointerState();
    if (isDouble) {
        if (genusIsA(obj->genus, genus::UniMeasure) || genusIsA(obj->genus, genus::Function)) {
            openProperties(obj);
        } else {
            alertError(kResultCoordinateTextFixed, 0);
        }
        state.buttonDown = false;
        return;
    }
    // The order counts: the edit is opened only when the point is on the value itself. A single
    // press elsewhere on the object opens nothing.
    if (hitParameterValue(obj, point, nullptr) && beginCaptionEdit(obj, false, true, 0) == kResultSuccess) {
        continueIntoEdit(point);
    }
}

// Carries a press that attached to the open edit: moves select, the release
// (or the end of tracking) lets go.
int forwardToTextEditOwner(Point16 point, int, int message, void** record, int*) {
    // The record is the session that textEditPress stored in trackData. The result is 1 while the
    // session is held and 0 once it is let go; clearing the record then turns a further message
    // into a plain 0 instead of a second release.
    auto* edit = static_cast<MfsEditSession*>(*record);
    if (edit == nullptr) {
        return 0;
    }
    if (message == kTrackerMove) {
        moveMfsPointer(edit, point);
        return 1;
    }
    if (message == kTrackerRelease || message == kTrackerEnd) {
        releaseMfsPointer(edit, point);
        *record = nullptr;
        return 0;
    }
    return 1;
}

// Passed to attachMfsEditOwner as its callback. The comparison keeps it from ending a tracking
// that belongs to another callback, such as followEditClick.
void endTextEditTracking(MfsEditSession*, std::intptr_t) {
    PointerTrackState& state = pointerState();
    if (state.trackCallback == forwardToTextEditOwner) {
        endTrackingCallback(forwardToTextEditOwner);
    }
}

// A press on an object while a caption is edited: the edit's click tracker
// follows the pointer and, released over an object, puts a reference to it
// at the caret (or a marker dragged out of a point).
int followEditClick(Point16 point, int, int message, void** record, int* shape) {
    auto* tracker = static_cast<TextTracker*>(*record);
    if (tracker == nullptr) {
        return 0;
    }
    switch (message) {
        case kTrackerMove:
            moveTextTracker(tracker, point);
            *shape = kInsertLinkShape;
            return 1;
        case kTrackerRelease:
        case kTrackerEnd:
            *record = nullptr;
            // The flag is true for a real release and false when tracking merely ends, so the
            // tracker can tell the two apart. The record is already cleared, so a call that came
            // back in here would return 0 and not end the tracker twice.
            endTextTracker(tracker, point, message == kTrackerRelease);
            return 0;
        default:
            return 1;
    }
}

// Reaches acceptReferenceTarget through the filter's untyped data pointer. It lives on
// pickTextObject's stack, so it is valid just for the hit test made there.
struct ReferencePick {
    const GObj* caption = nullptr;
    bool captions = false;
};

// A target must be shown and referable from the edited caption. Another caption also needs the
// pick's captions flag; without it, a press on a caption passes through to what else lies under
// the point.
int acceptReferenceTarget(GObj* obj, Point16, void* data) {
    const auto* pick = static_cast<const ReferencePick*>(data);
    return obj->hidden == kShown && (pick->captions || !genusIsA(obj->genus, genus::Caption)) &&
                   canReferenceFromCaption(obj, pick->caption)
               ? 1
               : 0;
}

// The object under the point that the edited caption may refer to, the
// topmost as drawn (a point over the lines through it).
GObj* pickTextObject(Point16 point, int flags) {
    // With no edit, or an edit of something other than a caption, there is nothing to refer from.
    // The null result makes textEditPress commit the edit instead.
    if (!isTextEditActive() || inPlaceEdit().mode != kEditingCaption) {
        return nullptr;
    }
    // Comparing with the whole mask means that every bit of kPickCaptionsFlags has to be set; a
    // part of them does not admit captions.
    ReferencePick pick{inPlaceEdit().object, (flags & kPickCaptionsFlags) == kPickCaptionsFlags};
    PickFilter filter;
    filter.accept = acceptReferenceTarget;
    filter.data = &pick;
    if (GObj* hit = hitTestSketch(point, nullptr, true, nullptr, &filter)) {
        return hit;
    }
    return pickReferenceTarget(point, flags);
}

// Installs the edit's click tracker for the press; false when there is none
// to follow (no caption edit, no memory, or the part menu already put the
// reference in).
bool popupTextChoiceMenu(GObj* obj, Point16 point, int flags, int* shape) {
    TextTracker* tracker = textEditClickTracker(point, obj, flags, nullptr);
    if (tracker == nullptr) {
        return false;
    }
    // Sets just the callback and its record. The tracking mode and the tracked object are set by
    // textEditPress after the true result, so a caller has to complete the state in the same way.
    PointerTrackState& state = pointerState();
    state.trackCallback = followEditClick;
    state.trackData = tracker;
    *shape = kInsertLinkShape;
    return true;
}

// A negative hint changes the pointer and leaves the status line as it is.
void showShape(int shape, int hint) {
    setPointerShape(shape);
    if (hint >= 0) {
        showStatusHint(hint);
    }
}

// Which press the Text tool would make where the pointer rests.
void textHover(int flags, Point16 point) {
    // Labels are tested before the sketch, in the same order as in textToolPress, so that the
    // shape shown matches the press that would follow.
    if (labelAt(point) != nullptr) {
        showShape(kLabelShape, kLabelShape);
        return;
    }
    int hitFlags = 0;
    GObj* obj = hitTestSketch(point, nullptr, true, &hitFlags, nullptr);
    const int role = obj != nullptr ? kindClass(obj->kind).textCategory : kTextNone;
    if (obj == nullptr || (hitFlags & (kHitLabel | kHitAxisBand)) != 0 || role == kTextTables ||
        role == kTextNone) {
        showShape(kNewCaptionShape, kNewCaptionShape);
        return;
    }
    switch (role) {
        case kTextGeometric:
        case kTextAxes: showShape(kLabelToggleShape, kLabelToggleShape); break;
        case kTextTexts:
            // When the margin's click tracker is armed, no shape or hint is set here. If arming
            // fails, the caption's text shapes below apply.
            if (hitCaptionMargin(obj, point) && armClickTracker(kindOwnTracker, flags, obj)) {
                break;
            }
            if (genusIsA(obj->genus, genus::MultiMeasure) || obj->constraint == constraint::Pegged) {
                showShape(kNewCaptionShape, kFixedTextHint);
            } else {
                showShape(kEditTextShape, kEditTextHint);
            }
            break;
        case kTextValues:
            // The same genus test as in pressOnValue: UniMeasure and Function offer editing, other
            // values show the fixed-text hint.
            if (genusIsA(obj->genus, genus::UniMeasure) || genusIsA(obj->genus, genus::Function)) {
                showShape(kEditTextShape, kEditTextHint);
            } else {
                showShape(kNewCaptionShape, kFixedTextHint);
            }
            break;
        case kTextButtons: showShape(kEditTextShape, kEditTextHint); break;
        default: break;
    }
}

// frameLinked keeps the single listener node from being added twice. The node lives in
// interactState(), so it stays valid while it is linked; unlinkFrameOverlay clears the flag again.
void linkFrameOverlay() {
    TextToolState& text = interactState().text;
    if (!text.frameLinked) {
        addOverlayListener(&text.frameOverlay, drawCaptionFrameOverlay);
        text.frameLinked = true;
    }
}

void unlinkFrameOverlay() {
    TextToolState& text = interactState().text;
    if (text.frameLinked) {
        removeOverlayListener(&text.frameOverlay);
        text.frameLinked = false;
    }
}

// Grown by one on each side so that the outline drawn along the frame's edges is repainted too. An
// empty rectangle, as before the first frame, is skipped.
void invalidateFrame(const Rect16& rect) {
    if (!rectIsEmpty(rect)) {
        sketchInvalidateRect(grownRect(rect, 1));
    }
}

}  // namespace

void textToolPress(Point16 point, bool isDouble) {
    PointerTrackState& state = pointerState();
    // An open edit takes the press before anything else is looked at. Double clicks arrive there
    // as plain presses, since isDouble is not passed on.
    if (isTextEditActive()) {
        textEditPress(0, point);
        return;
    }
    if (GObj* labelled = labelAt(point)) {
        if (isDouble) {
            openProperties(labelled);
            state.buttonDown = false;
        } else {
            state.trackingMode = kTrackLabel;
            state.trackedObject = labelled;
            beginLabelDrag(labelled, point);
        }
        return;
    }
    int hitFlags = 0;
    GObj* obj = hitTestSketch(point, nullptr, true, &hitFlags, nullptr);
    const int role = obj != nullptr ? kindClass(obj->kind).textCategory : kTextNone;
    if (obj == nullptr || (hitFlags & kHitAxisBand) != 0 || role == kTextTables || role == kTextNone) {
        pressOnNothing(point, isDouble);
        return;
    }
    // This runs ahead of the switch for any labelable kind, so one press can do two things: on a
    // labelable value it toggles the label and may then open the value for editing. Double clicks
    // are left out so that they do not toggle again.
    if (isLabelable(obj) && !isDouble) {
        showObjectLabel(obj, !isObjectLabelShown(obj), nullptr, true);
        if (isSelectedGObj(*obj)) {
            markGroupsDirty(commandGroupBit(1) | commandGroupBit(14));
        }
    }
    switch (role) {
        case kTextGeometric:
        case kTextAxes:
            if (isDouble && isLabelable(obj)) {
                // Makes the label visible whatever the first press of the pair did. A shown label
                // was hidden by that press and comes back here; a hidden one was already shown and
                // is left alone.
                if (!isObjectLabelShown(obj)) {
                    showObjectLabel(obj, true, nullptr, true);
                }
                markGroupsDirty(commandGroupBit(1));
                openProperties(obj);
                state.buttonDown = false;
            }
            break;
        case kTextTexts: pressOnText(obj, point); break;
        case kTextValues: pressOnValue(obj, point, isDouble); break;
        case kTextButtons:
            if (isDouble) {
                openProperties(obj);
                state.buttonDown = false;
            }
            break;
        default: break;
    }
}

void textEditPress(int flags, Point16 point) {
    PointerTrackState& state = pointerState();
    // A press inside the edit stays with it and returns even when nothing attaches. A press
    // outside either starts a reference to the object there or, with no such object, commits the
    // edit.
    if (hitActiveTextEdit(point, nullptr)) {
        MfsEditSession* edit = inPlaceEdit().editor;
        MfsPointerTracker* owner = nullptr;
        // The band right of the text is the margin's grip (the wrap width).
        const bool onGrip = onTextEditMarginGrip(point);
        // The grip needs neither the Extend flag nor an end callback. The text path takes both:
        // Extend for the selection, and endTextEditTracking so that the edit can stop the tracking
        // itself.
        const int attached =
            onGrip ? attachMfsClickOwner(&owner, edit, point)
                   : attachMfsEditOwner(edit, point, (flags & pointer_flag::Extend) != 0, endTextEditTracking, 0, &owner);
        if (attached != 0) {
            state.trackingMode = kTrackFollowing;
            state.trackedObject = nullptr;
            state.trackCallback = forwardToTextEditOwner;
            state.trackData = edit;
        }
        return;
    }
    const InteractServices& services = interactServices();
    GObj* text = services.pickTextObject != nullptr ? services.pickTextObject(point, flags) : nullptr;
    if (text != nullptr && services.popupTextChoiceMenu != nullptr) {
        // Taken before the call so that a prompt put up during it can be noticed: if the count has
        // changed, the shape's own hint is not shown over that prompt.
        const std::uint32_t prompts = promptChangeCount();
        int shape = kNoShape;
        // A false result ends the press but leaves the edit open, because the reference may
        // already have been inserted.
        if (!services.popupTextChoiceMenu(text, point, flags, &shape)) {
            setPointerShape(kNoShape);
            state.buttonDown = false;
            return;
        }
        state.trackingMode = kTrackFollowing;
        state.trackedObject = text;
        setPointerShape(shape);
        if (promptChangeCount() == prompts && shape < kFirstShapeWithoutHint) {
            showStatusHint(shape);
        }
        return;
    }
    // The commit runs with the front sketch as the current one; the scope lasts until the function
    // returns.
    CurrentSketchScope scope(frontSketch());
    commitInPlaceEdit();
}

void captionFrameMove(int, Point16 point) {
    PointerTrackState& state = pointerState();
    if (state.trackingMode == kTrackCaptionPressed) {
        const int dx = point.x - state.pressPoint.x;
        const int dy = point.y - state.pressPoint.y;
        // The distance has to exceed 6 on one axis. From a press at (100, 100), a move to (106,
        // 94) still waits, while (107, 100) starts the frame. The deadline is looked at just here,
        // so a held press becomes a frame at the next call after it has passed.
        if (dx > kFrameStartDistance || dx < -kFrameStartDistance || dy > kFrameStartDistance ||
            dy < -kFrameStartDistance || deadlinePassed(interactState().text.frameDeadline)) {
            state.trackingMode = kTrackCaptionFrame;
            state.captionRect = kEmptyRect16;
            linkFrameOverlay();
        }
        // The call that starts the frame does not size it. Its rectangle stays empty until the
        // next move, and a release before that makes no caption.
        return;
    }
    if (state.trackingMode != kTrackCaptionFrame) {
        return;
    }
    const Rect16 frame = marqueeRectTo(state.pressPoint, point);
    if (!(frame == state.captionRect)) {
        // Both areas need repainting: the old one to erase the frame, the new one to draw it. An
        // unchanged frame causes no drawing.
        invalidateFrame(state.captionRect);
        invalidateFrame(frame);
        state.captionRect = frame;
    }
}

void captionFrameRelease(int, Point16, bool released) {
    PointerTrackState& state = pointerState();
    const Rect16 frame = state.captionRect;
    if (state.trackingMode == kTrackCaptionFrame) {
        invalidateFrame(frame);
        unlinkFrameOverlay();
        // A tracking that ended without a release, or an empty frame, removes the overlay and
        // creates nothing. The reset below runs in every case, including a press that never became
        // a frame.
        if (released && !rectIsEmpty(frame)) {
            const CaptionFrameRequest request = captionFrameRequest(frame);
            createCaption(request.wrap, request.x, request.y, true, nullptr, request.heightHint);
        }
    }
    state.captionRect = kEmptyRect16;
    state.trackingMode = kTrackIdle;
}

CaptionFrameRequest captionFrameRequest(const Rect16& frame) {
    const std::int16_t* margins = displayMetrics().textObjectMargins;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    CaptionFrameRequest request;
    request.x = static_cast<std::int16_t>(frame.left + margins[0] - kMarginLessX);
    request.y = static_cast<std::int16_t>(frame.top + margins[1] - kMarginLessY);
    // A frame 200 wide gives a wrap of 189. At 21 the result is 10, the least accepted; at 20 it
    // would be 9, so the wrap becomes 0 and the caption is not wrapped.
    request.wrap = width - kWrapFromWidth >= kLeastWrap ? width - kWrapFromWidth : 0;
    request.heightHint = height - kHeightHintLess;
    return request;
}

OverlayListener* drawCaptionFrameOverlay(OverlayListener* listener, const Rect16& rect,
                                         DrawContext* context) {
    // Reads the rectangle at drawing time, so captionFrameMove has just to store the new frame and
    // invalidate. The port is checked because the context may come without one.
    const Rect16& frame = pointerState().captionRect;
    if (!rectIsEmpty(frame) && rectsIntersect(frame, rect) && context != nullptr && context->port != nullptr) {
        drawDottedFrame(context->port, frame.left, frame.top, frame.right, frame.bottom,
                        context->port->selectionOutlineColor, context->port->selectionFillColor);
    }
    return listener;
}

void installTextToolServices() {
    InteractServices& services = interactServices();
    services.textToolPress = textToolPress;
    services.textEditPress = textEditPress;
    services.captionFrameMove = captionFrameMove;
    services.captionFrameRelease = captionFrameRelease;
    services.textHover = textHover;
    // textEditPress calls this entry and the next through the table. While either is unset, a
    // press outside the edit simply commits it.
    services.pickTextObject = pickTextObject;
    services.popupTextChoiceMenu = popupTextChoiceMenu;
    // What the pointer over the edit offered is gone with the edit, even
    // when a command ended it and the pointer has not moved since.
    mathTextState().inPlaceEditServices.editEnded = [] {
        for (const int hint : {hover_hint::StopEditing, hover_hint::InsertLink, hover_hint::LabelGrip}) {
            clearStatusHint(hint);
        }
    };
}

}  // namespace trellion
