// Caret positions and the range walk. Each kind allots its positions by a
// pattern of its own steps around its children: a fraction steps in before
// the numerator, between the slots and out after the denominator; scripts
// step between base and script and out; the bracket family, the radical and
// the over-mark step in and out; lines step between lines; rows and style
// nodes have no steps of their own.
#include "mathtext/carets/mfs_range_visitor.h"

#include <algorithm>

#include "mathtext/carets/mfs_caret_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// The walk and mfsLocalCaretOffset both read this pattern, so a position counted without walking
// agrees with one reached by walking.
struct StepPattern {
    bool before = false;
    bool between = false;
    bool after = false;
};

// A true flag is worth one caret step. A fraction with a numerator of 2 steps and a denominator of
// 3 therefore spans 1 + 2 + 1 + 3 + 1 = 8. A kind not listed gets no steps of its own, so a new
// kind that has some needs a case here.
StepPattern stepPattern(int kind) {
    switch (kind) {
        case kMfsLines:
            return {false, true, false};
        case kMfsFraction:
            return {true, true, true};
        case kMfsSuperscript:
        case kMfsSubscript:
            return {false, true, true};
        case kMfsParens:
        case kMfsBrackets:
        case kMfsBraces:
        case kMfsBars:
        case kMfsRadical:
        case kMfsOverMark:
            return {true, false, true};
        default:
            return {};
    }
}

// The bracket family, the radical and the over-mark: one slot between
// their glyphs.
bool isBracketFamily(int kind) {
    return mfsSlotCount(kind) == 1;
}

// A point range meets a child whose positions hold it; a range meets a child
// it shares a step with.
bool meets(const MfsRangeVisitor* v, std::int32_t first, std::int32_t last) {
    // A point at 3 meets both a child over 0 to 3 and its neighbour over 3 to 5, while the range 3
    // to 5 meets just the second.
    if (v->start == v->end) {
        return first <= v->start && v->start <= last;
    }
    return v->start < last && v->end > first;
}

// A span without steps counts as covered when its position lies in the range, so callers that act
// on covered nodes also test that the count is above zero.
bool covers(const MfsRangeVisitor* v, std::int32_t first, std::int32_t last) {
    return v->start <= first && v->end >= last;
}

// Left and right are measured from the node's own origin, which lies on the baseline: the box
// reaches up by the ascent and down by the descent.
void fillHighlight(const MfsRangeVisitor* v, int left, int right, const MfsNode* node) {
    if (right <= left) {
        return;
    }
    const DrawContext& c = v->state.context;
    drawPortServices()->fillRectHighlight(
        c.port, Rect16{clampToInt16(c.originX + left), clampToInt16(c.originY - node->ascent),
                       clampToInt16(c.originX + right), clampToInt16(c.originY + node->descent)});
}

// Measures from the start of the run, so a stretch in the middle of a run is marked between two
// prefix widths. The count is capped at the run's length.
int textPrefixWidth(const MfsRangeVisitor* v, MfsNode* node, std::int32_t units) {
    if (units <= 0) {
        return 0;
    }
    std::int32_t length = 0;
    const char16_t* text = getMfsText(node, &length);
    int width = 0;
    drawPortServices()->measureTextRun(&width, std::min(units, length),
                                       &mfsTail<MfsTextTail>(node)->classWord, v->state.context,
                                       text);
    return width;
}

// One of the node's own steps, at the running position.
void ownStep(MfsNode* node, MfsRangeVisitor* v, std::int32_t* position, bool opening) {
    // The position advances even when the step lies outside the range or the walk is done, because
    // later siblings count on from it.
    const std::int32_t at = (*position)++;
    if (!(v->start <= at && v->end >= at + 1) || v->done) {
        return;
    }
    if (v->mode == kMfsRangeSteps && v->callback != nullptr) {
        v->position = at;
        v->done = v->callback(v, node, kMfsSlotStep) != 0;
    } else if (v->mode == kMfsRangeHighlight && isBracketFamily(node->kind) &&
               node->firstChild != nullptr) {
        // The step in paints the stretch left of the content, where the opening glyph stands; the
        // step out paints from the content's right edge to the node's own.
        const MfsNode* content = node->firstChild;
        if (opening) {
            fillHighlight(v, 0, content->offsetX, node);
        } else {
            fillHighlight(v, content->offsetX + content->width, node->width, node);
        }
    }
}

