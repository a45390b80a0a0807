// Rules at negation, the parentheses marker and every other node: functions inlined and simplified.
#include "compute/derivatives/derivative_rule_match.h"

namespace trellion::rewrite {

namespace {

// ---- negation and the parentheses marker ----

bool negateNegation(Match& m, Sub n) {  // −(−A) → A
    const Sub a = m.w.operand(n);
    if (!isNode(m.w, a, kOpNegate)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.operand(a));
    return true;
}

bool negateConstant(Match& m, Sub n) {  // −c0 → (−c0)
    const Sub c0 = m.w.operand(n);
    if (!isPlainConstant(m.w, c0)) {
        return false;
    }
    const double v = m.w.value(c0);
    m.begin = n.begin;
    // Negating 0.0 would give −0.0, so zero is written as plain 0.0.
    m.putConstant(v == 0.0 ? 0.0 : -v);
    return true;
}

// Moves the negation onto the single terms, so the result is again a sum whose terms can be
// ordered and collected.
bool negateSum(Match& m, Sub n) {  // −(Y + A) → (−Y) + (−A)
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpAdd)) {
        return false;
    }
    m.begin = n.begin;
    m.put(w.leftOperand(s));
    m.put(kOpNegate);
    m.put(w.operand(s));
    m.put(kOpNegate);
    m.put(kOpAdd);
    return true;
}

// Matches every operand and therefore has to stay last in kNegateRules. The −1 goes on the right,
// where the product patterns look for a constant.
bool negateToProduct(Match& m, Sub n) {  // −A → A × −1
    m.begin = n.begin;
    m.put(m.w.operand(n));
    m.putConstant(-1.0);
    m.put(kOpMultiply);
    return true;
}

constexpr Rule kNegateRules[] = {
    {kAfter, negateNegation},
    {kAfter, negateConstant},
    {kAfter, negateSum},
    {kAfter, negateToProduct},
};

bool dropParentheses(Match& m, Sub n) {  // (A) → A
    m.begin = n.begin;
    m.put(m.w.operand(n));
    return true;
}

// The marker goes before its operand is visited, so later patterns see the operand itself and not
// a wrapper around it.
constexpr Rule kMarkerRules[] = {
    {kBefore, dropParentheses},
};

// ---- any other node ----

bool inlineFunction(Match& m, Sub n) {  // f(A), f defined by tokens → f's code with A for x
    // Because the code is postfix, putting A's code in place of each x needs no parentheses: for
    // f(x) = x ^ 2 + 1, the code x 2 ^ 1 + called with sin(x) becomes x sin 2 ^ 1 +. Calls inside
    // f are copied as calls and can be inlined by a later match.
    DerivativeWork& w = m.w;
    if (tokenClass(w.op(n)) != kClassCall) {
        return false;
    }
    const ParentFunction f = w.references.data[tokenIndex(w.op(n))].function;
    if (f.kind != ParentFunction::kDefinedByTokens || f.code == nullptr || f.owner == nullptr) {
        return false;
    }
    m.begin = n.begin;
    // A test-only match stops here, before referenceOf is called, since such a match must not
    // change the work.
    if (!m.writing()) {
        return true;
    }
    const Sub a = w.operand(n);
    const CalcCode& code = *f.code;
    for (int p = 0; p < code.opCount && w.status < kDerivTooManyRewrites; ++p) {
        const ExprToken op = code.ops[p];
        const int c = tokenClass(op);
        const int index = tokenIndex(op);
        // The bare class value stands for x in f's code, so this test has to come before the
        // constant class test below.
        if (op == kClassConstant) {
            m.put(a);
        } else if (isConstantClass(c)) {
            // An index outside f's own tables ends the copy and sets the status. The function
            // still returns true, so the caller learns of the failure from the status alone.
            if (index >= code.constCount) {
                w.status = kDerivTooManyRewrites;
                break;
            }
            // f's slot numbers refer to f's own pool, so the value is entered in the work's pool;
            // passing c keeps an angle or distance constant in its class.
            m.putConstant(code.constants[index], c);
        } else if (c == kClassReference || c == kClassCall) {
            if (index >= f.owner->parentCount()) {
                w.status = kDerivTooManyRewrites;
                break;
            }
            // f counts references by its owner's parents, so each one is mapped to an index in the
            // work's reference table.
            const int r =
                w.referenceOf(f.owner->parentObject(index), f.owner->parentFunction(index));
            if (r >= 0) {
                m.put(opAt(c, r));
            }
        } else {
            m.put(op);
        }
    }
    return true;
}

