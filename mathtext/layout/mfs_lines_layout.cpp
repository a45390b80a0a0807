// Lines nodes: measuring, placing and wrapping lines, and the operations on
// a tree's lines node.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/memory/memory_reserve.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/layout/mfs_layout_ops.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_line_marks.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

MfsLinesTail* linesTail(MfsNode* node) {
    return mfsTail<MfsLinesTail>(node);
}

// The width of a break's character in the context's style; none for the
// marks 0 and 1.
int markWidth(std::uint16_t mark, DrawContext* context) {
    if (mark == kMfsHardBreak || mark == kMfsSoftBreak) {
        return 0;
    }
    const char16_t character = static_cast<char16_t>(mark);
    int width = 0;
    drawPortServices()->measureTextRun(&width, 1, nullptr, *context, &character);
    return width;
}

// Makes `line` a row (wrapping it when it is not one) and returns the row.
MfsNode* asRow(MfsNode* line) {
    // A line that is already a row is returned as it is; another kind gets a new row around it.
    // Callers must go on with the returned node, since the line's old pointer may now be a child
    // of that row.
    if (line->kind == kMfsRow) {
        return line;
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    wrapMfsNode(line, row);
    return row;
}

// Moves `content` (a row's children, or the node itself) to the end of `row`.
void appendContent(MfsNode* row, MfsNode* content) {
    if (content->kind == kMfsRow) {
        // Only the children move, so rows do not pile up inside rows when lines are joined again
        // and again; the emptied shell is then freed. Either way `content` belongs to the row or
        // is gone afterwards, so it must be unlinked before the call.
        moveMfsChildren(content, content->firstChild, nullptr, row);
        freeMfsTree(content);
    } else {
        adoptMfsChild(row, content);
    }
}

// Puts `content` in front of `row`'s children.
void prependContent(MfsNode* row, MfsNode* content) {
    MfsNode* rest = newMfsNode(kMfsRow, nullptr, 0);
    if (rest == nullptr) {
        return;
    }
    // The old children are parked in a temporary row, the new content goes in, and the old ones
    // are appended again; appendContent frees the temporary row with its last use.
    moveMfsChildren(row, row->firstChild, nullptr, rest);
    appendContent(row, content);
    appendContent(row, rest);
}

// Splitting a text drops the space at the break and keeps it only as the line's mark. When two
// lines are joined, this puts that character back into the text; a hard or soft break stands for
// no character and adds nothing.
void appendMarkCharacter(MfsNode* row, std::uint16_t mark) {
    if (mark != kMfsHardBreak && mark != kMfsSoftBreak) {
        const char16_t character = static_cast<char16_t>(mark);
        newMfsText(row, &character, 1);
    }
}

// Tries one split of the line with a fresh splitter, so a failed try leaves nothing behind for the
// next one. On success the pieces belong to the caller, and the old line may have lost children to
// them, so it has to be replaced and freed.
bool splitLine(MfsNode* line, DrawContext* context, std::int32_t width, int mode,
               MfsLineSplitter* splitter) {
    const auto split = mfsKindRow(line).splitAtWidth;
    if (split == nullptr) {
        return false;
    }
    *splitter = MfsLineSplitter{context, width, mode, nullptr, nullptr, 0};
    return split(line, splitter) != 0;
}

// Replaces `line` under `lines` by the split's left piece; returns it.
MfsNode* keepLeftPiece(MfsNode* lines, MfsNode* line, MfsLineSplitter* splitter) {
    // The line is taken out of the list before it is freed. The right piece is not touched here
    // and still needs a place from the caller.
    replaceMfsChild(line, splitter->left, lines);
    freeMfsTree(line);
    markMfsDirty(splitter->left);
    return splitter->left;
}

// Only the node is linked here; the caller has to insert the matching mark, or the marks after
// this line would belong to the wrong lines.
void insertLineAfter(MfsNode* lines, MfsNode* line, MfsNode* newLine) {
    // Links newLine right after line.
    newLine->parent = lines;
    newLine->nextSibling = line->nextSibling;
    line->nextSibling = newLine;
    markMfsDirty(newLine);
    markMfsStale(lines);
}

void measureLine(MfsNode* line, DrawContext* context) {
    if (line->dirty != kMfsMeasured) {
        measureMfsNodes(line, context);
    }
}

// Needed when the wrap width changes: wrapLines does not try to refit two neighbouring lines that
// are both still measured, so old breaks would otherwise stay where they were.
void markLinesDirty(MfsNode* lines) {
    for (MfsNode* line = lines->firstChild; line != nullptr; line = line->nextSibling) {
        markMfsTreeDirty(line);
    }
}

// Goes through the lines once, and for each one pulls whole following lines up, then part of the
// next line, then splits what is still too wide. The mark at a line's index describes the break
// after that line, so mark `index - 1` lies between `previous` and `line`, and every join or split
// must change lines and marks together.
void wrapLines(MfsNode* lines, DrawContext* context) {
    MfsLinesTail* tail = linesTail(lines);
    for (bool again = true; again;) {
        again = false;
        int index = 0;
        MfsNode* previous = nullptr;
        // A pair of lines that both stand as the last pass left them cannot
        // pull text up: only pairs with a changed line are tried, so a
        // change refits its neighbours without measuring the whole text.
        bool previousChanged = false;
        for (MfsNode* line = lines->firstChild; line != nullptr;) {
            // Read before measuring, because a measured line no longer shows that it was changed.
            bool changed = line->dirty != kMfsMeasured;
            measureLine(line, context);
            const std::int32_t width = tail->wrapWidth;
            if (previous != nullptr && (previousChanged || changed)) {
                // Pull text back up while it fits after the previous line.
                while (line != nullptr && getLineMark(lines, index - 1) != kMfsHardBreak) {
                    const std::uint16_t mark = getLineMark(lines, index - 1);
                    // A line fits only when it stays below the wrap width. With width 100, a
                    // previous line of 40 and a mark of 5, a line of 54 makes 99 and is pulled up,
                    // while one of 55 makes 100 and stays.
                    if (previous->width + markWidth(mark, context) + line->width >= width) {
                        break;
                    }
                    MfsNode* row = asRow(previous);
                    if (row == nullptr) {
                        return;
                    }
                    previous = row;
                    // Taken before the line is unlinked and its content handed over, as the node
                    // may be freed by that.
                    MfsNode* next = line->nextSibling;
                    replaceMfsChild(line, nullptr, lines);
                    appendMarkCharacter(previous, mark);
                    appendContent(previous, line);
                    // With lines A, B, C and marks a, b, joining B to A removes a, and b moves
                    // down to stand between A and C. That is why `index` does not advance here
                    // although `line` does.
                    removeLineMark(lines, index - 1);
                    measureLine(previous, context);
                    line = next;
                    changed = true;
                    if (line != nullptr) {
                        measureLine(line, context);
                    }
                }
                // The next line does not fit whole, so its leading words may still move up. With
                // width 100, a previous line of 60 and a mark of 4, the piece pulled up must
                // measure less than 36. A hard break is never crossed.
                if (line != nullptr && getLineMark(lines, index - 1) != kMfsHardBreak) {
                    const std::uint16_t mark = getLineMark(lines, index - 1);
                    MfsLineSplitter splitter;
                    if (splitLine(line, context, width - previous->width - markWidth(mark, context),
                                  kMfsSplitLastFit, &splitter)) {
                        MfsNode* row = asRow(previous);
                        if (row == nullptr) {
                            return;
                        }
                        previous = row;
                        // The old break's character goes in before the piece to keep the text in
                        // order; the break now lies further on, so the split's own mark takes the
                        // old one's place.
                        appendMarkCharacter(previous, mark);
                        appendContent(previous, splitter.left);
                        setLineMark(lines, index - 1, splitter.mark);
                        replaceMfsChild(line, splitter.right, lines);
                        freeMfsTree(line);
                        line = splitter.right;
                        changed = true;
                        markMfsDirty(line);
                        measureLine(previous, context);
                        measureLine(line, context);
                    }
                }
            }
            if (line == nullptr) {
                break;
            }
            // The last break that fits is tried first. When there is none, as with a first word of
            // 70 in a width of 50, the first break past the width is used and the line stays wider
            // than the wrap width.
            if (line->width >= width) {
                MfsLineSplitter splitter;
                if (splitLine(line, context, width, kMfsSplitLastFit, &splitter) ||
                    splitLine(line, context, width, kMfsSplitFirstBreak, &splitter)) {
                    // Both are read before the split changes the line and overwrites its mark.
                    const std::uint16_t oldMark = getLineMark(lines, index);
                    const bool last = line->nextSibling == nullptr;
                    MfsNode* right = splitter.right;
                    line = keepLeftPiece(lines, line, &splitter);
                    setLineMark(lines, index, splitter.mark);
                    // At the end of a paragraph or of the text, the right piece becomes a line of
                    // its own that ends in a hard break: a single mark [hard] becomes [space,
                    // hard] after a split at a space.
                    if (oldMark == kMfsHardBreak || last) {
                        insertLineAfter(lines, line, right);
                        insertLineMark(lines, index + 1, kMfsHardBreak);
                    } else {
                        // Inside a paragraph the right piece flows into the next line instead.
                        // With "one two three" above "four", a split after "two" leaves "one two"
                        // above "three four", the old mark's space put back between the words.
                        MfsNode* following = asRow(line->nextSibling);
                        if (following != nullptr) {
                            MfsNode* front = newMfsNode(kMfsRow, nullptr, 0);
                            if (front != nullptr) {
                                appendContent(front, right);
                                appendMarkCharacter(front, oldMark);
                                prependContent(following, front);
                            }
                        }
                    }
                    changed = true;
                    measureLine(line, context);
                } else if (tail->grow != 0) {
                    // Nothing in the line can be split, so the wrap width grows to hold it: a line
                    // of 120 gives 121. All lines are then fitted afresh. The width rises each
                    // time, as the line was at least as wide as the old one, so the restarts come
                    // to an end.
                    tail->wrapWidth = line->width + 1;
                    markLinesDirty(lines);
                    again = true;
                    break;
                }
            }
            previousChanged = changed;
            previous = line;
            line = line->nextSibling;
            ++index;
        }
    }
}

}  // namespace