// Visits a child whose positions begin at `first`; answers where they end.
std::int32_t visitChild(MfsNode* node, MfsNode* child, std::int32_t first, MfsRangeVisitor* v) {
    // The end comes from the stored caretStops, so a child outside the range is passed over
    // without walking it.
    const std::int32_t last = first + child->caretStops;
    const auto visit = mfsKindRow(child).visitRange;
    if (visit == nullptr || v->done || !meets(v, first, last)) {
        return last;
    }
    // Origin and style are changed for the child alone and put back afterwards, so the next
    // sibling starts from the parent's state.
    const MfsDrawState saved = v->state;
    v->state.context.originX = clampToInt16(saved.context.originX + child->offsetX);
    v->state.context.originY = clampToInt16(saved.context.originY + child->offsetY);
    // Collecting a range's style runs without a port (a new edit session
    // before any drawing); only measuring and highlighting need one.
    DrawPortServices* port = drawPortServices();
    if (mfsKindRow(node).childStyle != nullptr) {
        mfsEnterChildStyle(node, child, &v->state.context.style);
        if (port != nullptr) port->selectPortTextStyle(v->state.context);
    }
    // The child reads its first position from the visitor and leaves its end there; that end is
    // what the parent counts on from.
    v->position = first;
    visit(child, v);
    const std::int32_t walked = v->position;
    // The selected font belongs to the port and not to the saved state, so it has to be selected
    // again separately.
    if (mfsKindRow(node).childStyle != nullptr && port != nullptr) {
        port->selectPortTextStyle(saved.context);
    }
    v->state = saved;
    return walked;
}

}  // namespace

void mfsEnterChildStyle(const MfsNode* node, const MfsNode* child, MfsTextStyle* style) {
    const auto hook = mfsKindRow(node).childStyle;
    if (hook == nullptr) {
        return;
    }
    // The hook and the merge both need the inherited style, while the merge writes over it through
    // the same pointer; hence the copy.
    const MfsTextStyle inherited = *style;
    MfsTextStyle own{};
    hook(node, child, &inherited, &own);
    inheritTextStyle(style, inherited, own);
}

// For a fraction whose numerator has 3 steps, the numerator starts at 1 and the denominator at 1 +
// 3 + 1 = 5.
std::int32_t mfsLocalCaretOffset(const MfsNode* node, const MfsNode* child) {
    const StepPattern pattern = stepPattern(node->kind);
    std::int32_t offset = pattern.before ? 1 : 0;
    for (const MfsNode* c = node->firstChild; c != nullptr && c != child; c = c->nextSibling) {
        offset += c->caretStops + (pattern.between ? 1 : 0);
    }
    return offset;
}

// Climbs to the root and adds the offset within each parent on the way; the root itself, or a null
// node, answers 0.
std::int32_t mfsNodeCaretStart(const MfsNode* node) {
    std::int32_t start = 0;
    for (; node != nullptr && node->parent != nullptr; node = node->parent) {
        start += mfsLocalCaretOffset(node->parent, node);
    }
    return start;
}

std::int32_t mfsCaretOffsetOfChild(const MfsNode* node, const MfsNode* child) {
    return mfsNodeCaretStart(node) + mfsLocalCaretOffset(node, child);
}

