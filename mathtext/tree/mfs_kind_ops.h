// The slot functions of mfsKindTable that this folder's node code supplies,
// grouped by family. Only the kind table and the family files use them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// The signatures below use these types only through pointers, so a file that includes this header
// need not pull in the markup reader and writer.
struct MfsMarkupReader;
struct MfsMarkupWriter;
struct MfsWriteOptions;

// Tails.
int initMfsTextTail(MfsNode* node);
void releaseMfsTextTail(MfsNode* node);
int copyMfsTextTail(MfsNode* newNode, const MfsNode* oldNode);
int initMfsLinesTail(MfsNode* node);
// Passes on to freeLineMarks, which also resets the fields, so the node is left in the state of
// one that does not wrap.
void releaseMfsLinesTail(MfsNode* node);
int copyMfsLinesTail(MfsNode* newNode, const MfsNode* oldNode);
int initMfsChoiceTail(MfsNode* node);
void releaseMfsChoiceTail(MfsNode* node);
int copyMfsChoiceTail(MfsNode* newNode, const MfsNode* oldNode);
// Gives both edges the text-like class, which mfsCustomEdgeClass answers until the owner sets
// others; the callbacks stay null from the zeroed allocation.
int initMfsCustomTail(MfsNode* node);
// Cleanup belongs to the owner's release callback, and nothing happens when that is null.
void releaseMfsCustomTail(MfsNode* node);
// Expects the tail's fields to be in newNode already. It carries the box and caret stops over and
// then runs the old node's copy callback last, so the owner sees a complete node and can fail the
// copy by returning 0.
int copyMfsCustomTail(MfsNode* newNode, const MfsNode* oldNode);

// Edge classes.
int mfsTextEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);
int mfsFractionEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);
// The question travels down to the first or last child until a node answers for itself, so the
// result describes the outermost content on that side however deep the nesting goes.
int mfsContainerEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);
int mfsScriptsEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);
int mfsLinesEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);
// Alternatives are not in the child list, so the current one has to be fetched through
// getMfsChoice before it can be asked.
int mfsChoiceEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);
int mfsCustomEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);

// Child styles.
void mfsStyleChildStyle(const MfsNode* node, const MfsNode* child, const MfsTextStyle* inherited,
                        MfsTextStyle* out);
// Scripts start from a default style instead of the inherited one; the first child is the base and
// keeps script level 0.
void mfsScriptsChildStyle(const MfsNode* node, const MfsNode* child, const MfsTextStyle* inherited,
                          MfsTextStyle* out);

// Caret stops.
std::int32_t countMfsChildCarets(const MfsNode* node);
// All of these counters except the text, none and one variants add up caretStops already stored in
// the children, so they must run after the children's own counts are up to date.
std::int32_t countMfsLinesCarets(const MfsNode* node);
std::int32_t countMfsCaretsPlusTwo(const MfsNode* node);
std::int32_t countMfsCaretsPlusThree(const MfsNode* node);
std::int32_t countMfsTextCarets(const MfsNode* node);
std::int32_t countMfsNoCarets(const MfsNode* node);
std::int32_t countMfsOneCaret(const MfsNode* node);

// Operators and slots.
int mfsChildrenHaveOperator(const MfsNode* node);
int mfsAlwaysHasOperator(const MfsNode* node);
int mfsTextHasOperator(const MfsNode* node);
int mfsSymbolHasOperator(const MfsNode* node);
// Looks at the first child alone, whereas mfsChildrenHaveOperator looks through the children until
// one says yes.
int mfsBaseHasOperator(const MfsNode* node);
int mfsChoiceHasOperator(const MfsNode* node);
// Answers 1 whatever it is given; a kind whose children are not fixed slots leaves the table slot
// null.
int mfsHoldsSlots(const MfsNode* parent, const MfsNode* child);

// Reading markup (after the tag).
int readMfsContainerMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
// The kind comes as an argument and the node goes out through a pointer, since no node exists yet
// when reading of the body begins.
int readMfsLinesMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
int readMfsTextMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
int readMfsStyleMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
int readMfsSymbolMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
int readMfsPlaceholderMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
int readMfsChoiceMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
int readMfsForeignMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
int readMfsOverMarkMarkup(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);

// Writing markup (after the tag).
void writeMfsLinesParams(const MfsNode* node, MfsMarkupWriter* writer);
// A writer and the reader of the same family share one format, so a change to the fields or their
// order has to be made in both.
void writeMfsTextParams(const MfsNode* node, MfsMarkupWriter* writer);
void writeMfsStyleParams(const MfsNode* node, MfsMarkupWriter* writer);
void writeMfsSymbolParams(const MfsNode* node, MfsMarkupWriter* writer);
void writeMfsChoiceParams(const MfsNode* node, MfsMarkupWriter* writer);
void writeMfsOverMarkParams(const MfsNode* node, MfsMarkupWriter* writer);

// Plain text.
std::size_t writeMfsChildrenPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
// As a null `out` only counts, a caller can size its buffer with one pass and fill it with a
// second, provided the tree and options stay the same between them.
std::size_t writeMfsLinesPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsBracketPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsRadicalPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsTextPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsFractionPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsSuperscriptPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsSubscriptPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsSymbolPlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsChoicePlain(const MfsNode* node, char* out, MfsWriteOptions* options);
std::size_t writeMfsCustomPlain(const MfsNode* node, char* out, MfsWriteOptions* options);

}  // namespace trellion
