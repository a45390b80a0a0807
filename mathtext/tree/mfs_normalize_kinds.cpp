// The kinds' normalize rules, which keep trees canonical after edits: rows
// merge and join, common styles rise to their container, style nodes merge
// and dissolve, lines stand outermost.
#include "mathtext/layout/mfs_layout_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_line_marks.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

bool isEmptyLeaf(const MfsNode* node) {
    if (node->kind == kMfsEmpty) {
        return true;
    }
    std::int32_t length = 0;
    return node->kind == kMfsText && (getMfsText(node, &length), length == 0);
}

const MfsTextStyle& styleOf(const MfsNode* node) {
    return mfsTail<MfsStyleTail>(node)->style;
}

// Takes a node's only child out and frees the node; returns the child.
MfsNode* takeOnlyChild(MfsNode* node) {
    MfsNode* child = node->firstChild;
    node->firstChild = nullptr;
    if (child != nullptr) {
        child->parent = nullptr;
        child->nextSibling = nullptr;
        markMfsDirty(child);
    }
    freeMfsTree(node);
    return child;
}

// Splices `node`'s children into its place under `parent`, returning the
// first of them (or the node after it when it had none).
MfsNode* spliceChildren(MfsNode* node) {
    MfsNode* after = node->nextSibling;
    MfsNode* first = node->firstChild;
    dissolveMfsNode(node);
    return first != nullptr ? first : after;
}

// One rule applied to the row's children; true when something changed.
bool applyRowRule(MfsNode* row) {
    for (MfsNode* child = row->firstChild; child != nullptr; child = child->nextSibling) {
        MfsNode* next = child->nextSibling;
        if (isEmptyLeaf(child) && (child != row->firstChild || next != nullptr)) {
            freeMfsTree(child);
            return true;
        }
        if (child->kind == kMfsRow) {
            spliceChildren(child);
            return true;
        }
        if (child->kind == kMfsStyle && child->firstChild != nullptr &&
            child->firstChild->kind == kMfsLines) {
            // The style goes onto each line; the lines node takes its place.
            MfsNode* lines = child->firstChild;
            for (MfsNode* line = lines->firstChild; line != nullptr; line = line->nextSibling) {
                MfsNode* copy = copyMfsNodeOnly(child);
                if (copy == nullptr) {
                    return false;
                }
                wrapMfsNode(line, copy);
                line = copy;
            }
            spliceChildren(child);
            return true;
        }
        if (next == nullptr) {
            continue;
        }
        if (child->kind == kMfsText && next->kind == kMfsText) {
            std::int32_t length = 0;
            const char16_t* text = getMfsText(next, &length);
            if (appendMfsText(child, text, length) == 0) {
                return false;
            }
            freeMfsTree(next);
            return true;
        }
        if (child->kind == kMfsStyle && next->kind == kMfsStyle &&
            textStylesEqual(styleOf(child), styleOf(next))) {
            MfsNode* inner = newMfsNode(kMfsRow, nullptr, 0);
            if (inner == nullptr) {
                return false;
            }
            while (MfsNode* moved = child->firstChild) {
                replaceMfsChild(moved, nullptr, child);
                adoptMfsChild(inner, moved);
            }
            while (MfsNode* moved = next->firstChild) {
                replaceMfsChild(moved, nullptr, next);
                adoptMfsChild(inner, moved);
            }
            freeMfsTree(next);
            adoptMfsChild(child, inner);
            markMfsStale(inner);
            return true;
        }
    }
    return false;
}

// A lines node among the row's children takes the row's place: the
// children before it go to the front of its first line, those after it to
// the end of its last line.
MfsNode* linesAbsorbRow(MfsNode* row) {
    MfsNode* lines = nullptr;
    for (MfsNode* child = row->firstChild; child != nullptr; child = child->nextSibling) {
        if (child->kind == kMfsLines) {
            lines = child;
            break;
        }
    }
    if (lines == nullptr || lines->firstChild == nullptr) {
        return nullptr;
    }
    MfsNode* before = newMfsNode(kMfsRow, nullptr, 0);
    MfsNode* after = newMfsNode(kMfsRow, nullptr, 0);
    if (before == nullptr || after == nullptr) {
        freeMfsTree(before);
        freeMfsTree(after);
        return nullptr;
    }
    while (row->firstChild != lines) {
        MfsNode* moved = row->firstChild;
        replaceMfsChild(moved, nullptr, row);
        adoptMfsChild(before, moved);
    }
    while (MfsNode* moved = lines->nextSibling) {
        replaceMfsChild(moved, nullptr, row);
        adoptMfsChild(after, moved);
    }
    MfsNode* first = lines->firstChild;
    MfsNode* last = mfsLastChild(lines);
    if (before->firstChild != nullptr) {
        joinIntoMfsRow(before, first, true);
    } else {
        freeMfsTree(before);
    }
    if (after->firstChild != nullptr) {
        joinIntoMfsRow(after, last, false);
    } else {
        freeMfsTree(after);
    }
    replaceMfsChild(lines, nullptr, row);
    freeMfsTree(row);
    markMfsStale(lines);
    markMfsDirty(lines);
    return lines;
}

// Puts a node's several children under one row of their own; false when
// the row cannot be made.
bool keepChildrenInOne(MfsNode* node) {
    MfsNode* first = node->firstChild;
    if (first == nullptr || first->nextSibling == nullptr) {
        return true;
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return false;
    }
    while (MfsNode* moved = node->firstChild) {
        replaceMfsChild(moved, nullptr, node);
        adoptMfsChild(row, moved);
    }
    adoptMfsChild(node, row);
    markMfsStale(row);
    return true;
}

