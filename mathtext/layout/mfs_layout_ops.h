// The measure, draw and split slots of mfsKindTable that layout supplies.
#pragma once

#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Declared but not defined here, which is enough for pointer parameters and spares users of this
// header the full layout and splitter headers.
struct DrawContext;
struct MfsDrawState;
struct MfsLineSplitter;

// Every measure operation shares this signature so that it fits the table's slot. measureMfsNodes
// calls it with the node's font selected on the port and passes its answer up, where nonzero makes
// the parent measure itself again.
int measureMfsRow(MfsNode* node, DrawContext* context);
int measureMfsFraction(MfsNode* node, DrawContext* context);
// Draw operations receive the node's own origin in the state; children are reached by adding their
// offsets, which drawMfsChildren does.
void drawMfsFraction(MfsNode* node, MfsDrawState* state);
int measureMfsScripts(MfsNode* node, DrawContext* context);
void drawMfsScripts(MfsNode* node, MfsDrawState* state);
int measureMfsBrackets(MfsNode* node, DrawContext* context);
void drawMfsBrackets(MfsNode* node, MfsDrawState* state);
int measureMfsStyle(MfsNode* node, DrawContext* context);
void drawMfsStyle(MfsNode* node, MfsDrawState* state);

int measureMfsTextRun(MfsNode* node, DrawContext* context);
void drawMfsTextRun(MfsNode* node, MfsDrawState* state);
int measureMfsSymbol(MfsNode* node, DrawContext* context);
void drawMfsSymbol(MfsNode* node, MfsDrawState* state);
// These two serve a node that carries its mark in its own tail. Text runs and symbols take theirs
// from the style in force instead.
int measureMfsOverMark(MfsNode* node, DrawContext* context);
void drawMfsOverMarkNode(MfsNode* node, MfsDrawState* state);

int measureMfsLines(MfsNode* node, DrawContext* context);

// Both operations touch only the current alternative; drawing may also measure it, under
// mfsDrawLayoutLock.
int measureMfsChoice(MfsNode* node, DrawContext* context);
void drawMfsChoice(MfsNode* node, MfsDrawState* state);
// Either one defers to the node's hook when it is set and has a fallback when it is not.
int measureMfsCustom(MfsNode* node, DrawContext* context);
void drawMfsCustom(MfsNode* node, MfsDrawState* state);

int splitMfsRowAtWidth(MfsNode* node, MfsLineSplitter* splitter);
int splitMfsStyleAtWidth(MfsNode* node, MfsLineSplitter* splitter);
int splitMfsTextAtWidth(MfsNode* node, MfsLineSplitter* splitter);

MfsNode* normalizeMfsRow(MfsNode* node, const MfsTextStyle* style);
MfsNode* normalizeMfsFraction(MfsNode* node, const MfsTextStyle* style);
MfsNode* normalizeMfsScripts(MfsNode* node, const MfsTextStyle* style);
MfsNode* normalizeMfsStyle(MfsNode* node, const MfsTextStyle* style);
MfsNode* normalizeMfsLines(MfsNode* node, const MfsTextStyle* style);

// Templates for the editor: texts "?" in every slot, the caret on the first.
MfsNode* makeMfsFractionTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsSuperscriptTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsSubscriptTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsParensTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsBracketsTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsBracesTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsBarsTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsRadicalTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);
MfsNode* makeMfsOverMarkTemplate(MfsNode** first, MfsNode** last, MfsNode** caret);

}  // namespace trellion
