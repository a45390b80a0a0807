// Markup read for calculation texts: parsed, then put under the application's
// default text style.
#pragma once

#include <cstddef>

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Wraps the node in a style node carrying the non-zero fields of the
// application's default text style (a font field of 1 becomes the current
// font id); the node itself when there are none. Null when memory runs out
// (the node is then untouched).
MfsNode* applyDefaultTextStyle(MfsNode* node);

// Parses the markup (null options: UTF-16 with no callbacks; pass
// mfs8BitParseOptions() for 8-bit text), wraps the tree by
// applyDefaultTextStyle and appends it to the parent when one is given.
// Answers the reader result; above 1 the tree is null and nothing is left.
int parseCalcMarkup(MfsParseOptions* options, MfsNode** tree, MfsNode* parent, const void* text,
                    std::size_t length);

// Writes the tree as UTF-16 markup and reads it back, which normalises it:
// with `linesAsRows` lines are written as rows, with `stripFontSize` style
// nodes lose their font and size. The new tree replaces the old one, which
// is freed; null (the old tree kept) when memory runs out.
MfsNode* reparseMfs(bool linesAsRows, bool stripFontSize, MfsNode* tree);

}  // namespace trellion
