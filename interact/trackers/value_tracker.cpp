/*
 * Runs one pointer gesture on a parameter's value, which becomes either an in-place edit or a run
 * of single steps. Pointer messages reach valueTrackerEvent while a timed tick runs alongside, and
 * both drive stepTracker, which acts on the tracker's state, so a pointer held still goes on
 * stepping. The tracker sits in the task list, the overlay listeners and the parameter's listener
 * list, and must be out of all three before it is deleted. It may outlive the gesture: once
 * pending is cleared, the tick keeps it only until its last arrow has landed.
 */
#include "interact/trackers/value_tracker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "actions/pictures/images/builtin_bitmaps.h"
#include "core/listeners.h"
#include "compute/parameters/parameters.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_image_drawing.h"
#include "interact/interact_state.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace vts = value_tracker_state;

namespace {

constexpr double kSpeedDistance = 400.0;
constexpr double kSlowestSpeed = 0.2;
constexpr double kStepPeriodMs = 400.0;
constexpr double kReversalWaitMs = 1000.0;
constexpr double kArrowFramesAtFullSpeed = 30.0;

ValueTracker* trackerOf(TaskRecord* task) {
    return static_cast<ValueTracker*>(task);
}

// The parameter went (1), changed (2) or was redefined (4): the tracking
// ends, except for the change that opening its edit makes.
void onParameterEvent(void*, void* context, std::int32_t code) {
    auto* t = static_cast<ValueTracker*>(context);
    // The listener list is closing and takes its entry with it, so the pointer is only forgotten,
    // not marked.
    if (code == 0) {
        t->watcher = nullptr;
        return;
    }
    if (code == 1 || code == 2 || (code == 4 && t->state != value_tracker_state::OpeningEdit)) {
        t->parameterGone = true;
        // An entry is marked as removed, not freed here, because the list may be walking over it
        // at this moment.
        if (t->watcher != nullptr) t->watcher->removed = 1;
        t->watcher = nullptr;
    }
}

void unwatch(ValueTracker* t) {
    if (t->watcher != nullptr) t->watcher->removed = 1;
    t->watcher = nullptr;
}

bool refreshValueRect(ValueTracker* t) {
    auto box = textReferenceHooks().valueReferenceBox;
    // The flag is tested first because a parameter that went must not be dereferenced. On an early
    // false, valueRect keeps its last value.
    if (t->parameterGone || !isInSketchChain(*t->parameter) || box == nullptr) return false;
    return box(t->parameter, &t->valueRect);
}

bool inValueRect(const ValueTracker* t, Point16 p) {
    const Rect16& r = t->valueRect;
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

Point16 rectCentre(const Rect16& r) {
    return {static_cast<std::int16_t>((r.left + r.right) / 2), static_cast<std::int16_t>((r.top + r.bottom) / 2)};
}

std::int16_t clampUnit(double v) {
    // Clamping to 30000 either way keeps the cast within 16 bits.
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -30000L, 30000L));
}

void invalidateArrow(const FlyingArrow& arrow) {
    sketchInvalidateRect(&arrow.box);
}

// The arrow's box at its progress: on the way from its start to the value.
void placeArrow(const ValueTracker* t, FlyingArrow& arrow) {
    // The target is taken anew at each call, so an arrow in flight follows a value that moves.
    // From x 100 to 200, at progress 5 of 10 with a width of 16, the left edge is 100 + 50 - 8 =
    // 142.
    const Point16 target = rectCentre(t->valueRect);
    const double f = static_cast<double>(arrow.progress) / arrow.frames;
    const ImageRecord* image = getBuiltinBitmap(arrow.up ? kBitmapFlickUp : kBitmapFlickDown);
    const int w = image != nullptr ? static_cast<int>(image->width) : 16;
    const int h = image != nullptr ? static_cast<int>(image->height) : 16;
    const double x = arrow.startX + f * (target.x - arrow.startX) - w / 2.0;
    const double y = arrow.startY + f * (target.y - arrow.startY) - h / 2.0;
    arrow.box = {clampUnit(x), clampUnit(y), clampUnit(x + w + 1), clampUnit(y + h + 1)};
}

