// The edit session's record, its selection, the undo snapshot, the caret and
// painting.
#include "mathtext/editor/mfs_edit_session.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/memory/memory_reserve.h"
#include "mathtext/carets/mfs_caret.h"
#include "mathtext/editor/mfs_edit_internal.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/model_services.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {

// The Edit menu's command group.
constexpr std::uint32_t kEditMenuCommandGroup = commandGroupBit(6);

void markEditMenuDirty() {
    if (const auto mark = modelServices().markCommandGroupsDirty) {
        mark(kEditMenuCommandGroup);
    }
}

// Inverting the same line twice restores the pixels. The stored ends must therefore stay as they
// were drawn until the caret is erased, and each call has to go with the matching caretVisible
// state.
void invertCaretLine(MfsEditSession* edit) {
    if (DrawPortServices* port = drawPortServices()) {
        port->drawXorLine(edit->context.port, edit->caretTop, edit->caretBottom, false);
    }
}

// Detached first, so the session no longer refers to the tracker when the hook frees it.
void releaseTracker(MfsEditSession* edit) {
    MfsPointerTracker* tracker = edit->tracker;
    edit->tracker = nullptr;
    if (tracker != nullptr && tracker->releaseHook != nullptr) {
        tracker->releaseHook(tracker);
    }
}

}  // namespace

void mfsEditBeep() {
    if (const auto beep = mathTextState().beep) {
        beep();
    }
}

// On success the session holds the tree until endMfsEdit hands it back; a null tree starts an
// empty one. On failure null is returned and a tree passed in still belongs to the caller, because
// the second failure can only happen when none was given.
MfsEditSession* newMfsEditSession(const Rect16& rect, MfsNode* tree, const DrawContext& context) {
    void* block = allocWithReserve(sizeof(MfsEditSession), kAllocZero);
    if (block == nullptr) {
        return nullptr;
    }
    auto* edit = new (block) MfsEditSession{};
    edit->self = edit;
    edit->rect = rect;
    edit->context = context;
    edit->context.opacity = 1.0f;
    edit->tree = tree != nullptr ? tree : newMfsNode(kMfsEmpty, nullptr, 0);
    if (edit->tree == nullptr) {
        freeWithReserve(block);
        return nullptr;
    }
    placeMfsEditTree(edit);
    refreshMfsCurrentStyle(edit);
    showMfsCaret(edit);
    return edit;
}

// Ends the session and passes the tree to the caller, who then owns it. The ended callback runs
// while the session and its tree are still valid, but with the tracker gone and the caret erased.
// The session pointer is dead after this call.
MfsNode* endMfsEdit(MfsEditSession* edit, int reason) {
    releaseTracker(edit);
    eraseMfsCaret(edit);
    if (const auto ended = edit->callbacks.ended) {
        ended(edit, reason);
    }
    freeMfsTree(edit->snapshot.tree);
    MfsNode* tree = edit->tree;
    edit->~MfsEditSession();
    freeWithReserve(edit);
    return tree;
}

// Layout runs only when the tree is not measured, but the origin is set on each call because the
// rectangle may have moved. The origin lies on the baseline: a top of 20 and an ascent of 12 give
// 32.
void placeMfsEditTree(MfsEditSession* edit) {
    if (edit->tree->dirty != kMfsMeasured) {
        layoutMfsTree(edit->context, edit->tree);
    }
    edit->context.originX = edit->rect.left;
    edit->context.originY = clampToInt16(edit->rect.top + edit->tree->ascent);
}

std::int32_t mfsEditCaretCount(MfsEditSession* edit) {
    return mfsCaretCount(edit->tree);
}

void refreshMfsCurrentStyle(MfsEditSession* edit) {
    MfsTextStyle style{};
    const std::int32_t count = mfsEditCaretCount(edit);
    if (edit->start != edit->end) {
        getMfsRangeStyle(&style, edit->tree, edit->context, edit->start, edit->end);
    } else {
        if (count == 0) {
            style = edit->context.style;
        } else if (edit->start == 0) {
            getMfsRangeStyle(&style, edit->tree, edit->context, 0, 1);
        } else {
            // A caret takes the style of what stands before it, so at position 5 the range 4..5 is
            // read; only at position 0 does it look ahead.
            getMfsRangeStyle(&style, edit->tree, edit->context, edit->start - 1, edit->start);
        }
        if (textStyleIsEmpty(style)) {
            style = edit->context.style;
        }
        // The pending style goes on last, so it wins over the style found in the text. A range
        // selection ignores it.
        overlayTextStyle(edit->pendingStyle, &style);
    }
    edit->currentStyle = style;
    if (const auto changed = edit->callbacks.styleChanged) {
        changed(edit);
    }
}

