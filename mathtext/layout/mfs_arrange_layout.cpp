// Layout of the kinds that arrange other nodes: rows, fractions, scripts,
// the bracket family with the radical, and style nodes.
#include <algorithm>

#include "core/styles/display_metrics.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/layout/mfs_layout_ops.h"
#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// Sizes below this draw the fraction rule with the display metric.
constexpr int kLargeFractionSize = 25;

// A kind without its own edge rule counts as text-like. `extra` is left untouched then, so the
// caller must set it to 0 beforehand.
int edgeClassOf(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent) {
    const auto ask = mfsKindRow(node).edgeClass;
    if (ask == nullptr) {
        *ascent = node->referenceAscent;
        return kMfsEdgeTextLike;
    }
    return ask(node, side, extra, ascent);
}

// Works on a copy of the parent's state, so moving the origin by the child's offsets does not
// disturb the siblings drawn next. The context is passed separately because a script is drawn in a
// smaller style than its parent; the origin still comes from the parent.
void drawChildAt(MfsNode* child, const MfsDrawState& parent, const DrawContext& context) {
    MfsDrawState state = parent;
    state.context = context;
    state.context.originX = static_cast<std::int16_t>(parent.context.originX + child->offsetX);
    state.context.originY = static_cast<std::int16_t>(parent.context.originY + child->offsetY);
    drawMfsNode(child, &state);
}

Rect16 rect16(int left, int top, int right, int bottom) {
    return Rect16{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                  static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

// The code of a bracket character in the symbol font's layout: the ASCII
// brackets and the bar keep their own code.
int bracketCode(char16_t character) {
    return static_cast<int>(character);
}

}  // namespace

// Places the children left to right from boxes they must already have. `shift` is how far the
// current child's baseline lies above the row's, and it moves where text-like and centred edges
// meet. Text of ascent 14, a centred child, then text of ascent 14 gives shifts 0, 7 and 0: the
// middle child is raised to half the text's height and the text after it returns to the baseline.
// An empty row gets a zero box.
int measureMfsRow(MfsNode* node, DrawContext*) {
    int x = 0;
    int shift = 0;
    int previousClass = kMfsEdgeTextLike;
    int halfAscent = 0;
    int ascent = 0;
    int descent = 0;
    int carets = 0;
    int overhang = 0;
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        std::int32_t leftAscent = 0;
        const int leftClass = edgeClassOf(child, kMfsLeftEdge, nullptr, &leftAscent);
        // If the row starts with a centred child, halfAscent is still 0 and the child stays on the
        // row's baseline. Text of ascent 14 after it then gets shift -7 and sits 7 lower.
        if (previousClass == kMfsEdgeTextLike && leftClass == kMfsEdgeCentred) {
            shift += halfAscent;
        } else if (previousClass == kMfsEdgeCentred && leftClass == kMfsEdgeTextLike) {
            shift -= leftAscent / 2;
        }
        std::int32_t extra = 0;
        std::int32_t rightAscent = 0;
        previousClass = edgeClassOf(child, kMfsRightEdge, &extra, &rightAscent);
        if (previousClass == kMfsEdgeTextLike) {
            halfAscent = rightAscent / 2;
        }
        child->offsetX = static_cast<std::int16_t>(x);
        child->offsetY = static_cast<std::int16_t>(-shift);
        x += child->width;
        // Extents are taken from the row's baseline, so a raised child adds its shift above and
        // loses it below.
        ascent = std::max(ascent, shift + child->ascent);
        descent = std::max(descent, child->descent - shift);
        carets += child->caretStops;
        // Overwritten at each step, so the row ends with its last child's overhang.
        overhang = child->overhang;
        // Applied after the child is placed, so it moves only the siblings that follow.
        shift -= extra;
    }
    return setMfsBox(node, x, overhang, ascent, descent, carets, ascent);
}

