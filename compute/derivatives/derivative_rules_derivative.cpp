// Rules at the derivative marker: the derivative of each operator and built-in function.
#include "compute/derivatives/derivative_rule_match.h"

#include <initializer_list>

namespace trellion::rewrite {

namespace {

// ---- the derivative marker ----

bool derivativeOfSum(Match& m, Sub n) {  // D(B + A) → D(B) + D(A)
    // The code is postfix: an operand's code comes first and its marker or operator follows. The
    // replacement starts at n.begin and so covers the old marker too; the new markers sit one
    // level deeper, and repeated rewriting moves them down to the leaves.
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpAdd)) {
        return false;
    }
    m.begin = n.begin;
    m.putDerivative(w.leftOperand(s));
    m.putDerivative(w.operand(s));
    m.put(kOpAdd);
    return true;
}

// For x × sin(x), B is x and A is sin(x), which gives (sin(x) × D(x)) + (x × D(sin(x))).
bool derivativeOfProduct(Match& m, Sub n) {  // D(B × A) → (A × D(B)) + (B × D(A))
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpMultiply)) {
        return false;
    }
    const Sub b = w.leftOperand(s);
    const Sub a = w.operand(s);
    m.begin = n.begin;
    m.put(a);
    m.putDerivative(b);
    m.put(kOpMultiply);
    m.put(b);
    m.putDerivative(a);
    m.put(kOpMultiply);
    m.put(kOpAdd);
    return true;
}

// x ^ 3 becomes 3 × (x ^ 2). An exponent of 1 gives 1 × (x ^ 0), which powerZero then reduces. Any
// other exponent falls through to derivativeOfPower.
bool derivativeOfVariablePower(Match& m, Sub n) {  // D(x ^ c0) → c0 × (x ^ (c0 − 1))
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpPower) || !w.isVariable(w.leftOperand(s)) ||
        !isPlainConstant(w, w.operand(s))) {
        return false;
    }
    const double c0 = w.value(w.operand(s));
    m.begin = n.begin;
    m.put(w.operand(s));
    m.put(w.leftOperand(s));
    m.putConstant(c0 - 1.0);
    m.put(kOpPower);
    m.put(kOpMultiply);
    return true;
}

// D(B ^ A) → (((D(B) ÷ B) × A) + (ln(B) × D(A))) × (B ^ A)
bool derivativeOfPower(Match& m, Sub n) {
    // Logarithmic differentiation, which lets base and exponent both depend on x: x ^ x gives
    // (((D(x) ÷ x) × x) + (ln(x) × D(x))) × (x ^ x). The last factor is the original power, copied
    // whole from s.
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpPower)) {
        return false;
    }
    const Sub b = w.leftOperand(s);
    const Sub a = w.operand(s);
    m.begin = n.begin;
    m.putDerivative(b);
    m.put(b);
    m.put(kOpDivide);
    m.put(a);
    m.put(kOpMultiply);
    m.put(b);
    m.put(functionToken(kFnLn));
    m.putDerivative(a);
    m.put(kOpMultiply);
    m.put(kOpAdd);
    m.put(s);
    m.put(kOpMultiply);
    return true;
}

// Has to be tried before derivativeOfQuotient, which would match as well and write a squared
// denominator and the derivative of a constant: (x ^ 2) ÷ 4 simply becomes D(x ^ 2) ÷ 4.
bool derivativeOverConstant(Match& m, Sub n) {  // D(Y ÷ k0) → D(Y) ÷ k0
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpDivide) || !w.isConstant(w.operand(s), true)) {
        return false;
    }
    m.begin = n.begin;
    m.putDerivative(w.leftOperand(s));
    m.put(w.operand(s));
    m.put(kOpDivide);
    return true;
}

// D(A ÷ B) → ((B × D(A)) + −(D(B) × A)) ÷ (B ^ 2)
bool derivativeOfQuotient(Match& m, Sub n) {
    // The difference in the numerator is written as a sum with a negated term, the form that
    // derivativeOfSum and the other sum patterns read.
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpDivide)) {
        return false;
    }
    const Sub a = w.leftOperand(s);
    const Sub b = w.operand(s);
    m.begin = n.begin;
    m.put(b);
    m.putDerivative(a);
    m.put(kOpMultiply);
    m.putDerivative(b);
    m.put(a);
    m.put(kOpMultiply);
    m.put(kOpNegate);
    m.put(kOpAdd);
    m.put(b);
    m.putConstant(2.0);
    m.put(kOpPower);
    m.put(kOpDivide);
    return true;
}