void placeMfsSelection(MfsEditSession* edit, std::int32_t start, std::int32_t end) {
    const std::int32_t count = mfsEditCaretCount(edit);
    start = std::clamp(start, 0, count);
    end = std::clamp(end, 0, count);
    if (start > end) {
        std::swap(start, end);
    }
    // Erased while the stored caret line still matches the screen, and because showMfsCaret does
    // nothing while a caret counts as visible.
    eraseMfsCaret(edit);
    const bool wasRange = edit->start != edit->end;
    edit->start = start;
    edit->end = end;
    placeMfsEditTree(edit);
    showMfsCaret(edit);
    // A move from caret to caret is covered by the erase and redraw above. Going from 2..5 to 5..5
    // must still be reported, since the old highlight has to disappear.
    if (wasRange || start != end) {
        if (const auto changed = edit->callbacks.selectionChanged) {
            changed(edit, edit->callbacks.selectionData);
        }
    }
    refreshMfsCurrentStyle(edit);
}

void setMfsSelection(std::int32_t start, MfsEditSession* edit, std::int32_t end) {
    const std::int32_t count = mfsEditCaretCount(edit);
    start = std::clamp(start, 0, count);
    end = std::clamp(end, 0, count);
    if (start > end) {
        std::swap(start, end);
    }
    // An unchanged selection does not begin a new undo step, so edits on both sides of such a call
    // can share a snapshot.
    if (start == edit->start && end == edit->end) {
        return;
    }
    placeMfsSelection(edit, start, end);
    if (edit->snapshot.tree == nullptr) {
        takeMfsEditSnapshot(edit, false);
    }
    // Set after the snapshot above, which clears the flag. The next edit then takes a fresh
    // snapshot, while further edits without a selection change keep the older one.
    edit->snapshotWanted = 1;
}

void selectAllMfs(MfsEditSession* edit) {
    setMfsSelection(0, edit, mfsEditCaretCount(edit));
}

void clearMfsPendingStyle(MfsEditSession* edit) {
    edit->pendingStyle = MfsTextStyle{};
}

// The order matters when the session becomes active again: showMfsCaret draws nothing while the
// inactive flag is set.
void setMfsEditInactive(MfsEditSession* edit, bool inactive) {
    if (inactive) {
        eraseMfsCaret(edit);
        edit->inactive = 1;
    } else {
        edit->inactive = 0;
        showMfsCaret(edit);
    }
}

// Has to be called before the tree changes. An existing snapshot is kept while no new one is
// wanted and it does not stem from an undo, so a run of edits is undone in one step. Suspension
// holds back only the calls that allow it.
void takeMfsEditSnapshot(MfsEditSession* edit, bool suspendable) {
    if (suspendable && edit->snapshotSuspensions > 0) {
        return;
    }
    MfsEditSnapshot& snapshot = edit->snapshot;
    if (edit->snapshotWanted == 0 && snapshot.tree != nullptr && snapshot.afterUndo == 0) {
        return;
    }
    // The copy is made before the old snapshot is freed, so a failed copy leaves the previous undo
    // state in place.
    MfsNode* copy = copyMfsTree(edit->tree);
    if (copy == nullptr) {
        return;
    }
    layoutMfsTree(edit->context, copy);
    freeMfsTree(snapshot.tree);
    snapshot = MfsEditSnapshot{copy, 0, edit->start, edit->end};
    edit->snapshotWanted = 0;
    markEditMenuDirty();
}

// Undo and redo are the same exchange: the snapshot receives the current tree and selection, so a
// second swap brings them back. There is one level only, and afterUndo records which of the two
// commands may swap next.
void swapMfsEditSnapshot(MfsEditSession* edit, int afterUndo) {
    MfsEditSnapshot& snapshot = edit->snapshot;
    if (snapshot.tree == nullptr) {
        return;
    }
    eraseMfsCaret(edit);
    std::swap(edit->tree, snapshot.tree);
    const std::int32_t start = snapshot.start;
    const std::int32_t end = snapshot.end;
    snapshot.start = edit->start;
    snapshot.end = edit->end;
    snapshot.afterUndo = afterUndo;
    edit->start = start;
    edit->end = end;
    // The next edit must replace this snapshot, which now holds the state that was just left.
    edit->snapshotWanted = 1;
    placeMfsEditTree(edit);
    // Reported even when both selections are carets, because the whole tree has changed.
    if (const auto changed = edit->callbacks.selectionChanged) {
        changed(edit, edit->callbacks.selectionData);
    }
    refreshMfsCurrentStyle(edit);
    showMfsCaret(edit);
    markEditMenuDirty();
}

