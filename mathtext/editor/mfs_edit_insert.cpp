// Changing the edited tree: inserting nodes, templates and typed text,
// deleting, breaking lines and styling.
#include <algorithm>

#include "mathtext/carets/mfs_caret.h"
#include "mathtext/carets/mfs_range_visitor.h"
#include "mathtext/editor/mfs_edit_internal.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

bool isLineEnd(char16_t unit) {
    return unit == u'\r' || unit == u'\n';
}

// The lines in a part moved into a template slot become one row.
MfsNode* withoutLines(MfsNode* part) {
    MfsNode* lines = findMfsLineNode(part);
    if (lines == nullptr) {
        return part;
    }
    MfsNode* row = joinMfsLinesIntoRow(lines);
    // If the lines node was the root of the part, the row is the new root; if it lay deeper, the
    // root stays the same.
    return lines == part && row != nullptr ? row : part;
}

// Lines that ended up in a fixed slot of a fraction, script or bracket (a
// paste into a slot, say) become one row each, the slot keeping its place.
void joinLinesInSlots(MfsNode* node, bool inSlot) {
    const bool slots = mfsSlotCount(node->kind) > 0;
    for (MfsNode* child = node->firstChild; child != nullptr;) {
        // The flag is handed down, so lines nested deep inside a slot are joined too, not just its
        // direct children.
        const bool childInSlot = inSlot || slots;
        if (childInSlot && child->kind == kMfsLines) {
            MfsNode* joined = joinMfsLinesIntoRow(child);
            if (joined == nullptr) {
                return;
            }
            child = joined;  // it may hold lines of its own
            continue;
        }
        joinLinesInSlots(child, childInSlot);
        child = child->nextSibling;
    }
}

}  // namespace

// Gives 0 when the text has no wrap width. Changes read it before they touch the tree and hand it
// to finishMfsChange, which can then restore it.
std::int32_t mfsEditWrapWidth(MfsEditSession* edit) {
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    getMfsLinesInfo(edit->tree, &count, &alignment, &wrap);
    return std::max(wrap, 0);
}

// Shared last step of inserting, deleting and line breaking. Joining lines and restoring the width
// reshape the tree, so both come before it is placed, and the selection is set on the finished
// tree.
void finishMfsChange(MfsEditSession* edit, std::int32_t wrapWidth, std::int32_t start,
                     std::int32_t end) {
    joinLinesInSlots(edit->tree, false);
    // A change can remove the lines node that carried the width. If it was 200 before and reads 0
    // now, the tree gets a lines node with 200 again.
    if (wrapWidth > 0 && mfsEditWrapWidth(edit) != wrapWidth) {
        ensureMfsLines(&edit->tree, 1, wrapWidth);
    }
    placeMfsEditTree(edit);
    placeMfsSelection(edit, start, end);
}

// Replaces the selection with the node. The three slots lie inside the node and may be null: where
// the caret goes without a selected part, where it goes with one, and which slot that part fills.
int insertMfsNode(MfsEditSession* edit, MfsNode* node, MfsNode* caretSlot,
                  MfsNode* selectionCaretSlot, MfsNode* selectionSlot) {
    eraseMfsCaret(edit);
    // A pending style applies only at a bare caret and serves one insertion. If the style node
    // cannot be made, the node goes in unstyled.
    if (edit->start == edit->end && !textStyleIsEmpty(edit->pendingStyle)) {
        if (MfsNode* styled = newMfsNode(kMfsStyle, nullptr, 0)) {
            mfsTail<MfsStyleTail>(styled)->style = edit->pendingStyle;
            adoptMfsChild(styled, node);
            node = styled;
        }
        clearMfsPendingStyle(edit);
    }
    // The snapshot has to precede the cut to hold the text as it was before the change.
    takeMfsEditSnapshot(edit, true);
    const std::int32_t wrap = mfsEditWrapWidth(edit);
    const std::int32_t at = edit->start;
    const std::int32_t nodeCount = mfsCaretCount(node);
    // The selection's part goes into the template's slot.
    struct Hand {
        MfsNode* node;
        MfsNode* slot;
        // Stays -1 until a selected part has moved into the slot, then holds its caret count; the
        // caret placement below depends on it.
        std::int32_t moved;
    } hand{node, selectionSlot, -1};
    // Called with the part cut out, it returns the node to put in its place. It owns the removed
    // part, which either fills the slot or is freed. Having no captures, it gets its state through
    // the data pointer.
    const MfsRemovedPart take = [](void* data, MfsNode* removed) {
        auto* h = static_cast<Hand*>(data);
        if (removed != nullptr && h->slot != nullptr && mfsCaretCount(removed) > 0) {
            removed = withoutLines(removed);
            h->moved = mfsCaretCount(removed);
            // The old slot is freed only after the part has taken its place, because its parent is
            // still needed for the exchange.
            replaceMfsChild(h->slot, removed, h->slot->parent);
            freeMfsTree(h->slot);
            markMfsStale(removed);
            markMfsDirty(removed);
        } else {
            freeMfsTree(removed);
        }
        return h->node;
    };
    if (cutMfsRangeAndInsert(&edit->tree, edit->start, edit->end, edit->context, take, &hand) ==
        0) {
        mfsEditBeep();
        // A failed cut still goes through the common finish, so the tree is placed again and the
        // caret stands at the old start.
        finishMfsChange(edit, wrap, at, at);
        return 0;
    }
    const std::int32_t moved = hand.moved;
    // Without a caret slot the caret goes behind the node: inserted at 4 with 3 carets, it lands
    // at 7.
    std::int32_t start = at + nodeCount;
    std::int32_t end = start;
    if (caretSlot != nullptr) {
        if (moved < 0) {
            start = mfsNodeCaretStart(caretSlot);
            end = start + 1;
        } else if (selectionCaretSlot != nullptr) {
            start = mfsNodeCaretStart(selectionCaretSlot);
            end = start + 1;
        } else {
            // The moved part itself is selected. Inserted at 4 with a part of 3 carets, the
            // selection runs from 5 to 7.
            start = at + 1;
            end = start + moved;
        }
    }
    finishMfsChange(edit, wrap, start, end);
    return 1;
}

