// The two vocabularies of an expression: the editable token row a calculation
// keeps (CalcTokens) and the postfix code the evaluator runs (CalcCode). They
// share the operator and built-in function numbering, so one table serves the
// editor, the compiler, the evaluator and the batch programs.
#pragma once

#include <cstdint>

#include "core/math_constants.h"

namespace trellion {

using ExprToken = std::uint16_t;

// High four bits of a token or opcode from 0x1000 up; the low twelve are an index.
inline constexpr ExprToken kTokenClassMask = 0xF000;
inline constexpr ExprToken kTokenIndexMask = 0x0FFF;
inline constexpr int tokenClass(ExprToken t) {
    return t & kTokenClassMask;
}
inline constexpr int tokenIndex(ExprToken t) {
    return t & kTokenIndexMask;
}

// Characters and unit suffixes (below 0x1000).
inline constexpr ExprToken kTokenDecimalPoint = 10;
inline constexpr ExprToken kTokenOpenParen = 11;
inline constexpr ExprToken kTokenCloseParen = 12;
inline constexpr ExprToken kTokenPi = 13;
inline constexpr ExprToken kTokenE = 14;
inline constexpr ExprToken kTokenVariable = 15;
inline constexpr ExprToken kTokenRadians = 256;
inline constexpr ExprToken kTokenDegrees = 257;
inline constexpr ExprToken kTokenDirectedDegrees = 258;
inline constexpr ExprToken kTokenPixels = 512;
inline constexpr ExprToken kTokenCentimetres = 513;
inline constexpr ExprToken kTokenInches = 514;

inline constexpr bool isDigitToken(ExprToken t) {
    return t <= 9;
}
inline constexpr bool isAngleSuffix(ExprToken t) {
    return t >= 256 && t <= 258;
}
inline constexpr bool isDistanceSuffix(ExprToken t) {
    return t >= 512 && t <= 514;
}

// Operators, shared by tokens and opcodes.
inline constexpr ExprToken kOpAdd = 0x1000;
inline constexpr ExprToken kOpSubtract = 0x1001;
inline constexpr ExprToken kOpMultiply = 0x1002;
inline constexpr ExprToken kOpDivide = 0x1003;
inline constexpr ExprToken kOpPower = 0x1004;
inline constexpr ExprToken kOpNegate = 0x1005;
// Code only: the user wrote parentheses here (kept for the text writers).
inline constexpr ExprToken kOpParenMarker = 0x1006;
// The compiler's end marker; never in a row or in code.
inline constexpr ExprToken kOpEndMarker = 0x1007;

inline constexpr int kClassOperator = 0x1000;
inline constexpr int kClassFunction = 0x2000;
inline constexpr int kClassConstant = 0x3000;
inline constexpr int kClassAngleConstant = 0x4000;
inline constexpr int kClassDistanceConstant = 0x5000;
inline constexpr int kClassReference = 0x6000;
inline constexpr int kClassCall = 0x7000;
// Batch programs only: a copy of a temporary row.
inline constexpr int kClassTemporary = 0x8000;

enum BuiltinFunction : int {
    kFnSin = 0,
    kFnCos = 1,
    kFnTan = 2,
    kFnArcsin = 3,
    kFnArccos = 4,
    kFnArctan = 5,
    kFnAbs = 6,
    kFnSqrt = 7,
    kFnLn = 8,
    kFnLog = 9,
    kFnSgn = 10,
    kFnRound = 11,
    kFnTrunc = 12,
};
inline constexpr int kBuiltinFunctionCount = 13;
// Code only: marks a derivative inside the differentiator.
inline constexpr int kFnDerivativeMarker = 13;

inline constexpr ExprToken functionToken(int f) {
    return static_cast<ExprToken>(0x2000 + f);
}
inline constexpr ExprToken referenceToken(int i) {
    return static_cast<ExprToken>(0x6000 + i);
}
inline constexpr ExprToken callToken(int i) {
    return static_cast<ExprToken>(0x7000 + i);
}

// Forms of a token row: the function forms 0 to 3 have a variable, form 4 does not.
enum CalcForm : std::int32_t {
    kFormYOfX = 0,
    kFormXOfY = 1,
    kFormROfTheta = 2,
    kFormThetaOfR = 3,
    kFormPlainCalculation = 4,
};
inline constexpr bool isFunctionForm(std::int32_t form) {
    return form >= 0 && form <= 3;
}

// The editable row of a calculation, function or parameter. tokens comes from
// the engine allocator and belongs to the Expression object that holds the row.
struct CalcTokens {
    std::int32_t form = kFormPlainCalculation;
    std::int32_t count = 0;
    ExprToken* tokens = nullptr;
};

// Compiled postfix code. In a function form constant slot 0 stands for the
// variable, so constCount starts at 1.
struct CalcCode {
    ExprToken* ops = nullptr;
    double* constants = nullptr;
    std::int32_t opCount = 0;
    std::int32_t constCount = 0;
    std::int32_t anglePower = 0;
    std::int32_t distancePower = 0;
    std::int32_t unitConflict = 0;
};

// Frees ops and constants; the record itself belongs to its owner.
void freeExpressionCode(CalcCode* code);

// The π and e of a literal, exactly as the program has always read them.
inline constexpr double kLiteralE = 2.7182818284591;

}  // namespace trellion
