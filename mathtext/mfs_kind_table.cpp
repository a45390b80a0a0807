/*
 * Describes each node kind by one row of data and function pointers, through which general code
 * works on a node without knowing its kind. The rows carry no kind number, so their order ties
 * them to the kinds: a new row must go in at its kind's own position, and the tag cannot identify
 * a row because '0' appears twice. An entry left out is null, and callers test for that: the
 * plain-text pass then writes nothing, and the normalising pass hands the style down unchanged or
 * keeps the node. mfsSlotCount adds the number of fixed slots, which the rows do not hold.
 */
#include "mathtext/mfs_kind_table.h"

#include "mathtext/mfs_kind_ops.h"

namespace trellion {

namespace {

// Gives the size of a whole record, the common node plus the kind's own data, so withTail(0) is a
// bare node. The tail type named in a row must be the one that the row's functions read through
// mfsTail: the lines row reserves an MfsLinesTail, and writeMfsLinesPlain reads its wrapWidth from
// there. A row that reserved a smaller type would let such a read run past the record.
constexpr std::size_t withTail(std::size_t tail) {
    return sizeof(MfsNode) + tail;
}

// Shared by the 'H' and 'S' rows, which also have the same plain writer, operator test and caret
// count, so a style node behaves as a row that changes its children's style. A flag added here
// reaches both kinds. The lines, text and symbol rows name their single flag themselves and are
// not affected.
constexpr std::uint32_t kRowFlags = kMfsEndsWithLastChild | kMfsInlineCaretFlow | kMfsGrouping;

}  // namespace

// measure, draw, normalize, makeTemplate, visitRange, caretAtPoint,
// caretOffsetOfChild and splitAtWidth are the layout, caret and editing
// code's; each fills its slots here when it comes. Until then they are null,
// which callers treat as "the kind has none".
const MfsKindRow mfsKindTable[kMfsKindCount] = {
    {.recordSize = withTail(0),
     .flags = kRowFlags,
     .edgeClass = mfsContainerEdgeClass,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsChildrenPlain,
     .hasOperator = mfsChildrenHaveOperator,
     .countCarets = countMfsChildCarets,
     .tag = 'H'},
    {.recordSize = withTail(sizeof(MfsLinesTail)),
     .flags = kMfsEndsWithLastChild,
     .edgeClass = mfsLinesEdgeClass,
     .init = initMfsLinesTail,
     .release = releaseMfsLinesTail,
     .readMarkup = readMfsLinesMarkup,
     .writeParams = writeMfsLinesParams,
     .writePlain = writeMfsLinesPlain,
     .copyTail = copyMfsLinesTail,
     .hasOperator = mfsAlwaysHasOperator,
     .countCarets = countMfsLinesCarets,
     .measuresOwnChildren = 1,
     .tag = 'V'},
    {.recordSize = withTail(sizeof(MfsBracketTail)),
     .edgeClass = mfsContainerEdgeClass,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsBracketPlain,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = '('},
    {.recordSize = withTail(sizeof(MfsBracketTail)),
     .edgeClass = mfsContainerEdgeClass,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsBracketPlain,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = '['},
    {.recordSize = withTail(sizeof(MfsBracketTail)),
     .edgeClass = mfsContainerEdgeClass,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsBracketPlain,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = '{'},
    {.recordSize = withTail(sizeof(MfsBracketTail)),
     .edgeClass = mfsContainerEdgeClass,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsBracketPlain,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = '|'},
    {.recordSize = withTail(sizeof(MfsBracketTail)),
     .edgeClass = mfsContainerEdgeClass,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsRadicalPlain,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = 'R'},
    {.recordSize = withTail(sizeof(MfsTextTail)),
     .flags = kMfsInlineCaretFlow,
     .edgeClass = mfsTextEdgeClass,
     .init = initMfsTextTail,
     .release = releaseMfsTextTail,
     .readMarkup = readMfsTextMarkup,
     .writeParams = writeMfsTextParams,
     .writePlain = writeMfsTextPlain,
     .copyTail = copyMfsTextTail,
     .hasOperator = mfsTextHasOperator,
     .countCarets = countMfsTextCarets,
     .tag = 'T'},
    {.recordSize = withTail(sizeof(MfsFractionTail)),
     .edgeClass = mfsFractionEdgeClass,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsFractionPlain,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusThree,
     .tag = '/'},
    {.recordSize = withTail(sizeof(MfsStyleTail)),
     .flags = kRowFlags,
     .edgeClass = mfsContainerEdgeClass,
     .childStyle = mfsStyleChildStyle,
     .readMarkup = readMfsStyleMarkup,
     .writeParams = writeMfsStyleParams,
     .writePlain = writeMfsChildrenPlain,
     .hasOperator = mfsChildrenHaveOperator,
     .countCarets = countMfsChildCarets,
     .tag = 'S'},
    {.recordSize = withTail(0),
     .edgeClass = mfsScriptsEdgeClass,
     .childStyle = mfsScriptsChildStyle,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsSuperscriptPlain,
     .hasOperator = mfsBaseHasOperator,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = '+'},
    {.recordSize = withTail(sizeof(MfsSymbolTail)),
     .flags = kMfsInlineCaretFlow,
     .edgeClass = mfsTextEdgeClass,
     .readMarkup = readMfsSymbolMarkup,
     .writeParams = writeMfsSymbolParams,
     .writePlain = writeMfsSymbolPlain,
     .hasOperator = mfsSymbolHasOperator,
     .countCarets = countMfsOneCaret,
     .tag = '!'},
    {.recordSize = withTail(0),
     .edgeClass = mfsScriptsEdgeClass,
     .childStyle = mfsScriptsChildStyle,
     .readMarkup = readMfsContainerMarkup,
     .writePlain = writeMfsSubscriptPlain,
     .hasOperator = mfsBaseHasOperator,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = '-'},
    {.recordSize = withTail(sizeof(MfsTextTail)),
     .edgeClass = mfsTextEdgeClass,
     .init = initMfsTextTail,
     .release = releaseMfsTextTail,
     .readMarkup = readMfsTextMarkup,
     .writePlain = writeMfsChildrenPlain,
     .copyTail = copyMfsTextTail,
     .countCarets = countMfsNoCarets,
     .tag = '0'},
    {.recordSize = withTail(0), .readMarkup = readMfsPlaceholderMarkup, .tag = '%'},
    {.recordSize = withTail(sizeof(MfsChoiceTail)),
     .edgeClass = mfsChoiceEdgeClass,
     .init = initMfsChoiceTail,
     .release = releaseMfsChoiceTail,
     .readMarkup = readMfsChoiceMarkup,
     .writeParams = writeMfsChoiceParams,
     .writePlain = writeMfsChoicePlain,
     .copyTail = copyMfsChoiceTail,
     .hasOperator = mfsChoiceHasOperator,
     .countCarets = countMfsOneCaret,
     .tag = '?'},
    {.recordSize = withTail(sizeof(MfsTextTail)),
     .edgeClass = mfsTextEdgeClass,
     .init = initMfsTextTail,
     .release = releaseMfsTextTail,
     .readMarkup = readMfsForeignMarkup,
     .writePlain = writeMfsChildrenPlain,
     .copyTail = copyMfsTextTail,
     .countCarets = countMfsNoCarets,
     .tag = 'F'},
    {.recordSize = withTail(sizeof(MfsCustomTail)),
     .edgeClass = mfsCustomEdgeClass,
     .init = initMfsCustomTail,
     .release = releaseMfsCustomTail,
     .writePlain = writeMfsCustomPlain,
     .copyTail = copyMfsCustomTail,
     .countCarets = countMfsOneCaret,
     .tag = '0'},
    {.recordSize = withTail(sizeof(MfsBracketTail)),
     .edgeClass = mfsContainerEdgeClass,
     .readMarkup = readMfsOverMarkMarkup,
     .writeParams = writeMfsOverMarkParams,
     .writePlain = writeMfsBracketPlain,
     .holdsSlots = mfsHoldsSlots,
     .countCarets = countMfsCaretsPlusTwo,
     .tag = 'O'},
};

// Answers how many fixed child positions a kind has. The kinds with a count above 0 correspond to
// the rows that set holdsSlots, so a new kind with slots has to be entered in both places.
int mfsSlotCount(int kind) {
    switch (kind) {
        // One slot holds the whole content. The plain writers for these kinds do not rely on the
        // count: they write whatever children there are between the opening and closing
        // characters.
        case kMfsParens:
        case kMfsBrackets:
        case kMfsBraces:
        case kMfsBars:
        case kMfsRadical:
        case kMfsOverMark:
            return 1;
        // Two slots in a fixed order, the first child and its next sibling: the two parts of a
        // fraction, or a base and its script. The plain writers read them by position, so swapping
        // the children changes the meaning.
        case kMfsFraction:
        case kMfsSuperscript:
        case kMfsSubscript:
            return 2;
        // 0 means no fixed slots, not no children: a row or a set of lines takes any number of
        // them. A value that is no kind at all also ends here, so the argument needs no range
        // check.
        default:
            return 0;
    }
}

}  // namespace trellion