bool derivativeOfVariable(Match& m, Sub n) {  // D(x) → 1
    if (!m.w.isVariable(m.w.operand(n))) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(1.0);
    return true;
}

// D(k0), D(an angle or distance constant), D(a reference value) → 0
bool derivativeOfConstant(Match& m, Sub n) {
    // Reference values and angle or distance constants do not vary with x, so they are accepted by
    // class alongside the plain constants.
    const Sub s = m.w.operand(n);
    const int c = tokenClass(m.w.op(s));
    if (!m.w.isConstant(s, true) && c != kClassAngleConstant && c != kClassDistanceConstant &&
        c != kClassReference) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(0.0);
    return true;
}

// D(g(A)) for a built-in function g, by the chain rule: D(A), then what the
// tail writes after it (g' of A and the operator that joins them).
using ChainTail = void (*)(Match&, Sub a);

// D(A) is already written when the tail runs and serves as the left operand of the tail's joining
// operator. For sin(x ^ 2) the rule writes D(x ^ 2), then timesCos adds x ^ 2, cos and ×, giving
// D(x ^ 2) × cos(x ^ 2). A tail therefore has to leave exactly one value in the code.
template <int F, ChainTail Tail>
bool chainRule(Match& m, Sub n) {
    const Sub inner = m.w.operand(n);
    if (!isFunctionNode(m.w, inner, F)) {
        return false;
    }
    const Sub a = m.w.operand(inner);
    m.begin = n.begin;
    m.putDerivative(a);
    Tail(m, a);
    return true;
}

// Writes the operators in the order given, which is the order they apply in postfix code.
void putOps(Match& m, std::initializer_list<ExprToken> ops) {
    for (const ExprToken op : ops) {
        m.put(op);
    }
}

// The negation comes before the × and so applies to sin(A) alone, not to the product with D(A).
void timesMinusSin(Match& m, Sub a) {  // × −(sin(A))
    m.put(a);
    putOps(m, {functionToken(kFnSin), kOpNegate, kOpMultiply});
}

void timesCos(Match& m, Sub a) {  // × cos(A)
    m.put(a);
    putOps(m, {functionToken(kFnCos), kOpMultiply});
}

void overCosSquared(Match& m, Sub a) {  // ÷ (cos(A) ^ 2)
    m.put(a);
    m.put(functionToken(kFnCos));
    m.putConstant(2.0);
    putOps(m, {kOpPower, kOpDivide});
}

void timesSign(Match& m, Sub a) {  // × sgn(A)
    m.put(a);
    putOps(m, {functionToken(kFnSgn), kOpMultiply});
}

void overArgument(Match& m, Sub a) {  // ÷ A
    m.put(a);
    m.put(kOpDivide);
}

// log has base 10, so its slope is 1 ÷ (A × ln(10)).
void overArgumentTimesLnTen(Match& m, Sub a) {  // ÷ (A × ln(10))
    m.put(a);
    m.putConstant(10.0);
    putOps(m, {functionToken(kFnLn), kOpMultiply, kOpDivide});
}

// After D(A) the code reads 1, A, 2, ^, −, sqrt, ÷. The subtraction takes 1 as its left operand,
// so the 1 has to be written before A.
void overRootOfOneMinusSquare(Match& m, Sub a) {  // ÷ sqrt(1 − (A ^ 2))
    m.putConstant(1.0);
    m.put(a);
    m.putConstant(2.0);
    putOps(m, {kOpPower, kOpSubtract, functionToken(kFnSqrt), kOpDivide});
}

// Here the negation follows the ÷ and so covers the whole quotient, D(A) included.
void negatedOverRootOfOneMinusSquare(Match& m, Sub a) {  // the same, negated
    overRootOfOneMinusSquare(m, a);
    m.put(kOpNegate);
}

void overOnePlusSquare(Match& m, Sub a) {  // ÷ (1 + (A ^ 2))
    m.putConstant(1.0);
    m.put(a);
    m.putConstant(2.0);
    putOps(m, {kOpPower, kOpAdd, kOpDivide});
}

