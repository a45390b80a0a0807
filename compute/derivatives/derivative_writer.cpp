/*
 * Turns postfix derivative code into an infix token row. codeToTokens clears the row and starts a
 * recursive walk at the last opcode; a node writes its operands around its operator and passes
 * that operator down, where it helps decide on parentheses. Constants go through
 * numberToDerivativeTokens, which prints text and maps its characters to tokens. Failure travels
 * back up as false and leaves the tokens pushed so far in the row, so the row is usable only after
 * true.
 */
#include "compute/derivatives/derivative_writer.h"

#include <charconv>
#include <cmath>

#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_math.h"
#include "model/geometry/display_units.h"

namespace trellion {

namespace {

// "%.7g" never needs more; the rest of the buffer is slack.
constexpr int kNumberTextSize = 32;
constexpr int kSignificantDigits = 7;
// Deeper code is not written (the rules stop well before).
constexpr int kMaxWriteDepth = 2000;

class TokenWriter {
  public:
    TokenWriter(DerivativeWork& work, WorkArray<ExprToken>* out) : w_(work), out_(out) {}

    // With `negated`, the number the written text begins with is written
    // with its sign turned (the caller wrote a minus for it).
    bool write(Sub s, ExprToken parent, bool baseOfPower, int depth, bool negated = false);

  private:
    bool put(ExprToken t) { return out_->push(t); }
    bool needsParentheses(ExprToken op, ExprToken parent) const;
    bool isNegativeNumber(Sub s);
    bool beginsWithNegativeNumber(Sub s, int depth);

