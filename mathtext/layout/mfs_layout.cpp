/*
 * Runs the measuring and drawing walks over a formatted-text tree, both dispatching through the
 * row mfsKindRow gives for each node. layoutMfsTree finds a port, selects the font and starts
 * measureMfsNodes, which settles dirty children before their parent unless the kind measures its
 * own. drawMfsTree lays out a dirty root first; drawing then relies on the boxes and offsets that
 * measuring left. The dirty marks link the two walks: a changed style alone is not noticed, so the
 * tree has to be marked before it is laid out again.
 */
#include "mathtext/layout/mfs_layout.h"

#include "mathtext/layout/batch_measuring.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// The y passed in is the baseline, so a node at (100, 50) with width 20, ascent 10 and descent 3
// covers x 100 to 120 and y 40 to 53. A clip starting at x 120 still meets it.
bool boxMeetsClip(const MfsNode* node, int x, int y, const Rect16& clip) {
    return x <= clip.right && x + node->width >= clip.left && y - node->ascent <= clip.bottom &&
           y + node->descent >= clip.top;
}

}  // namespace

// Recursive, so a thread that already holds it while laying out can take it again instead of
// blocking on itself.
std::recursive_mutex& mfsDrawLayoutLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The old values are compared before they are overwritten. A new `referenceAscent` is stored but
// does not count as a change by itself.
int setMfsBox(MfsNode* node, std::int32_t width, std::int32_t overhang, std::int32_t ascent,
              std::int32_t descent, std::int32_t caretStops, std::int32_t referenceAscent) {
    const bool changed = node->width != width || node->overhang != overhang ||
                         node->ascent != ascent || node->descent != descent ||
                         node->caretStops != caretStops;
    node->width = width;
    node->overhang = overhang;
    node->ascent = ascent;
    node->descent = descent;
    node->caretStops = caretStops;
    node->referenceAscent = referenceAscent;
    return changed ? 1 : 0;
}

void layoutMfsTree(const DrawContext& context, MfsNode* tree) {
    DrawPortServices* port = drawPortServices();
    if (tree == nullptr || port == nullptr) {
        return;
    }
    DrawContext measuring;
    measuring.port = context.port != nullptr ? context.port : batchMeasuringPort();
    measuring.style = context.style;
    measuring.opacity = 1.0f;
    // The null test matters because batchMeasuringPort() may be null as well, and two nulls must
    // not pass for an open batch.
    if (measuring.port != nullptr && measuring.port == batchMeasuringPort()) {
        // The scope's drawing is open already and keeps the fonts it made.
        port->selectPortTextStyle(measuring);
        measureMfsNodes(tree, &measuring);
        return;
    }
    // Without a port of the caller's, the measuring port; without one either
    // (no fonts at all, as in a program without a display) the tree stays
    // unmeasured, and is measured when it is next laid out on a port.
    DrawPort* acquired = nullptr;
    if (measuring.port == nullptr) {
        acquired = port->acquireMeasuringPort(nullptr);
        if (acquired == nullptr) {
            return;
        }
        measuring.port = acquired;
    }
    port->beginGdiScope(measuring.port);
    port->beginPortDrawing(measuring.port);
    port->selectPortTextStyle(measuring);
    measureMfsNodes(tree, &measuring);
    port->endPortDrawing(measuring.port);
    port->endGdiScope(measuring.port);
    // Only a port acquired here is given back; one that came with the context stays with the
    // caller.
    if (acquired != nullptr) {
        port->releaseMeasuringPort(acquired);
    }
}

