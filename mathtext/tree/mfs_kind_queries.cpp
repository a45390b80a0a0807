// The kinds' answers that need no measuring: edge classes, child styles,
// caret-stop counts, operators and fixed slots.
#include <initializer_list>

#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// The single way down to another node: a missing child or a kind without the slot ends the descent
// as text-like with ascent 0. `ascent` must therefore point somewhere, while `extra` is only
// passed on and may be null.
int askEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent) {
    if (node == nullptr || mfsKindRow(node).edgeClass == nullptr) {
        *ascent = 0;
        return kMfsEdgeTextLike;
    }
    return mfsKindRow(node).edgeClass(node, side, extra, ascent);
}

// Reads the stored counts and does not recurse, so a child whose caretStops is out of date makes
// the parent's sum wrong too.
std::int32_t sumOfChildCarets(const MfsNode* node) {
    std::int32_t sum = 0;
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        sum += child->caretStops;
    }
    return sum;
}

// Accepts null so that callers can pass a missing first child or an unset alternative directly;
// both count as having no operator.
int hasOperator(const MfsNode* node) {
    const auto ask = node != nullptr ? mfsKindRow(node).hasOperator : nullptr;
    return ask != nullptr ? ask(node) : 0;
}

}  // namespace

int mfsTextEdgeClass(const MfsNode* node, int, std::int32_t*, std::int32_t* ascent) {
    *ascent = node->referenceAscent;
    return kMfsEdgeTextLike;
}

int mfsFractionEdgeClass(const MfsNode* node, int, std::int32_t*, std::int32_t* ascent) {
    *ascent = node->referenceAscent;
    return kMfsEdgeCentred;
}

// On the right edge each container adds its last child's offsetY before asking that child. If the
// last child sits at 3 and is itself a container whose last child sits at 2, `extra` grows by 5.
// It is added to, not set, so the caller must start it at a known value.
int mfsContainerEdgeClass(const MfsNode* node, int side, std::int32_t* extra,
                          std::int32_t* ascent) {
    if (side == kMfsRightEdge) {
        const MfsNode* last = mfsLastChild(node);
        if (last != nullptr && extra != nullptr) {
            *extra += last->offsetY;
        }
        return askEdgeClass(last, side, extra, ascent);
    }
    return askEdgeClass(node->firstChild, side, extra, ascent);
}

// Both sides are answered by the base, so the scripts beside it have no say in the edge class.
int mfsScriptsEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent) {
    return askEdgeClass(node->firstChild, side, extra, ascent);
}

int mfsLinesEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent) {
    // A single line is as good as its content and answers for itself; no lines or several make a
    // block, which is centred.
    if (node->firstChild != nullptr && node->firstChild->nextSibling == nullptr) {
        return askEdgeClass(node->firstChild, side, extra, ascent);
    }
    *ascent = node->referenceAscent;
    return kMfsEdgeCentred;
}

int mfsChoiceEdgeClass(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent) {
    const MfsNode* current = getMfsChoice(node, nullptr);
    if (current == nullptr) {
        *ascent = 0;
        return kMfsEdgeTextLike;
    }
    return askEdgeClass(current, side, extra, ascent);
}

int mfsCustomEdgeClass(const MfsNode* node, int side, std::int32_t*, std::int32_t* ascent) {
    const MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    *ascent = node->referenceAscent;
    // Every side other than the left is taken as the right.
    return side == kMfsLeftEdge ? tail->leftEdgeClass : tail->rightEdgeClass;
}

// The node's style replaces the inherited one whole; nothing is merged here.
void mfsStyleChildStyle(const MfsNode* node, const MfsNode*, const MfsTextStyle*,
                        MfsTextStyle* out) {
    *out = mfsTail<MfsStyleTail>(node)->style;
}

void mfsScriptsChildStyle(const MfsNode* node, const MfsNode* child, const MfsTextStyle*,
                          MfsTextStyle* out) {
    *out = MfsTextStyle{};
    // The level is set, not raised: a script inside a script also gets 1 from here.
    if (child != node->firstChild) {
        out->scriptLevel = 1;
    }
}

std::int32_t countMfsChildCarets(const MfsNode* node) {
    return sumOfChildCarets(node);
}

// Each boundary between lines adds one stop: lines with 4, 0 and 2 stops give 6 + 2 = 8. The test
// keeps a node without lines at 0 instead of -1.
std::int32_t countMfsLinesCarets(const MfsNode* node) {
    const int lines = mfsChildCount(node);
    return sumOfChildCarets(node) + (lines > 1 ? lines - 1 : 0);
}

// The two extra stops are the node's own, so it contributes 2 even with no children.
std::int32_t countMfsCaretsPlusTwo(const MfsNode* node) {
    return sumOfChildCarets(node) + 2;
}

std::int32_t countMfsCaretsPlusThree(const MfsNode* node) {
    return sumOfChildCarets(node) + 3;
}

// Counts char16_t units, so a character stored as a surrogate pair counts twice.
std::int32_t countMfsTextCarets(const MfsNode* node) {
    return mfsTail<MfsTextTail>(node)->length;
}

std::int32_t countMfsNoCarets(const MfsNode*) {
    return 0;
}

std::int32_t countMfsOneCaret(const MfsNode*) {
    return 1;
}

int mfsChildrenHaveOperator(const MfsNode* node) {
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        if (hasOperator(child) != 0) {
            return 1;
        }
    }
    return 0;
}

int mfsAlwaysHasOperator(const MfsNode*) {
    return 1;
}

// A space counts as an operator: "a b" answers 1 and "ab" answers 0. An empty run never enters the
// loop, so its text may be null.
int mfsTextHasOperator(const MfsNode* node) {
    const MfsTextTail* tail = mfsTail<MfsTextTail>(node);
    for (std::int32_t i = 0; i < tail->length; ++i) {
        for (const char op : {' ', '+', '-', '/', '*', '<', '>', '!'}) {
            if (tail->text[i] == static_cast<char16_t>(op)) {
                return 1;
            }
        }
    }
    return 0;
}

int mfsSymbolHasOperator(const MfsNode* node) {
    // The question mark, the Greek letters, infinity, degree and angle.
    switch (mfsTail<MfsSymbolTail>(node)->code) {
        case 63:
        case 97:
        case 98:
        case 101:
        case 103:
        case 106:
        case 112:
        case 113:
        case 165:
        case 176:
        case 208:
            return 0;
        // Codes not listed count as operators, so a new symbol that is not one needs a case above.
        default:
            return 1;
    }
}

int mfsBaseHasOperator(const MfsNode* node) {
    return hasOperator(node->firstChild);
}

// With no alternative shown, getMfsChoice gives null and the answer is 0.
int mfsChoiceHasOperator(const MfsNode* node) {
    return hasOperator(getMfsChoice(node, nullptr));
}

int mfsHoldsSlots(const MfsNode*, const MfsNode*) {
    return 1;
}

}  // namespace trellion
