// Caret positions over whole formatted-text trees and the operations that
// take them: the caret line, the position at a point, units, highlighting,
// styles over a range, alignment, cutting, inserting and breaking lines.
//
// Positions run from 0 to the root's caret-stop count. Rows and style nodes
// chain their children's positions; a text run has one per unit boundary;
// lines have one more between consecutive lines; a fraction has one before
// the numerator, one between the slots and one after; scripts one from base
// to script and one after; the bracket family, the radical and the over-mark
// one before and one after their content; symbols, choices and custom nodes
// one step over the item; empty slots none.
//
// Every function that takes a tree holder may replace the root. Points and
// caret lines are in the coordinates of the context, whose origin is the
// root's baseline point.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

// The last position of the tree (0 for none); counts a dirty tree first.
std::int32_t mfsCaretCount(MfsNode* tree);

// The caret line at the position (clamped to the tree): top at the baseline
// minus the reference ascent, bottom at the baseline plus the descent. Lays
// the tree out when dirty. False for no tree.
bool mfsCaretLine(MfsNode* tree, const DrawContext& context, std::int32_t position, Point16* top,
                  Point16* bottom);
// The position nearest the point. Lays the tree out when dirty.
bool mfsCaretFromPoint(MfsNode* tree, const DrawContext& context, Point16 point,
                       std::int32_t* position);
// The unit at the step after the position (before it at the end): a word of
// text, a space, a symbol, choice or custom node, or the whole structured
// node whose own step it is.
void mfsUnitAt(MfsNode* tree, const DrawContext& context, std::int32_t position,
               std::int32_t* start, std::int32_t* end);
// Where the base of a script typed at the position starts: the character or
// symbol just before it, or the whole structured node (brackets, a fraction,
// a radical) that ends there; the position itself after a space, at a line's
// or slot's start and at the text's start.
std::int32_t mfsScriptBaseStart(MfsNode* tree, const DrawContext& context, std::int32_t position);
// Splits a text run that the position falls strictly inside, then gives the
// innermost node at the position (the last leaf at the end of the tree) and
// answers its first position, or its last when the position is its end.
std::int32_t mfsNodeAtCaret(MfsNode** tree, std::int32_t position, MfsNode** node);

// Fills the covered part of every box in the port's highlight colour. Lays
// the tree out when dirty.
void drawMfsSelection(const DrawContext& context, MfsNode* tree, std::int32_t start,
                      std::int32_t end, bool active);
// Puts the style over [start, end): each covered leaf under a style node
// with what the style adds to the leaf's own; then normalises and lays out.
// 0 when memory ran out.
int styleMfsRange(MfsNode** tree, const DrawContext& context, std::int32_t start, std::int32_t end,
                  const MfsTextStyle& style);
// The common style of the leaves in [start, end), the context's included
// (empty for an empty range); the colour only when all three fields agree.
void getMfsRangeStyle(MfsTextStyle* out, MfsNode* tree, const DrawContext& context,
                      std::int32_t start, std::int32_t end);
// Every lines node whose lines the range touches gets the alignment; the
// number of them (0: none, which the editor answers with a beep).
int setMfsRangeAlignment(int alignment, MfsNode* tree, const DrawContext& context,
                         std::int32_t start, std::int32_t end);

// Removes [start, end) (clamped to the tree). The removed part, normalised,
// under a style node with the context's style, goes to *removed (freed when
// removed is null); `insert`, when given, goes in at start. 0 when memory ran
// out.
int cutMfsRange(MfsNode** removed, MfsNode* insert, MfsNode** tree, std::int32_t start,
                std::int32_t end, const DrawContext& context);
// The same in one step with the editor's templates: the removed part (or
// null) goes to `take`, which answers the node to put in at start (or null);
// it goes in before the remaining tree is normalised. 0 when memory ran out
// (the node is freed).
using MfsRemovedPart = MfsNode* (*)(void* data, MfsNode* removed);
int cutMfsRangeAndInsert(MfsNode** tree, std::int32_t start, std::int32_t end,
                         const DrawContext& context, MfsRemovedPart take, void* data);
// Puts the node in at the position (clamped), then normalises and lays out.
// 0 when memory ran out (the node stays the caller's).
int insertMfsNodeAtCaret(MfsNode** tree, std::int32_t position, const DrawContext& context,
                         MfsNode* node);
// Breaks the line at the position into two lines (putting a lines node over
// the halves when the tree has none); 0 when the position lies inside a
// structured node, or memory ran out: nothing changes then.
int breakMfsLineAtCaret(MfsNode** tree, std::int32_t position, const DrawContext& context);

}  // namespace trellion