OverlayListener* drawArrows(OverlayListener* listener, const Rect16& rect, DrawContext* context) {
    // The cast must go through OverlayListener: it is the second base, so its address can differ
    // from the tracker's own.
    auto* t = static_cast<ValueTracker*>(listener);
    for (int i = 0; i < t->arrowCount; ++i) {
        const FlyingArrow& arrow = t->arrows[static_cast<std::size_t>(i)];
        const Rect16& b = arrow.box;
        if (b.right < rect.left || b.left > rect.right || b.bottom < rect.top || b.top > rect.bottom) continue;
        const ImageRecord* image = getBuiltinBitmap(arrow.up ? kBitmapFlickUp : kBitmapFlickDown);
        if (image == nullptr || context == nullptr || context->port == nullptr) continue;
        const QImage pixels = image->pixels();
        drawImageWithOpacity(context->port, pixels.rect(),
                             QRect(b.left, b.top, pixels.width(), pixels.height()), pixels, arrowOpacity(arrow));
    }
    return listener;
}

void addArrow(ValueTracker* t, bool up, double speed) {
    if (!t->overlayLinked) {
        addOverlayListener(t, drawArrows);
        t->overlayLinked = true;
    }
    // The array is kept oldest first. The oldest arrow's box is invalidated before the shift
    // overwrites it, or its last image would stay on screen.
    if (t->arrowCount == kMaxFlyingArrows) {
        // The oldest makes room.
        invalidateArrow(t->arrows[0]);
        std::move(t->arrows.begin() + 1, t->arrows.end(), t->arrows.begin());
        --t->arrowCount;
    }
    FlyingArrow& arrow = t->arrows[static_cast<std::size_t>(t->arrowCount++)];
    arrow = FlyingArrow{};
    arrow.startX = t->currentPoint.x;
    arrow.startY = t->currentPoint.y;
    arrow.frames = arrowFrames(speed);
    arrow.up = up;
    placeArrow(t, arrow);
    invalidateArrow(arrow);
}

// Moves each arrow on by a frame and closes the gaps in place; kept never passes i, so no unread
// arrow is overwritten. The box is invalidated before and after the move, to erase the old image
// and draw the new one.
void advanceArrows(ValueTracker* t) {
    int kept = 0;
    for (int i = 0; i < t->arrowCount; ++i) {
        FlyingArrow arrow = t->arrows[static_cast<std::size_t>(i)];
        invalidateArrow(arrow);
        // An arrow at its last frame has already been placed on the value, so it goes one tick
        // later.
        if (arrow.progress >= arrow.frames) continue;
        ++arrow.progress;
        placeArrow(t, arrow);
        invalidateArrow(arrow);
        t->arrows[static_cast<std::size_t>(kept++)] = arrow;
    }
    t->arrowCount = kept;
    if (kept == 0 && t->overlayLinked) {
        removeOverlayListener(t);
        t->overlayLinked = false;
    }
}

// One step; the first is one undo step of its own.
void stepValue(ValueTracker* t, int direction, bool first) {
    if (first) {
        // The undo record must be taken before the value changes. Later steps of the same press
        // record nothing here.
        if (auto record = modelServices().recordMotionUndo) {
            GObj* const objects[] = {t->parameter};
            record(objects, 1, kStepParameterUndoName);
        }
    }
    setParameterFromTracker(t->parameter, direction == kFlickUp ? 1.0 : -1.0);
}

std::int32_t periodMs(double speed, double base) {
    return static_cast<std::int32_t>(speed * base);
}

// The attached edit while it is still the sketch's open one; an edit that
// ended meanwhile takes no more pointer messages.
MfsEditSession* liveEdit(const ValueTracker* t) {
    const TextEditRecord* record = t->trackerSketch->activeTextEdit;
    return record != nullptr && record->editor == t->edit ? t->edit : nullptr;
}

bool openValueEdit(ValueTracker* t) {
    if (t->trackerSketch->activeTextEdit != nullptr) return false;
    // Set before the edit begins, so that onParameterEvent ignores the redefinition this causes.
    // On failure the state stays so, and the caller has to end the tracking.
    t->state = vts::OpeningEdit;
    if (beginCaptionEdit(t->parameter, false, true, 0) != 0) return false;
    TextEditRecord* record = t->trackerSketch->activeTextEdit;
    if (record == nullptr || record->editor == nullptr) return false;
    MfsPointerTracker* pointer = nullptr;
    if (attachMfsEditOwner(record->editor, t->pressPoint, t->extend, nullptr, 0, &pointer) == 0) return false;
    t->edit = record->editor;
    t->state = vts::Editing;
    return true;
}

