// The editor's key commands: caret movement, deleting, lines, alignment,
// placeholders and the templates.
#include <algorithm>
#include <vector>

#include "mathtext/carets/mfs_caret.h"
#include "mathtext/carets/mfs_range_visitor.h"
#include "mathtext/editor/mfs_edit_internal.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

std::int32_t& movingEnd(MfsEditSession* edit) {
    return edit->activeEnd != 0 ? edit->end : edit->start;
}

// Collapses or extends to the new place of the moving end, keeping start not
// after end (the active end flips when they cross).
void moveTo(MfsEditSession* edit, std::int32_t position, bool extend) {
    std::int32_t start = edit->start;
    std::int32_t end = edit->end;
    if (!extend) {
        start = end = position;
        edit->activeEnd = 1;
    } else {
        (edit->activeEnd != 0 ? end : start) = position;
        if (start > end) {
            std::swap(start, end);
            edit->activeEnd = edit->activeEnd != 0 ? 0 : 1;
        }
    }
    setMfsSelection(start, edit, end);
}

std::vector<std::int32_t> placeholderPositions(MfsEditSession* edit);

// An arrow that brings the caret to an empty box from outside it selects
// the box's "?", so that typing fills the box, as Tab does.
void landOnPlaceholder(MfsEditSession* edit, std::int32_t from) {
    if (edit->start != edit->end) {
        return;
    }
    const std::int32_t to = edit->start;
    for (const std::int32_t at : placeholderPositions(edit)) {
        const bool landed = to == at || to == at + 1;
        const bool wasThere = from == at || from == at + 1;
        if (landed && !wasThere) {
            edit->activeEnd = 1;
            setMfsSelection(at, edit, at + 1);
            return;
        }
    }
}

void stepSideways(MfsEditSession* edit, int direction, bool extend) {
    const std::int32_t count = mfsEditCaretCount(edit);
    if (!extend && edit->start != edit->end) {
        moveTo(edit, direction < 0 ? edit->start : edit->end, false);
        return;
    }
    const std::int32_t from = extend ? movingEnd(edit) : edit->start;
    moveTo(edit, std::clamp(from + direction, 0, count), extend);
    if (!extend) {
        landOnPlaceholder(edit, from);
    }
}

void stepVertically(MfsEditSession* edit, int direction, bool extend) {
    placeMfsEditTree(edit);
    const std::int32_t from = movingEnd(edit);
    Point16 top;
    Point16 bottom;
    mfsCaretLine(edit->tree, edit->context, from, &top, &bottom);
    if (edit->verticalMove == 0 || edit->rememberedCaret != from) {
        edit->rememberedX = (top.x + bottom.x) / 2;
    }
    const int highest = edit->context.originY - edit->tree->ascent;
    const int lowest = edit->context.originY + edit->tree->descent;
    std::int32_t found = direction < 0 ? 0 : mfsEditCaretCount(edit);
    for (int y = (top.y + bottom.y) / 2 + direction * kMfsVerticalProbeStep;
         y >= highest && y <= lowest; y += direction * kMfsVerticalProbeStep) {
        std::int32_t probe = from;
        mfsCaretFromPoint(edit->tree, edit->context,
                          Point16{clampToInt16(edit->rememberedX), clampToInt16(y)}, &probe);
        if (probe == from) {
            continue;
        }
        // Only a place on a line above (below) the caret's counts: the gap
        // between a fraction's parts can answer a place beside the caret.
        Point16 probeTop;
        Point16 probeBottom;
        mfsCaretLine(edit->tree, edit->context, probe, &probeTop, &probeBottom);
        const int middle = (probeTop.y + probeBottom.y) / 2;
        if (direction < 0 ? middle < top.y : middle > bottom.y) {
            found = probe;
            break;
        }
    }
    edit->rememberedCaret = found;
    moveTo(edit, found, extend);
    if (!extend) {
        landOnPlaceholder(edit, from);
        edit->rememberedCaret = edit->start;
    }
}

void stepByWord(MfsEditSession* edit, int direction, bool extend) {
    const std::int32_t from = extend                     ? movingEnd(edit)
                              : edit->start == edit->end ? edit->start
                              : direction > 0            ? edit->end
                                                         : edit->start;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t to = from;
    if (direction > 0) {
        if (from < mfsEditCaretCount(edit)) {
            mfsUnitAt(edit->tree, edit->context, from, &start, &end);
            to = end;
        }
    } else if (from > 0) {
        mfsUnitAt(edit->tree, edit->context, from - 1, &start, &end);
        to = start;
    }
    moveTo(edit, to, extend);
}

