// Layout of choice nodes, which show one alternative tree, and of custom
// inline nodes, which their owners measure and draw.
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/layout/mfs_layout_ops.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_custom.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// Side of the square that drawMfsCustom falls back on when a node has no draw hook; it does not
// follow the node's box.
constexpr int kDefaultCustomSide = 50;

}  // namespace

// Only the current alternative is measured, and the choice takes over its box. With no current
// alternative the box is empty but still has one caret stop. `tail->current` counts from 1, so a
// value of 2 means `alternatives[1]`.
int measureMfsChoice(MfsNode* node, DrawContext* context) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    MfsNode* current = getMfsChoice(node, nullptr);
    // An alternative that stays shown keeps what is measured in it: only its
    // marked parts (a rewritten value) are measured again.
    const bool shownBefore = current != nullptr && tail->alternatives[tail->current - 1].hidden == 0;
    // This hides the current alternative along with the rest, so `shownBefore` has to be read
    // earlier. The current one is shown again only after it has been measured.
    for (std::int32_t i = 0; i < tail->count; ++i) {
        tail->alternatives[i].hidden = 1;
    }
    if (current == nullptr) {
        return setMfsBox(node, 0, 0, 0, 0, 1, 0);
    }
    // Boxes in an alternative that was hidden may stem from another style, and the measuring walk
    // would skip nodes that still count as measured.
    if (!shownBefore) {
        markMfsTreeDirty(current);
    }
    measureMfsNodes(current, context);
    tail->alternatives[tail->current - 1].hidden = 0;
    current->offsetX = 0;
    current->offsetY = 0;
    return setMfsBox(node, current->width, current->overhang, current->ascent, current->descent, 1,
                     current->referenceAscent);
}

void drawMfsChoice(MfsNode* node, MfsDrawState* state) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    MfsNode* current = getMfsChoice(node, nullptr);
    if (current == nullptr) {
        return;
    }
    {
        // Laid out by the first band that draws it; the others find it
        // measured and shown, and change nothing.
        const std::lock_guard<std::recursive_mutex> hold(mfsDrawLayoutLock());
        MfsAlternative& alternative = tail->alternatives[tail->current - 1];
        if (alternative.hidden != 0) {
            markMfsTreeDirty(current);
        }
        if (current->dirty != kMfsMeasured) {
            // Measuring switches the context's style on its way down, so it works on a copy and
            // leaves the drawing state alone.
            DrawContext measuring = state->context;
            measureMfsNodes(current, &measuring);
        }
        if (alternative.hidden != 0) {
            alternative.hidden = 0;
        }
    }
    drawMfsNode(current, state);
}

// Without a measure hook the box already in the node stands, and the answer 1 makes the parent
// treat it as changed. The caret stop is written after the hook ran, so it overrides what the hook
// stored.
int measureMfsCustom(MfsNode* node, DrawContext* context) {
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    int answer = 1;
    if (tail->measure != nullptr) {
        answer = tail->measure(node, context);
    }
    node->caretStops = 1;
    return answer;
}

void drawMfsCustom(MfsNode* node, MfsDrawState* state) {
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    if (tail->draw != nullptr) {
        tail->draw(node, state);
        return;
    }
    // The origin is the lower left corner: from (100, 200) the square runs through (100, 150),
    // (150, 150), (150, 200) and (100, 200).
    DrawPortServices* port = drawPortServices();
    const float left = state->context.originX;
    const float bottom = state->context.originY;
    const float side = kDefaultCustomSide;
    const float square[8] = {left,        bottom - side, left + side, bottom - side,
                             left + side, bottom,        left,        bottom};
    port->drawPolygonCurrentPen(square, 4);
}

void setCustomMfsEdges(MfsNode* node, int edgeClass, int side) {
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    std::int32_t& field = side == kMfsLeftEdge ? tail->leftEdgeClass : tail->rightEdgeClass;
    if (field != edgeClass) {
        field = edgeClass;
        markMfsDirty(node);
    }
}

// Fixes the box by hand; dropping the measure hook keeps a later measuring from replacing it. The
// comparison must come before the assignments, or no change would ever be seen.
void setCustomMfsBox(MfsNode* node, std::int32_t ascent, std::int32_t width, std::int32_t descent) {
    mfsTail<MfsCustomTail>(node)->measure = nullptr;
    if (node->ascent != ascent || node->width != width || node->descent != descent ||
        node->overhang != 0) {
        markMfsDirty(node);
    }
    node->ascent = ascent;
    node->referenceAscent = ascent;
    node->width = width;
    node->descent = descent;
    node->overhang = 0;
}

// Does not mark the node dirty, so a new hook first runs when the node is next measured.
void setCustomMfsMeasure(MfsNode* node, int (*measure)(MfsNode*, DrawContext*)) {
    mfsTail<MfsCustomTail>(node)->measure = measure;
}

void setCustomMfsDraw(MfsNode* node, void (*draw)(MfsNode*, MfsDrawState*)) {
    mfsTail<MfsCustomTail>(node)->draw = draw;
}

void setCustomMfsTreeMaker(MfsNode* node, MfsNode* (*tree)(MfsNode*)) {
    mfsTail<MfsCustomTail>(node)->tree = tree;
}

void setCustomMfsStandardHooks(MfsNode* node, void (*release)(MfsNode*),
                               int (*copy)(MfsNode*, const MfsNode*)) {
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    tail->release = release;
    tail->copy = copy;
}

// The measuring walk passes over a child that counts as measured, so a dirty alternative is
// reached only if the choice above it is dirty too.
void markChoiceDirtyIfCurrentDirty(MfsNode* node) {
    const MfsNode* current = getMfsChoice(node, nullptr);
    if (current != nullptr && current->dirty != kMfsMeasured) {
        markMfsDirty(node);
    }
}

}  // namespace trellion
