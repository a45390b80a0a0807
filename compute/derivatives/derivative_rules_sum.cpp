// Rules at + and − nodes: constants folded, like terms collected, terms kept in order.
#include "compute/derivatives/derivative_rule_match.h"

namespace trellion::rewrite {

namespace {

// ---- + ----

bool addConstants(Match& m, Sub n) {  // [X +] c1 + c0 → [X +] (c1 + c0)
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    Sub c1;
    bool x;
    if (!isPlainConstant(w, c0) ||
        !chainTerm(
            w, w.leftOperand(n), kOpAdd, [&](Sub s) { return isPlainConstant(w, s); }, &c1, &x)) {
        return false;
    }
    m.begin = c1.begin;
    m.putConstant(w.value(c1) + w.value(c0));
    if (x) {
        m.put(kOpAdd);
    }
    return true;
}

bool addZeroLeft(Match& m, Sub n) {  // 0 + A → A
    if (!m.w.isConstantValue(m.w.leftOperand(n), 0.0)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.operand(n));
    return true;
}

bool addZeroRight(Match& m, Sub n) {  // X + 0 → X
    if (!m.w.isConstantValue(m.w.operand(n), 0.0)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.leftOperand(n));
    return true;
}

bool addSame(Match& m, Sub n) {  // [X +] A + A → [X +] A × 2
    return collectSame(m, n, kOpAdd, kOpMultiply);
}

bool addMultipleAndSame(Match& m, Sub n) {  // [X +] (A × c0) + A → [X +] A × (c0 + 1)
    return collectRepeatedAndSame(m, n, kOpAdd, kOpMultiply);
}

bool addSameAndMultiple(Match& m, Sub n) {  // [X +] A + (A × c0) → [X +] A × (c0 + 1)
    return collectSameAndRepeated(m, n, kOpAdd, kOpMultiply);
}

bool addMultiples(Match& m, Sub n) {  // [X +] (A × c1) + (A × c0) → [X +] A × (c1 + c0)
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isProductWithConstant(w, r)) {
        return false;
    }
    const Sub a = w.leftOperand(r);
    Sub t;
    bool x;
    auto fits = [&](Sub s) { return isProductWithConstant(w, s) && w.same(w.leftOperand(s), a); };
    if (!chainTerm(w, w.leftOperand(n), kOpAdd, fits, &t, &x)) {
        return false;
    }
    const double sum = w.value(w.operand(t)) + w.value(w.operand(r));
    m.begin = t.begin;
    m.put(a);
    m.putConstant(sum);
    m.put(kOpMultiply);
    if (x) {
        m.put(kOpAdd);
    }
    return true;
}

// k ÷ c with both integer constants (k may be π or e by kind, but is an integer here).
bool isIntegerFraction(DerivativeWork& w, Sub s) {
    return isNode(w, s, kOpDivide) && w.isConstant(w.leftOperand(s), true) &&
           isInteger(w.value(w.leftOperand(s))) && isIntegerConstant(w, w.operand(s));
}

bool addFractionAndInteger(Match& m, Sub n) {  // [X +] (k2 ÷ c1) + c0 → [X +] ((c1 · c0) + k2) ÷ c1
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    Sub t;
    bool x;
    if (!isIntegerConstant(w, c0) ||
        !chainTerm(
            w, w.leftOperand(n), kOpAdd, [&](Sub s) { return isIntegerFraction(w, s); }, &t, &x)) {
        return false;
    }
    const Sub k2 = w.leftOperand(t);
    const Sub c1 = w.operand(t);
    m.begin = t.begin;
    m.putConstant(w.value(c1) * w.value(c0));
    m.put(k2);
    m.put(kOpAdd);
    m.put(c1);
    m.put(kOpDivide);
    if (x) {
        m.put(kOpAdd);
    }
    return true;
}

// [X +] (Y ÷ c1) + (k2 ÷ c0) → [X +] ((Y × c0) + (k2 × c1)) ÷ (c1 · c0)
bool addIntegerFractions(Match& m, Sub n) {
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    Sub t;
    bool x;
    if (!isIntegerFraction(w, r) ||
        !chainTerm(
            w, w.leftOperand(n), kOpAdd, [&](Sub s) { return isIntegerFraction(w, s); }, &t, &x)) {
        return false;
    }
    const Sub y = w.leftOperand(t);
    const Sub c1 = w.operand(t);
    const Sub k2 = w.leftOperand(r);
    const Sub c0 = w.operand(r);
    m.begin = t.begin;
    m.put(y);
    m.put(c0);
    m.put(kOpMultiply);
    m.put(k2);
    m.put(c1);
    m.put(kOpMultiply);
    m.put(kOpAdd);
    m.putConstant(w.value(c1) * w.value(c0));
    m.put(kOpDivide);
    if (x) {
        m.put(kOpAdd);
    }
    return true;
}

bool addReassociate(Match& m, Sub n) {  // X + (B + A) → (X + B) + A
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpAdd)) {
        return false;
    }
    m.begin = r.begin;
    m.put(w.leftOperand(r));
    m.put(kOpAdd);
    m.put(w.operand(r));
    m.put(kOpAdd);
    return true;
}

