// Lines nodes: lines stacked with left, centred or right alignment, wrapped
// to a width when one is set, each break kept as a mark so that the
// unbroken text can be restored.
#pragma once

#include <cstdint>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct DrawContext;

// How a split looks for its break.
inline constexpr int kMfsSplitLastFit = 0;     // the last space before the width
inline constexpr int kMfsSplitFirstBreak = 1;  // the first space at or past it

// A split of one node at an available width: the two new pieces and the
// character the break removed.
struct MfsLineSplitter {
    DrawContext* context = nullptr;
    std::int32_t width = 0;
    int mode = kMfsSplitLastFit;
    MfsNode* left = nullptr;
    MfsNode* right = nullptr;
    std::uint16_t mark = 0;
};

// Makes the root a lines node (or a stack of style nodes over one), setting
// its wrap width and grow flag; 0 when a needed lines node cannot be made.
int ensureMfsLines(MfsNode** root, int grow, std::int32_t wrapWidth);
// Descends through style nodes to a lines node; null when there is none.
MfsNode* findMfsLineNode(MfsNode* node);
// A tree without lines node counts as one line of width 0.
void getMfsLinesInfo(MfsNode* node, int* count, int* alignment, std::int32_t* wrapWidth);
void setMfsLinesAlignment(MfsNode* node, int alignment);
// Inserts a mark before `line`, growing the array; 0 when memory runs out.
int insertLineMark(MfsNode* lines, std::int32_t line, std::uint16_t value);
void removeLineMark(MfsNode* lines, std::int32_t line);
// Replaces a lines node by one row holding copies of its lines; the
// character of each soft break goes back between them. Answers what stands
// in the lines node's place, or null (the lines node kept) when memory runs
// out.
MfsNode* joinMfsLinesIntoRow(MfsNode* node);
// Wraps to the text's own width at the next measuring (or stops wrapping a
// single line when asked), lays out again and answers the horizontal shift
// that keeps the text in place.
int refitMfsWrapWidth(MfsNode** root, const DrawContext& context, bool keepSingleLine);
// The switch that lets lines wrap; returns its old value.
bool setLineWrapping(bool on);
bool lineWrappingOn();

}  // namespace trellion