// Stacks the two parts around the rule, which lies on the node's own baseline. With both parts at
// ascent 10 and descent 3, rule 1 and gap 2, the numerator's offset is -5 and the denominator's
// 13, leaving 2 clear on each side of the rule; the box gets ascent 15 and descent 16.
int measureMfsFraction(MfsNode* node, DrawContext* context) {
    MfsNode* numerator = node->firstChild;
    MfsNode* denominator = numerator != nullptr ? numerator->nextSibling : nullptr;
    // With either part missing the box has no size, but it still has caret stops.
    if (denominator == nullptr) {
        return setMfsBox(node, 0, 0, 0, 0, countMfsCaretsPlusThree(node), 0);
    }
    const DisplayMetrics& metrics = displayMetrics();
    const int size = styleFontSize(context->style);
    // Sizes count as the screen shows them: printing scales fonts and the
    // display metrics alike.
    const int rule = size < kLargeFractionSize * displayMetricsScale() ? metrics.smallStrokeWidth
                                                                       : size / 12;
    const int pad = metrics.mediumStrokeWidth;
    const int gap = metrics.largeStrokeWidth;
    const int content = std::max(numerator->width + numerator->overhang,
                                 denominator->width + denominator->overhang);
    // The margin stays at 2 until the content is 96 wide; at 160 it is 5.
    const int margin = std::max(2, content / 32);
    MfsFractionTail* tail = mfsTail<MfsFractionTail>(node);
    tail->rule = rule;
    tail->margin = margin;
    const int width = content + 2 * pad + 2 * margin;
    const int ascent = numerator->descent + rule / 2 + numerator->ascent + gap;
    const int descent = gap + (rule + 1) / 2 + denominator->ascent + denominator->descent;
    // Each part is centred by its width alone, while the content width above also counts the
    // overhang.
    numerator->offsetX = static_cast<std::int16_t>((width - numerator->width) / 2);
    numerator->offsetY = static_cast<std::int16_t>(-(rule / 2) - numerator->descent - gap);
    denominator->offsetX = static_cast<std::int16_t>((width - denominator->width) / 2);
    denominator->offsetY = static_cast<std::int16_t>((rule + 1) / 2 + denominator->ascent + gap);
    return setMfsBox(node, width, 0, ascent, descent,
                     numerator->caretStops + denominator->caretStops + 3, ascent);
}

// Uses the rule thickness stored by measureMfsFraction, so measuring has to come first. An odd
// rule puts its extra pixel below the baseline, matching the (rule + 1) / 2 used there: a rule of
// 3 runs from y - 1 to y + 2.
void drawMfsFraction(MfsNode* node, MfsDrawState* state) {
    drawMfsChildren(node, state);
    DrawPortServices* port = drawPortServices();
    const MfsFractionTail* tail = mfsTail<MfsFractionTail>(node);
    const int pad = displayMetrics().mediumStrokeWidth;
    const int x = state->context.originX;
    const int y = state->context.originY;
    port->pushPortPen(state->context);
    port->drawRectPenColor(state->context.port,
                           rect16(x + pad, y - tail->rule / 2, x + node->width - pad,
                                  y + tail->rule - tail->rule / 2));
    port->popPortPen();
}

// Sets the script to the right of the base and works out `raise`, the height of its baseline above
// the base's; a negative raise lowers it. With fewer than two children the box is empty but keeps
// two caret stops.
int measureMfsScripts(MfsNode* node, DrawContext*) {
    MfsNode* base = node->firstChild;
    MfsNode* script = base != nullptr ? base->nextSibling : nullptr;
    if (script == nullptr) {
        return setMfsBox(node, 0, 0, 0, 0, 2, 0);
    }
    int raise = 0;
    if (node->kind == kMfsSuperscript) {
        // Starts at three sevenths of the base's ascent, then corrects for small or deep scripts.
        // For a base ascent of 14 the raise is 6; a script of ascent 6 would end below the base's
        // top, so it goes to 8 and the tops meet. A script of descent 9 is lifted to 9, so that
        // its bottom does not drop below the baseline.
        raise = base->ascent * 3 / 7;
        if (raise + script->ascent < base->ascent) {
            raise = base->ascent - script->ascent;
        }
        if (raise - script->descent < 0) {
            raise = script->descent;
        }
    } else {
        // Puts the script's top at half the base's ascent, then lowers it if its bottom would end
        // above the base's. With base ascent 14 and descent 4, a script of ascent 6 and descent 2
        // starts at 1 and is moved to -2, where both bottoms are at 4.
        raise = base->ascent / 2 - script->ascent;
        if (raise - script->descent > -base->descent) {
            raise = script->descent - base->descent;
        }
    }
    base->offsetX = 0;
    base->offsetY = 0;
    script->offsetX = static_cast<std::int16_t>(base->width);
    script->offsetY = static_cast<std::int16_t>(-raise);
    const int ascent = std::max(base->ascent, raise + script->ascent);
    return setMfsBox(node, base->width + script->width, script->overhang, ascent,
                     std::max(base->descent, script->descent - raise),
                     base->caretStops + script->caretStops + 2, ascent);
}

void drawMfsScripts(MfsNode* node, MfsDrawState* state) {
    MfsNode* base = node->firstChild;
    if (base == nullptr) {
        return;
    }
    drawChildAt(base, *state, state->context);
    if (MfsNode* script = base->nextSibling) {
        DrawPortServices* port = drawPortServices();
        // The script's context is one level deeper. The port keeps the style last selected, so the
        // outer one is selected again afterwards for whatever is drawn next.
        DrawContext smaller = state->context;
        ++smaller.style.scriptLevel;
        port->selectPortTextStyle(smaller);
        drawChildAt(script, *state, smaller);
        port->selectPortTextStyle(state->context);
    }
}

