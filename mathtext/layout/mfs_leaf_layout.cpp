// Layout of the leaves: text runs (and empty slots), symbols, the over-marks
// their style draws, and the over-mark nodes of the export copy.
#include <cmath>

#include "mathtext/layout/mfs_layout.h"
#include "mathtext/layout/mfs_layout_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_over_marks.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// The lowest mark that is drawn. Callers test `overMark` against it, so smaller values mean no
// mark and the codes have to stay in this order.
constexpr int kOverBar = 2;
constexpr int kOverRightArrow = 3;
constexpr int kOverBothArrows = 4;
constexpr int kOverArc = 5;
constexpr int kOverHat = 6;

// Stroke width that grows with the font: size 26 gives 2.0.
double baseLineWidth(const MfsTextStyle& style) {
    return styleFontSize(style) / 13.0;
}

// Height in fractions of a unit, which callers round up. At size 13 a bar takes 1 and an arrow 7,
// whatever the width; arcs and hats also grow with the width. An unknown mark takes no room.
double overMarkHeightOf(int mark, const MfsTextStyle& style, int width) {
    const double b = baseLineWidth(style);
    switch (mark) {
        case kOverBar:
            return b;
        case kOverRightArrow:
        case kOverBothArrows:
            return 5 * b + 2;
        case kOverArc:
            // The factor is (√2 − 1) / 2, the rise of a quarter-circle arc over a chord of length
            // `width`: 100 wide rises 20.7. It matches the circle drawOverMark sets up.
            return b + width * 0.20710678;
        case kOverHat:
            return b + width / 4.0;
        default:
            return 0;
    }
}

// Extra room on the right for slanted text: a font ascent of 24 gives 4.
int overhangOf(const MfsTextStyle& style, int fontAscent) {
    return style.italic >= 2 ? fontAscent / 8 + 1 : 0;
}

// Rounded up so that a fraction of a unit still gets room. At size 20 a bar needs 1.54, so a font
// ascent of 12 becomes 14.
int markedAscent(const DrawContext& context, int fontAscent, int width) {
    if (context.style.overMark < kOverBar) {
        return fontAscent;
    }
    return fontAscent + static_cast<int>(std::ceil(overMarkHeight(context, width)));
}

