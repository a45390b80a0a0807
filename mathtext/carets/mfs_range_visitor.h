// The range visitor: one walk over the caret positions of a formatted-text
// tree (mfs_caret.h counts them). Containers step through their own positions
// (before, between and after their slots) and visit the children whose
// positions meet the range, with the origin and style of each child, as
// measuring and drawing do; leaves act on the units the range covers.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// What a walk does. The tree-changing operations (node at a position, cut,
// insert, split) have walks of their own in mfs_range_edit.cpp.
enum MfsRangeMode : int {
    kMfsRangeHighlight = 0,    // fill the covered boxes in the highlight colour
    kMfsRangeSteps = 1,        // call back at every step, for units and words
    kMfsRangeApplyStyle = 4,   // collect the covered leaves and their styles
    kMfsRangeEachNode = 5,     // call back for each visited node
    kMfsRangeCollectStyle = 9  // fold the style of each covered leaf together
};

// One step from position p to p + 1: a unit of a text run, an atomic item
// (symbol, choice, custom) or a step of a structured node into or out of a
// slot or between lines.
enum MfsStepKind : int {
    kMfsUnitStep = 0,
    kMfsItemStep = 1,
    kMfsSlotStep = 2,
};

struct MfsRangeVisitor {
    MfsDrawState state;         // port, style in force, origin of the visited node, clip
    std::int32_t position = 0;  // the visited node's first position
    std::int32_t start = 0;
    std::int32_t end = 0;
    int mode = kMfsRangeEachNode;
    // Modes 1 and 5: the step (kMfsRangeSteps: kind, the node that owns it)
    // or the node (kMfsRangeEachNode: kind -1). Nonzero ends the walk.
    int (*callback)(MfsRangeVisitor* visitor, MfsNode* node, int stepKind) = nullptr;
    void* data = nullptr;
    bool done = false;
    // Mode 9: the common style (starts unvisited, see accumulateRangeStyle).
    MfsTextStyle accumulator{};
};

// Walks the tree from its root at the visitor's origin and style; the
// visitor's position ends at the last position walked (the root's count for
// a walk over the whole tree).
void walkMfsRange(MfsNode* tree, MfsRangeVisitor* visitor);

// Where a child's positions begin, counted from its parent's first position.
std::int32_t mfsLocalCaretOffset(const MfsNode* node, const MfsNode* child);
// The node's first position, counted from its root.
std::int32_t mfsNodeCaretStart(const MfsNode* node);

// The style handed to a child: the inherited style merged with the node's
// childStyle hook.
void mfsEnterChildStyle(const MfsNode* node, const MfsNode* child, MfsTextStyle* style);

}  // namespace trellion

namespace trellion {

// Holds the port open for measuring text (a GDI scope and a drawing level
// with the context's font selected), as layout does, for as long as it lives.
class MfsMeasuringScope {
  public:
    explicit MfsMeasuringScope(const DrawContext& context);
    ~MfsMeasuringScope();
    MfsMeasuringScope(const MfsMeasuringScope&) = delete;
    MfsMeasuringScope& operator=(const MfsMeasuringScope&) = delete;

  private:
    DrawPort* port_;
};

}  // namespace trellion