// Works out the room around the content and stores in the tail what drawMfsBrackets needs. Mode 0
// is drawn with strokes (bars and radical), mode 1 with glyphs at the font's own height, mode 2
// with a pair fitted to the content's height. Missing content counts as a zero box with two caret
// stops.
int measureMfsBrackets(MfsNode* node, DrawContext* context) {
    MfsNode* content = node->firstChild;
    MfsBracketTail* tail = mfsTail<MfsBracketTail>(node);
    DrawPortServices* port = drawPortServices();
    const int contentWidth = content ? content->width : 0;
    const int contentAscent = content ? content->ascent : 0;
    const int contentDescent = content ? content->descent : 0;
    const int carets = (content ? content->caretStops : 0) + 2;
    int width = 0;
    int ascent = contentAscent;
    int descent = contentDescent;
    int contentX = 0;
    if (node->kind == kMfsBars || node->kind == kMfsRadical) {
        // The strokes grow with the content, rounded and never below 1. Content of ascent 60 and
        // descent 20 gives t 1, height 82, stroke 2 and head room 1.
        const int t = std::max(1, (contentDescent + contentAscent + 40) / 80);
        const int height = contentDescent + 2 * t + contentAscent;
        const int stroke = std::max(1, (height + 20) / 40);
        const int headRoom = std::max(1, (height + 25) / 70);
        tail->mode = 0;
        tail->rule = t;
        tail->strokeWidth = stroke;
        tail->headRoom = headRoom;
        tail->signHeight = height;
        ascent = contentAscent + 2 * t;
        descent = contentDescent + 2 * t;
        if (node->kind == kMfsBars) {
            tail->innerGap = 2 * t;
            tail->outerGap = 2 * t;
            tail->glyphWidth = stroke;
            // Both sides take the same room: with t 1 and stroke 2 the content starts at 6 and the
            // node is 12 wider than it.
            width = 2 * (stroke + 4 * t) + contentWidth;
        } else {
            tail->innerGap = t;
            tail->outerGap = t;
            // The sign is half as wide as it is high, so for height 82 the content starts at 43
            // and the node is 45 wider than it.
            tail->glyphWidth = height / 2;
            width = height / 2 + 2 * t + contentWidth + 2 * t;
            ascent = 2 * t + contentAscent + headRoom;
            tail->signHeight = height + headRoom / 2;
            descent = contentDescent;
        }
        contentX = tail->outerGap + tail->innerGap + tail->glyphWidth;
    } else {
        const BracketPair pair = bracketCharacters(node->kind);
        int fontAscent = 0;
        int fontDescent = 0;
        port->selectedFontMetrics(*context, &fontAscent, &fontDescent);
        int left = 0;
        int right = 0;
        // Content exactly as high and as deep as the font's line takes the plain glyphs; any other
        // height needs a fitted pair.
        if (fontAscent == contentAscent && fontDescent == contentDescent) {
            tail->mode = 1;
            left = port->measureMathSymbolGlyph(fontAscent, *context, bracketCode(pair.left));
            right = port->measureMathSymbolGlyph(fontAscent, *context, bracketCode(pair.right));
            ascent = fontAscent;
            descent = fontDescent;
        } else {
            tail->mode = 2;
            const int height = contentAscent + contentDescent;
            int glyphHeight = 0;
            int glyphDepth = 0;
            port->measureSymbolCharPair(&left, &right, *context, pair.left, pair.right, height,
                                        &glyphHeight, &glyphDepth);
            tail->signHeight = glyphHeight;
            tail->rule = glyphDepth;
            // Glyphs larger than the content enlarge the box on both sides, the odd pixel going
            // below: content 35 and 15 with glyphs 40 and 15 has an excess of 5, giving ascent 37
            // and descent 18.
            const int excess = glyphHeight + glyphDepth - height;
            if (excess > 0) {
                ascent = contentAscent + excess / 2;
                descent = contentDescent + excess - excess / 2;
            }
        }
        tail->glyphWidth = std::max(left, right);
        width = left + contentWidth + right;
        contentX = tail->glyphWidth;
    }
    if (content != nullptr) {
        content->offsetX = static_cast<std::int16_t>(contentX);
        content->offsetY = 0;
    }
    return setMfsBox(node, width, 0, ascent, descent, carets, ascent);
}