void stepTracker(ValueTracker* t) {
    switch (t->state) {
    case vts::Editing:
        if (MfsEditSession* edit = liveEdit(t)) moveMfsPointer(edit, t->currentPoint);
        return;
    case vts::Undecided: {
        // Until the gesture is decided, sideways movement is judged from the press point; once
        // stepping, from the value's centre.
        const int direction = flickDirection(t->valueRect, t->pressPoint, t->currentPoint);
        const double speed = flickSpeed(t->currentPoint, t->referencePoint);
        if (direction != kFlickNone) {
            stepValue(t, direction, true);
            addArrow(t, direction == kFlickUp, speed);
            t->state = vts::Stepping;
            t->lastDirection = direction;
            // Past the hold time, a pointer that has left the value without flicking stays
            // undecided: it can still flick or come back.
            t->deadline = addMillisToTime(timeNow(), periodMs(speed, kStepPeriodMs));
        } else if (deadlinePassed(t->deadline) && inValueRect(t, t->currentPoint)) {
            if (!openValueEdit(t)) t->state = vts::Finished;
        }
        return;
    }
    case vts::Stepping: {
        t->referencePoint = rectCentre(t->valueRect);
        const int direction = flickDirection(t->valueRect, t->referencePoint, t->currentPoint);
        const double speed = flickSpeed(t->currentPoint, t->referencePoint);
        // No direction counts as a direction too: back over the value the deadline is renewed
        // without a step.
        if (direction == t->lastDirection) {
            if (!deadlinePassed(t->deadline)) return;
            if (direction != kFlickNone) {
                stepValue(t, direction, false);
                addArrow(t, direction == kFlickUp, speed);
            }
            t->deadline = addMillisToTime(timeNow(), periodMs(speed, kStepPeriodMs));
        } else {
            // A change of direction does not step at once but waits up to 1000 ms, 500 ms at speed
            // 0.5, so crossing the value does not overshoot.
            t->lastDirection = direction;
            t->deadline = addMillisToTime(timeNow(), periodMs(speed, kReversalWaitMs));
        }
        return;
    }
    default:
        t->state = vts::Finished;
        return;
    }
}

// Takes the tracker out of every list that points to it, then deletes it.
void freeTracker(ValueTracker* t) {
    unwatch(t);
    if (t->active != 0) unlinkTask(t);
    if (t->overlayLinked) removeOverlayListener(t);
    delete t;
}

// After a release or an end: without arrows in flight the tracker goes,
// else it lives on until they have landed.
void finishTracking(ValueTracker* t) {
    t->pending = false;
    if (t->arrowCount == 0) freeTracker(t);
}

std::int32_t tick(TaskRecord* task, std::int32_t) {
    ValueTracker* t = trackerOf(task);
    // The tick can run while another sketch is current, so the tracker's own is made current for
    // the calls below.
    CurrentSketchScope scope(t->trackerSketch);
    // A parameter that left the sketch ends the tracking.
    if (t->pending && !refreshValueRect(t)) t->state = vts::Finished;
    // A finished tracker is not freed while pending, since the pointer tracking still holds it;
    // the next move, release or end does that.
    if (t->pending && t->state != vts::Finished) stepTracker(t);
    advanceArrows(t);
    // No overlay listener is left to remove here: advanceArrows took it out when the last arrow
    // went.
    if (!t->pending && t->arrowCount == 0) {
        // Out of the list first: the pass then no longer looks at it.
        unlinkTask(t);
        unwatch(t);
        delete t;
        return 0;
    }
    return 1;
}

int normalisedMessage(int message) {
    if (message >= 4 && message <= 7) return message - 4;
    if (message == 16) return kTrackerEnd;
    return message;
}

}  // namespace

int flickDirection(const Rect16& r, Point16 a, Point16 p) {
    const double half = (r.bottom - r.top) / 2.0;
    // With top 100 and bottom 120, half is 10 and y from 90 to 130 gives no direction.
    if (p.y >= r.top - half && p.y <= r.bottom + half) return kFlickNone;
    // 60 across and 20 down is mostly sideways, as 30 > 20; 40 across and 20 down still counts as
    // down.
    if (std::abs(p.x - a.x) / 2.0 > std::abs(p.y - a.y)) return kFlickNone;
    // The band is already excluded, so comparing with the top alone tells above from below.
    return p.y >= r.top ? kFlickDown : kFlickUp;
}

