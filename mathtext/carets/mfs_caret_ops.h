// The caret slots of mfsKindTable: walking a range, finding the position at a
// point and the first position of a child. Only the kind table uses them.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct MfsRangeVisitor;

// One step of the descent from a point to a position: the node being looked
// into and the point relative to its origin (baseline, left edge).
struct MfsCaretCursor {
    MfsNode* node = nullptr;
    Point16 point{};
};

int visitMfsContainerRange(MfsNode* node, MfsRangeVisitor* visitor);
int visitMfsLeafRange(MfsNode* node, MfsRangeVisitor* visitor);

// Each answers 1 with the node's own position in *out, or 0 after moving the
// cursor into a child, with the child's first position in *out.
int mfsRowCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                       std::int32_t* out);
int mfsLinesCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                         std::int32_t* out);
int mfsFractionCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                            std::int32_t* out);
int mfsScriptsCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                           std::int32_t* out);
int mfsBracketCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                           std::int32_t* out);
int mfsTextCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                        std::int32_t* out);
int mfsItemCaretAtPoint(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                        std::int32_t* out);

// Counted from the root.
std::int32_t mfsCaretOffsetOfChild(const MfsNode* node, const MfsNode* child);

}  // namespace trellion
