// Pointer selection in the editor: a press sets the caret (whole units after
// a double click), a short click phase ignores small moves, then dragging
// extends the selection from where the press put it. A press on the right
// edge drags the wrap width instead.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/memory/memory_reserve.h"
#include "mathtext/carets/mfs_caret.h"
#include "mathtext/editor/mfs_edit_internal.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/tree/mfs_lines.h"

namespace trellion {

namespace {

// Undoes the placement new in newTracker: the destructor runs first, then the block is freed. It
// leaves edit->tracker alone, so callers clear that pointer before they run the hook.
void freeTracker(MfsPointerTracker* tracker) {
    tracker->~MfsPointerTracker();
    freeWithReserve(tracker);
}

// Replaces the session's tracker. The old one is detached before its hook frees it, so the session
// does not point at a released block while the hook runs. When the allocation fails, the session
// is left with no tracker and null is returned.
MfsPointerTracker* newTracker(MfsEditSession* edit) {
    if (MfsPointerTracker* old = edit->tracker) {
        edit->tracker = nullptr;
        if (old->releaseHook != nullptr) {
            old->releaseHook(old);
        }
    }
    void* block = allocWithReserve(sizeof(MfsPointerTracker), kAllocZero);
    if (block == nullptr) {
        return nullptr;
    }
    auto* tracker = new (block) MfsPointerTracker{};
    tracker->edit = edit;
    tracker->releaseHook = freeTracker;
    edit->tracker = tracker;
    return tracker;
}

// The tree is placed first because the hit test works from its layout and from the origin in the
// context.
std::int32_t positionAt(MfsEditSession* edit, Point16 point) {
    placeMfsEditTree(edit);
    std::int32_t position = 0;
    mfsCaretFromPoint(edit->tree, edit->context, point, &position);
    edit->trackedCaret = position;
    return position;
}

// The tracker is read again after its own callback, so that callback has to leave the tracker
// attached.
void notifyOwner(MfsPointerTracker* tracker) {
    if (tracker->notify != nullptr) {
        tracker->notify(tracker->edit, tracker->data);
    }
    if (const auto notify = tracker->edit->callbacks.ownerNotify) {
        notify(tracker->edit, tracker->data);
    }
}

// The selection from the anchor to the position, by units in word mode.
void extendFromAnchor(MfsPointerTracker* tracker, std::int32_t position) {
    MfsEditSession* edit = tracker->edit;
    std::int32_t from = position;
    std::int32_t to = position;
    if (tracker->wordMode) {
        mfsUnitAt(edit->tree, edit->context, position, &from, &to);
    }
    // The union with the anchor keeps the first unit selected in either direction: with the anchor
    // 3..7, a pointer in unit 10..14 gives 3..14, and one in unit 0..2 gives 0..7.
    const std::int32_t start = std::min(tracker->anchorStart, from);
    const std::int32_t end = std::max(tracker->anchorEnd, to);
    // Set outside setMfsSelection because that call returns early for an unchanged range, and
    // before it so that its callbacks see the new active end.
    edit->activeEnd = position >= tracker->anchorStart ? 1 : 0;
    setMfsSelection(start, edit, end);
}

// Until the click deadline passes, moves are dropped whatever their distance. The first later move
// turns the press into a drag, and the deadline is not consulted again.
void moveSelecting(MfsPointerTracker* tracker, Point16 point) {
    if (!tracker->dragging) {
        if (!deadlinePassed(tracker->clickDeadline)) {
            return;
        }
        tracker->dragging = true;
    }
    extendFromAnchor(tracker, positionAt(tracker->edit, point));
    notifyOwner(tracker);
}

// Only a press that never became a drag arms the double click. The press point is kept, not the
// release point, for the next press to be compared with.
void releaseSelecting(MfsPointerTracker* tracker, Point16) {
    if (!tracker->dragging) {
        tracker->edit->doubleClickDeadline = deadlineAfter(kMfsDoubleClickMs);
        tracker->edit->lastClick = tracker->press;
    }
}

void moveEdge(MfsPointerTracker* tracker, Point16 point) {
    MfsEditSession* edit = tracker->edit;
    // The offset keeps the edge at the same distance from the pointer: with left 10, right 210 and
    // a press at 213 it is 3, so a move to 233 gives the width 220.
    const int width = point.x - edit->rect.left - tracker->edgeOffset;
    if (width <= 0 || width == tracker->wrapWidth) {
        return;
    }
    tracker->wrapWidth = width;
    ensureMfsLines(&edit->tree, 1, width);
    edit->rect.right = clampToInt16(edit->rect.left + width);
    // Placed before the callbacks run, so that they find the tree laid out at the new width.
    placeMfsEditTree(edit);
    if (const auto changed = edit->callbacks.selectionChanged) {
        changed(edit, edit->callbacks.selectionData);
    }
    if (const auto dragged = edit->callbacks.wrapDragged) {
        dragged(edit, width);
    }
}

// The caret was erased when the edge drag began; it is drawn again at its place in the rewrapped
// tree.
void releaseEdge(MfsPointerTracker* tracker, Point16) {
    showMfsCaret(tracker->edit);
}

}  // namespace

int attachMfsEditOwner(MfsEditSession* edit, Point16 point, bool extend,
                       void (*notify)(MfsEditSession*, std::intptr_t), std::intptr_t data,
                       MfsPointerTracker** out) {
    MfsPointerTracker* tracker = newTracker(edit);
    if (out != nullptr) {
        *out = tracker;
    }
    if (tracker == nullptr) {
        return 0;
    }
    tracker->move = moveSelecting;
    tracker->release = releaseSelecting;
    tracker->notify = notify;
    tracker->data = data;
    tracker->press = point;
    // Decided before extendFromAnchor below changes the selection, since word mode requires a
    // plain caret as well as a second press near the last click and in time.
    tracker->wordMode = edit->start == edit->end && !deadlinePassed(edit->doubleClickDeadline) &&
                        std::abs(point.x - edit->lastClick.x) <= kMfsDoubleClickSlop &&
                        std::abs(point.y - edit->lastClick.y) <= kMfsDoubleClickSlop;
    edit->verticalMove = 0;
    const std::int32_t position = positionAt(edit, point);
    if (extend) {
        // Extending pivots on the end that is not active: with 4..9 and the end active, a press at
        // 12 gives 4..12 and one at 2 gives 2..4.
        const std::int32_t fixed = edit->activeEnd != 0 ? edit->start : edit->end;
        tracker->anchorStart = tracker->anchorEnd = fixed;
    } else {
        tracker->anchorStart = tracker->anchorEnd = position;
        if (tracker->wordMode) {
            mfsUnitAt(edit->tree, edit->context, position, &tracker->anchorStart,
                      &tracker->anchorEnd);
        }
    }
    extendFromAnchor(tracker, position);
    tracker->clickDeadline = deadlineAfter(kMfsClickPhaseMs);
    notifyOwner(tracker);
    return 1;
}

int attachMfsClickOwner(MfsPointerTracker** out, MfsEditSession* edit, Point16 point) {
    MfsPointerTracker* tracker = newTracker(edit);
    if (out != nullptr) {
        *out = tracker;
    }
    if (tracker == nullptr) {
        return 0;
    }
    eraseMfsCaret(edit);
    tracker->move = moveEdge;
    tracker->release = releaseEdge;
    tracker->press = point;
    const std::int32_t wrap = mfsEditWrapWidth(edit);
    // Without a wrap width the drag starts from the width of the rectangle, so a move that leaves
    // the edge in place changes nothing.
    tracker->wrapWidth = wrap > 0 ? wrap : edit->rect.right - edit->rect.left;
    tracker->edgeOffset = point.x - edit->rect.right;
    return 1;
}

void moveMfsPointer(MfsEditSession* edit, Point16 point) {
    if (edit->tracker != nullptr && edit->tracker->move != nullptr) {
        edit->tracker->move(edit->tracker, point);
    }
}

void releaseMfsPointer(MfsEditSession* edit, Point16 point) {
    if (edit->tracker != nullptr && edit->tracker->release != nullptr) {
        edit->tracker->release(edit->tracker, point);
    }
}

}  // namespace trellion