bool canSwapMfsEditSnapshot(const MfsEditSession* edit, int redo) {
    return edit->snapshot.tree != nullptr && edit->snapshot.afterUndo == redo;
}

// Suspensions nest: two calls with on and one without leave one in force. The floor of zero keeps
// an extra resume from cancelling a later suspension.
void suspendMfsEditSnapshots(MfsEditSession* edit, bool on) {
    edit->snapshotSuspensions += on ? 1 : -1;
    edit->snapshotSuspensions = std::max(edit->snapshotSuspensions, 0);
}

// A caret that is already visible is left alone, since inverting it again would wipe it out. The
// ends are stored for the later erase, and the flag is set only once a line has been drawn.
void showMfsCaret(MfsEditSession* edit) {
    if (edit->start != edit->end || edit->inactive != 0 || edit->caretVisible != 0) {
        return;
    }
    placeMfsEditTree(edit);
    if (!mfsCaretLine(edit->tree, edit->context, edit->start, &edit->caretTop,
                      &edit->caretBottom)) {
        return;
    }
    invertCaretLine(edit);
    edit->caretVisible = 1;
    edit->blinkDeadline = deadlineAfter(kMfsCaretBlinkMs);
}

void eraseMfsCaret(MfsEditSession* edit) {
    if (edit->caretVisible != 0) {
        invertCaretLine(edit);
        edit->caretVisible = 0;
    }
}

// Flips the flag and the pixels together, reusing the ends stored by showMfsCaret without
// measuring again.
void blinkMfsCaret(MfsEditSession* edit) {
    if (edit->start != edit->end || edit->inactive != 0 || !deadlinePassed(edit->blinkDeadline)) {
        return;
    }
    edit->blinkDeadline = deadlineAfter(kMfsCaretBlinkMs);
    edit->caretVisible = edit->caretVisible != 0 ? 0 : 1;
    invertCaretLine(edit);
}

void drawMfsEdit(MfsEditSession* edit) {
    placeMfsEditTree(edit);
    if (edit->start != edit->end) {
        drawMfsSelection(edit->context, edit->tree, edit->start, edit->end, edit->inactive == 0);
    }
    drawMfsTree(edit->context, edit->tree, nullptr);
    // Expects freshly painted ground: the caret is inverted once to bring it back, and
    // caretVisible stays set. Over a caret still on screen this would erase it.
    if (edit->caretVisible != 0) {
        invertCaretLine(edit);
    }
}

void drawMfsEditWithBackground(MfsEditSession* edit) {
    if (DrawPortServices* port = drawPortServices()) {
        CurrentDrawingState& state = port->currentDrawingState();
        // The drawing state is shared through a reference, so it is copied here and put back after
        // the fill.
        const CurrentDrawingState saved = state;
        state.port = edit->context.port;
        state.color = port->portBackgroundColor(edit->context.port);
        state.opacity = 1.0f;
        port->fillRectCurrentColor(edit->rect.left, edit->rect.top, edit->rect.right,
                                   edit->rect.bottom);
        state = saved;
    }
    drawMfsEdit(edit);
}

// Gives the shift that brings the selection's end into view with a margin: with a right limit of
// 300 and a caret at 310, dx is 10 plus the margin. The shift is zero and the result false when no
// move is needed or the caret has no line. If both sides overflow, left and top win.
bool mfsCaretScrollDelta(MfsEditSession* edit, const Rect16& visible, Point16* shift) {
    placeMfsEditTree(edit);
    Point16 top;
    Point16 bottom;
    *shift = Point16{};
    if (!mfsCaretLine(edit->tree, edit->context, edit->end, &top, &bottom)) {
        return false;
    }
    const int left = std::min(top.x, bottom.x) - kMfsScrollMargin;
    const int right = std::max(top.x, bottom.x) + kMfsScrollMargin;
    const int upper = top.y - kMfsScrollMargin;
    const int lower = bottom.y + kMfsScrollMargin;
    int dx = 0;
    int dy = 0;
    if (left < visible.left) {
        dx = left - visible.left;
    } else if (right > visible.right) {
        dx = right - visible.right;
    }
    if (upper < visible.top) {
        dy = upper - visible.top;
    } else if (lower > visible.bottom) {
        dy = lower - visible.bottom;
    }
    *shift = Point16{clampToInt16(dx), clampToInt16(dy)};
    return dx != 0 || dy != 0;
}

}  // namespace trellion