// The casts cut towards zero: 10.7 becomes 10 and -20.7 becomes -20.
Rect16 rect16(double left, double top, double right, double bottom) {
    return Rect16{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                  static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

}  // namespace

double overMarkHeight(const DrawContext& context, int width) {
    return overMarkHeightOf(context.style.overMark, context.style, width);
}

// The mark comes from the context's style, not from the node. `node->ascent` must already include
// the mark's height, as its top is where the mark starts, while `referenceAscent` is the ascent
// without it. For italics the mark moves right by a ninth of that: 18 gives 2.
void drawOverMark(const DrawContext& context, const MfsNode* node) {
    DrawPortServices* port = drawPortServices();
    const int mark = context.style.overMark;
    const double b = baseLineWidth(context.style);
    const int width = node->width;
    int x = context.originX;
    if (context.style.italic >= 2) {
        x += node->referenceAscent / 9;
    }
    const int top = context.originY - node->ascent;
    const float line = static_cast<float>(b);
    if (mark == kOverBar || mark == kOverRightArrow || mark == kOverBothArrows) {
        const double height = std::ceil(overMarkHeightOf(mark, context.style, width));
        port->drawOverBar(context, rect16(x, top + 1, x + width - 1, top + 1 + height), line,
                          mark == kOverBothArrows, mark != kOverBar);
    } else if (mark == kOverArc) {
        // The square around the whole circle is √2 times as wide as the text and centred on it:
        // for width 100 it is 141.4 wide and starts 20.7 left of `x`.
        const double side = width * 1.414213562731;
        const double left = x + (width - side) / 2;
        port->drawOverArc(rect16(left, top, left + side, top + side), context, line);
    } else if (mark == kOverHat) {
        const int ascent = node->referenceAscent;
        // A narrow base would give too flat a hat, so its depth then follows the ascent: width 8
        // with ascent 12 gives 4, width 40 gives 10.
        const int depth = width < ascent ? ascent / 3 : width / 4;
        port->drawHatGlyph(context, rect16(x, top, x + width, top + depth), line);
    }
}

int measureMfsTextRun(MfsNode* node, DrawContext* context) {
    DrawPortServices* port = drawPortServices();
    int fontAscent = 0;
    int fontDescent = 0;
    port->selectedFontMetrics(*context, &fontAscent, &fontDescent);
    MfsTextTail* tail = mfsTail<MfsTextTail>(node);
    // A slot without text has no width and no caret stops, but keeps the font's ascent and
    // descent, so it still holds its line's height.
    if (tail->text == nullptr) {
        return setMfsBox(node, 0, 0, fontAscent, fontDescent, 0, fontAscent);
    }
    int width = 0;
    port->measureTextRun(&width, tail->length, &tail->classWord, *context, tail->text);
    return setMfsBox(node, width, overhangOf(context->style, fontAscent),
                     markedAscent(*context, fontAscent, width), fontDescent, tail->length,
                     fontAscent);
}

void drawMfsTextRun(MfsNode* node, MfsDrawState* state) {
    MfsTextTail* tail = mfsTail<MfsTextTail>(node);
    // A node of kind kMfsEmpty may hold text that was measured; it takes up room but draws
    // nothing.
    if (tail->text == nullptr || node->kind == kMfsEmpty) {
        return;
    }
    drawPortServices()->drawTextRun(state->context, tail->text, &tail->classWord, tail->length,
                                    node->referenceAscent, node->descent);
    if (state->context.style.overMark >= kOverBar) {
        drawOverMark(state->context, node);
    }
}

int measureMfsSymbol(MfsNode* node, DrawContext* context) {
    DrawPortServices* port = drawPortServices();
    int fontAscent = 0;
    int fontDescent = 0;
    port->selectedFontMetrics(*context, &fontAscent, &fontDescent);
    const int width = port->measureMathSymbolGlyph(fontAscent, *context, mfsSymbolCode(node));
    return setMfsBox(node, width, overhangOf(context->style, fontAscent),
                     markedAscent(*context, fontAscent, width), fontDescent, 1, fontAscent);
}

void drawMfsSymbol(MfsNode* node, MfsDrawState* state) {
    drawPortServices()->drawMathSymbolGlyph(state->context, mfsSymbolCode(node),
                                            node->referenceAscent, node->descent);
    if (state->context.style.overMark >= kOverBar) {
        drawOverMark(state->context, node);
    }
}

// Wraps the first child, whose box must be measured already, and adds the mark's height above it.
// The two extra caret stops come on top of the child's, so 3 become 5; without a child only those
// two remain.
int measureMfsOverMark(MfsNode* node, DrawContext* context) {
    const MfsNode* child = node->firstChild;
    if (child == nullptr) {
        return setMfsBox(node, 0, 0, 0, 0, 2, 0);
    }
    node->firstChild->offsetX = 0;
    node->firstChild->offsetY = 0;
    const int mark = mfsTail<MfsBracketTail>(node)->overMark;
    const int extra =
        static_cast<int>(std::ceil(overMarkHeightOf(mark, context->style, child->width)));
    return setMfsBox(node, child->width, child->overhang, child->ascent + extra, child->descent,
                     child->caretStops + 2, child->referenceAscent);
}

void drawMfsOverMarkNode(MfsNode* node, MfsDrawState* state) {
    drawMfsChildren(node, state);
    // drawOverMark reads the mark from the style, so the node's own mark is put into a copy, and
    // the caller's state keeps its style.
    DrawContext marked = state->context;
    marked.style.overMark = static_cast<std::int16_t>(mfsTail<MfsBracketTail>(node)->overMark);
    drawOverMark(marked, node);
}

}  // namespace trellion
