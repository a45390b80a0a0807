/*
 * Compiles a row of infix tokens into postfix code with an operator stack and a precedence table.
 * compileExpression sizes the arrays and calls CompileState::run, which alternates between
 * expecting an operand and expecting an operator, while CodeBuilder collects opcodes and constants
 * and ReferenceNumbering renumbers the parents. Without output pointers the same run only checks
 * the syntax and allocates nothing. Only after success are the row's own tokens renumbered, so
 * that row, code and reference list agree.
 */
#include "compute/expressions/expression_compiler.h"

#include <climits>
#include <cstring>

#include "compute/expressions/expression_unit_analysis.h"
#include "compute/expressions/number_literal.h"
#include "core/memory/memory_reserve.h"

namespace trellion {

namespace {

// Classes 0 to 7 are the operators and markers counted from kOpAdd. A closing parenthesis is never
// pushed, so the table has a row for it but no column.
constexpr int kOpeningClass = 8;
constexpr int kClosingClass = 9;

// Rows: incoming token; columns: stack top (+ − × ÷ ^ neg marker end opening).
constexpr signed char kPrecedence[10][9] = {
    {0, 0, -1, -1, -1, -1, 1, 1, 1},      // +
    {0, 0, -1, -1, -1, -1, 1, 1, 1},      // −
    {1, 1, 0, 0, -1, -1, 1, 1, 1},        // ×
    {1, 1, 0, 0, -1, -1, 1, 1, 1},        // ÷
    {1, 1, 1, 1, 1, 1, 1, 1, 1},          // ^
    {1, 1, 1, 1, -1, 0, 1, 1, 1},         // negation
    {-1, -1, -1, -1, -1, -1, 0, -1, -1},  // parentheses marker
    {-1, -1, -1, -1, -1, -1, 1, 0, -1},   // end
    {-1, -1, -1, -1, -1, -1, 1, 1, 0},    // opening
    {-1, -1, -1, -1, -1, -1, 0, 1, 0},    // closing
};

// Property bits: 1 prefix, 2 infix, 4 left-associative, 8 right-associative, 16 bracket or end.
constexpr unsigned char kPlacementBits[10] = {6, 6, 6, 6, 10, 9, 5, 16, 16, 16};

bool isOpening(ExprToken t) {
    return tokenPrecedenceClass(t) == kOpeningClass;
}

// Counts unbroken stretches of digits and decimal points: 12 + 3.5 has two. The count is used to
// size the arrays.
int countLiteralRuns(const CalcTokens& row) {
    int runs = 0;
    bool inRun = false;
    for (int i = 0; i < row.count; ++i) {
        const bool partOfLiteral =
            isDigitToken(row.tokens[i]) || row.tokens[i] == kTokenDecimalPoint;
        if (partOfLiteral && !inRun) {
            ++runs;
        }
        inRun = partOfLiteral;
    }
    return runs;
}

// Code under construction; with no arrays only the syntax is checked.
struct CodeBuilder {
    ExprToken* ops = nullptr;
    double* constants = nullptr;
    int opCount = 0;
    int opCapacity = 0;
    int constCount = 0;
    int constCapacity = 0;
    // The search for equal literals starts here. In function forms that skips slot 0; otherwise a
    // literal 0 would match the zero stored there and be read as the variable.
    int firstLiteralSlot = 0;
    // Set when the sizes worked out before the run proved too small: nothing is
    // written past them, and the compile fails.
    bool overflowed = false;
    bool building() const { return ops != nullptr; }

    // Drops the end marker and a parentheses marker straight after another.
    void emitCodeOp(ExprToken op) {
        if (!building() || op == kOpEndMarker) {
            return;
        }
        // For ((x)) the code is x and a single marker.
        if (op == kOpParenMarker && opCount > 0 && ops[opCount - 1] == kOpParenMarker) {
            return;
        }
        if (opCount >= opCapacity) {
            overflowed = true;
            return;
        }
        ops[opCount++] = op;
    }

    // Equal literals share a slot, so 2 × 2 stores one constant. On overflow the returned 0 is a
    // dummy, since the flag makes the compile fail. Needs the arrays, so it must not be called
    // during a syntax check.
    int constantSlot(double value) {
        for (int k = firstLiteralSlot; k < constCount; ++k) {
            if (constants[k] == value) {
                return k;
            }
        }
        if (constCount >= constCapacity) {
            overflowed = true;
            return 0;
        }
        constants[constCount] = value;
        return constCount++;
    }
};

// Gives parents reference numbers in order of first use.
struct ReferenceNumbering {
    std::int32_t* numberOfParent = nullptr;  // -1 while unnumbered
    int parentCount = 0;
    int nextNumber = 0;

