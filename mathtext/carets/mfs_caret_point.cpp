// From a point to a caret position, and from a position to the caret line.
// The point descends by the kinds' caretAtPoint, one child at a time, clamped
// into each child's box.
#include <algorithm>

#include "mathtext/carets/mfs_caret.h"
#include "mathtext/carets/mfs_caret_ops.h"
#include "mathtext/carets/mfs_range_visitor.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// Hands the search to a child: the point becomes relative to the child's origin and is pulled into
// its box. With offsetX 40 and width 30, a point at x 90 becomes 50 and is clamped to 30, the
// child's right edge. `offset` is the child's first position within its parent, and the 0 tells
// the caller to go on.
int descendInto(MfsCaretCursor* cursor, MfsNode* child, const Point16& point, std::int32_t offset,
                std::int32_t* out) {
    const int x = std::clamp(point.x - child->offsetX, 0, std::max(0, child->width));
    // y is 0 at the baseline and grows downwards, so the box runs from -ascent to descent. The max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const int y = std::clamp(point.y - child->offsetY, -child->ascent,
                             std::max(-child->ascent, child->descent));
    cursor->node = child;
    cursor->point = Point16{clampToInt16(x), clampToInt16(y)};
    *out = offset;
    return 0;
}

int answer(std::int32_t position, std::int32_t* out) {
    *out = position;
    return 1;
}

MfsNode* secondChild(const MfsNode* node) {
    return node->firstChild != nullptr ? node->firstChild->nextSibling : nullptr;
}

}  // namespace

int mfsRowCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor*, const Point16* point,
                       std::int32_t* out) {
    MfsNode* node = cursor->node;
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        // The first child whose right edge reaches the point takes it, so a shared edge belongs to
        // the left child: with widths 30 and 20 side by side, x 30 goes to the first and x 31 to
        // the second. A point in a gap goes to the child after the gap, clamped to its left edge.
        if (child->offsetX + child->width >= point->x) {
            return descendInto(cursor, child, *point, mfsLocalCaretOffset(node, child), out);
        }
    }
    return answer(node->caretStops, out);
}

int mfsLinesCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor*, const Point16* point,
                         std::int32_t* out) {
    MfsNode* node = cursor->node;
    for (MfsNode* line = node->firstChild; line != nullptr; line = line->nextSibling) {
        // Only the lower edge is compared, so a point above the first line falls into the first
        // line and one between two lines into the lower one. Below the last line the answer is the
        // end of the whole text, whatever x is.
        if (line->offsetY + line->descent >= point->y) {
            return descendInto(cursor, line, *point, mfsLocalCaretOffset(node, line), out);
        }
    }
    return answer(node->caretStops, out);
}

int mfsFractionCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor*, const Point16* point,
                            std::int32_t* out) {
    MfsNode* node = cursor->node;
    MfsNode* numerator = node->firstChild;
    MfsNode* denominator = secondChild(node);
    if (denominator == nullptr) {
        return answer(point->x * 2 < node->width ? 0 : node->caretStops, out);
    }
    const int numeratorBottom = numerator->offsetY + numerator->descent;
    const int denominatorTop = denominator->offsetY - denominator->ascent;
    // With 3 stops in the numerator and 2 in the denominator, position 0 is before the fraction, 1
    // to 4 lie in the numerator, 5 to 7 in the denominator and 8 is after it. numeratorEnd is then
    // 4 and the denominator starts at 5. When both slots exist, a point leads to one of the slots'
    // positions, not to 0 or 8.
    const std::int32_t numeratorEnd = 1 + numerator->caretStops;
    if (point->y > numeratorBottom && point->y < denominatorTop) {
        // On the rule band.
        return answer(point->y < 0 ? numeratorEnd : numeratorEnd + 1, out);
    }
    if (point->y <= numeratorBottom) {
        return descendInto(cursor, numerator, *point, 1, out);
    }
    return descendInto(cursor, denominator, *point, numeratorEnd + 1, out);
}

int mfsScriptsCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor*, const Point16* point,
                           std::int32_t* out) {
    MfsNode* node = cursor->node;
    MfsNode* base = node->firstChild;
    MfsNode* script = secondChild(node);
    if (script == nullptr || point->x >= node->width) {
        return answer(node->caretStops, out);
    }
    // Right of the base, everything level with or above the script's bottom edge belongs to the
    // script, and anything lower answers the end of the base. With 2 stops in the base, its end is
    // position 2 and the script starts at 3.
    if (point->x >= base->width && point->y <= script->offsetY + script->descent) {
        return descendInto(cursor, script, *point, base->caretStops + 1, out);
    }
    if (point->x >= base->width) {
        return answer(base->caretStops, out);
    }
    return descendInto(cursor, base, *point, 0, out);
}

int mfsBracketCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor*, const Point16* point,
                           std::int32_t* out) {
    MfsNode* node = cursor->node;
    MfsNode* content = node->firstChild;
    if (content == nullptr) {
        return answer(point->x * 2 < node->width ? 0 : node->caretStops, out);
    }
    const int left = content->offsetX;
    const int right = content->offsetX + content->width;
    // Each bracket's strip is split at its middle between the position outside and the one inside.
    // With content from x 10 to 40 in a node 50 wide, x 4 answers 0 and x 5 answers 1; x 44
    // answers the end of the content and x 45 the position after the node.
    if (point->x < left) {
        return answer(point->x * 2 < left ? 0 : 1, out);
    }
    if (point->x > right) {
        return answer(
            point->x * 2 < right + node->width ? 1 + content->caretStops : node->caretStops, out);
    }
    return descendInto(cursor, content, *point, 1, out);
}

int mfsTextCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                        std::int32_t* out) {
    MfsNode* node = cursor->node;
    std::int32_t length = 0;
    const char16_t* text = getMfsText(node, &length);
    if (node->kind != kMfsText || length == 0) {
        return answer(0, out);
    }
    int index = 0;
    bool before = true;
    // Measures with the visitor's context, whose style the descent has built up to this run, so
    // the result depends on mfsCaretFromPoint entering each child's style first.
    drawPortServices()->textIndexAtOffset(&index, text, &mfsTail<MfsTextTail>(node)->classWord,
                                          length, visitor->state.context, point->x, &before);
    return answer(std::clamp(index, 0, length), out);
}

int mfsItemCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor*, const Point16* point,
                        std::int32_t* out) {
    // The left half answers the position before the item, the right half the one after: at width
    // 21, x 10 gives 0 and x 11 gives 1.
    return answer(point->x * 2 < cursor->node->width ? 0 : 1, out);
}

std::int32_t mfsCaretCount(MfsNode* tree) {
    if (tree == nullptr) {
        return 0;
    }
    recountMfsCarets(tree);
    return tree->caretStops;
}

bool mfsCaretFromPoint(MfsNode* tree, const DrawContext& context, Point16 point,
                       std::int32_t* position) {
    *position = 0;
    if (tree == nullptr || drawPortServices() == nullptr) {
        return false;
    }
    if (tree->dirty != kMfsMeasured) {
        layoutMfsTree(context, tree);
    }
    MfsMeasuringScope scope(context);
    MfsRangeVisitor visitor;
    // A copy of the context, so the styles entered on the way down do not reach the caller's.
    visitor.state.context = context;
    MfsCaretCursor cursor{tree, Point16{clampToInt16(point.x - context.originX),
                                        clampToInt16(point.y - context.originY)}};
    // Each level adds its part: a fraction starting at 4 in a row, its numerator at 1 and index 2
    // in the text there make 7.
    std::int32_t total = 0;
    while (cursor.node != nullptr) {
        const auto ask = mfsKindRow(cursor.node).caretAtPoint;
        if (ask == nullptr) {
            break;
        }
        MfsNode* parent = cursor.node;
        // Copied because the slot overwrites cursor.point while it is still being given the
        // parent's point.
        const Point16 at = cursor.point;
        std::int32_t out = 0;
        const int done = ask(&cursor, &visitor, &at, &out);
        total += out;
        if (done != 0) {
            break;
        }
        // The style has to be entered before it is selected, and both before the next round, since
        // a text run there is measured in the selected font.
        mfsEnterChildStyle(parent, cursor.node, &visitor.state.context.style);
        drawPortServices()->selectPortTextStyle(visitor.state.context);
    }
    *position = std::clamp(total, 0, tree->caretStops);
    return true;
}