bool addSameDenominator(Match& m, Sub n) {  // [X +] (C ÷ A) + (B ÷ A) → [X +] (C + B) ÷ A
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpDivide)) {
        return false;
    }
    const Sub a = w.operand(r);
    Sub t;
    bool x;
    auto fits = [&](Sub s) { return isNode(w, s, kOpDivide) && w.same(w.operand(s), a); };
    if (!chainTerm(w, w.leftOperand(n), kOpAdd, fits, &t, &x)) {
        return false;
    }
    m.begin = t.begin;
    m.put(w.leftOperand(t));
    m.put(w.leftOperand(r));
    m.put(kOpAdd);
    m.put(a);
    m.put(kOpDivide);
    if (x) {
        m.put(kOpAdd);
    }
    return true;
}

bool addTermOrder(Match& m, Sub n) {  // [X +] T0 + T1 → [X +] T1 + T0 when out of order
    return moveIntoOrder(m, n, kOpAdd, compareTerms);
}

constexpr Rule kAddRules[] = {
    {kAfter, addConstants},   {kAfter, addZeroLeft},           {kAfter, addZeroRight},
    {kAfter, addSame},        {kAfter, addMultipleAndSame},    {kAfter, addSameAndMultiple},
    {kAfter, addMultiples},   {kAfter, addFractionAndInteger}, {kAfter, addIntegerFractions},
    {kAfter, addReassociate}, {kAfter, addSameDenominator},    {kAfter, addTermOrder},
};

// ---- − ----

bool subtractConstants(Match& m, Sub n) {  // c1 − c0 → (c1 − c0)
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    const Sub c1 = w.leftOperand(n);
    if (!isPlainConstant(w, c0) || !isPlainConstant(w, c1)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(w.value(c1) - w.value(c0));
    return true;
}

bool subtractZero(Match& m, Sub n) {  // A − 0 → A
    if (!m.w.isConstantValue(m.w.operand(n), 0.0)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.leftOperand(n));
    return true;
}

bool subtractSame(Match& m, Sub n) {  // A − A → 0
    if (!m.w.same(m.w.leftOperand(n), m.w.operand(n))) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(0.0);
    return true;
}

bool subtractFromZero(Match& m, Sub n) {  // 0 − A → −A
    if (!m.w.isConstantValue(m.w.leftOperand(n), 0.0)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.operand(n));
    m.put(kOpNegate);
    return true;
}

bool subtractToSum(Match& m, Sub n) {  // B − A → B + (−A)
    m.begin = n.begin;
    m.put(m.w.leftOperand(n));
    m.put(m.w.operand(n));
    m.put(kOpNegate);
    m.put(kOpAdd);
    return true;
}

constexpr Rule kSubtractRules[] = {
    {kAfter, subtractConstants}, {kAfter, subtractZero},  {kAlways, subtractSame},
    {kAfter, subtractFromZero},  {kAfter, subtractToSum},
};

}  // namespace

RuleGroup sumRules() {
    return group(kAddRules);
}

RuleGroup differenceRules() {
    return group(kSubtractRules);
}

}  // namespace trellion::rewrite
