// Expressions in mathematical notation: compiled postfix code turned into a
// formatted-text tree, with built-up fractions, raised exponents, radicals,
// absolute-value bars, upright function names, parents by their names and
// constants with their units. Notation goes inline while the text layer's
// nesting counter is raised (inside exponents and construction steps).
#pragma once

#include "compute/expressions/expression_tokens.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct ExprMfsContext {
    const CalcCode* code = nullptr;
    // Names parent `index` (a reference or a call) as formatted text, unlinked;
    // null when it cannot. *ownName: the name never needs parentheses.
    MfsNode* (*name)(int index, bool* ownName, void* user) = nullptr;
    // The last operator of the expression that names parent `index` (a value
    // shown by its own definition), or 0 when its name is not an expression.
    // Such a name keeps the grouping of its definition where it stands.
    ExprToken (*nameOperator)(int index, void* user) = nullptr;
    void* user = nullptr;
    // The function's independent variable, or null.
    const char16_t* variable = nullptr;
};

// The tree of the sub-expression ending at code[last], appended to the parent
// when given. `parentOperator` is the operator the piece stands under (0 for
// none) and `side` 0 left, 1 right. *wantsParentheses is set when a lone
// negative constant asks for them. Null when memory runs out.
MfsNode* expressionMfs(int last, MfsNode* parent, ExprToken parentOperator, int side,
                       bool* wantsParentheses, const ExprMfsContext& context);
// The whole expression, preceded by "name = " when a name is given.
MfsNode* valueEquationMfs(const char16_t* name, const char16_t* name2, bool italic,
                          const ExprMfsContext& context);
// "left(right) = " (or "right = " without a left label), in italics when asked.
MfsNode* equationMfs(const char16_t* left, const char16_t* right, bool italic, bool withEquals,
                     MfsNode* parent);
// In parentheses: a parentheses node, or inline a row "(" node ")".
MfsNode* wrapInParentheses(MfsNode* node);
// " + ", " / " and so on.
MfsNode* operatorTextMfs(MfsNode* parent, ExprToken op);
// Whether an operator under a parent operator on a side needs parentheses.
bool needsParentheses(ExprToken parentOperator, ExprToken op, int side);

}  // namespace trellion