// When every child is a style node or an empty slot, with at least one style
// node and all style nodes equal: one style node over the container.
MfsNode* liftCommonChildStyle(MfsNode* node) {
    const MfsTextStyle* common = nullptr;
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        if (child->kind == kMfsEmpty) {
            continue;
        }
        if (child->kind != kMfsStyle) {
            return node;
        }
        if (common != nullptr && !textStylesEqual(*common, styleOf(child))) {
            return node;
        }
        common = &styleOf(child);
    }
    if (common == nullptr) {
        return node;
    }
    MfsNode* lifted = newMfsNode(kMfsStyle, nullptr, 0);
    if (lifted == nullptr) {
        return node;
    }
    mfsTail<MfsStyleTail>(lifted)->style = *common;
    // Only in a row (or style node) do a style node's children simply take
    // its place; in a slot or a line they stay one row, so the container
    // keeps its count of children.
    const bool spliced = node->kind == kMfsRow || node->kind == kMfsStyle;
    for (MfsNode* child = node->firstChild; child != nullptr;) {
        MfsNode* next = child->nextSibling;
        if (child->kind == kMfsStyle && (spliced || keepChildrenInOne(child))) {
            dissolveMfsNode(child);
        }
        child = next;
    }
    adoptMfsChild(lifted, node);
    markMfsStale(node);
    return lifted;
}

}  // namespace

MfsNode* normalizeMfsRow(MfsNode* node, const MfsTextStyle*) {
    bool changed = false;
    while (applyRowRule(node)) {
        changed = true;
    }
    if (MfsNode* lines = linesAbsorbRow(node)) {
        return lines;
    }
    if (node->firstChild != nullptr && node->firstChild->nextSibling == nullptr) {
        return takeOnlyChild(node);
    }
    if (changed) {
        markMfsDirty(node);
    }
    return liftCommonChildStyle(node);
}

MfsNode* normalizeMfsFraction(MfsNode* node, const MfsTextStyle*) {
    return liftCommonChildStyle(node);
}

MfsNode* normalizeMfsScripts(MfsNode* node, const MfsTextStyle*) {
    MfsNode* lifted = liftCommonChildStyle(node);
    if (lifted != node) {
        return lifted;
    }
    MfsNode* base = node->firstChild;
    if (base != nullptr && base->nextSibling != nullptr && base->nextSibling->kind == kMfsEmpty) {
        freeMfsTree(base->nextSibling);
        return takeOnlyChild(node);
    }
    return node;
}

MfsNode* normalizeMfsStyle(MfsNode* node, const MfsTextStyle* inherited) {
    MfsNode* child = node->firstChild;
    if (child == nullptr) {
        freeMfsTree(node);
        return nullptr;
    }
    if (child->kind == kMfsStyle && child->nextSibling == nullptr) {
        MfsTextStyle& inner = mfsTail<MfsStyleTail>(child)->style;
        inheritTextStyle(&inner, styleOf(node), inner);
        markMfsStale(child);
        return takeOnlyChild(node);
    }
    MfsTextStyle& own = mfsTail<MfsStyleTail>(node)->style;
    const bool addsNothing = reduceTextStyle(*inherited, &own);
    const bool overSlot = child->kind == kMfsEmpty && child->value != kMfsSplitSlotValue &&
                          child->nextSibling == nullptr;
    if (addsNothing || overSlot) {
        MfsNode* first = node->firstChild;
        for (MfsNode* c = first; c != nullptr; c = c->nextSibling) {
            c->parent = nullptr;
            markMfsDirty(c);
        }
        node->firstChild = nullptr;
        freeMfsTree(node);
        return first;
    }
    return node;
}

MfsNode* normalizeMfsLines(MfsNode* node, const MfsTextStyle*) {
    MfsNode* lifted = liftCommonChildStyle(node);
    if (lifted != node) {
        return lifted;
    }
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(node);
    if (node->firstChild != nullptr && node->firstChild->nextSibling == nullptr &&
        tail->wrapWidth == 0) {
        return takeOnlyChild(node);
    }
    int index = 0;
    for (MfsNode* line = node->firstChild; line != nullptr; ++index) {
        MfsNode* next = line->nextSibling;
        MfsNode* style = line->kind == kMfsStyle ? line : nullptr;
        MfsNode* inner = style != nullptr ? style->firstChild : line;
        if (inner == nullptr || inner->kind != kMfsLines) {
            line = next;
            continue;
        }
        const int count = mfsChildCount(inner);
        if (style != nullptr) {
            for (MfsNode* innerLine = inner->firstChild; innerLine != nullptr;
                 innerLine = innerLine->nextSibling) {
                MfsNode* copy = copyMfsNodeOnly(style);
                if (copy == nullptr) {
                    return node;
                }
                wrapMfsNode(innerLine, copy);
                innerLine = copy;
            }
        }
        if (tail->wrapWidth != 0) {
            removeLineMark(node, index);
            for (int i = 0; i < count; ++i) {
                insertLineMark(node, index + i, getLineMark(inner, i));
            }
        }
        if (style != nullptr) {
            dissolveMfsNode(style);
        }
        dissolveMfsNode(inner);
        markMfsDirty(node);
        index += count - 1;
        line = next;
    }
    return node;
}

}  // namespace trellion