// The first positions of the texts "?", in order.
std::vector<std::int32_t> placeholderPositions(MfsEditSession* edit) {
    std::vector<std::int32_t> found;
    MfsRangeVisitor visitor;
    visitor.state.context = edit->context;
    visitor.mode = kMfsRangeEachNode;
    visitor.start = 0;
    visitor.end = mfsEditCaretCount(edit);
    visitor.data = &found;
    visitor.callback = [](MfsRangeVisitor* v, MfsNode* node, int) {
        std::int32_t length = 0;
        const char16_t* text = getMfsText(node, &length);
        if (node->kind == kMfsText && length == 1 && text[0] == u'?') {
            static_cast<std::vector<std::int32_t>*>(v->data)->push_back(v->position);
        }
        return 0;
    };
    walkMfsRange(edit->tree, &visitor);
    return found;
}

void selectPlaceholder(MfsEditSession* edit, bool backwards) {
    const std::vector<std::int32_t> found = placeholderPositions(edit);
    if (found.empty()) {
        return;
    }
    std::int32_t chosen = backwards ? found.back() : found.front();
    if (backwards) {
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            if (*it + 1 <= edit->start) {
                chosen = *it;
                break;
            }
        }
    } else {
        for (const std::int32_t at : found) {
            if (at >= edit->end) {
                chosen = at;
                break;
            }
        }
    }
    edit->activeEnd = 1;
    setMfsSelection(chosen, edit, chosen + 1);
}

void align(MfsEditSession* edit, int alignment) {
    takeMfsEditSnapshot(edit, true);
    eraseMfsCaret(edit);
    if (setMfsRangeAlignment(alignment, edit->tree, edit->context, edit->start, edit->end) == 0) {
        mfsEditBeep();
    }
    placeMfsSelection(edit, edit->start, edit->end);
}

void enter(MfsEditSession* edit) {
    if (edit->start != edit->end) {
        deleteMfsSelection(edit, edit->start, edit->end);
    }
    const MfsTextStyle before = edit->currentStyle;
    if (breakMfsEditLine(edit) == 0) {
        mfsEditBeep();
        return;
    }
    edit->pendingStyle = before;
    refreshMfsCurrentStyle(edit);
}

int templateKind(int command) {
    switch (command) {
        case kMfsKeyFraction:
            return kMfsFraction;
        case kMfsKeySquareBrackets:
            return kMfsBrackets;
        case kMfsKeyParentheses:
            return kMfsParens;
        case kMfsKeyBraces:
            return kMfsBraces;
        case kMfsKeySuperscript:
            return kMfsSuperscript;
        case kMfsKeyRadical:
            return kMfsRadical;
        case kMfsKeyBars:
            return kMfsBars;
        case kMfsKeySubscript:
            return kMfsSubscript;
        default:
            return -1;
    }
}

// Whether a part holds anything to show: a text, a symbol or a structure,
// not only empty slots.
bool holdsCharacter(const MfsNode* node) {
    if (node->kind == kMfsEmpty) {
        return false;
    }
    if (node->firstChild == nullptr) {
        return true;
    }
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        if (holdsCharacter(child)) {
            return true;
        }
    }
    return false;
}

// A selection that follows a character (the 2 of x2) becomes the script
// over that character, as a typed script would: x². The caret then stands
// after the script. False when nothing stands before the selection.
bool scriptSelection(MfsEditSession* edit, int kind) {
    const std::int32_t start = std::min(edit->start, edit->end);
    const std::int32_t end = std::max(edit->start, edit->end);
    const std::int32_t base = mfsScriptBaseStart(edit->tree, edit->context, start);
    if (base >= start) {
        return false;
    }
    MfsNode* first = nullptr;
    MfsNode* last = nullptr;
    MfsNode* caret = nullptr;
    MfsNode* node = mfsKindTable[kind].makeTemplate(&first, &last, &caret);
    if (node == nullptr || last == nullptr || last == first) {
        freeMfsTree(node);
        mfsEditBeep();
        return true;
    }
    eraseMfsCaret(edit);
    takeMfsEditSnapshot(edit, true);
    // One undo step takes the whole change back.
    suspendMfsEditSnapshots(edit, true);
    const std::int32_t after = mfsEditCaretCount(edit) - end;
    const std::int32_t wrap = mfsEditWrapWidth(edit);
    MfsNode* raised = nullptr;
    if (cutMfsRange(&raised, nullptr, &edit->tree, start, end, edit->context) == 0 || raised == nullptr) {
        freeMfsTree(node);
        freeMfsTree(raised);
        suspendMfsEditSnapshots(edit, false);
        finishMfsChange(edit, wrap, start, start);
        mfsEditBeep();
        return true;
    }
    // A selection of no character (the step into a node) leaves the
    // script's box to be typed into.
    const bool filled = mfsCaretCount(raised) > 0 && holdsCharacter(raised);
    if (filled) {
        // The cut piece carries the whole style of the text it came from;
        // normalised afresh in the script it keeps only what differs, so
        // that it follows later changes of the caption's style.
        markMfsStale(raised);
        replaceMfsChild(last, raised, last->parent);
        freeMfsTree(last);
    } else {
        freeMfsTree(raised);
    }
    finishMfsChange(edit, wrap, base, start);
    // The character before it goes into the base.
    const int inserted = insertMfsNode(edit, node, filled ? nullptr : caret, filled ? nullptr : last, first);
    suspendMfsEditSnapshots(edit, false);
    if (inserted != 0 && filled) {
        const std::int32_t at = std::max<std::int32_t>(0, mfsEditCaretCount(edit) - after);
        setMfsSelection(at, edit, at);
    }
    return true;
}