void drawMfsBrackets(MfsNode* node, MfsDrawState* state) {
    drawMfsChildren(node, state);
    DrawPortServices* port = drawPortServices();
    const MfsBracketTail* tail = mfsTail<MfsBracketTail>(node);
    const MfsNode* content = node->firstChild;
    const int contentWidth = content ? content->width : 0;
    const DrawContext& context = state->context;
    const int x = context.originX;
    const int y = context.originY;
    // The mode must be the one stored by measuring, since the other tail fields mean different
    // things in each: `rule` is a stroke thickness in mode 0 but the glyph's depth in mode 2.
    if (tail->mode == 1 || tail->mode == 2) {
        const BracketPair pair = bracketCharacters(node->kind);
        if (tail->mode == 1) {
            port->drawMathSymbolGlyph(context, bracketCode(pair.left), node->referenceAscent,
                                      node->descent);
            DrawContext right = context;
            right.originX = static_cast<std::int16_t>(x + contentWidth + tail->glyphWidth);
            port->drawMathSymbolGlyph(right, bracketCode(pair.right), node->referenceAscent,
                                      node->descent);
        } else {
            DrawContext glyphs = context;
            // Centres the glyphs in the node's box and moves the origin to their baseline. With a
            // box of 37 and 18 and glyphs of 40 and 15 there is no slack, so the origin lands at y
            // + 3.
            glyphs.originY = static_cast<std::int16_t>(
                y - node->ascent +
                (node->ascent + node->descent - tail->signHeight - tail->rule) / 2 +
                tail->signHeight);
            const int height = content ? content->ascent + content->descent : 0;
            port->drawSymbolCharPair(glyphs, height, pair.left, pair.right,
                                     contentWidth + tail->glyphWidth);
        }
        return;
    }
    const int t = tail->rule;
    const int top = y - node->ascent + t;
    if (node->kind == kMfsBars) {
        const int k = tail->strokeWidth;
        const int height = tail->signHeight;
        port->pushPortPen(context);
        // The bars stand 2t in from each edge, mirrored, and stop t short of the box's top and
        // bottom.
        port->drawRectPenColor(context.port, rect16(x + 2 * t, top, x + 2 * t + k, top + height));
        port->drawRectPenColor(context.port, rect16(x + node->width - 2 * t - k, top,
                                                    x + node->width - 2 * t, top + height));
        port->popPortPen();
        return;
    }
    const int extent = node->descent + node->ascent;
    const float sign = static_cast<float>(tail->signHeight);
    const float glyph = static_cast<float>(tail->glyphWidth);
    const float bottom = top + sign;
    const float left = static_cast<float>(x + t);
    // Five points make the radical: a short level tick a third of the way up, a stroke down to the
    // bottom, a rise to the top across the second half of the glyph's width, and a line over the
    // content ending t before the right edge. The lowest point is lifted by extent / 50 + 1, which
    // is also the pen's width.
    const float xy[10] = {left,
                          bottom - sign / 3,
                          left + glyph / 4,
                          bottom - sign / 3,
                          left + glyph / 2,
                          bottom - static_cast<float>(extent / 50) - 1,
                          left + glyph,
                          static_cast<float>(top),
                          static_cast<float>(x + node->width - t),
                          static_cast<float>(top)};
    // This is a reference to the port's own state, so the whole of it is saved and put back;
    // otherwise this pen would carry over into later drawing.
    CurrentDrawingState& current = port->currentDrawingState();
    const CurrentDrawingState saved = current;
    current.port = context.port;
    current.penWidth = static_cast<float>(extent / 50 + 1);
    current.penStyle = 2;
    port->drawLinesCurrentPen(xy);
    current = saved;
}

// Passes the child's box through unchanged, reference ascent included, so the parent lays it out
// as if the style node were not there.
int measureMfsStyle(MfsNode* node, DrawContext*) {
    MfsNode* child = node->firstChild;
    if (child == nullptr) {
        return setMfsBox(node, 0, 0, 0, 0, 0, 0);
    }
    child->offsetX = 0;
    child->offsetY = 0;
    return setMfsBox(node, child->width, child->overhang, child->ascent, child->descent,
                     child->caretStops, child->referenceAscent);
}

// Lays the node's style over the outer one for the children only. The state belongs to the caller
// and the port remembers its selected style, so both are restored before returning.
void drawMfsStyle(MfsNode* node, MfsDrawState* state) {
    DrawPortServices* port = drawPortServices();
    const DrawContext outer = state->context;
    inheritTextStyle(&state->context.style, outer.style, mfsTail<MfsStyleTail>(node)->style);
    port->selectPortTextStyle(state->context);
    drawMfsChildren(node, state);
    state->context = outer;
    port->selectPortTextStyle(outer);
}

}  // namespace trellion