namespace {

struct CaretLine {
    Point16 top;
    Point16 bottom;
};

CaretLine edgeLine(const MfsNode* node, const DrawContext& at, int x) {
    const auto px = clampToInt16(at.originX + x);
    return {Point16{px, clampToInt16(at.originY - node->referenceAscent)},
            Point16{px, clampToInt16(at.originY + node->descent)}};
}

CaretLine lineIn(MfsNode* node, std::int32_t r, DrawContext at);

// Works on a copied context, with its origin moved to the child's baseline point and the child's
// style entered, so the parent's context stays as it was.
CaretLine lineInChild(MfsNode* node, MfsNode* child, std::int32_t r, const DrawContext& at) {
    DrawContext inner = at;
    inner.originX = clampToInt16(at.originX + child->offsetX);
    inner.originY = clampToInt16(at.originY + child->offsetY);
    mfsEnterChildStyle(node, child, &inner.style);
    return lineIn(child, r, inner);
}

// `r` counts from this node's own first position, and the origin in `at` is the node's baseline
// point.
CaretLine lineIn(MfsNode* node, std::int32_t r, DrawContext at) {
    const std::int32_t stops = node->caretStops;
    switch (node->kind) {
        case kMfsRow:
        case kMfsStyle:
        case kMfsLines:
            for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
                const std::int32_t first = mfsLocalCaretOffset(node, child);
                // A position shared by two neighbours goes to the earlier one: in a row of two
                // runs with 3 stops each, r 3 is the end of the first and r 4 becomes 1 in the
                // second. Between lines nothing is shared, so there r 4 becomes 0, the start of
                // the second line.
                if (r <= first + child->caretStops) {
                    return lineInChild(node, child, std::max(0, r - first), at);
                }
            }
            return edgeLine(node, at, r > 0 ? node->width : 0);
        case kMfsFraction:
        case kMfsSuperscript:
        case kMfsSubscript:
        case kMfsParens:
        case kMfsBrackets:
        case kMfsBraces:
        case kMfsBars:
        case kMfsRadical:
        case kMfsOverMark: {
            // Scripts are left out because their base already starts at position 0, so the line
            // there is the base's and not one at the node's edge.
            if (r <= 0 && node->kind != kMfsSuperscript && node->kind != kMfsSubscript) {
                return edgeLine(node, at, 0);
            }
            if (r >= stops) {
                return edgeLine(node, at, node->width);
            }
            for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
                const std::int32_t first = mfsLocalCaretOffset(node, child);
                if (r <= first + child->caretStops) {
                    return lineInChild(node, child, std::max(0, r - first), at);
                }
            }
            return edgeLine(node, at, node->width);
        }
        case kMfsText: {
            std::int32_t length = 0;
            const char16_t* text = getMfsText(node, &length);
            int width = 0;
            // The port measures in the font it has selected.
            drawPortServices()->selectPortTextStyle(at);
            // The caret's x is the width of the first r units of the run; at r 0 it is the left
            // edge, with nothing to measure.
            if (r > 0 && text != nullptr) {
                drawPortServices()->measureTextRun(
                    &width, std::min(r, length), &mfsTail<MfsTextTail>(node)->classWord, at, text);
            }
            CaretLine line = edgeLine(node, at, width);
            drawPortServices()->adjustRunEdgesForSlant(&line.top, at.style, &line.bottom);
            return line;
        }
        default:
            return edgeLine(node, at, r > 0 ? node->width : 0);
    }
}

}  // namespace

bool mfsCaretLine(MfsNode* tree, const DrawContext& context, std::int32_t position, Point16* top,
                  Point16* bottom) {
    if (tree == nullptr || drawPortServices() == nullptr) {
        return false;
    }
    // The layout comes before the clamp, which needs up-to-date stops, and before the descent,
    // which reads offsets and ascents.
    if (tree->dirty != kMfsMeasured) {
        layoutMfsTree(context, tree);
    }
    MfsMeasuringScope scope(context);
    const CaretLine line = lineIn(tree, std::clamp(position, 0, tree->caretStops), context);
    *top = line.top;
    *bottom = line.bottom;
    return true;
}

}  // namespace trellion