// A container is reported before its children. Once the walk is done the loop still runs on, but
// it then just counts positions and calls nothing back.
int visitMfsContainerRange(MfsNode* node, MfsRangeVisitor* v) {
    const std::int32_t first = v->position;
    if (v->mode == kMfsRangeEachNode && v->callback != nullptr) {
        v->done = v->callback(v, node, -1) != 0;
    } else if (v->mode == kMfsRangeHighlight && node->caretStops > 0 &&
               covers(v, first, first + node->caretStops)) {
        fillHighlight(v, 0, node->width, node);
        v->position = first + node->caretStops;
        return 1;
    }
    const StepPattern pattern = stepPattern(node->kind);
    std::int32_t position = first;
    if (pattern.before) {
        ownStep(node, v, &position, true);
    }
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        if (child != node->firstChild && pattern.between) {
            ownStep(node, v, &position, false);
        }
        position = visitChild(node, child, position, v);
    }
    if (pattern.after) {
        ownStep(node, v, &position, false);
    }
    v->position = position;
    return 1;
}

// A text run has one step per unit, empty and foreign nodes have none, and other leaves have one.
int visitMfsLeafRange(MfsNode* node, MfsRangeVisitor* v) {
    const std::int32_t first = v->position;
    std::int32_t count = 0;
    if (node->kind == kMfsText) {
        getMfsText(node, &count);
    } else if (node->kind != kMfsEmpty && node->kind != kMfsForeign) {
        count = 1;
    }
    const std::int32_t last = first + count;
    // The part of the range inside this leaf. For a run over 10 to 15 and a range of 12 to 20 this
    // gives 12 to 15, so the highlight lies between the widths of 2 and of 5 units.
    const std::int32_t from = std::max(v->start, first);
    const std::int32_t to = std::min(v->end, last);
    switch (v->mode) {
        case kMfsRangeHighlight:
            if (from < to) {
                const bool run = node->kind == kMfsText;
                fillHighlight(v, run ? textPrefixWidth(v, node, from - first) : 0,
                              run ? textPrefixWidth(v, node, to - first) : node->width, node);
            }
            break;
        case kMfsRangeSteps:
            for (std::int32_t at = from; at < to && !v->done && v->callback != nullptr; ++at) {
                v->position = at;
                v->done =
                    v->callback(v, node, node->kind == kMfsText ? kMfsUnitStep : kMfsItemStep) != 0;
            }
            break;
        case kMfsRangeApplyStyle:
            // A leaf must lie wholly inside the range to be reported here, while collecting styles
            // below also takes a leaf that is covered in part.
            if (count > 0 && covers(v, first, last) && v->callback != nullptr) {
                v->done = v->callback(v, node, -1) != 0;
            }
            break;
        case kMfsRangeEachNode:
            if (v->callback != nullptr) {
                v->done = v->callback(v, node, -1) != 0;
            }
            break;
        case kMfsRangeCollectStyle:
            if (from < to) {
                accumulateRangeStyle(&v->accumulator, v->state.context.style);
            }
            break;
        default:
            break;
    }
    // Stepping has moved the position to the last step reported, so the leaf's end is set again
    // for the parent.
    v->position = last;
    return 1;
}

// Position and done are reset, so a visitor can walk again; the accumulator is left as the caller
// set it.
void walkMfsRange(MfsNode* tree, MfsRangeVisitor* visitor) {
    visitor->position = 0;
    visitor->done = false;
    if (tree == nullptr) {
        return;
    }
    if (const auto visit = mfsKindRow(tree).visitRange) {
        visit(tree, visitor);
    }
}

}  // namespace trellion

namespace trellion {

// Just the port pointer is kept, so the context need not outlive the scope.
MfsMeasuringScope::MfsMeasuringScope(const DrawContext& context) : port_(context.port) {
    DrawPortServices* services = drawPortServices();
    services->beginGdiScope(port_);
    services->beginPortDrawing(port_);
    services->selectPortTextStyle(context);
}

// Closes in the reverse order of opening, the drawing level before the GDI scope that encloses it.
MfsMeasuringScope::~MfsMeasuringScope() {
    DrawPortServices* services = drawPortServices();
    services->endPortDrawing(port_);
    services->endGdiScope(port_);
}

}  // namespace trellion
