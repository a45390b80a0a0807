/*
 * Turns postfix code back into a tree of formula nodes for display. Building starts at the last
 * opcode and works backwards: each operator finds where its right operand begins, builds both
 * sides recursively and joins them as a fraction, a superscript or a plain row. The shared nesting
 * counter chooses between the stacked and the inline forms, so it must be back at its old value
 * after each step. Brackets come from operator precedence, from negative constants and from names
 * that display as compound terms. A null result means failure, and the builders free the pieces
 * they hold before passing it up.
 */
#include "compute/expressions/expression_mfs.h"

#include <string>
#include <string_view>

#include "core/math_constants.h"
#include "core/text/string_groups.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/geometry/display_units.h"

namespace trellion {

namespace {

constexpr int kMinusSymbol = 0x103;
constexpr int kTimesSymbol = 0xD7;
constexpr int kPiSymbol = 0x70;
// The name of built-in function f is item kFunctionNameItem + f of the vocabulary group, so the
// function numbers and the order of those strings must stay in step.
constexpr int kFunctionNameItem = 13;
constexpr int kSqrtNameItem = 7;
// With the nesting counter above this, powers are written on the line with an operator sign and
// square roots by name with brackets.
constexpr int kInlineAbove = 2;

// This is a reference into state shared with the rest of the math text code. Whatever is added
// before building operands has to be taken off again before any return, failures included.
int& nesting() {
    return mathTextState().nestingCounter;
}

// Operands an opcode takes from the stack.
int operandCount(ExprToken op) {
    switch (tokenClass(op)) {
        case kClassOperator:
            // The parentheses marker takes one value and gives one back, so it counts as a unary
            // operator here.
            return op == kOpNegate || op == kOpParenMarker ? 1 : 2;
        case kClassFunction:
        case kClassCall:
            return 1;
        default:
            return 0;
    }
}

// The first opcode of the sub-expression that ends at `last`; -1 when the
// code is short of operands.
int subexpressionStart(const CalcCode& code, int last) {
    // Walks backwards counting the values still needed. For the code a b c * - with last at the
    // minus, needed goes 1, 2, 3, 2, 1, 0 and the start is 0. With last at the * it goes 1, 2, 1,
    // 0 and the start is 1, the position of b.
    int needed = 1;
    int i = last;
    for (; i >= 0 && needed > 0; --i) {
        needed += operandCount(code.ops[i]) - 1;
    }
    return needed == 0 ? i + 1 : -1;
}

int precedence(ExprToken op) {
    switch (op) {
        case kOpAdd:
        case kOpSubtract:
        case kOpNegate:
            // Negation ranks with the sum, so it gets brackets under a product or as the base of a
            // power.
            return 1;
        case kOpMultiply:
        case kOpDivide:
            return 2;
        case kOpPower:
            return 3;
        default:
            return 4;
    }
}

MfsNode* symbol(int code) {
    return newMfsSymbol(nullptr, code);
}

// Adopts each piece into a new row; frees them all when any is missing.
MfsNode* rowOf(std::initializer_list<MfsNode*> pieces) {
    bool complete = true;
    for (MfsNode* piece : pieces) {
        complete = complete && piece != nullptr;
    }
    // The pieces are given up by the caller whatever happens. This lets callers pass freshly made
    // nodes straight in and test only the row.
    MfsNode* row = complete ? newMfsNode(kMfsRow, nullptr, 0) : nullptr;
    for (MfsNode* piece : pieces) {
        if (row != nullptr) {
            adoptMfsChild(row, piece);
        } else {
            freeMfsTree(piece);
        }
    }
    return row;
}

// A row counts only with at least two children; a row around a single piece still reads as one
// term.
bool isComposite(const MfsNode* node) {
    return node->kind == kMfsFraction || node->kind == kMfsSuperscript ||
           (node->kind == kMfsRow && node->firstChild != nullptr &&
            node->firstChild->nextSibling != nullptr);
}

bool isTextOf(const MfsNode* node, char16_t unit) {
    std::int32_t length = 0;
    const char16_t* units =
        node != nullptr && node->kind == kMfsText ? getMfsText(node, &length) : nullptr;
    // The length is tested first, so units is not read when the node is missing or not a text.
    return length == 1 && units[0] == unit;
}

// Parentheses directly inside a fraction or an exponent say nothing there:
// a parentheses node, or inline the row "(" piece ")".
MfsNode* withoutParentheses(MfsNode* node) {
    if (node == nullptr || node->firstChild == nullptr) {
        return node;
    }
    MfsNode* inside = node->firstChild;
    // Only a node with a single child is unwrapped, as just one node can be returned in its place.
    if (node->kind == kMfsParens && inside->nextSibling == nullptr) {
        // The content has to be taken out before the node is freed, since freeing a tree takes its
        // children with it.
        replaceMfsChild(inside, nullptr, node);
        freeMfsTree(node);
        return inside;
    }
    MfsNode* close = inside->nextSibling != nullptr ? inside->nextSibling->nextSibling : nullptr;
    // This is the row that wrapInParentheses makes when the nesting counter is above 0; the two
    // must keep the same shape.
    if (node->kind == kMfsRow && isTextOf(inside, u'(') && close != nullptr &&
        close->nextSibling == nullptr && isTextOf(close, u')')) {
        inside = inside->nextSibling;
        replaceMfsChild(inside, nullptr, node);
        freeMfsTree(node);
        return inside;
    }
    return node;
}

MfsNode* numberMfs(double value) {
    char16_t buffer[64];
    const std::size_t length = printValueNumber(buffer, 64, value, kGeneralPrecision);
    return newMfsText(std::u16string_view(buffer, length));
}

// Builds the sub-expression whose final opcode is at `last`. parentOperator is the operator around
// it, or 0 when none applies or the layout groups the operand; side is 0 for a left operand and 1
// for a right one. Brackets required by precedence are already in the returned tree, while
// *wantsParentheses leaves the choice to the caller.
MfsNode* build(int last, ExprToken parentOperator, int side, bool* wantsParentheses,
               const ExprMfsContext& context);

// The right operand ends just before the operator and the left one just before the right one
// begins, so one backward scan splits the two.
MfsNode* binary(int last, ExprToken op, ExprToken parentOperator, int side,
                const ExprMfsContext& context) {
    const CalcCode& code = *context.code;
    const int rightStart = subexpressionStart(code, last - 1);
    // A start of 0 would leave no opcode for the left operand, and -1 means the right one is
    // itself incomplete.
    if (rightStart <= 0) {
        return nullptr;
    }
    const int counter = nesting();
    int kind = kMfsRow;
    // At counter 0 a division is stacked as a fraction; at any higher count it stays on the line.
    // Powers stay superscripts up to a count of 2.
    if (counter <= kInlineAbove) {
        if (op == kOpDivide && counter == 0) {
            kind = kMfsFraction;
        } else if (op == kOpPower) {
            kind = kMfsSuperscript;
        }
    }
    // A fraction's bar and a raised exponent already group their contents, so the operands are
    // built as if nothing surrounded them. Only the base of a power needs a check of its own
    // further down.
    const ExprToken childParent = kind == kMfsRow ? op : 0;
    // A counter of 0 is not raised, so fractions stay stacked at any depth. Starting at 1, the
    // exponent of a power is built at 2 and the exponent inside that at 3, where a further power
    // is written on the line.
    const bool raise = kind == kMfsSuperscript && counter > 0;
    nesting() += raise ? 1 : 0;
    bool leftWants = false;
    bool rightWants = false;
    MfsNode* left = build(rightStart - 1, childParent, 0, &leftWants, context);
    // The right side is built only when the left one succeeded, so the single test of right below
    // catches a failure on either side.
    MfsNode* right =
        left != nullptr ? build(last - 1, childParent, 1, &rightWants, context) : nullptr;
    nesting() -= raise ? 1 : 0;
    if (right == nullptr) {
        freeMfsTree(left);
        return nullptr;
    }
    // A negative number reads as a sign in front of a sum, and in brackets elsewhere.
    if (kind == kMfsRow) {
        // In -3 + x the left operand stays bare, but -3 × x becomes (-3) × x. On the right any
        // operator asks for the brackets, as in x + (-3).
        if (leftWants && op != kOpAdd && op != kOpSubtract) {
            left = wrapInParentheses(left);
        }
        if (rightWants) {
            right = wrapInParentheses(right);
        }
    }
    // With a superscript the base was built without a parent operator, so its brackets are decided
    // here. In (a + b)^2 the base is a row of several pieces; without brackets the exponent would
    // seem to belong to b alone.
    if (op == kOpPower && left != nullptr && (isComposite(left) || leftWants)) {
        left = wrapInParentheses(left);
    }
    // The base of a power keeps its brackets; only the exponent and the two parts of a fraction
    // lose them.
    if (kind != kMfsRow) {
        right = withoutParentheses(right);
        if (kind == kMfsFraction) {
            left = withoutParentheses(left);
        }
    }
    // Wrapping can fail and return null after freeing its own operand, so the other side still has
    // to be freed here.
    if (left == nullptr || right == nullptr) {
        freeMfsTree(left);
        freeMfsTree(right);
        return nullptr;
    }
    MfsNode* container = newMfsNode(kind, nullptr, 0);
    if (container == nullptr) {
        freeMfsTree(left);
        freeMfsTree(right);
        return nullptr;
    }
    // From here on the container owns left, and freeing the container frees it too. Until it is
    // adopted, right must still be freed separately.
    adoptMfsChild(container, left);
    if (kind == kMfsRow) {
        MfsNode* shown = op == kOpMultiply ? symbol(kTimesSymbol)
                         : op == kOpSubtract
                             ? rowOf({newMfsText(u" "), symbol(kMinusSymbol), newMfsText(u" ")})
                             : operatorTextMfs(nullptr, op);
        if (shown == nullptr) {
            freeMfsTree(container);
            freeMfsTree(right);
            return nullptr;
        }
        adoptMfsChild(container, shown);
    }
    adoptMfsChild(container, right);
    // A stacked division gets the same test as an inline one, because the surrounding operator is
    // what decides.
    if (needsParentheses(parentOperator, op, side)) {
        return wrapInParentheses(container);
    }
    return container;
}

MfsNode* functionName(int index) {
    const std::u16string_view markup =
        groupStringView(kExpressionVocabularyGroup, kFunctionNameItem + index);
    MfsNode* tree = nullptr;
    // Parse results up to kMfsParseTolerated are accepted as a usable name; anything above gives
    // no name, and the whole function then fails.
    if (parseMfsMarkup(nullptr, &tree, markup.data(), markup.size()) > kMfsParseTolerated) {
        return nullptr;
    }
    return tree;
}

MfsNode* function(int last, ExprToken op, const ExprMfsContext& context) {
    const int index = tokenIndex(op);
    // For a call the index is a reference number, not a built-in function, so it must not be
    // compared with kFnSqrt or kFnAbs.
    const bool call = tokenClass(op) == kClassCall;
    if (!call && index == kFnSqrt) {
        // The form is chosen before the counter is raised for the argument. At a count of 2 the
        // root keeps its radical, while its argument is built at 3.
        const bool inlineRoot = nesting() > kInlineAbove;
        const bool raise = nesting() > 0;
        nesting() += raise ? 1 : 0;
        bool wants = false;
        // The answer in `wants` is not used, since the radical or the brackets around the argument
        // already set a negative number apart.
        MfsNode* argument = build(last - 1, 0, 0, &wants, context);
        nesting() -= raise ? 1 : 0;
        if (argument == nullptr) {
            return nullptr;
        }
        if (inlineRoot) {
            MfsNode* parens = newMfsNode(kMfsParens, nullptr, 0);
            if (parens == nullptr) {
                freeMfsTree(argument);
                return nullptr;
            }
            adoptMfsChild(parens, withoutParentheses(argument));
            return rowOf(
                {newMfsText(groupStringView(kExpressionVocabularyGroup, kSqrtNameItem)), parens});
        }
        MfsNode* radical = newMfsNode(kMfsRadical, nullptr, 0);
        if (radical == nullptr) {
            freeMfsTree(argument);
            return nullptr;
        }
        adoptMfsChild(radical, withoutParentheses(argument));
        return radical;
    }
    bool wants = false;
    MfsNode* argument = build(last - 1, 0, 0, &wants, context);
    if (argument == nullptr) {
        return nullptr;
    }
    // The function brings its own brackets or bars, so a pair the argument already carries would
    // be doubled.
    argument = withoutParentheses(argument);
    const int kind = !call && index == kFnAbs ? kMfsBars : kMfsParens;
    MfsNode* around = newMfsNode(kind, nullptr, 0);
    if (around == nullptr) {
        freeMfsTree(argument);
        return nullptr;
    }
    adoptMfsChild(around, argument);
    // The bars stand for the function by themselves, so no name is put in front.
    if (kind == kMfsBars) {
        return around;
    }
    bool ownName = false;
    MfsNode* name =
        call ? (context.name != nullptr ? context.name(index, &ownName, context.user) : nullptr)
             : functionName(index);
    // When no name could be made, rowOf frees the bracketed argument and returns null.
    return rowOf({name, around});
}

MfsNode* constant(ExprToken op, bool* wantsParentheses, const ExprMfsContext& context) {
    const CalcCode& code = *context.code;
    const int index = tokenIndex(op);
    // The bound is checked before the variable's slot is considered, so even a constant shown as
    // the variable's name needs an entry in the pool.
    if (index >= code.constCount) {
        return nullptr;
    }
    const double value = code.constants[index];
    switch (tokenClass(op)) {
        case kClassConstant:
            // This is the same slot the evaluator fills with the variable's value, so the name
            // appears exactly where that value is used.
            if (index == 0 && context.variable != nullptr) {
                return italicizeMfs(newMfsText(context.variable));
            }
            // The match is exact: a constant that merely comes close to pi is printed as digits.
            // The same holds for e below.
            if (value == kPi) {
                return italicizeMfs(symbol(kPiSymbol));
            }
            if (value == kLiteralE) {
                return italicizeMfs(newMfsText(u"e"));
            }
            *wantsParentheses = value < 0;
            return numberMfs(value);
        case kClassAngleConstant: {
            // The stored value is in radians and is shown as it is for angle unit 0. Any other
            // unit shows degrees, so a stored kPi appears as 180.
            const double shown = displayUnits().angleUnit == 0 ? value : value * kDegreesPerRadian;
            *wantsParentheses = shown < 0;
            MfsNode* row = rowOf({numberMfs(shown)});
            // If the unit cannot be made the number goes too, because a bare number would be read
            // as a plain constant.
            if (row != nullptr && unitsMfs(1, 0, row) == nullptr) {
                freeMfsTree(row);
                return nullptr;
            }
            return row;
        }
        case kClassDistanceConstant: {
            const DisplayUnits& units = displayUnits();
            // A unit outside 0 to 2 falls back to 0, which keeps the index into pixelsPerUnit
            // within range.
            const int unit = units.lengthUnit >= 0 && units.lengthUnit <= 2 ? units.lengthUnit : 0;
            // Distances are stored in pixels: at 50 pixels per unit, a stored 125 is shown as 2.5.
            const double shown = value / units.pixelsPerUnit[static_cast<std::size_t>(unit)];
            *wantsParentheses = shown < 0;
            MfsNode* row = rowOf({numberMfs(shown)});
            if (row != nullptr && unitsMfs(0, 1, row) == nullptr) {
                freeMfsTree(row);
                return nullptr;
            }
            return row;
        }
        default:
            return nullptr;
    }
}

MfsNode* build(int last, ExprToken parentOperator, int side, bool* wantsParentheses,
               const ExprMfsContext& context) {
    *wantsParentheses = false;
    const CalcCode& code = *context.code;
    // Code that runs short of operands leads to an index of -1, which ends the recursion here
    // instead of reading before the array.
    if (last < 0 || last >= code.opCount) {
        return nullptr;
    }
    const ExprToken op = code.ops[last];
    switch (tokenClass(op)) {
        case kClassOperator: {
            if (op == kOpNegate) {
                bool wants = false;
                // Passing the negation as the parent makes a sum bracket itself, as in -(a + b). A
                // negative constant only reports its wish, and the lines below turn it into -(-3).
                MfsNode* operand = build(last - 1, op, 1, &wants, context);
                if (operand != nullptr && wants) {
                    operand = wrapInParentheses(operand);
                }
                MfsNode* row = rowOf({symbol(kMinusSymbol), operand});
                // The sign needs brackets in a × (-b) and a - (-b), but not in a + -b or at the
                // start of a sum.
                if (row != nullptr && needsParentheses(parentOperator, op, side)) {
                    return wrapInParentheses(row);
                }
                return row;
            }
            // The marker stands for brackets kept in the code, so they are drawn whatever the
            // precedence. The operand is built with no parent operator, which keeps precedence
            // from adding a second pair.
            if (op == kOpParenMarker) {
                bool wants = false;
                MfsNode* operand = build(last - 1, 0, 0, &wants, context);
                return operand != nullptr ? wrapInParentheses(operand) : nullptr;
            }
            return binary(last, op, parentOperator, side, context);
        }
        case kClassFunction:
        case kClassCall:
            return function(last, op, context);
        case kClassConstant:
        case kClassAngleConstant:
        case kClassDistanceConstant:
            return constant(op, wantsParentheses, context);
        case kClassReference: {
            bool ownName = false;
            MfsNode* name = context.name != nullptr
                                ? context.name(tokenIndex(op), &ownName, context.user)
                                : nullptr;
            // The operator is asked for only when the callback did not report the name as the
            // parent's own. An answer of 0 means there is no operator to weigh against the
            // surrounding one.
            const ExprToken shown = context.nameOperator != nullptr && name != nullptr && !ownName
                                        ? context.nameOperator(tokenIndex(op), context.user)
                                        : 0;
            if (shown != 0) {
                // A sum shown for a value stays one term under a product, a
                // power or a minus; a fraction's bar and an exponent group it
                // themselves, a power's base does not.
                *wantsParentheses = parentOperator == 0 || needsParentheses(parentOperator, shown, side);
                return name;
            }
            // Without an operator to compare, a name made of several pieces is bracketed as a
            // precaution, so that it reads as one term.
            if (name != nullptr && !ownName && isComposite(name)) {
                return wrapInParentheses(name);
            }
            return name;
        }
        default:
            return nullptr;
    }
}

}  // namespace

// With a parent given, the finished tree is adopted by it and the returned pointer only refers to
// it; without one the caller owns the tree. On failure nothing is added to the parent.
MfsNode* expressionMfs(int last, MfsNode* parent, ExprToken parentOperator, int side,
                       bool* wantsParentheses, const ExprMfsContext& context) {
    bool wants = false;
    MfsNode* tree = build(last, parentOperator, side, &wants, context);
    if (wantsParentheses != nullptr) {
        *wantsParentheses = wants;
    }
    if (tree != nullptr && parent != nullptr) {
        adoptMfsChild(parent, tree);
    }
    return tree;
}

MfsNode* valueEquationMfs(const char16_t* name, const char16_t* name2, bool italic,
                          const ExprMfsContext& context) {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    // With both names the left side reads name(name2); a single name goes in as the right label
    // with nothing before it. Without a name the row holds the expression alone.
    if (name != nullptr &&
        equationMfs(name2 != nullptr ? name : nullptr, name2 != nullptr ? name2 : name, italic,
                    true, row) == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    // Empty code gives a last index of -1, so the build fails and the row is freed together with
    // the equation part already in it.
    if (expressionMfs(context.code->opCount - 1, row, 0, 0, nullptr, context) == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    return row;
}

MfsNode* equationMfs(const char16_t* left, const char16_t* right, bool italic, bool withEquals,
                     MfsNode* parent) {
    const auto label = [italic](const char16_t* units) {
        MfsNode* node = newMfsText(units);
        return italic ? italicizeMfs(node) : node;
    };
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    bool ok = true;
    if (left != nullptr) {
        MfsNode* leftNode = label(left);
        MfsNode* parens = newMfsNode(kMfsParens, nullptr, 0);
        MfsNode* rightNode = label(right);
        // All three nodes are checked before any is adopted, so on failure each is still separate
        // and is freed once.
        ok = leftNode != nullptr && parens != nullptr && rightNode != nullptr;
        if (ok) {
            adoptMfsChild(row, leftNode);
            adoptMfsChild(parens, rightNode);
            adoptMfsChild(row, parens);
        } else {
            freeMfsTree(leftNode);
            freeMfsTree(parens);
            freeMfsTree(rightNode);
        }
    } else if (MfsNode* rightNode = label(right)) {
        adoptMfsChild(row, rightNode);
    } else {
        ok = false;
    }
    if (ok && withEquals) {
        // This form of newMfsText puts the text directly into the row, so only its success has to
        // be checked.
        ok = newMfsText(row, u" = ", 3) != nullptr;
    }
    if (!ok) {
        freeMfsTree(row);
        return nullptr;
    }
    // The parent receives the row only when it is complete, so a failure leaves no half-built
    // equation behind.
    if (parent != nullptr) {
        adoptMfsChild(parent, row);
    }
    return row;
}

// Takes over the node: it ends up inside the result or is freed on failure, so callers may simply
// overwrite their pointer with the answer.
MfsNode* wrapInParentheses(MfsNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    // Inside nested text the brackets are plain characters in a row; at a count of 0 they are a
    // parentheses node.
    if (nesting() > 0) {
        return rowOf({newMfsText(u"("), node, newMfsText(u")")});
    }
    MfsNode* parens = newMfsNode(kMfsParens, nullptr, 0);
    if (parens == nullptr) {
        freeMfsTree(node);
        return nullptr;
    }
    adoptMfsChild(parens, node);
    return parens;
}

MfsNode* operatorTextMfs(MfsNode* parent, ExprToken op) {
    const std::u16string_view signs = groupStringView(kExpressionVocabularyGroup, 27);
    const int index = tokenIndex(op);
    std::u16string shown = u" ";
    // The string holds one sign per operator index. An index beyond its end leaves just the two
    // spaces.
    if (index >= 0 && static_cast<std::size_t>(index) < signs.size()) {
        shown.push_back(signs[static_cast<std::size_t>(index)]);
    }
    shown.push_back(u' ');
    MfsNode* node = newMfsText(shown);
    if (node != nullptr && parent != nullptr) {
        adoptMfsChild(parent, node);
    }
    return node;
}

// Decides from precedence alone whether `op` has to be bracketed as an operand of parentOperator.
// A parent of 0, or an operand that is no operator, needs none.
bool needsParentheses(ExprToken parentOperator, ExprToken op, int side) {
    if (parentOperator == 0 || tokenClass(op) != kClassOperator) {
        return false;
    }
    // Under a minus sign a product or a power stays bare, as in -a × b, while a sum, a difference
    // or another negation is bracketed.
    if (parentOperator == kOpNegate) {
        return op == kOpAdd || op == kOpSubtract || op == kOpNegate;
    }
    const int outer = precedence(parentOperator);
    const int inner = precedence(op);
    if (inner != outer) {
        return inner < outer;
    }
    if (parentOperator == kOpPower) {
        // (a^b)^c needs its brackets, whereas a^(b^c) already groups that way without them.
        return side == 0;  // right-associative
    }
    // At equal rank only the right operand of - or ÷ changes meaning: a - (b + c) keeps its
    // brackets, while a + (b - c) and (a - b) + c do without.
    return side == 1 && (parentOperator == kOpSubtract || parentOperator == kOpDivide);
}

}  // namespace trellion