// The 2 is written to the right of the root because the product patterns look for a constant in
// the right operand.
void overTwiceRoot(Match& m, Sub a) {  // ÷ (sqrt(A) × 2)
    m.put(a);
    m.put(functionToken(kFnSqrt));
    m.putConstant(2.0);
    putOps(m, {kOpMultiply, kOpDivide});
}

bool derivativeOfNegation(Match& m, Sub n) {  // D(−A) → −(D(A))
    const Sub s = m.w.operand(n);
    if (!isNode(m.w, s, kOpNegate)) {
        return false;
    }
    m.begin = n.begin;
    m.putDerivative(m.w.operand(s));
    m.put(kOpNegate);
    return true;
}

// These functions are flat between their jumps; 0 is written for every A, jumps included. The
// argument is discarded, so the rule may also run before the argument has been worked on.
bool derivativeOfStep(Match& m, Sub n) {  // D(round(A)), D(sgn(A)), D(trunc(A)) → 0
    const Sub inner = m.w.operand(n);
    if (!isFunctionNode(m.w, inner, kFnRound) && !isFunctionNode(m.w, inner, kFnSgn) &&
        !isFunctionNode(m.w, inner, kFnTrunc)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(0.0);
    return true;
}

// D(g(A)), g defined from data → D(A) × ((g(A + h) − g(A − h)) ÷ (2 × h)): the
// central difference is g's slope at A, so the chain rule still applies.
bool derivativeOfDataFunction(Match& m, Sub n) {
    // At A = 2 this is (g(2.05) − g(1.95)) ÷ (2 × 0.05), multiplied by D(A). A is copied three
    // times besides its use in D(A), and g stays a call in the result. Functions defined by tokens
    // do not match here; inlineFunction replaces those calls with their code.
    DerivativeWork& w = m.w;
    const Sub call = w.operand(n);
    // The class test has to come first, because only a call's token index is used as a position in
    // the reference table.
    if (tokenClass(w.op(call)) != kClassCall ||
        w.references.data[tokenIndex(w.op(call))].function.kind != ParentFunction::kDefinedByData) {
        return false;
    }
    const Sub a = w.operand(call);
    const ExprToken g = w.op(call);
    m.begin = n.begin;
    m.putDerivative(a);
    m.put(a);
    m.putConstant(kDataFunctionStep);
    m.put(kOpAdd);
    m.put(g);
    m.put(a);
    m.putConstant(kDataFunctionStep);
    m.put(kOpSubtract);
    m.put(g);
    m.put(kOpSubtract);
    m.putConstant(2.0);
    m.putConstant(kDataFunctionStep);
    m.put(kOpMultiply);
    m.put(kOpDivide);
    m.put(kOpMultiply);
    return true;
}

// Special cases stand before the general rules that would also match: the variable power before
// derivativeOfPower, the constant divisor before derivativeOfQuotient. Most rules wait until the
// operand has been visited, so they differentiate its simplified form. The data function rule runs
// before that visit.
constexpr Rule kDerivativeRules[] = {
    {kAfter, derivativeOfSum},
    {kAfter, derivativeOfProduct},
    {kAfter, derivativeOfVariablePower},
    {kAfter, derivativeOfPower},
    {kAfter, derivativeOverConstant},
    {kAfter, derivativeOfQuotient},
    {kAfter, derivativeOfVariable},
    {kAfter, derivativeOfConstant},
    {kAfter, chainRule<kFnCos, timesMinusSin>},
    {kAfter, chainRule<kFnSin, timesCos>},
    {kAfter, chainRule<kFnTan, overCosSquared>},
    {kAfter, chainRule<kFnAbs, timesSign>},
    {kAfter, chainRule<kFnLn, overArgument>},
    {kAfter, chainRule<kFnLog, overArgumentTimesLnTen>},
    {kAfter, derivativeOfNegation},
    {kAfter, chainRule<kFnArcsin, overRootOfOneMinusSquare>},
    {kAfter, chainRule<kFnArccos, negatedOverRootOfOneMinusSquare>},
    {kAfter, chainRule<kFnArctan, overOnePlusSquare>},
    {kAfter, chainRule<kFnSqrt, overTwiceRoot>},
    {kAlways, derivativeOfStep},
    {kBefore, derivativeOfDataFunction},
};

}  // namespace

RuleGroup derivativeMarkerRules() {
    return group(kDerivativeRules);
}

}  // namespace trellion::rewrite