// Answers the former setting so that a caller can switch wrapping for one layout and restore it,
// as wrapMfsToWidth does.
bool setLineWrapping(bool on) {
    const bool old = mathTextState().lineWrapping;
    mathTextState().lineWrapping = on;
    return old;
}

bool lineWrappingOn() {
    return mathTextState().lineWrapping;
}

// Settles the line breaks first, since wrapping can add, remove and replace lines; only then are
// the sizes summed and the lines placed.
int measureMfsLines(MfsNode* node, DrawContext* context) {
    MfsLinesTail* tail = linesTail(node);
    if (lineWrappingOn() && tail->wrapWidth > 0) {
        wrapLines(node, context);
    } else {
        for (MfsNode* line = node->firstChild; line != nullptr; line = line->nextSibling) {
            measureLine(line, context);
        }
    }
    int width = 0;
    int overhang = 0;
    int below = 0;
    int carets = 0;
    int count = 0;
    const MfsNode* first = node->firstChild;
    for (MfsNode* line = node->firstChild; line != nullptr; line = line->nextSibling) {
        // The overhang comes from the widest line, the earlier one when two are equal. The test on
        // `count` lets a first line of width 0 give its overhang too.
        if (line->width > width || count == 0) {
            width = std::max(width, line->width);
            overhang = line->overhang;
        }
        below += line->ascent + line->descent;
        carets += line->caretStops;
        ++count;
    }
    // The node's baseline is that of its first line, and everything under it counts as descent.
    // Lines of 10 + 3 and 12 + 4 are 29 high in all, giving ascent 10 and descent 19.
    const int ascent = first != nullptr ? first->ascent : 0;
    // Each break between two lines adds one caret stop: lines with 5 and 7 stops give 13.
    if (count > 1) {
        carets += count - 1;
    }
    node->measuredChildCount = count;
    // The widest line sets the wrap width. The extra 1 is needed because a line must stay below
    // the width to fit: 200 gives 201, and no line breaks at the next measuring.
    if (tail->wrapWidth == kMfsWrapAtNextMeasure && lineWrappingOn()) {
        tail->wrapWidth = width + 1;
    }
    int y = 0;
    const MfsNode* previous = nullptr;
    for (MfsNode* line = node->firstChild; line != nullptr; line = line->nextSibling) {
        if (previous != nullptr) {
            // Baselines lie the upper line's descent plus the lower line's ascent apart, so with 3
            // and 12 the second line sits at 15. The first stays at 0.
            y += previous->descent + line->ascent;
        }
        const int free = width - line->width;
        line->offsetX = static_cast<std::int16_t>(tail->alignment == kMfsAlignCentre  ? free / 2
                                                  : tail->alignment == kMfsAlignRight ? free
                                                                                      : 0);
        line->offsetY = static_cast<std::int16_t>(y);
        previous = line;
    }
    return setMfsBox(node, width, overhang, ascent, below - ascent, carets, ascent);
}

