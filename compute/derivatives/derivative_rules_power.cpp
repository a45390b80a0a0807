// Rules at ^ nodes: negative exponents, powers of products and powers, binomial expansion.
#include "compute/derivatives/derivative_rule_match.h"

#include "compute/expressions/expression_math.h"

namespace trellion::rewrite {

namespace {

// Binomial expansion is written for these exponents.
constexpr int kMinBinomialPower = 2;
// An exponent of 14 already writes 15 terms, each with its own copies of the operands; higher
// powers stay unexpanded.
constexpr int kMaxBinomialPower = 14;

// ---- ^ ----

bool powerNegative(Match& m, Sub n) {  // A ^ c0, c0 < 0 → 1 ÷ (A ^ (−c0))
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    if (!isNegativeConstant(w, c0)) {
        return false;
    }
    const double v = -w.value(c0);
    m.begin = n.begin;
    m.putConstant(1.0);
    m.put(w.leftOperand(n));
    m.putConstant(v);
    m.put(kOpPower);
    m.put(kOpDivide);
    return true;
}

bool powerConstants(Match& m, Sub n) {  // c1 ^ c0 → (c1 ^ c0)
    DerivativeWork& w = m.w;
    const Sub c1 = w.leftOperand(n);
    const Sub c0 = w.operand(n);
    double v;
    // v is read only after evaluatePower has succeeded; when it fails or gives NaN, the power
    // stays as written.
    if (!isPlainConstant(w, c1) || !isPlainConstant(w, c0) ||
        !evaluatePower(w.value(c1), w.value(c0), &v) || std::isnan(v)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(v);
    return true;
}

bool powerOne(Match& m, Sub n) {  // A ^ 1 → A
    if (!m.w.isConstantValue(m.w.operand(n), 1.0)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.leftOperand(n));
    return true;
}

// The base is not looked at, so the rule holds for any base and can run before the base is
// visited.
bool powerZero(Match& m, Sub n) {  // _ ^ 0 → 1
    if (!m.w.isConstantValue(m.w.operand(n), 0.0)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(1.0);
    return true;
}

bool powerOfOne(Match& m, Sub n) {  // 1 ^ _ → 1
    if (!m.w.isConstantValue(m.w.leftOperand(n), 1.0)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(1.0);
    return true;
}

// (x × 2) ^ 3 becomes (x ^ 3) × (2 ^ 3), and powerConstants can then reduce the second factor to
// 8.
bool powerOfProduct(Match& m, Sub n) {  // (C × B) ^ A → (C ^ A) × (B ^ A)
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    if (!isNode(w, l, kOpMultiply)) {
        return false;
    }
    const Sub a = w.operand(n);
    m.begin = n.begin;
    m.put(w.leftOperand(l));
    m.put(a);
    m.put(kOpPower);
    m.put(w.operand(l));
    m.put(a);
    m.put(kOpPower);
    m.put(kOpMultiply);
    return true;
}

bool powerOfPower(Match& m, Sub n) {  // (C ^ B) ^ A → C ^ (B × A)
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    if (!isNode(w, l, kOpPower)) {
        return false;
    }
    m.begin = n.begin;
    m.put(w.leftOperand(l));
    m.put(w.operand(l));
    m.put(w.operand(n));
    m.put(kOpMultiply);
    m.put(kOpPower);
    return true;
}

// Covers what powerNegative misses, a negative constant inside a product: x ^ (a × −2) becomes 1 ÷
// (x ^ (a × 2)). Only the right operand of the product is checked.
bool powerNegativeMultiple(Match& m, Sub n) {  // B ^ (A × c0), c0 < 0 → 1 ÷ (B ^ (A × (−c0)))
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpMultiply) || !isNegativeConstant(w, w.operand(r))) {
        return false;
    }
    const double v = -w.value(w.operand(r));
    m.begin = n.begin;
    m.putConstant(1.0);
    m.put(w.leftOperand(n));
    m.put(w.leftOperand(r));
    m.putConstant(v);
    m.put(kOpMultiply);
    m.put(kOpPower);
    m.put(kOpDivide);
    return true;
}

// Leaves out the exponent 1. A power of 0 must not be passed, as it would write the bare base;
// powerOfSum skips those factors itself.
void putPowerOf(Match& m, Sub base, int power) {
    m.put(base);
    if (power > 1) {
        m.putConstant(power);
        m.put(kOpPower);
    }
}

// For (x + 3) ^ 2 the coefficients are 1, 2 and 1, and the code written is (x ^ 2) + ((x × 3) × 2)
// + (3 ^ 2).
bool powerOfSum(Match& m, Sub n) {  // (B + A) ^ c0 → Σ C(c0, i) · B^(c0−i) · A^i
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    const Sub c0 = w.operand(n);
    if (!isNode(w, l, kOpAdd) || !isIntegerConstant(w, c0) || w.value(c0) < kMinBinomialPower ||
        w.value(c0) > kMaxBinomialPower) {
        return false;
    }
    const int power = static_cast<int>(w.value(c0));
    const Sub b = w.leftOperand(l);
    const Sub a = w.operand(l);
    m.begin = n.begin;
    double coefficient = 1.0;
    for (int i = 0; i <= power; ++i) {
        if (i > 0) {
            // Derives C(power, i) from the previous coefficient. Multiplying before dividing keeps
            // each step a whole number: for power 4 the values run 1, 4, 6, 4, 1.
            coefficient = coefficient * (power - i + 1) / i;
        }
        bool first = true;
        if (power - i > 0) {
            putPowerOf(m, b, power - i);
            first = false;
        }
        if (i > 0) {
            putPowerOf(m, a, i);
            // The last term has no factor of B, so there is nothing to join A's power to.
            if (!first) {
                m.put(kOpMultiply);
            }
        }
        if (coefficient != 1.0) {
            m.putConstant(coefficient);
            m.put(kOpMultiply);
        }
        // Adding after each term from the second on builds a chain nested to the left, the shape
        // chainTerm and moveIntoOrder walk.
        if (i > 0) {
            m.put(kOpAdd);
        }
    }
    return true;
}

// powerNegative stands first, so the rules after it do not see a plain negative exponent; (x + 1)
// ^ −2 becomes 1 ÷ ((x + 1) ^ 2) before powerOfSum expands the denominator.
constexpr Rule kPowerRules[] = {
    {kAlways, powerNegative}, {kAfter, powerConstants},        {kAfter, powerOne},
    {kAlways, powerZero},     {kAlways, powerOfOne},           {kAfter, powerOfProduct},
    {kAfter, powerOfPower},   {kAfter, powerNegativeMultiple}, {kAfter, powerOfSum},
};

}  // namespace

RuleGroup powerRules() {
    return group(kPowerRules);
}

}  // namespace trellion::rewrite