// Answers nonzero when the parent has to measure itself again. If one of three children is dirty
// but its box comes out the same, the node's own measure operation is skipped and 0 goes up, so a
// small edit stops spreading early.
int measureMfsNodes(MfsNode* node, DrawContext* context) {
    const MfsKindRow& row = mfsKindRow(node);
    DrawPortServices* port = drawPortServices();
    int changed = node->dirty == kMfsDirtySelf ? 1 : 0;
    if (row.measuresOwnChildren == 0) {
        int count = 0;
        // A measured child keeps its box: its style is not selected at all,
        // so a value rewritten in a long caption costs one text measure.
        bool styled = false;
        for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
            ++count;
            if (child->dirty == kMfsMeasured) {
                continue;
            }
            const MfsTextStyle inherited = context->style;
            if (row.childStyle != nullptr) {
                MfsTextStyle own{};
                row.childStyle(node, child, &inherited, &own);
                inheritTextStyle(&context->style, inherited, own);
                port->selectPortTextStyle(*context);
                styled = true;
            }
            if (measureMfsNodes(child, context) != 0) {
                changed = 1;
            }
            // Put back after each child, so that one child's style does not leak into its next
            // sibling.
            context->style = inherited;
        }
        // The port still has the last styled child's font selected, while the node's own measure
        // operation needs the node's font.
        if (styled) {
            port->selectPortTextStyle(*context);
        }
        // A removed child leaves no dirty sibling behind; the count reveals it, as when 2 children
        // are found where 3 were measured.
        if (count != node->measuredChildCount) {
            node->measuredChildCount = count;
            const int answer = row.measure != nullptr ? row.measure(node, context) : 0;
            node->dirty = kMfsMeasured;
            return answer;
        }
        if (changed == 0) {
            node->dirty = kMfsMeasured;
            return 0;
        }
    } else if (node->dirty == kMfsMeasured) {
        return 0;
    }
    const int answer = row.measure != nullptr ? row.measure(node, context) : 0;
    node->dirty = kMfsMeasured;
    return answer;
}

void drawMfsNode(MfsNode* node, MfsDrawState* state) {
    if (state->clipped &&
        !boxMeetsClip(node, state->context.originX, state->context.originY, state->clip)) {
        return;
    }
    if (const auto draw = mfsKindRow(node).draw) {
        draw(node, state);
    }
}

// Offsets are relative to the parent's origin: 100 with an offset of 12 puts the child at 112.
// Each child gets its own copy of the state, so moves do not add up across siblings.
void drawMfsChildren(MfsNode* node, MfsDrawState* state) {
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        MfsDrawState childState = *state;
        childState.context.originX =
            static_cast<std::int16_t>(state->context.originX + child->offsetX);
        childState.context.originY =
            static_cast<std::int16_t>(state->context.originY + child->offsetY);
        drawMfsNode(child, &childState);
    }
}

void drawMfsTree(const DrawContext& context, MfsNode* tree, const Rect16* clip) {
    DrawPortServices* port = drawPortServices();
    if (tree == nullptr || port == nullptr) {
        return;
    }
    if (tree->dirty != kMfsMeasured) {
        layoutMfsTree(context, tree);
        if (tree->dirty != kMfsMeasured) {
            return;  // nothing could measure it
        }
    }
    MfsDrawState state;
    state.context = context;
    if (clip != nullptr) {
        state.clipped = true;
        state.clip = *clip;
        // The clip test needs a measured box, so it follows the layout; it also comes before
        // beginTextDrawing, so returning here leaves nothing open.
        if (!boxMeetsClip(tree, context.originX, context.originY, *clip)) {
            return;
        }
    }
    port->beginTextDrawing(state.context);
    port->selectPortTextStyle(state.context);
    if (const auto draw = mfsKindRow(tree).draw) {
        draw(tree, &state);
    }
    port->endTextDrawing(state.context);
}

// The y returned is the baseline, not the top. In a 100 by 40 rectangle, a tree with width 60, no
// overhang, ascent 12 and descent 4 gets (20, 24). A tree larger than the rectangle gives a
// negative x or a y less than its ascent.
Point16 centreMfsInRect(const Rect16& rect, MfsNode* tree, const DrawContext& context) {
    if (tree->dirty != kMfsMeasured) {
        layoutMfsTree(context, tree);
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    return Point16{
        static_cast<std::int16_t>((width - tree->width - tree->overhang) / 2),
        static_cast<std::int16_t>((height - tree->ascent - tree->descent) / 2 + tree->ascent)};
}

// With `rounds` 2 and a tree that never fits, it is laid out three times, at the starting level
// and the two above it, and keeps the last layout. With 0 it is laid out once and the level stays
// as it was.
bool shrinkMfsToFit(MfsNode* tree, DrawContext* context, int width, int height, int rounds) {
    markMfsTreeDirty(tree);
    layoutMfsTree(*context, tree);
    while (tree->width + tree->overhang > width || tree->ascent + tree->descent > height) {
        if (rounds-- <= 0) {
            return false;
        }
        ++context->style.scriptLevel;
        markMfsTreeDirty(tree);
        layoutMfsTree(*context, tree);
    }
    return true;
}

}  // namespace trellion