// Looks down through style nodes only, following their first child; a lines node nested inside any
// other kind is not found.
MfsNode* findMfsLineNode(MfsNode* node) {
    while (node != nullptr && node->kind == kMfsStyle) {
        node = node->firstChild;
    }
    return node != nullptr && node->kind == kMfsLines ? node : nullptr;
}

void getMfsLinesInfo(MfsNode* node, int* count, int* alignment, std::int32_t* wrapWidth) {
    MfsNode* lines = findMfsLineNode(node);
    if (lines == nullptr) {
        *count = 1;
        *alignment = kMfsAlignLeft;
        *wrapWidth = 0;
        return;
    }
    *count = mfsChildCount(lines);
    *alignment = linesTail(lines)->alignment;
    *wrapWidth = linesTail(lines)->wrapWidth;
}

void setMfsLinesAlignment(MfsNode* node, int alignment) {
    MfsNode* lines = findMfsLineNode(node);
    if (lines != nullptr && linesTail(lines)->alignment != alignment) {
        linesTail(lines)->alignment = alignment;
        // The lines themselves stay measured, since alignment changes their offsets but not their
        // sizes.
        markMfsDirty(lines);
    }
}

int ensureMfsLines(MfsNode** root, int grow, std::int32_t wrapWidth) {
    MfsNode* lines = findMfsLineNode(*root);
    if (lines == nullptr) {
        lines = newMfsNode(kMfsLines, nullptr, 0);
        if (lines == nullptr) {
            return 0;
        }
        if (*root != nullptr) {
            // A root inside a larger tree is wrapped in place so that its parent holds the new
            // lines node; an unlinked one is simply adopted. A null root gives a lines node
            // without lines.
            if ((*root)->parent != nullptr) {
                wrapMfsNode(*root, lines);
            } else {
                adoptMfsChild(lines, *root);
            }
        }
        *root = lines;
    }
    MfsLinesTail* tail = linesTail(lines);
    if (tail->wrapWidth != wrapWidth || tail->grow != grow) {
        tail->wrapWidth = wrapWidth;
        tail->grow = grow;
        markLinesDirty(lines);
        markMfsDirty(lines);
    }
    // Marks exist only while a wrap width is set. They are made here with one for each line, and
    // freed when the width goes back to 0.
    if (wrapWidth != 0 && tail->marks == nullptr) {
        if (reserveLineMarks(lines, std::max(kMfsMarkGrowth, mfsChildCount(lines))) == 0) {
            return 0;
        }
        tail->markCount = mfsChildCount(lines);
    } else if (wrapWidth == 0) {
        freeLineMarks(lines);
    }
    return 1;
}

