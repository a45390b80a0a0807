// Rules at × nodes: constants folded, like factors collected, products spread over sums and factors
// kept in order.
#include "compute/derivatives/derivative_rule_match.h"

namespace trellion::rewrite {

namespace {

// ---- × ----

bool multiplyConstants(Match& m, Sub n) {  // [X ×] c1 × c0 → [X ×] (c1 · c0)
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    Sub c1;
    bool x;
    if (!isPlainConstant(w, c0) || !chainTerm(
                                       w, w.leftOperand(n), kOpMultiply,
                                       [&](Sub s) { return isPlainConstant(w, s); }, &c1, &x)) {
        return false;
    }
    m.begin = c1.begin;
    m.putConstant(w.value(c1) * w.value(c0));
    if (x) {
        m.put(kOpMultiply);
    }
    return true;
}

bool multiplyByZeroRight(Match& m, Sub n) {  // _ × 0 → 0
    if (!m.w.isConstantValue(m.w.operand(n), 0.0)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(0.0);
    return true;
}

bool multiplyByZeroLeft(Match& m, Sub n) {  // 0 × _ → 0
    if (!m.w.isConstantValue(m.w.leftOperand(n), 0.0)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(0.0);
    return true;
}

bool multiplyByOne(Match& m, Sub n) {  // A × 1 → A
    if (!m.w.isConstantValue(m.w.operand(n), 1.0)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.leftOperand(n));
    return true;
}

bool multiplyReassociate(Match& m, Sub n) {  // X × (B × A) → (X × B) × A
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpMultiply)) {
        return false;
    }
    m.begin = r.begin;
    m.put(w.leftOperand(r));
    m.put(kOpMultiply);
    m.put(w.operand(r));
    m.put(kOpMultiply);
    return true;
}

bool multiplySame(Match& m, Sub n) {  // [X ×] A × A → [X ×] A ^ 2
    return collectSame(m, n, kOpMultiply, kOpPower);
}

bool multiplyPowerAndSame(Match& m, Sub n) {  // [X ×] (A ^ c0) × A → [X ×] A ^ (c0 + 1)
    return collectRepeatedAndSame(m, n, kOpMultiply, kOpPower);
}

bool multiplyPowers(Match& m, Sub n) {  // [X ×] (A ^ C) × (A ^ B) → [X ×] A ^ (B + C)
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpPower)) {
        return false;
    }
    const Sub a = w.leftOperand(r);
    Sub t;
    bool x;
    auto fits = [&](Sub s) { return isNode(w, s, kOpPower) && w.same(w.leftOperand(s), a); };
    if (!chainTerm(w, w.leftOperand(n), kOpMultiply, fits, &t, &x)) {
        return false;
    }
    m.begin = t.begin;
    m.put(a);
    m.put(w.operand(r));
    m.put(w.operand(t));
    m.put(kOpAdd);
    m.put(kOpPower);
    if (x) {
        m.put(kOpMultiply);
    }
    return true;
}

bool multiplySameAndPower(Match& m, Sub n) {  // [X ×] A × (A ^ c0) → [X ×] A ^ (c0 + 1)
    return collectSameAndRepeated(m, n, kOpMultiply, kOpPower);
}

void putDistributed(Match& m, Sub a, Sub sum) {  // (B × A) + (C × A) for sum = C + B
    m.put(m.w.operand(sum));
    m.put(a);
    m.put(kOpMultiply);
    m.put(m.w.leftOperand(sum));
    m.put(a);
    m.put(kOpMultiply);
    m.put(kOpAdd);
}

bool multiplyIntoSumRight(Match& m, Sub n) {  // A × (C + B) → (B × A) + (C × A)
    const Sub r = m.w.operand(n);
    if (!isNode(m.w, r, kOpAdd)) {
        return false;
    }
    m.begin = n.begin;
    putDistributed(m, m.w.leftOperand(n), r);
    return true;
}

bool multiplyIntoSumLeft(Match& m, Sub n) {  // (C + B) × A → (B × A) + (C × A)
    const Sub l = m.w.leftOperand(n);
    if (!isNode(m.w, l, kOpAdd)) {
        return false;
    }
    m.begin = n.begin;
    putDistributed(m, m.w.operand(n), l);
    return true;
}

bool multiplyQuotientLeft(Match& m, Sub n) {  // (Y ÷ B) × A → (Y × A) ÷ B
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    if (!isNode(w, l, kOpDivide)) {
        return false;
    }
    m.begin = n.begin;
    m.put(w.leftOperand(l));
    m.put(w.operand(n));
    m.put(kOpMultiply);
    m.put(w.operand(l));
    m.put(kOpDivide);
    return true;
}

bool multiplyQuotientRight(Match& m, Sub n) {  // Y × (A ÷ B) → (Y × A) ÷ B
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpDivide)) {
        return false;
    }
    m.begin = n.begin;
    m.put(w.leftOperand(n));
    m.put(w.leftOperand(r));
    m.put(kOpMultiply);
    m.put(w.operand(r));
    m.put(kOpDivide);
    return true;
}

bool multiplyFactorOrder(Match& m, Sub n) {  // [X ×] F0 × F1 → [X ×] F1 × F0 when out of order
    return moveIntoOrder(m, n, kOpMultiply, compareFactors);
}

constexpr Rule kMultiplyRules[] = {
    {kAfter, multiplyConstants},     {kAlways, multiplyByZeroRight}, {kAlways, multiplyByZeroLeft},
    {kAfter, multiplyByOne},         {kAfter, multiplyReassociate},  {kAfter, multiplySame},
    {kAfter, multiplyPowerAndSame},  {kAfter, multiplyPowers},       {kAfter, multiplySameAndPower},
    {kAfter, multiplyIntoSumRight},  {kAfter, multiplyIntoSumLeft},  {kAfter, multiplyQuotientLeft},
    {kAfter, multiplyQuotientRight}, {kAfter, multiplyFactorOrder},
};

}  // namespace

RuleGroup productRules() {
    return group(kMultiplyRules);
}

}  // namespace trellion::rewrite