    DerivativeWork& w_;
    WorkArray<ExprToken>* out_;
};

// Token 0 is the digit 0 (see putText), so it can't be mistaken for an operator.
constexpr ExprToken kNoParent = 0;

// An operator directly under the same operator gets no parentheses, so nested sums and products
// are written flat.
bool TokenWriter::needsParentheses(ExprToken op, ExprToken parent) const {
    return parent != kNoParent && op != parent &&
           precedenceRelation(tokenPrecedenceClass(op), tokenPrecedenceClass(parent)) != 1;
}

bool TokenWriter::isNegativeNumber(Sub s) {
    const int c = tokenClass(w_.op(s));
    return s.size() == 1 && isConstantClass(c) && !w_.isVariable(s) && w_.value(s) < 0.0;
}

// A term that reads as a negative number or starts with one (-6*x): after a
// plus it is written as a difference, 3*x^2-3 and not 3*x^2+-3.
bool TokenWriter::beginsWithNegativeNumber(Sub s, int depth) {
    if (depth > kMaxWriteDepth) {
        return false;
    }
    if (isNegativeNumber(s)) {
        // Only plain constants count, because write() turns the sign in that branch alone; an
        // angle or distance would keep its minus after the one already written.
        return tokenClass(w_.op(s)) == kClassConstant;
    }
    // Looks into the operand that write() puts first for a product. The depth runs in step with
    // write(), so where this gives up, write() fails on the same node.
    return w_.op(s) == kOpMultiply && beginsWithNegativeNumber(w_.operand(s), depth + 1);
}

bool TokenWriter::write(Sub s, ExprToken parent, bool baseOfPower, int depth, bool negated) {
    if (depth > kMaxWriteDepth) {
        return false;
    }
    const ExprToken op = w_.op(s);
    const int c = tokenClass(op);
    // A minus in front of a power's base would negate the whole power.
    const bool bracketBase = baseOfPower && (op == kOpNegate || isNegativeNumber(s));
    if (bracketBase && !put(kTokenOpenParen)) {
        return false;
    }
    bool ok = true;
    if (w_.isVariable(s)) {
        ok = put(kTokenVariable);
    } else if (c == kClassConstant) {
        ok = numberToDerivativeTokens(negated ? -w_.value(s) : w_.value(s), 0, out_);
    } else if (c == kClassAngleConstant) {
        const ExprToken suffix =
            displayUnits().angleUnit == 0 ? kTokenRadians : kTokenDirectedDegrees;
        ok = numberToDerivativeTokens(radiansToAngleUnit(w_.value(s)), suffix, out_);
    } else if (c == kClassDistanceConstant) {
        // The length unit is used as an offset from the pixel token, so the sum is checked before
        // it is pushed as a suffix.
        const ExprToken suffix = static_cast<ExprToken>(kTokenPixels + displayUnits().lengthUnit);
        ok = isDistanceSuffix(suffix) &&
             numberToDerivativeTokens(lengthToDisplayUnit(w_.value(s)), suffix, out_);
    } else if (c == kClassReference) {
        ok = put(op);
    } else if (c == kClassCall || (c == kClassFunction && tokenIndex(op) < kBuiltinFunctionCount)) {
        // No opening parenthesis is pushed: the call or function token stands for it too. The
        // argument therefore starts with no parent.
        ok = put(op) && write(w_.operand(s), kNoParent, false, depth + 1) && put(kTokenCloseParen);
    } else if (op == kOpParenMarker) {
        ok = put(kTokenOpenParen) && write(w_.operand(s), op, false, depth + 1) &&
             put(kTokenCloseParen);
    } else if (op == kOpNegate || (op >= kOpAdd && op <= kOpPower)) {
        const bool brackets = needsParentheses(op, parent);
        ok = !brackets || put(kTokenOpenParen);
        if (op == kOpNegate) {
            ok = ok && put(kOpNegate) && write(w_.operand(s), op, false, depth + 1);
        } else if (op == kOpDivide || op == kOpPower) {
            const Sub right = w_.operand(s);
            const Sub left = w_.leftOperand(s);
            // Order matters for ÷ and ^, so the left operand comes first. Only the base of a power
            // asks for brackets around a negative number; an exponent is written bare, as in x^-1.
            ok = ok && write(left, op, op == kOpPower, depth + 1) && put(op) &&
                 write(right, op, false, depth + 1);
        } else {
            const Sub right = w_.operand(s);
            const Sub left = w_.leftOperand(s);
            // For 3*x^2 + (x × −6) the left operand is the product: the right one is written
            // first, then a minus, then the product with `negated` set, which reaches −6 and
            // prints 6, giving 3*x^2-6*x.
            const bool difference = op == kOpAdd && beginsWithNegativeNumber(left, depth + 1);
            const ExprToken shown = difference ? kOpSubtract : op;
            ok = ok && write(right, op, false, depth + 1, negated && op == kOpMultiply) &&
                 put(shown) && write(left, shown, false, depth + 1, difference);
        }
        ok = ok && (!brackets || put(kTokenCloseParen));
    } else {
        return false;
    }
    return ok && (!bracketBase || put(kTokenCloseParen));
}

bool putText(const char* text, const char* end, WorkArray<ExprToken>* tokens) {
    for (const char* p = text; p < end; ++p) {
        ExprToken t;
        if (*p >= '0' && *p <= '9') {
            t = static_cast<ExprToken>(*p - '0');
        } else if (*p == '.') {
            t = kTokenDecimalPoint;
        } else if (*p == '-') {
            t = kOpSubtract;
        } else {
            continue;  // the plus of an exponent
        }
        if (!tokens->push(t)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool numberToDerivativeTokens(double value, ExprToken suffix, WorkArray<ExprToken>* tokens) {
    if (!std::isfinite(value)) {
        return false;
    }
    // −0.0 compares equal to 0.0, so the assignment replaces it with a positive zero.
    if (value == 0.0) {
        value = 0.0;  // no minus on a zero
    }
    auto withSuffix = [&] { return suffix == 0 || tokens->push(suffix); };
    // The match is exact: 2π is no match and is printed as 6.283185.
    if (value == kPi || value == kLiteralE) {
        return tokens->push(value == kPi ? kTokenPi : kTokenE) && withSuffix();
    }
    char text[kNumberTextSize];
    const std::to_chars_result printed = std::to_chars(
        text, text + sizeof text, value, std::chars_format::general, kSignificantDigits);
    if (printed.ec != std::errc()) {
        return false;
    }
    const char* mark = text;
    while (mark < printed.ptr && *mark != 'e') {
        ++mark;
    }
    if (mark == printed.ptr) {
        return putText(text, printed.ptr, tokens) && withSuffix();
    }
    // m e±x: (m × 10 ^ x), leading zeros of x dropped.
    const char* exponent = mark + 1;
    // For 1e-05 the sign is noted, then "-0" is skipped and 5 remains; for 1e+10 the loop stops at
    // the 1, so the final zero stays. The exponent form is never printed with exponent 0, so a
    // digit is always left.
    const bool negativeExponent = exponent < printed.ptr && *exponent == '-';
    while (exponent < printed.ptr && (*exponent == '-' || *exponent == '+' || *exponent == '0')) {
        ++exponent;
    }
    // 12345678 prints as 1.234568e+07 and becomes (1.234568 × 10 ^ 7). The suffix follows the
    // mantissa, inside the parentheses.
    return tokens->push(kTokenOpenParen) && putText(text, mark, tokens) && withSuffix() &&
           tokens->push(kOpMultiply) && tokens->push(1) && tokens->push(0) &&
           tokens->push(kOpPower) && (!negativeExponent || tokens->push(kOpSubtract)) &&
           putText(exponent, printed.ptr, tokens) && tokens->push(kTokenCloseParen);
}

bool codeToTokens(DerivativeWork& work, WorkArray<ExprToken>* tokens) {
    tokens->count = 0;
    // Without this check the index of the last opcode would be −1.
    if (work.ops.count == 0) {
        return false;
    }
    TokenWriter writer(work, tokens);
    return writer.write(work.sub(work.ops.count - 1), kNoParent, false, 0);
}

}  // namespace trellion