void insertTemplate(MfsEditSession* edit, int kind) {
    if ((kind == kMfsSuperscript || kind == kMfsSubscript) && edit->start != edit->end &&
        scriptSelection(edit, kind)) {
        return;
    }
    // A script typed after a character (x, then superscript) takes that
    // character as its base, so that typing goes on in the script: as
    // though the character had been selected.
    if ((kind == kMfsSuperscript || kind == kMfsSubscript) && edit->start == edit->end) {
        const std::int32_t base = mfsScriptBaseStart(edit->tree, edit->context, edit->start);
        if (base < edit->start) {
            edit->start = base;
        }
    }
    MfsNode* first = nullptr;
    MfsNode* last = nullptr;
    MfsNode* caret = nullptr;
    MfsNode* node = mfsKindTable[kind].makeTemplate(&first, &last, &caret);
    if (node == nullptr) {
        mfsEditBeep();
        return;
    }
    // The template's other boxes take the style of what it wraps: the
    // exponent of a letter set in another face is typed in that face too.
    if (edit->start != edit->end) {
        MfsTextStyle wrapped{};
        getMfsRangeStyle(&wrapped, edit->tree, edit->context, edit->start, edit->end);
        wrapped.scriptLevel = 0;
        if (!reduceTextStyle(edit->context.style, &wrapped)) {
            std::vector<MfsNode*> boxes;
            for (MfsNode* box = node->firstChild; box != nullptr; box = box->nextSibling) {
                if (box != first) {
                    boxes.push_back(box);
                }
            }
            for (MfsNode* box : boxes) {
                if (MfsNode* styled = newMfsNode(kMfsStyle, nullptr, 0)) {
                    mfsTail<MfsStyleTail>(styled)->style = wrapped;
                    wrapMfsNode(box, styled);
                }
            }
        }
    }
    insertMfsNode(edit, node, caret, last != first ? last : nullptr, first);
}

}  // namespace

void mfsEditKey(MfsEditSession* edit, int command, bool extend) {
    if (command != kMfsKeyUp && command != kMfsKeyDown) {
        edit->verticalMove = 0;
    }
    if ((command & kMfsKeySymbolBit) != 0) {
        MfsNode* symbol = newMfsSymbol(nullptr, command & ~kMfsKeySymbolBit);
        if (symbol == nullptr) {
            mfsEditBeep();
            return;
        }
        insertMfsNode(edit, symbol, nullptr, nullptr, nullptr);
        return;
    }
    const std::int32_t count = mfsEditCaretCount(edit);
    switch (command) {
        case kMfsKeyLeft:
            stepSideways(edit, -1, extend);
            break;
        case kMfsKeyRight:
            stepSideways(edit, 1, extend);
            break;
        case kMfsKeyUp:
        case kMfsKeyDown:
            stepVertically(edit, command == kMfsKeyUp ? -1 : 1, extend);
            edit->verticalMove = 1;
            break;
        case kMfsKeyBackspace:
            if (edit->start != edit->end) {
                deleteMfsSelection(edit, edit->start, edit->end);
            } else if (edit->start > 0) {
                deleteMfsSelection(edit, edit->start - 1, edit->start);
            }
            break;
        case kMfsKeyDelete:
            if (edit->start != edit->end) {
                deleteMfsSelection(edit, edit->start, edit->end);
            } else if (edit->start < count) {
                deleteMfsSelection(edit, edit->start, edit->start + 1);
            }
            break;
        case kMfsKeyEnter:
            enter(edit);
            break;
        case kMfsKeyTab:
            selectPlaceholder(edit, extend);
            break;
        case kMfsKeySelectAll:
            selectAllMfs(edit);
            break;
        case kMfsKeyHome:
            moveTo(edit, 0, extend);
            break;
        case kMfsKeyEnd:
            moveTo(edit, count, extend);
            break;
        case kMfsKeyAlignLeft:
            align(edit, kMfsAlignLeft);
            break;
        case kMfsKeyAlignRight:
            align(edit, kMfsAlignRight);
            break;
        case kMfsKeyAlignCentre:
        case kMfsKeyAlignCentreToo:
            align(edit, kMfsAlignCentre);
            break;
        case kMfsKeyNextWord:
            stepByWord(edit, 1, extend);
            break;
        case kMfsKeyPreviousWord:
            stepByWord(edit, -1, extend);
            break;
        default:
            if (const int kind = templateKind(command); kind >= 0) {
                insertTemplate(edit, kind);
            }
            break;
    }
}

}  // namespace trellion