double flickSpeed(Point16 current, Point16 reference) {
    const double d = std::hypot(current.x - reference.x, current.y - reference.y);
    return std::clamp(1.0 - d / kSpeedDistance, kSlowestSpeed, 1.0);
}

int arrowFrames(double speed) {
    return std::max(2, static_cast<int>(speed * kArrowFramesAtFullSpeed));
}

float arrowOpacity(const FlyingArrow& arrow) {
    // The added 1 keeps the arrow faintly visible on arrival: with 2 frames it goes 1, 2/3, 1/3.
    return 1.0f - static_cast<float>(arrow.progress) / static_cast<float>(arrow.frames + 1);
}

void* newValueTracker(GObj* parameter) {
    auto* t = new (std::nothrow) ValueTracker;
    if (t == nullptr) return nullptr;
    t->parameter = parameter;
    t->trackerSketch = currentSketch();
    t->watcher = addListener(&gobjSide(parameter).listeners, t, onParameterEvent);
    // A failure here is harmless, as hover and press measure the value again before using it.
    refreshValueRect(t);
    return t;
}

int valueTrackerEvent(Point16 point, int flags, int message, void** record, int* shape) {
    auto* t = static_cast<ValueTracker*>(*record);
    if (t == nullptr) return 0;
    switch (normalisedMessage(message)) {
    case kTrackerHover:
        return refreshValueRect(t) && inValueRect(t, point) ? 1 : 0;
    case kTrackerPress:
        if (shape != nullptr) *shape = kValueTrackerPressShape;
        // A refused press leaves the record in place, so the caller still owns the tracker.
        if (!refreshValueRect(t) || !inValueRect(t, point)) return 0;
        t->deadline = addMillisToTime(timeNow(), kValueHoldMs);
        t->pressPoint = t->currentPoint = t->referencePoint = point;
        t->extend = (flags & pointer_flag::Extend) != 0;
        t->state = vts::Undecided;
        // The tick starts with the first accepted press, and the check keeps the task from being
        // linked twice.
        if (t->active == 0) addTimedTask(t, tick, kValueTrackerTickMs, kValueTrackerTickMs);
        return 1;
    case kTrackerMove:
        t->currentPoint = point;
        if (!refreshValueRect(t)) t->state = vts::Finished;
        // Stepping here as well lets a flick act at once, without waiting for the next tick.
        if (t->state != vts::Finished) stepTracker(t);
        if (t->state != vts::Finished) return 1;
        *record = nullptr;
        finishTracking(t);
        return 0;
    case kTrackerRelease:
        t->currentPoint = point;
        if (t->state == vts::Editing) {
            if (MfsEditSession* edit = liveEdit(t)) releaseMfsPointer(edit, point);
        } else if (t->state == vts::Undecided) {
            refreshValueRect(t);
            if (inValueRect(t, point)) {
                // A click shorter than the hold time opens the edit only now, so the release is
                // passed on to end the pointer's part in it.
                if (openValueEdit(t)) releaseMfsPointer(t->edit, point);
            } else if (const int direction = flickDirection(t->valueRect, t->pressPoint, point);
                       direction != kFlickNone) {
                // A flick that no move or tick has acted on yet still gives one step, without an
                // arrow.
                stepValue(t, direction, true);
            }
        } else if (t->state == vts::Stepping) {
            t->state = vts::Finished;
        }
        *record = nullptr;
        finishTracking(t);
        return 0;
    case kTrackerEnd:
        if (t->state == vts::Editing) {
            if (MfsEditSession* edit = liveEdit(t)) releaseMfsPointer(edit, point);
        } else if (t->state == vts::Stepping) {
            t->state = vts::Finished;
            // An ended gesture does not let its arrows land: they are erased and dropped, so
            // finishTracking frees the tracker at once.
            for (int i = 0; i < t->arrowCount; ++i) invalidateArrow(t->arrows[static_cast<std::size_t>(i)]);
            t->arrowCount = 0;
        }
        *record = nullptr;
        finishTracking(t);
        return 0;
    default:
        return 1;
    }
}

}  // namespace trellion
