// New nodes ready for typing, and the export copy in which over-marks ride
// on over-mark nodes instead of style fields.
#include "mathtext/layout/mfs_layout_ops.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_export_copy.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_template_slots.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// A node of the kind holding `slots` texts "?", the caret on the first.
MfsNode* templateOf(int kind, int slots, MfsNode** firstSlot, MfsNode** lastSlot,
                    MfsNode** caretSlot) {
    // The node is built unlinked and takes each "?" under it at once, so when a later one fails,
    // freeing the node frees the earlier ones too. The three outputs are written only on success;
    // with one slot they all name the same text.
    MfsNode* node = newMfsNode(kind, nullptr, 0);
    if (node == nullptr) {
        return nullptr;
    }
    MfsNode* first = nullptr;
    MfsNode* last = nullptr;
    for (int i = 0; i < slots; ++i) {
        last = newMfsQuestionText(node);
        if (last == nullptr) {
            freeMfsTree(node);
            return nullptr;
        }
        first = first != nullptr ? first : last;
    }
    *firstSlot = first;
    *lastSlot = last;
    *caretSlot = first;
    return node;
}

MfsNode* exportCopy(const MfsNode* node, int overMark);

// Copies the children of `from` under `to`; false when memory ran out.
bool copyChildren(const MfsNode* from, MfsNode* to, int overMark) {
    // On failure the children already copied stay under `to`; exportCopy frees them along with it.
    for (const MfsNode* child = from->firstChild; child != nullptr; child = child->nextSibling) {
        MfsNode* copy = exportCopy(child, overMark);
        if (copy == nullptr) {
            return false;
        }
        appendMfsChild(to, copy);
    }
    return true;
}

// Compares the style, its mark taken off, with a default one: true only for a style that sets a
// mark and nothing else, so its node can go once the mark is handed down.
bool onlyOverMark(const MfsTextStyle& style) {
    MfsTextStyle rest = style;
    rest.overMark = 0;
    return style.overMark != 0 && rest == MfsTextStyle{};
}

// `overMark` is the mark from the nearest style above, 0 for none. It travels down until it meets
// a text or symbol, which is then wrapped: a style holding just mark 2 over a row of texts a and b
// comes out as the row alone, with a and b each under an over-mark node of 2.
MfsNode* exportCopy(const MfsNode* node, int overMark) {
    if (node->kind == kMfsStyle) {
        const MfsTextStyle& style = mfsTail<MfsStyleTail>(node)->style;
        // The style node drops out only with exactly one child, because a single node has to be
        // returned in its place.
        if (onlyOverMark(style) && node->firstChild != nullptr &&
            node->firstChild->nextSibling == nullptr) {
            return exportCopy(node->firstChild, style.overMark);
        }
    }
    MfsNode* copy = nullptr;
    if (node->kind == kMfsChoice) {
        copy = copyMfsNodeOnly(node);
        if (copy != nullptr) {
            // The alternatives go through this same copy.
            MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(copy);
            // The copy already has alternatives of its own, but with marks still in their style
            // fields, so each is exchanged for an export copy. They start from 0: a mark around
            // the choice is not carried into them.
            for (std::int32_t i = 0; i < tail->count; ++i) {
                MfsNode* alternative =
                    exportCopy(mfsTail<MfsChoiceTail>(node)->alternatives[i].tree, 0);
                if (alternative == nullptr) {
                    freeMfsTree(copy);
                    return nullptr;
                }
                // Freed only once its successor exists, so that every entry still holds a tree if
                // memory runs out.
                freeMfsTree(tail->alternatives[i].tree);
                tail->alternatives[i].tree = alternative;
            }
        }
    } else {
        copy = copyMfsNodeOnly(node);
    }
    if (copy == nullptr) {
        return nullptr;
    }
    int handedDown = overMark;
    // A style that stays loses its mark in the copy, or the mark would be there twice: on the
    // style and on the nodes below.
    if (copy->kind == kMfsStyle) {
        MfsTextStyle& style = mfsTail<MfsStyleTail>(copy)->style;
        if (style.overMark != 0) {
            handedDown = style.overMark;
            style.overMark = 0;
        }
    }
    if (!copyChildren(node, copy, handedDown)) {
        freeMfsTree(copy);
        return nullptr;
    }
    // A mark of 1 gets no node, just like 0, yet it is handed down like the others: inside an
    // outer 2, a style with 1 leaves its texts bare.
    if ((copy->kind == kMfsText || copy->kind == kMfsSymbol) && overMark != 0 && overMark != 1) {
        MfsNode* marked = newMfsNode(kMfsOverMark, nullptr, 0);
        if (marked == nullptr) {
            freeMfsTree(copy);
            return nullptr;
        }
        mfsTail<MfsBracketTail>(marked)->overMark = overMark;
        appendMfsChild(marked, copy);
        return marked;
    }
    return copy;
}

}  // namespace

MfsNode* makeMfsFractionTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsFraction, 2, first, last, caret);
}
MfsNode* makeMfsSuperscriptTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsSuperscript, 2, first, last, caret);
}
MfsNode* makeMfsSubscriptTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsSubscript, 2, first, last, caret);
}
MfsNode* makeMfsParensTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsParens, 1, first, last, caret);
}
MfsNode* makeMfsBracketsTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsBrackets, 1, first, last, caret);
}
MfsNode* makeMfsBracesTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsBraces, 1, first, last, caret);
}
MfsNode* makeMfsBarsTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsBars, 1, first, last, caret);
}
MfsNode* makeMfsRadicalTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsRadical, 1, first, last, caret);
}
MfsNode* makeMfsOverMarkTemplate(MfsNode** first, MfsNode** last, MfsNode** caret) {
    return templateOf(kMfsOverMark, 1, first, last, caret);
}

bool swapMfsTemplatePlaceholders(MfsNode* tree, bool toEmpty) {
    if (tree == nullptr) {
        return true;
    }
    // A kind has slots when the kind table gives it a template maker. The range check comes first
    // because the kind serves as an index.
    const bool slots = tree->kind >= 0 && tree->kind < kMfsKindCount && mfsKindTable[tree->kind].makeTemplate != nullptr;
    bool ok = true;
    for (MfsNode* child = tree->firstChild; child != nullptr;) {
        MfsNode* next = child->nextSibling;
        std::int32_t length = 0;
        const char16_t* text = child->kind == kMfsText ? getMfsText(child, &length) : nullptr;
        const bool question = text != nullptr && length == 1 && text[0] == u'?';
        if (slots && (toEmpty ? question : child->kind == kMfsEmpty)) {
            MfsNode* replacement = toEmpty ? newMfsNode(kMfsEmpty, nullptr, 0) : newMfsQuestionText(nullptr);
            if (replacement == nullptr) {
                // The old slot stays and the loop goes on, so false can mean that only some slots
                // were changed.
                ok = false;
            } else {
                // Replaced before it is freed: this marks the tree stale and dirty and clears the
                // child's links, so freeing it touches nothing else.
                replaceMfsChild(child, replacement, tree);
                freeMfsTree(child);
                markMfsStale(replacement);
                markMfsDirty(replacement);
            }
        } else {
            // The call stands before `ok`, since && would otherwise skip the remaining children
            // after one failure.
            ok = swapMfsTemplatePlaceholders(child, toEmpty) && ok;
        }
        child = next;
    }
    return ok;
}

MfsNode* copyMfsForExport(const MfsNode* tree) {
    return tree != nullptr ? exportCopy(tree, 0) : nullptr;
}

}  // namespace trellion