    int number(int parent) {
        // With no array, as in a syntax check, a parent keeps its own index. Otherwise the caller
        // must have checked the index with validReference first.
        if (numberOfParent == nullptr) {
            return parent;
        }
        if (numberOfParent[parent] < 0) {
            numberOfParent[parent] = nextNumber++;
        }
        return numberOfParent[parent];
    }
};

struct CompileState {
    CalcTokens* row;
    CodeBuilder code;
    ReferenceNumbering numbering;
    int parentLimit;
    ExprToken stack[kOperatorStackSize];
    int depth = 0;
    int errorPosition = 0;

    bool validReference(ExprToken t) const { return tokenIndex(t) < parentLimit; }
    int run();
};

// Returns kCompiled or an error code, with errorPosition at the token concerned or at count when
// the row ended too soon. Operands are emitted at once; operators, functions and calls wait on the
// stack until the precedence table releases them. The state is good for one run.
int CompileState::run() {
    const int count = row->count;
    const ExprToken* tokens = row->tokens;
    const bool functionForm = isFunctionForm(row->form);
    stack[depth++] = kOpEndMarker;
    bool expectOperand = true;
    bool pendingProduct = false;
    int i = 0;
    for (;;) {
        // Each turn of the outer loop pushes at most one entry, so this single test keeps every
        // push below inside the stack.
        if (depth >= kOperatorStackSize) {
            return kNestingTooDeep;
        }
        if (expectOperand) {
            if (i >= count) {
                errorPosition = count;
                // A row that stops at an opening is unclosed; one that stops after an operator, as
                // in 3 +, lacks an operand.
                return isOpening(stack[depth - 1]) ? kUnclosedOpening : kOperandMissing;
            }
            const ExprToken t = tokens[i];
            errorPosition = i;
            const int c = tokenClass(t);
            NumberLiteral literal;
            if (c == kClassReference) {
                if (!validReference(t)) {
                    return kUnexpectedToken;
                }
                code.emitCodeOp(
                    static_cast<ExprToken>(kClassReference + numbering.number(tokenIndex(t))));
                ++i;
                expectOperand = false;
            } else if (t == kTokenVariable) {
                // A plain calculation reserves no slot for a variable.
                if (!functionForm) {
                    return kUnexpectedToken;
                }
                // The variable is read as constant slot 0, which compileExpression reserves for
                // function forms.
                code.emitCodeOp(kClassConstant);
                ++i;
                expectOperand = false;
            } else if (t == kOpSubtract) {
                // A minus where an operand is due is a negation. An operand is still expected
                // afterwards, so several can be stacked.
                stack[depth++] = kOpNegate;
                ++i;
            } else if (parseNumberTokens(tokens + i, count - i, &literal)) {
                errorPosition = i + literal.consumed - 1;
                if (code.building()) {
                    const int slot = code.constantSlot(literal.value);
                    code.emitCodeOp(static_cast<ExprToken>(literal.opClass + slot));
                }
                i += literal.consumed;
                // Looks at the token after the literal: in 2x a product is implied. A named
                // constant never implies one.
                pendingProduct =
                    !literal.namedConstant && i < count && tokenImpliesProduct(tokens[i]);
                expectOperand = false;
            } else if (t == kTokenOpenParen || c == kClassFunction) {
                // A function token serves as its own opening, so the next unmatched closing
                // parenthesis ends its argument.
                stack[depth++] = t;
                ++i;
            } else if (c == kClassCall) {
                if (!validReference(t)) {
                    return kUnexpectedToken;
                }
                // The new number goes on the stack, so the opcode emitted at the closing
                // parenthesis already carries it. Numbers thus follow the order in the row, not
                // the order in the code.
                stack[depth++] =
                    static_cast<ExprToken>(kClassCall + numbering.number(tokenIndex(t)));
                ++i;
            } else if (t == kTokenDecimalPoint) {
                // No number could be read here, so the point stands alone and the error is placed
                // just after it.
                errorPosition = i + 1;
                return i == count - 1 ? kOperandMissing : kUnexpectedToken;
            } else {
                return kUnexpectedToken;
            }
            continue;
        }
        ExprToken incoming;
        if (pendingProduct) {
            // The implied product takes part like a written one but uses up no token. In 2x^2 the
            // power is pushed above it and applied first.
            incoming = kOpMultiply;
        } else if (i >= count) {
            incoming = kOpEndMarker;
            errorPosition = count;
        } else {
            incoming = tokens[i];
            errorPosition = i;
            // Relies on the five operators having consecutive token values from kOpAdd to
            // kOpPower.
            if (!(incoming >= kOpAdd && incoming <= kOpPower) && incoming != kTokenCloseParen) {
                return kUnexpectedToken;
            }
        }
        const int incomingClass = tokenPrecedenceClass(incoming);
        for (;;) {
            const ExprToken top = stack[depth - 1];
            // Below 0 the top is emitted and the next one compared, 0 removes the top, and above 0
            // the incoming operator is pushed. In 8 − 3 − 2 the second minus gives 0 against the
            // first, so 8 − 3 comes first. In 2^3^2 the second power gives 1 and is pushed, so 3^2
            // comes first. A power also goes above a negation, making −2^2 the negative of 2^2.
            const int relation = kPrecedence[incomingClass][tokenPrecedenceClass(top)];
            if (relation < 0) {
                // Only the end of the row gives a negative relation to an opening, so the opening
                // was never closed.
                if (isOpening(top)) {
                    return kUnclosedOpening;
                }
                code.emitCodeOp(top);
                --depth;
                continue;
            }
            // Equal rank has three meanings: the two end markers meet and the row is done, a
            // left-associative operator is emitted and the comparison goes on, or a closing
            // parenthesis has found its opening.
            if (relation == 0) {
                --depth;
                if (top == kOpEndMarker) {
                    return kCompiled;
                }
                if (!isOpening(top)) {
                    code.emitCodeOp(top);
                    continue;
                }
                // A plain parenthesis leaves a marker in the code; a function or call is emitted
                // itself, after its argument. An operator is expected next, as expectOperand stays
                // false.
                code.emitCodeOp(top == kTokenOpenParen ? kOpParenMarker : top);
                ++i;  // the closing parenthesis
                break;
            }
            // A closing parenthesis gets here only when it meets the end marker, that is, with
            // nothing open.
            if (incoming == kTokenCloseParen) {
                return kClosingWithoutOpening;
            }
            stack[depth++] = incoming;
            if (pendingProduct) {
                pendingProduct = false;
            } else {
                ++i;
            }
            expectOperand = true;
            break;
        }
    }
}

template <typename T>
bool shrinkTo(T** block, int count) {
    // A calculation may have no constants at all; its block is then freed and the pointer becomes
    // null.
    if (count == 0) {
        freeWithReserve(*block);
        *block = nullptr;
        return true;
    }
    return reallocWithReserve(1, block, sizeof(T) * count) != 0;
}

}  // namespace

void freeReferenceList(ReferenceList* list) {
    freeWithReserve(list->parents);
    list->parents = nullptr;
    list->count = 0;
}

// Gives -1 for operands such as digits, the variable and references, so a caller must test the
// class before using it as a table index.
int tokenPrecedenceClass(ExprToken token) {
    if (token >= kOpAdd && token <= kOpEndMarker) {
        return token - kOpAdd;
    }
    if (token == kTokenOpenParen || tokenClass(token) == kClassFunction ||
        tokenClass(token) == kClassCall) {
        return kOpeningClass;
    }
    if (token == kTokenCloseParen) {
        return kClosingClass;
    }
    return -1;
}

// The indexes are not checked: incomingClass must be 0 to 9 and topClass 0 to 8.
int precedenceRelation(int incomingClass, int topClass) {
    return kPrecedence[incomingClass][topClass];
}

int tokenPlacementClass(ExprToken token) {
    const int folded = tokenPrecedenceClass(token);
    if (folded < 0) {
        return -1;
    }
    const unsigned bits = kPlacementBits[folded];
    // Prefix operators and left-associative infix operators give 0, a right-associative infix
    // gives 1, the rest -1. Plus has bits 6 and gives 0, the power has 10 and gives 1, an opening
    // has 16 and gives -1.
    if ((bits & 1) != 0 || (bits & 6) == 6) {
        return 0;
    }
    return (bits & 10) == 10 ? 1 : -1;
}

int compileExpression(int numberFirst, CalcTokens* tokens, ExpressionOwner* owner, CalcCode* code,
                      ReferenceList* references, int* errorPosition) {
    int unusedPosition = 0;
    int& position = errorPosition != nullptr ? *errorPosition : unusedPosition;
    position = 0;
    if (tokens->count <= 0 || tokens->tokens == nullptr) {
        return kNoTokens;
    }
    const bool building = code != nullptr && references != nullptr;
    const int parentCount = owner != nullptr ? owner->parentCount() : 0;
    CompileState state{tokens};
    // Building without an owner allows no references at all, while a syntax check without an owner
    // accepts any index.
    state.parentLimit = building || owner != nullptr ? parentCount : INT_MAX;

    auto freeAll = [&] {
        freeWithReserve(state.code.ops);
        freeWithReserve(state.code.constants);
        freeWithReserve(state.numbering.numberOfParent);
    };
    if (building) {
        const int runs = countLiteralRuns(*tokens);
        const int variableSlots = isFunctionForm(tokens->form) ? 1 : 0;
        CodeBuilder& b = state.code;
        // Room for a product implied after each literal: 2x has 2 tokens and 1 run, and its code
        // needs 3 opcodes.
        b.opCapacity = tokens->count + runs;
        b.constCapacity = tokens->count / 2 + variableSlots + runs + 1;
        b.ops = static_cast<ExprToken*>(allocWithReserve(sizeof(ExprToken) * b.opCapacity, 0));
        b.constants =
            static_cast<double*>(allocWithReserve(sizeof(double) * b.constCapacity, kAllocZero));
        b.constCount = b.firstLiteralSlot = variableSlots;
        ReferenceNumbering& n = state.numbering;
        n.parentCount = parentCount;
        if (parentCount > 0) {
            n.numberOfParent =
                static_cast<std::int32_t*>(allocWithReserve(sizeof(std::int32_t) * parentCount, 0));
        }
        if (b.ops == nullptr || b.constants == nullptr ||
            (parentCount > 0 && n.numberOfParent == nullptr)) {
            freeAll();
            return kCompileOutOfMemory;
        }
        for (int p = 0; p < parentCount; ++p) {
            n.numberOfParent[p] = -1;
        }
        // Takes number 0 before the run, so this parent heads the reference list even if the row
        // never mentions it.
        if (numberFirst >= 0 && numberFirst < parentCount) {
            n.number(numberFirst);
        }
    }
    int result = state.run();
    // Exceeding the worked-out sizes is reported as lack of memory, since the code is incomplete.
    if (result == kCompiled && state.code.overflowed) {
        result = kCompileOutOfMemory;
    }
    if (result != kCompiled) {
        position = state.errorPosition;
        freeAll();
        return result;
    }
    if (!building) {
        return kCompiled;
    }
    ReferenceList list;
    list.count = state.numbering.nextNumber;
    if (list.count > 0) {
        list.parents =
            static_cast<std::int32_t*>(allocWithReserve(sizeof(std::int32_t) * list.count, 0));
    }
    CodeBuilder& b = state.code;
    // The shrunk pointers are written back into state.code through b, so freeAll works on the
    // current blocks.
    if ((list.count > 0 && list.parents == nullptr) || !shrinkTo(&b.ops, b.opCount) ||
        !shrinkTo(&b.constants, b.constCount)) {
        freeWithReserve(list.parents);
        freeAll();
        return kCompileOutOfMemory;
    }
    // Inverts the numbering: if parent 2 got number 0 and parent 0 got number 1, the list reads 2,
    // 0.
    for (int p = 0; p < parentCount; ++p) {
        const int number = state.numbering.numberOfParent[p];
        if (number >= 0) {
            list.parents[number] = p;
        }
    }
    // The row is changed only now, when nothing more can fail, so a failed compile leaves the
    // caller's tokens as they were. The run has numbered every parent that appears here.
    for (int i = 0; i < tokens->count; ++i) {
        ExprToken& t = tokens->tokens[i];
        const int c = tokenClass(t);
        if (c == kClassReference || c == kClassCall) {
            t = static_cast<ExprToken>(c + state.numbering.numberOfParent[tokenIndex(t)]);
        }
    }
    freeWithReserve(state.numbering.numberOfParent);
    CalcCode compiled;
    compiled.ops = b.ops;
    compiled.constants = b.constants;
    compiled.opCount = b.opCount;
    compiled.constCount = b.constCount;
    if (tokens->form == kFormPlainCalculation) {
        computeCodeUnits(&compiled, owner, list.parents, nullptr);
    }
    *code = compiled;
    *references = list;
    return kCompiled;
}

}  // namespace trellion
