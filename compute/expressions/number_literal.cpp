/*
 * Reads numbers out of token rows and uses that reader to find where a multiplication sign was
 * left out. insertImplicitProducts scans the row twice with nextImpliedProduct, first to count the
 * places and then to fill them, and each scan steps over whole literals with parseNumberTokens.
 * isNumberLiteralCode looks at compiled code instead and judges it by the pattern of its ops.
 */
#include "compute/expressions/number_literal.h"

#include <cmath>
#include <cstring>

#include "core/memory/memory_reserve.h"
#include "model/geometry/display_units.h"

namespace trellion {

namespace {

// Further digits are consumed but add nothing, which keeps the fraction and the power of ten
// finite however long the row is.
constexpr int kMaxFractionDigits = 38;

bool isConstantClass(ExprToken op) {
    const int c = tokenClass(op);
    return c == kClassConstant || c == kClassAngleConstant || c == kClassDistanceConstant;
}

}  // namespace

// The sign, the digits or named constant and the suffix are taken in that order. literal is
// written only at the end, so it is untouched on false.
bool parseNumberTokens(const ExprToken* tokens, int available, NumberLiteral* literal) {
    int i = 0;
    bool negative = false;
    if (i < available && (tokens[i] == kOpSubtract || tokens[i] == kOpNegate)) {
        negative = true;
        ++i;
    }
    bool sawDigit = false;
    bool sawPoint = false;
    double integerPart = 0.0;
    double fraction = 0.0;
    int fractionDigits = 0;
    for (; i < available; ++i) {
        const ExprToken t = tokens[i];
        if (t == kTokenDecimalPoint && !sawPoint) {
            sawPoint = true;
        } else if (isDigitToken(t)) {
            sawDigit = true;
            if (!sawPoint) {
                integerPart = integerPart * 10.0 + t;
            } else if (fractionDigits < kMaxFractionDigits) {
                fraction = fraction * 10.0 + t;
                ++fractionDigits;
            }
        } else {
            break;
        }
    }
    double value = integerPart;
    if (fractionDigits > 0) {
        // The fraction is gathered as an integer and divided once: 2.50 gives 2 + 50 / 100 = 2.5.
        value += fraction / std::pow(10.0, fractionDigits);
    }
    bool named = false;
    if (!sawDigit) {
        if (sawPoint || i >= available || (tokens[i] != kTokenPi && tokens[i] != kTokenE)) {
            return false;
        }
        value = tokens[i] == kTokenPi ? kPi : kLiteralE;
        named = true;
        ++i;
    }
    int opClass = kClassConstant;
    if (i < available && isAngleSuffix(tokens[i])) {
        if (tokens[i] != kTokenRadians) {
            value *= kRadiansPerDegree;
        }
        opClass = kClassAngleConstant;
        ++i;
    } else if (i < available && isDistanceSuffix(tokens[i])) {
        // The suffix's distance from kTokenPixels is the index, so the suffix tokens and
        // pixelsPerUnit must keep the same order.
        value *= displayUnits().pixelsPerUnit[tokens[i] - kTokenPixels];
        opClass = kClassDistanceConstant;
        ++i;
    }
    // Keeps -0 from becoming a negative zero.
    if (negative && value != 0.0) {
        value = -value;
    }
    literal->consumed = i;
    literal->opClass = opClass;
    literal->value = value;
    literal->namedConstant = named;
    return true;
}

bool tokenImpliesProduct(ExprToken next) {
    if (next == kTokenPi || next == kTokenE || next == kTokenOpenParen || next == kTokenVariable) {
        return true;
    }
    const int c = tokenClass(next);
    return c == kClassFunction || c == kClassReference || c == kClassCall;
}

namespace {

// The first position at or after `from` before which a product is implied, or -1.
int nextImpliedProduct(const ExprToken* tokens, int count, int from) {
    int i = from;
    while (i < count) {
        const ExprToken t = tokens[i];
        NumberLiteral literal;
        const bool mayStartLiteral =
            isDigitToken(t) || t == kTokenDecimalPoint || t == kTokenPi || t == kTokenE;
        if (!mayStartLiteral || !parseNumberTokens(tokens + i, count - i, &literal)) {
            ++i;
            continue;
        }
        i += literal.consumed;
        // After π or e none is reported: 2πx is stopped at π only, and πx stays as it is.
        if (!literal.namedConstant && i < count && tokenImpliesProduct(tokens[i])) {
            return i;
        }
    }
    return -1;
}

}  // namespace

bool insertImplicitProducts(CalcTokens* row) {
    int places = 0;
    // Resumes at the found token itself, as nothing has been inserted. The pass below resumes one
    // further on, past the new sign, and must find the same places, since the memory is sized by
    // this count. For 2 x + 3 x the places are 1 and 4 here, 1 and 5 there, and five tokens become
    // seven.
    for (int j = nextImpliedProduct(row->tokens, row->count, 0); j >= 0;
         j = nextImpliedProduct(row->tokens, row->count, j)) {
        ++places;
    }
    if (places == 0) {
        return true;
    }
    ExprToken* tokens = row->tokens;
    if (!reallocWithReserve(1, &tokens, sizeof(ExprToken) * (row->count + places))) {
        return false;
    }
    int count = row->count;
    for (int j = nextImpliedProduct(tokens, count, 0); j >= 0;
         j = nextImpliedProduct(tokens, count, j + 1)) {
        std::memmove(tokens + j + 1, tokens + j, sizeof(ExprToken) * (count - j));
        tokens[j] = kOpMultiply;
        ++count;
    }
    row->tokens = tokens;
    row->count = count;
    return true;
}

bool isNumberLiteralCode(std::int32_t form, const CalcCode& code) {
    if (form != kFormPlainCalculation || code.opCount < 1 || !isConstantClass(code.ops[0])) {
        return false;
    }
    int i = 1;
    auto skipNegation = [&] {
        if (i < code.opCount && code.ops[i] == kOpNegate) {
            ++i;
        }
    };
    skipNegation();
    if (i == code.opCount) {
        return true;
    }
    // Compiled code is postfix: 3 × 10^4 comes as 3, 10, 4, ^, ×. After the mantissa two more
    // plain constants must follow, each with an optional negation, then the two operators and
    // nothing else.
    for (int plain = 0; plain < 2; ++plain) {
        if (i >= code.opCount || tokenClass(code.ops[i]) != kClassConstant) {
            return false;
        }
        ++i;
        skipNegation();
    }
    return i + 2 == code.opCount && code.ops[i] == kOpPower && code.ops[i + 1] == kOpMultiply;
}

bool nameNeedsParentheses(const char16_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        switch (text[i]) {
            case u'+':
            case u'-':
            case u'^':
            case u'*':
            case u'/':
            case u' ':
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace trellion
