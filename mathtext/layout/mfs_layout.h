// Measuring and drawing formatted-text trees. Measuring runs the kinds'
// measure operations bottom-up over the dirty branches only, with the font
// of the style in force selected on the port; it leaves in every node its
// box, caret stops and children's offsets. Drawing walks the measured tree
// with a moving origin and skips every child whose box misses the clip.
#pragma once

#include <mutex>

#include "core/rect16.h"
#include "mathtext/tree/mfs_node.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

// What every kind's draw receives: the context with the node's origin and
// the optional clip rectangle.
struct MfsDrawState {
    DrawContext context;
    bool clipped = false;
    Rect16 clip{};
};

// Measures every dirty node of the tree on the context's port (the measuring
// port when it has none); nothing for a null tree or when there is no port.
void layoutMfsTree(const DrawContext& context, MfsNode* tree);
// The measuring walk; nonzero when the node's box changed.
int measureMfsNodes(MfsNode* node, DrawContext* context);
// Draws the tree with its root's origin at the context's origin, laying it
// out first when the root is dirty.
void drawMfsTree(const DrawContext& context, MfsNode* tree, const Rect16* clip);
// Each child at its offset, skipping those whose box misses the clip
// (touching counts as meeting).
void drawMfsChildren(MfsNode* node, MfsDrawState* state);
// Draws one node at the state's origin when its box meets the clip.
void drawMfsNode(MfsNode* node, MfsDrawState* state);
// The origin, relative to the rectangle's top-left corner, that centres the
// tree's box in it; lays the tree out when dirty.
Point16 centreMfsInRect(const Rect16& rect, MfsNode* tree, const DrawContext& context);
// Lays the whole tree out again, one script level smaller per round while it
// does not fit, at most `rounds` extra rounds; whether it fits. The context's
// script level stays raised.
bool shrinkMfsToFit(MfsNode* tree, DrawContext* context, int width, int height, int rounds);

// The bands of one pass draw on several threads, and a text on a band's
// edge is drawn by two of them: what a drawing lays out as it goes (a choice
// whose shown alternative was not measured, an object's label) is laid out
// under this lock, one thread at a time. The one lock for both, as a label
// may hold a choice and a choice's alternative may name an object.
std::recursive_mutex& mfsDrawLayoutLock();

// Sets a node's box and caret stops; nonzero when width, overhang, ascent,
// descent or caret stops changed.
int setMfsBox(MfsNode* node, std::int32_t width, std::int32_t overhang, std::int32_t ascent,
              std::int32_t descent, std::int32_t caretStops, std::int32_t referenceAscent);

}  // namespace trellion