// Marks from `line` on move up by one: inserting x at 1 into a, b, c gives a, x, b, c. Room is
// reserved before any mark moves.
int insertLineMark(MfsNode* lines, std::int32_t line, std::uint16_t value) {
    MfsLinesTail* tail = linesTail(lines);
    const std::int32_t count = std::max(tail->markCount, line);
    if (reserveLineMarks(lines, count + 1) == 0) {
        return 0;
    }
    if (line < tail->markCount) {
        std::memmove(tail->marks + line + 1, tail->marks + line,
                     static_cast<std::size_t>(tail->markCount - line) * sizeof(std::uint16_t));
    }
    tail->marks[line] = value;
    tail->markCount = count + 1;
    return 1;
}

// A missing array or an index outside it is ignored. Removing the last mark moves nothing and only
// lowers the count.
void removeLineMark(MfsNode* lines, std::int32_t line) {
    MfsLinesTail* tail = linesTail(lines);
    if (tail->marks == nullptr || line < 0 || line >= tail->markCount) {
        return;
    }
    std::memmove(tail->marks + line, tail->marks + line + 1,
                 static_cast<std::size_t>(tail->markCount - line - 1) * sizeof(std::uint16_t));
    --tail->markCount;
}

MfsNode* joinMfsLinesIntoRow(MfsNode* node) {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    MfsLinesTail* tail = linesTail(node);
    int index = 0;
    for (MfsNode* line = node->firstChild; line != nullptr; line = line->nextSibling, ++index) {
        // Copies are joined, so the node is still whole if memory runs out on the way.
        MfsNode* copy = copyMfsTree(line);
        if (copy == nullptr) {
            freeMfsTree(row);
            return nullptr;
        }
        adoptMfsChild(row, copy);
        // Only breaks between lines give back a character, and only with a wrap width set, as
        // ensureMfsLines keeps no marks without one.
        if (tail->wrapWidth != 0 && line->nextSibling != nullptr) {
            appendMarkCharacter(row, getLineMark(node, index));
        }
    }
    // Tidied while it hangs nowhere: the normalising pass may put another
    // node in the row's place, which the parent must then hold.
    markMfsStale(row);
    MfsNode* joined = normalizeMfsTree(row, nullptr);
    if (joined == nullptr) {
        return nullptr;
    }
    if (MfsNode* parent = node->parent) {
        replaceMfsChild(node, joined, parent);
    }
    // The old lines node is gone after success, so callers must go on with the returned node.
    freeMfsTree(node);
    return joined;
}

int refitMfsWrapWidth(MfsNode** root, const DrawContext& context, bool keepSingleLine) {
    MfsNode* lines = findMfsLineNode(*root);
    if (lines == nullptr) {
        return 0;
    }
    MfsLinesTail* tail = linesTail(lines);
    const std::int32_t old = tail->wrapWidth;
    if (keepSingleLine && mfsChildCount(lines) == 1) {
        ensureMfsLines(root, 1, 0);
    } else {
        // This value asks measureMfsLines to store the widest line's width plus 1 as the wrap
        // width during the layout below.
        ensureMfsLines(root, 1, kMfsWrapAtNextMeasure);
    }
    markMfsTreeDirty(*root);
    layoutMfsTree(context, *root);
    const std::int32_t now = tail->wrapWidth;
    if (tail->alignment == kMfsAlignLeft || old == 0 || old == now) {
        return 0;
    }
    // The answer is the shift that keeps the text in place when its box changes width. Going from
    // 300 to 200 gives 50 for centred and 100 for right-aligned text; left-aligned text needs
    // none.
    return tail->alignment == kMfsAlignCentre ? (old - now) / 2 : old - now;
}

}  // namespace trellion