bool lnOfPower(Match& m, Sub n) {  // ln(B ^ A) → ln(B) × A
    DerivativeWork& w = m.w;
    if (!isFunctionNode(w, n, kFnLn) || !isNode(w, w.operand(n), kOpPower)) {
        return false;
    }
    const Sub p = w.operand(n);
    m.begin = n.begin;
    m.put(w.leftOperand(p));
    m.put(functionToken(kFnLn));
    m.put(w.operand(p));
    m.put(kOpMultiply);
    return true;
}

bool logOfTen(Match& m, Sub n) {  // log(10) → 1
    if (!isFunctionNode(m.w, n, kFnLog) || !m.w.isConstantValue(m.w.operand(n), 10.0)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(1.0);
    return true;
}

bool lnOfE(Match& m, Sub n) {  // ln(e) → 1
    if (!isFunctionNode(m.w, n, kFnLn) || !m.w.isConstantValue(m.w.operand(n), kLiteralE)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(1.0);
    return true;
}

bool absOfNegative(Match& m, Sub n) {  // abs(c0), c0 < 0 → −c0
    if (!isFunctionNode(m.w, n, kFnAbs) || !isNegativeConstant(m.w, m.w.operand(n))) {
        return false;
    }
    const double v = -m.w.value(m.w.operand(n));
    m.begin = n.begin;
    m.putConstant(v);
    return true;
}

bool absOfConstant(Match& m, Sub n) {  // abs(c0) → c0
    if (!isFunctionNode(m.w, n, kFnAbs) || !isPlainConstant(m.w, m.w.operand(n))) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.operand(n));
    return true;
}

// The exponent is written as the fraction 1 ÷ 2, so powerOfPower can go on with it: sqrt(x ^ 4)
// becomes (x ^ 4) ^ (1 ÷ 2) and then x ^ (4 × (1 ÷ 2)).
bool sqrtToPower(Match& m, Sub n) {  // sqrt(A) → A ^ (1 ÷ 2)
    if (!isFunctionNode(m.w, n, kFnSqrt)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.operand(n));
    m.putConstant(1.0);
    m.putConstant(2.0);
    m.put(kOpDivide);
    m.put(kOpPower);
    return true;
}

bool reciprocalToFraction(Match& m, Sub n) {  // c0 = 1 / k → 1 ÷ k
    DerivativeWork& w = m.w;
    if (!isPlainConstant(w, n) || w.value(n) == 0.0) {
        return false;
    }
    const double k = std::nearbyint(1.0 / w.value(n));
    // 0.25 gives k = 4 and 1 / 4 matches exactly, so it becomes 1 ÷ 4; 0.3 gives k = 3, but 1 / 3
    // differs, so it stays. Excluding magnitudes up to 1 keeps 1 from turning into 1 ÷ 1 again and
    // again.
    if (!isInteger(k) || std::fabs(k) <= 1.0 || 1.0 / k != w.value(n)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(1.0);
    m.putConstant(k);
    m.put(kOpDivide);
    return true;
}

// absOfNegative has to precede absOfConstant, which accepts a constant of either sign and copies
// it unchanged.
constexpr Rule kAnyNodeRules[] = {
    {kAfter, inlineFunction}, {kAfter, lnOfPower},
    {kAfter, logOfTen},       {kAfter, lnOfE},
    {kAfter, absOfNegative},  {kAfter, absOfConstant},
    {kAfter, sqrtToPower},    {kLeafOnly, reciprocalToFraction},
};

}  // namespace

RuleGroup negationRules() {
    return group(kNegateRules);
}

RuleGroup parenthesesRules() {
    return group(kMarkerRules);
}

RuleGroup anyNodeRules() {
    return group(kAnyNodeRules);
}

}  // namespace trellion::rewrite