// No slots are passed on, so a selection is replaced rather than kept, and the caret ends up
// behind the tree. Normalizing may return another root, or null, which counts as a failure.
int insertMfsTree(MfsEditSession* edit, MfsNode* tree) {
    layoutMfsTree(edit->context, tree);
    markMfsStale(tree);
    tree = normalizeMfsTree(tree, &edit->context.style);
    if (tree == nullptr || insertMfsNode(edit, tree, nullptr, nullptr, nullptr) == 0) {
        mfsEditBeep();
        return 0;
    }
    return 1;
}

// Breaks at the start of the selection without deleting it, so insertMfsText removes a selection
// first. The caret moves one on only when the break was made.
int breakMfsEditLine(MfsEditSession* edit) {
    eraseMfsCaret(edit);
    takeMfsEditSnapshot(edit, true);
    const std::int32_t wrap = mfsEditWrapWidth(edit);
    const std::int32_t at = edit->start;
    const int done = breakMfsLineAtCaret(&edit->tree, at, edit->context);
    finishMfsChange(edit, wrap, done != 0 ? at + 1 : at, done != 0 ? at + 1 : at);
    return done;
}

// Handles the text piece by piece: each stretch without a line end goes in as one run, each line
// end as a break. It stops at the length or at the first zero unit.
void insertMfsText(MfsEditSession* edit, const char16_t* text, std::int32_t length) {
    takeMfsEditSnapshot(edit, true);
    std::int32_t i = 0;
    while (i < length && text[i] != 0) {
        std::int32_t j = i;
        while (j < length && text[j] != 0 && !isLineEnd(text[j])) {
            ++j;
        }
        if (j > i) {
            MfsNode* run = newMfsText(nullptr, text + i, j - i);
            if (run == nullptr) {
                mfsEditBeep();
                return;
            }
            // Text over a selection takes the style common to the selected range. This concerns
            // only the first run, since the insertion leaves a bare caret for the later ones.
            if (edit->start != edit->end) {
                MfsTextStyle common;
                getMfsRangeStyle(&common, edit->tree, edit->context, edit->start, edit->end);
                common.scriptLevel = 0;  // the slot's own level stays in force
                MfsNode* styled =
                    textStyleIsEmpty(common) ? nullptr : newMfsNode(kMfsStyle, nullptr, 0);
                if (styled != nullptr) {
                    mfsTail<MfsStyleTail>(styled)->style = common;
                    adoptMfsChild(styled, run);
                    run = styled;
                }
            }
            insertMfsNode(edit, run, nullptr, nullptr, nullptr);
        }
        if (j >= length || !isLineEnd(text[j])) {
            break;
        }
        // CR LF and LF CR end one line together.
        std::int32_t next = j + 1;
        if (next < length && isLineEnd(text[next]) && text[next] != text[j]) {
            ++next;
        }
        // Needed when the text begins with a line end: no run has replaced the selection yet.
        if (edit->start != edit->end) {
            deleteMfsSelection(edit, edit->start, edit->end);
        }
        // Where the line cannot be broken a space stands in for the line end. The nested call goes
        // no deeper, as a space holds no line end.
        if (breakMfsEditLine(edit) == 0) {
            const char16_t space = u' ';
            insertMfsText(edit, &space, 1);
        }
        i = next;
    }
}

void deleteMfsSelection(MfsEditSession* edit, std::int32_t start, std::int32_t end) {
    eraseMfsCaret(edit);
    takeMfsEditSnapshot(edit, true);
    const std::int32_t wrap = mfsEditWrapWidth(edit);
    cutMfsRange(nullptr, nullptr, &edit->tree, start, end, edit->context);
    // The ends may come in either order and the caret goes to the lower one, never below 0: 7 and
    // 3 give 3.
    const std::int32_t at = std::max(0, std::min(start, end));
    finishMfsChange(edit, wrap, at, at);
}

void applyMfsEditStyle(const MfsTextStyle& style, MfsEditSession* edit) {
    if (edit->start == edit->end) {
        // With no selection the tree stays unchanged. The style is laid over what is already
        // pending, so several commands add up until the next insertion uses them.
        overlayTextStyle(style, &edit->pendingStyle);
    } else {
        eraseMfsCaret(edit);
        takeMfsEditSnapshot(edit, true);
        styleMfsRange(&edit->tree, edit->context, edit->start, edit->end, style);
        placeMfsEditTree(edit);
    }
    refreshMfsCurrentStyle(edit);
}

}  // namespace trellion
