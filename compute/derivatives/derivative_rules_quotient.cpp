// Rules at ÷ nodes: quotients kept as fractions of integers, signs moved up, common factors
// cancelled.
#include "compute/derivatives/derivative_rule_match.h"

#include <numeric>

namespace trellion::rewrite {

namespace {

// Common factors are looked for among this many factors of each side.
constexpr int kMaxFactors = 64;

// ---- ÷ ----

bool divideByOne(Match& m, Sub n) {  // A ÷ 1 → A
    if (!m.w.isConstantValue(m.w.operand(n), 1.0)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.leftOperand(n));
    return true;
}

bool divideZero(Match& m, Sub n) {  // 0 ÷ A → 0, A settled and not 0
    DerivativeWork& w = m.w;
    const Sub a = w.operand(n);
    if (!w.isConstantValue(w.leftOperand(n), 0.0) || w.isConstantValue(a, 0.0)) {
        return false;
    }
    const unsigned mode = opArity(w.op(a)) == 0 ? kModeBase : kAfter;
    int unused;
    if (matchRewriteRules(w, a, mode, nullptr, &unused)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(0.0);
    return true;
}

bool divideQuotient(Match& m, Sub n) {  // (Y ÷ Z) ÷ C → Y ÷ (Z × C)
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    if (!isNode(w, l, kOpDivide)) {
        return false;
    }
    m.begin = n.begin;
    m.put(w.leftOperand(l));
    m.put(w.operand(l));
    m.put(w.operand(n));
    m.put(kOpMultiply);
    m.put(kOpDivide);
    return true;
}

bool divideByQuotient(Match& m, Sub n) {  // Y ÷ (B ÷ C) → (Y × C) ÷ B
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpDivide)) {
        return false;
    }
    m.begin = n.begin;
    m.put(w.leftOperand(n));
    m.put(w.operand(r));
    m.put(kOpMultiply);
    m.put(w.leftOperand(r));
    m.put(kOpDivide);
    return true;
}

bool divideByNegative(Match& m, Sub n) {  // Y ÷ c0, c0 < 0 → (−Y) ÷ (−c0)
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    if (!isNegativeConstant(w, c0)) {
        return false;
    }
    const double v = -w.value(c0);
    m.begin = n.begin;
    m.put(w.leftOperand(n));
    m.put(kOpNegate);
    m.putConstant(v);
    m.put(kOpDivide);
    return true;
}

bool divideByNegativeMultiple(Match& m, Sub n) {  // Y ÷ (A × c0), c0 < 0 → (−Y) ÷ (A × (−c0))
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpMultiply) || !isNegativeConstant(w, w.operand(r))) {
        return false;
    }
    const double v = -w.value(w.operand(r));
    m.begin = n.begin;
    m.put(w.leftOperand(n));
    m.put(kOpNegate);
    m.put(w.leftOperand(r));
    m.putConstant(v);
    m.put(kOpMultiply);
    m.put(kOpDivide);
    return true;
}

// The common divisor of two integer constants when it is not 0, 1 or −1.
bool commonDivisor(DerivativeWork& w, Sub a, Sub b, double* g) {
    if (!isIntegerConstant(w, a) || !isIntegerConstant(w, b)) {
        return false;
    }
    const std::int64_t d =
        std::gcd(static_cast<std::int64_t>(w.value(a)), static_cast<std::int64_t>(w.value(b)));
    *g = static_cast<double>(d);
    return d > 1;
}

bool divideReduce(Match& m, Sub n) {  // c1 ÷ c0 → (c1 / g) ÷ (c0 / g)
    DerivativeWork& w = m.w;
    const Sub c1 = w.leftOperand(n);
    const Sub c0 = w.operand(n);
    double g;
    if (!commonDivisor(w, c1, c0, &g)) {
        return false;
    }
    const double a = w.value(c1) / g;
    const double b = w.value(c0) / g;
    m.begin = n.begin;
    m.putConstant(a);
    m.putConstant(b);
    m.put(kOpDivide);
    return true;
}

bool divideReduceIntoMultiple(Match& m, Sub n) {  // c1 ÷ (A × c0), the same reduction
    DerivativeWork& w = m.w;
    const Sub c1 = w.leftOperand(n);
    const Sub r = w.operand(n);
    double g;
    if (!isNode(w, r, kOpMultiply) || !commonDivisor(w, c1, w.operand(r), &g)) {
        return false;
    }
    const double a = w.value(c1) / g;
    const double b = w.value(w.operand(r)) / g;
    m.begin = n.begin;
    m.putConstant(a);
    m.put(w.leftOperand(r));
    m.putConstant(b);
    m.put(kOpMultiply);
    m.put(kOpDivide);
    return true;
}

