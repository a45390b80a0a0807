// Compiling a token row into postfix code with a constant pool and a
// reference list in order of first use (shunting-yard over a precedence matrix).
#pragma once

#include <cstdint>

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_tokens.h"

namespace trellion {

enum CompileError : int {
    kCompiled = 0,
    kUnclosedOpening = 1,
    kClosingWithoutOpening = 2,
    kOperandMissing = 3,
    kUnexpectedToken = 4,
    kCompileOutOfMemory = 5,
    kNoTokens = 6,
    kNestingTooDeep = 7,
};

// The operator stack's entries, the end marker included.
inline constexpr int kOperatorStackSize = 25;

// The parents a compiled expression refers to: positions in the owner's
// parent list, in order of first use. Reference number k names parents[k].
struct ReferenceList {
    std::int32_t* parents = nullptr;
    std::int32_t count = 0;
};
void freeReferenceList(ReferenceList* list);

// Compiles `tokens` against the owner's parents (owner may be null when the
// row has no references). numberFirst is a parent position that takes
// reference number 0 whether or not the row uses it, or -1. With code and
// references both given the row's reference tokens are renumbered to match
// the new list on success; with neither, only the syntax is checked and
// nothing is allocated. Returns a CompileError; *errorPosition is the index of
// the last token read on failure and 0 on success.
int compileExpression(int numberFirst, CalcTokens* tokens, ExpressionOwner* owner, CalcCode* code,
                      ReferenceList* references, int* errorPosition);

// Row of the precedence matrix a token folds to: 0 to 5 the operators and
// negation, 6 the parentheses marker, 7 the end marker, 8 any opening, 9 a
// closing parenthesis; -1 for operands.
int tokenPrecedenceClass(ExprToken token);
// 1 push, 0 or -1 pop, for an incoming token's row and the stack top's column (0 to 8).
int precedenceRelation(int incomingClass, int topClass);
// 0 a prefix or left-associative infix operator, 1 right-associative (^), -1 anything else.
int tokenPlacementClass(ExprToken token);

}  // namespace trellion