bool divideReduceMultiples(Match& m, Sub n) {  // (Y × c1) ÷ (A × c0), the same reduction
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    const Sub r = w.operand(n);
    double g;
    if (!isNode(w, l, kOpMultiply) || !isNode(w, r, kOpMultiply) ||
        !commonDivisor(w, w.operand(l), w.operand(r), &g)) {
        return false;
    }
    const double a = w.value(w.operand(l)) / g;
    const double b = w.value(w.operand(r)) / g;
    m.begin = n.begin;
    m.put(w.leftOperand(l));
    m.putConstant(a);
    m.put(kOpMultiply);
    m.put(w.leftOperand(r));
    m.putConstant(b);
    m.put(kOpMultiply);
    m.put(kOpDivide);
    return true;
}

bool divideReduceMultiple(Match& m, Sub n) {  // (Y × c1) ÷ c0, the same reduction
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    const Sub c0 = w.operand(n);
    double g;
    if (!isNode(w, l, kOpMultiply) || !commonDivisor(w, w.operand(l), c0, &g)) {
        return false;
    }
    const double a = w.value(w.operand(l)) / g;
    const double b = w.value(c0) / g;
    m.begin = n.begin;
    m.put(w.leftOperand(l));
    m.putConstant(a);
    m.put(kOpMultiply);
    m.putConstant(b);
    m.put(kOpDivide);
    return true;
}

// The factors of a product chain, left to right; false when there are too many.
bool collectFactors(DerivativeWork& w, Sub s, Sub* factors, int* count) {
    if (isNode(w, s, kOpMultiply)) {
        return collectFactors(w, w.leftOperand(s), factors, count) &&
               collectFactors(w, w.operand(s), factors, count);
    }
    if (*count >= kMaxFactors) {
        return false;
    }
    factors[(*count)++] = s;
    return true;
}

Sub baseOf(DerivativeWork& w, Sub factor) {
    return isNode(w, factor, kOpPower) ? w.leftOperand(factor) : factor;
}

void putExponentOf(Match& m, Sub factor) {
    if (isNode(m.w, factor, kOpPower)) {
        m.put(m.w.operand(factor));
    } else {
        m.putConstant(1.0);
    }
}

// B ÷ A with factors of one base on both sides: the numerator's becomes
// base ^ (its exponent − the denominator's), the denominator's becomes 1.
bool divideCancelCommonFactor(Match& m, Sub n) {
    DerivativeWork& w = m.w;
    const Sub numerator = w.leftOperand(n);
    const Sub denominator = w.operand(n);
    Sub top[kMaxFactors];
    Sub bottom[kMaxFactors];
    int topCount = 0;
    int bottomCount = 0;
    if (!collectFactors(w, numerator, top, &topCount) ||
        !collectFactors(w, denominator, bottom, &bottomCount)) {
        return false;
    }
    for (int i = 0; i < topCount; ++i) {
        const Sub base = baseOf(w, top[i]);
        // 0 ÷ 0 stays undefined; 1 ÷ 1 would cancel 1 against itself for ever.
        if (w.isConstantValue(base, 0.0) || w.isConstantValue(base, 1.0)) {
            continue;
        }
        for (int j = 0; j < bottomCount; ++j) {
            if (!w.same(base, baseOf(w, bottom[j]))) {
                continue;
            }
            m.begin = n.begin;
            m.putReplacing(numerator, top[i], [&] {
                m.put(base);
                putExponentOf(m, top[i]);
                putExponentOf(m, bottom[j]);
                m.put(kOpSubtract);
                m.put(kOpPower);
            });
            m.putReplacing(denominator, bottom[j], [&] { m.putConstant(1.0); });
            m.put(kOpDivide);
            return true;
        }
    }
    return false;
}

constexpr Rule kDivideRules[] = {
    {kAfter, divideByOne},
    {kAfter, divideZero},
    {kAfter, divideQuotient},
    {kAfter, divideByQuotient},
    {kAfter, divideByNegative},
    {kAfter, divideByNegativeMultiple},
    {kAfter, divideReduce},
    {kAfter, divideReduceIntoMultiple},
    {kAfter, divideReduceMultiples},
    {kAfter, divideReduceMultiple},
    {kAfter, divideCancelCommonFactor},
};

}  // namespace

RuleGroup quotientRules() {
    return group(kDivideRules);
}

}  // namespace trellion::rewrite
