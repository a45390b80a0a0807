/*
 * Rewrites one node of an expression held as postfix tokens: it finds the first rule whose pattern
 * fits and writes the tokens that take its place. matchRewriteRules picks a rule table by the
 * node's operator and gives each rule a Match, which reads token ranges of the work and writes to
 * the replacement, or writes nothing in a dry run. The order within a table matters, because some
 * rules rely on earlier ones having refused the node. Small steps combine: x × 3 − x becomes x × 3
 * + (−x), then x × 3 + x × −1, then x × 2.
 */
#include "compute/derivative_rules.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <numeric>

#include "compute/expression_math.h"

namespace trellion {

namespace {

// A rule is tried when its mask holds all bits of the requested mode, so a kAfter rule is passed
// over in a kModeBefore request and the reverse. kModeBase is part of each mask, so a request with
// that bit alone can reach any rule of a table.
constexpr unsigned kAfter = kModeBase | kModeAfter;
constexpr unsigned kBefore = kModeBase | kModeBefore;
constexpr unsigned kAlways = kModeBase | kModeBefore | kModeAfter;
// Reached by a request for kModeBase alone, the mode divideZero uses for a node without operands.
constexpr unsigned kLeafOnly = kModeBase;

// Integer constants of the rules stay below this magnitude.
constexpr double kIntegerLimit = 9999999.0;
// Binomial expansion is written for these exponents.
constexpr int kMinBinomialPower = 2;
// An expansion has one term more than the exponent, so there are at most 15, the largest
// coefficient being C(14, 7) = 3432. Sums with a higher exponent stay powers.
constexpr int kMaxBinomialPower = 14;
// Common factors are looked for among this many factors of each side.
constexpr int kMaxFactors = 64;

// Holds for negative whole numbers too. NaN fails the comparison with its floor, and an infinity
// passes that but fails the limit, so a value accepted here can be cast to std::int64_t exactly.
bool isInteger(double v) {
    return v == std::floor(v) && std::fabs(v) < kIntegerLimit;
}

// A token is its class plus an index within the class, so index 0 gives the class value itself.
// inlineFunction relies on that to recognise the variable.
ExprToken opAt(int opClass, int index) {
    return static_cast<ExprToken>(opClass + index);
}

// One attempt to match a rule, and the replacement it writes.
class Match {
  public:
    // A null `out` makes this a dry run: the rule still tests its pattern and sets `begin`, but
    // the put functions write nothing and take no constant slot.
    Match(DerivativeWork& work, WorkArray<ExprToken>* out) : w(work), out_(out) {}

    DerivativeWork& w;
    // First code position the replacement stands for.
    int begin = 0;

    // The range is inclusive at both ends, so one that ends before it begins writes nothing;
    // putReplacing depends on that. Tokens are read from the work's code while others are pushed,
    // so the output has to be a different array.
    void put(Sub s) {
        for (int p = s.begin; p <= s.end && out_ != nullptr; ++p) {
            put(w.ops.data[p]);
        }
    }
    void put(ExprToken op) {
        // A failed push is recorded in the status alone. The rule runs on and still reports a
        // match, so the status has to be read before the replacement is used.
        if (out_ != nullptr && !out_->push(op)) {
            w.status = kDerivOutOfMemory;
        }
    }
    // The token names a slot in the work's constant table, not the number. The class is a separate
    // argument so that a constant copied from another function's code keeps its kind.
    void putConstant(double v, int opClass = kClassConstant) {
        if (out_ == nullptr) {
            return;
        }
        const int slot = w.constantSlot(v, out_);
        // A negative slot stands for failure, and then no token is written.
        if (slot >= 0) {
            put(opAt(opClass, slot));
        }
    }
    // In postfix the marker follows its operand, so this reads as D(s), to be worked out by a
    // later match of kDerivativeRules.
    void putDerivative(Sub s) {
        put(s);
        put(kOpDerivative);
    }
    // `s` with its part `part` replaced by what `replacement` writes.
    template <typename F>
    void putReplacing(Sub s, Sub part, F replacement) {
        // The operators of `s` around the part are copied with the tokens on either side, so the
        // expression keeps its shape. When the part touches an edge of `s`, the copy on that side
        // is an empty range.
        put(Sub{s.begin, part.begin - 1});
        replacement();
        put(Sub{part.end + 1, s.end});
    }
    bool writing() const { return out_ != nullptr; }

  private:
    WorkArray<ExprToken>* out_;
};

using RuleFunction = bool (*)(Match&, Sub);
// A rule tests its whole pattern before it writes, so returning false leaves nothing behind. On
// true it has set `begin`, and what it wrote stands for the code from there to the node's end.
struct Rule {
    unsigned mask;
    RuleFunction apply;
};

// ---- shared pattern pieces ----

bool isPlainConstant(DerivativeWork& w, Sub s) {
    // Passing false keeps out kinds such as π and e, so the rules that compute a new number do not
    // turn those into a rounded decimal.
    return w.isConstant(s, false);
}
bool isIntegerConstant(DerivativeWork& w, Sub s) {
    return w.isConstant(s, false) && isInteger(w.value(s));
}
bool isNode(DerivativeWork& w, Sub s, ExprToken op) {
    return w.op(s) == op;
}
bool isNodeWithConstant(DerivativeWork& w, Sub s, ExprToken op) {
    return isNode(w, s, op) && isPlainConstant(w, w.operand(s));
}
// The constant has to be the right operand, which is how putCollected and negateToProduct write
// it: x × 3 fits, 3 × x does not.
bool isProductWithConstant(DerivativeWork& w, Sub s) {
    return isNodeWithConstant(w, s, kOpMultiply);
}

// The left operand `left` read as [X op] T: T is `left` itself, or the
// right operand of `left` when that is an `op` node (X then stays in place).
template <typename P>
bool chainTerm(DerivativeWork& w, Sub left, ExprToken op, P pred, Sub* term, bool* hasX) {
    // The whole left side is tried before it is split. In x + 3 + 4, which is x 3 + 4 + in
    // postfix, the left side x + 3 is no constant but its right operand 3 is, so the caller
    // replaces from the 3 onwards.
    if (pred(left)) {
        *term = left;
        *hasX = false;
        return true;
    }
    if (isNode(w, left, op)) {
        const Sub right = w.operand(left);
        if (pred(right)) {
            *term = right;
            *hasX = true;
            return true;
        }
    }
    // The outputs are not set here, so callers return before reading them. The search goes back
    // one term only; equal terms further apart have to become neighbours through the order rules
    // first.
    return false;
}

// Sums and products collect repeated terms the same way: for + the inner
// operator is ×, for × it is ^. Each writes [X chain] A inner k.
void putCollected(Match& m, Sub a, double k, ExprToken chain, ExprToken inner, Sub t, bool x) {
    // Starting at `t` leaves X in front untouched. The operator that joins X lies behind `t`,
    // inside the replaced range, and so has to be written again.
    m.begin = t.begin;
    m.put(a);
    m.putConstant(k);
    m.put(inner);
    if (x) {
        m.put(chain);
    }
}

// [X chain] A chain A → [X chain] A inner 2
bool collectSame(Match& m, Sub n, ExprToken chain, ExprToken inner) {
    DerivativeWork& w = m.w;
    const Sub a = w.operand(n);
    Sub t;
    bool x;
    if (!chainTerm(w, w.leftOperand(n), chain, [&](Sub s) { return w.same(s, a); }, &t, &x)) {
        return false;
    }
    // A bare term counts once, so two of them give 2: x + x becomes x × 2, and x × x becomes x ^
    // 2.
    putCollected(m, a, 2.0, chain, inner, t, x);
    return true;
}

// [X chain] (A inner c0) chain A → [X chain] A inner (c0 + 1)
bool collectRepeatedAndSame(Match& m, Sub n, ExprToken chain, ExprToken inner) {
    DerivativeWork& w = m.w;
    const Sub a = w.operand(n);
    Sub t;
    bool x;
    // The bare term adds one to the count: x × 2 + x becomes x × 3, and x ^ 2 × x becomes x ^ 3.
    auto fits = [&](Sub s) { return isNodeWithConstant(w, s, inner) && w.same(w.leftOperand(s), a); };
    if (!chainTerm(w, w.leftOperand(n), chain, fits, &t, &x)) {
        return false;
    }
    putCollected(m, a, w.value(w.operand(t)) + 1.0, chain, inner, t, x);
    return true;
}

// [X chain] A chain (A inner c0) → [X chain] A inner (c0 + 1)
bool collectSameAndRepeated(Match& m, Sub n, ExprToken chain, ExprToken inner) {
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNodeWithConstant(w, r, inner)) {
        return false;
    }
    const Sub a = w.leftOperand(r);
    Sub t;
    bool x;
    if (!chainTerm(w, w.leftOperand(n), chain, [&](Sub s) { return w.same(s, a); }, &t, &x)) {
        return false;
    }
    putCollected(m, a, w.value(w.operand(r)) + 1.0, chain, inner, t, x);
    return true;
}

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
    // In postfix, x 3 + 4 + becomes x 7 +. X need not be a constant and is not copied.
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
    // x × 2 + x × 3 gives x × 5. Opposite multiples such as x × 3 + x × −3 give x × 0, which is
    // left to the zero rules.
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
    // The numerator may be of any kind because the rules that use this copy its tokens. The
    // denominators are multiplied as numbers and so have to be plain.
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
    // (1 ÷ 2) + 3 becomes (6 + 1) ÷ 2. The 6 is computed here, but the sum is left to
    // addConstants, since k2 need not be a plain constant.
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
    // 1 ÷ 2 + 1 ÷ 3 becomes ((1 × 3) + (1 × 2)) ÷ 6, which folds to 5 ÷ 6. Common factors are not
    // removed here: 1 ÷ 4 + 3 ÷ 4 comes to 16 ÷ 16, and divideReduce does the rest.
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
    // Chains are kept nested to the left, because chainTerm and moveIntoOrder follow the left
    // operand. X B A + + becomes X B + A +, so the copy can start at B and X stays where it is.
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
    // The denominator may be any expression, such as x + 1. Pairs of integer fractions do not get
    // this far, since addIntegerFractions stands earlier in the table.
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

// [X op] T0 op T1 with T1 before T0 in order: T1 moves left past T0 and past
// every further term of the chain it stands before, in one rewrite, so a
// chain of n terms is ordered in n rewrites rather than n² swaps.
template <typename Compare>
bool moveIntoOrder(Match& m, Sub n, ExprToken op, Compare compare) {
    DerivativeWork& w = m.w;
    const Sub last = w.operand(n);
    // A right operand that is itself a chain is refused; the reassociating rule has to flatten it
    // first.
    if (isNode(w, last, op)) {
        return false;
    }
    Sub chain = w.leftOperand(n);
    Sub first{};  // the first term `last` stands before
    bool found = false;
    bool bottom = false;
    for (;;) {
        const bool inChain = isNode(w, chain, op);
        const Sub term = inChain ? w.operand(chain) : chain;
        // Equal terms also end the walk. Swapping them would let the same node match again without
        // end.
        if (compare(w, term, last) <= 0) {
            break;
        }
        first = term;
        found = true;
        // The leftmost term has no operator directly behind it, unlike the others, so reaching it
        // needs a different layout below.
        if (!inChain) {
            bottom = true;
            break;
        }
        chain = w.leftOperand(chain);
    }
    if (!found) {
        return false;
    }
    m.begin = first.begin;
    m.put(last);
    // Inside a chain, X T0 + T1 + T2 + becomes X T2 + T0 + T1 +, where the copied tokens already
    // carry their operators. At the bottom, T0 T1 + T2 + becomes T2 T0 T1 + +, which is nested to
    // the right, and the reassociating rule flattens it afterwards.
    if (!bottom) {
        m.put(op);
    }
    m.put(Sub{first.begin, last.begin - 1});
    if (bottom) {
        m.put(op);
    }
    return true;
}

bool addTermOrder(Match& m, Sub n) {  // [X +] T0 + T1 → [X +] T1 + T0 when out of order
    return moveIntoOrder(m, n, kOpAdd, compareTerms);
}

// Constants fold before addSame is tried, so 3 + 3 gives 6 and not 3 × 2. addTermOrder stands
// last, so terms are moved when nothing can be collected as it is.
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

// Fits any subtraction, so it has to stay last in its table. The sum, product and derivative rules
// have no case for subtraction and depend on this: D(x − 3) is handled once it reads D(x + (−3)).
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
    // As in addConstants, the replacement starts at the nearer constant: x × 3 × 4 becomes x × 12
    // with x left in place.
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
    // Reducing a fraction can leave such a factor: (x × 4) ÷ 4 becomes (x × 1) ÷ 1, and this rule
    // and divideByOne bring it down to x.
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
    // The exponents may be any expressions, so their sum is written as code and not computed: x ^
    // 2 × x ^ 3 becomes x ^ (3 + 2), and addConstants folds it.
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

// 2 × (x + 3) becomes (3 × 2) + (x × 2), with the terms in reversed order; arranging them is left
// to addTermOrder. The tokens of `a` are written twice, so a long factor makes the code grow.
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
    // Together with multiplyQuotientRight this moves a division outward past a product, so that
    // the divide rules see the whole numerator and the whole denominator.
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

// Zeros and ones are dealt with before anything is spread over a sum, so 0 × (x + 1) gives 0
// without being expanded. Ordering again comes last, after the rules that collect powers.
constexpr Rule kMultiplyRules[] = {
    {kAfter, multiplyConstants},     {kAlways, multiplyByZeroRight}, {kAlways, multiplyByZeroLeft},
    {kAfter, multiplyByOne},         {kAfter, multiplyReassociate},  {kAfter, multiplySame},
    {kAfter, multiplyPowerAndSame},  {kAfter, multiplyPowers},       {kAfter, multiplySameAndPower},
    {kAfter, multiplyIntoSumRight},  {kAfter, multiplyIntoSumLeft},  {kAfter, multiplyQuotientLeft},
    {kAfter, multiplyQuotientRight}, {kAfter, multiplyFactorOrder},
};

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
    // Asks by a dry run whether a rule still fits the denominator, in the mode that suits its
    // operand count. 0 ÷ (1 − 1) has to wait, since subtractConstants fits 1 − 1; that turns into
    // 0, and the test above then refuses 0 ÷ 0. The call can return to this rule for a nested
    // quotient, but on a smaller node.
    const unsigned mode = opArity(w.op(a)) == 0 ? kModeBase : kAfter;
    // matchRewriteRules stores a position on a match even in a dry run, so it needs a real
    // variable here.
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
    // Gathers the divisors into one product: (x ÷ 2) ÷ 3 becomes x ÷ (2 × 3), where
    // multiplyConstants can fold them.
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
    // x ÷ (1 ÷ 2) becomes (x × 2) ÷ 1, and divideByOne finishes it.
    m.begin = n.begin;
    m.put(w.leftOperand(n));
    m.put(w.operand(r));
    m.put(kOpMultiply);
    m.put(w.leftOperand(r));
    m.put(kOpDivide);
    return true;
}

bool isNegativeConstant(DerivativeWork& w, Sub s) {
    return isPlainConstant(w, s) && w.value(s) < 0.0;
}

bool divideByNegative(Match& m, Sub n) {  // Y ÷ c0, c0 < 0 → (−Y) ÷ (−c0)
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    if (!isNegativeConstant(w, c0)) {
        return false;
    }
    // The sign moves into the numerator, so x ÷ −2 becomes (−x) ÷ 2. The new divisor is positive,
    // which keeps the rule from fitting its own result.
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
    // isInteger has bounded both values, so the casts are exact. std::gcd ignores signs and gives
    // 0 for two zeros, which the test below turns down.
    const std::int64_t d =
        std::gcd(static_cast<std::int64_t>(w.value(a)), static_cast<std::int64_t>(w.value(b)));
    *g = static_cast<double>(d);
    // A divisor of 1 would rewrite the node to itself, and the rule would match for ever.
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
    // 6 ÷ 4 has g = 2 and becomes 3 ÷ 2. No divide rule computes the quotient of two constants as
    // a decimal, so it stays an exact fraction in lowest terms.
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
    // 6 ÷ (x × 4) becomes 3 ÷ (x × 2); the factor x is copied unchanged.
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
    // The constants have to be the right operands of both products: (x × 6) ÷ (y × 4) becomes (x ×
    // 3) ÷ (y × 2).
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
    // Goes into both operands, so a product nested on either side is taken apart. A sum, quotient
    // or power counts as a single factor.
    if (isNode(w, s, kOpMultiply)) {
        return collectFactors(w, w.leftOperand(s), factors, count) &&
               collectFactors(w, w.operand(s), factors, count);
    }
    // The arrays of the caller hold kMaxFactors entries, so a 65th factor makes the collection
    // fail, and the match with it.
    if (*count >= kMaxFactors) {
        return false;
    }
    factors[(*count)++] = s;
    return true;
}

// A factor that is no power is its own base, so x and x ^ 3 share the base x. putExponentOf
// completes this by giving the bare x the exponent 1.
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
            // The first pair found ends the search. Further common factors are cancelled by later
            // matches of the new node.
            if (!w.same(base, baseOf(w, bottom[j]))) {
                continue;
            }
            m.begin = n.begin;
            // (x ^ 3 × y) ÷ x becomes (x ^ (3 − 1) × y) ÷ 1. With the larger exponent below, x ÷
            // (x ^ 3) becomes x ^ (1 − 3) ÷ 1, and powerNegative later moves the power back under
            // a 1.
            m.putReplacing(numerator, top[i], [&] {
                m.put(base);
                putExponentOf(m, top[i]);
                putExponentOf(m, bottom[j]);
                m.put(kOpSubtract);
                m.put(kOpPower);
            });
            // The factor is replaced by 1 and not removed, because the × operators around it still
            // need two operands.
            m.putReplacing(denominator, bottom[j], [&] { m.putConstant(1.0); });
            m.put(kOpDivide);
            return true;
        }
    }
    return false;
}

// Quotients are flattened and signs moved up before the reductions, which then meet a positive
// constant below: 6 ÷ −4 becomes (−6) ÷ 4 and then −3 ÷ 2. Cancelling by base comes last, since it
// has to search all pairs of factors.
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

// ---- ^ ----

bool powerNegative(Match& m, Sub n) {  // A ^ c0, c0 < 0 → 1 ÷ (A ^ (−c0))
    DerivativeWork& w = m.w;
    const Sub c0 = w.operand(n);
    if (!isNegativeConstant(w, c0)) {
        return false;
    }
    // Standing before powerConstants, this keeps fractions exact: 2 ^ −2 becomes 1 ÷ (2 ^ 2) and
    // then 1 ÷ 4, where folding would give 0.25.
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
    // evaluatePower has to succeed before `v` is read. A power that it refuses, or that comes out
    // as NaN, stays in the expression as it is.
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

bool powerOfProduct(Match& m, Sub n) {  // (C × B) ^ A → (C ^ A) × (B ^ A)
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    if (!isNode(w, l, kOpMultiply)) {
        return false;
    }
    const Sub a = w.operand(n);
    // (2 × x) ^ 3 becomes (2 ^ 3) × (x ^ 3), so the number can be folded apart from x. The
    // exponent's tokens are copied twice.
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
    // (x ^ 2) ^ 3 becomes x ^ (2 × 3). A single power on x is what derivativeOfVariablePower
    // needs.
    m.begin = n.begin;
    m.put(w.leftOperand(l));
    m.put(w.operand(l));
    m.put(w.operand(n));
    m.put(kOpMultiply);
    m.put(kOpPower);
    return true;
}

bool powerNegativeMultiple(Match& m, Sub n) {  // B ^ (A × c0), c0 < 0 → 1 ÷ (B ^ (A × (−c0)))
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNode(w, r, kOpMultiply) || !isNegativeConstant(w, w.operand(r))) {
        return false;
    }
    // Does for a product in the exponent what powerNegative does for a lone constant: 2 ^ (x × −3)
    // becomes 1 ÷ (2 ^ (x × 3)).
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

// A power of 1 writes the bare base. powerOfSum calls this for powers above 0 only, because a
// power of 0 would write the base as well.
void putPowerOf(Match& m, Sub base, int power) {
    m.put(base);
    if (power > 1) {
        m.putConstant(power);
        m.put(kOpPower);
    }
}

bool powerOfSum(Match& m, Sub n) {  // (B + A) ^ c0 → Σ C(c0, i) · B^(c0−i) · A^i
    DerivativeWork& w = m.w;
    const Sub l = w.leftOperand(n);
    const Sub c0 = w.operand(n);
    // Exponents 0 and 1 and negative ones were already taken by powerZero, powerOne and
    // powerNegative. A fractional exponent fails the integer test and leaves the sum unexpanded.
    if (!isNode(w, l, kOpAdd) || !isIntegerConstant(w, c0) || w.value(c0) < kMinBinomialPower ||
        w.value(c0) > kMaxBinomialPower) {
        return false;
    }
    const int power = static_cast<int>(w.value(c0));
    const Sub b = w.leftOperand(l);
    const Sub a = w.operand(l);
    m.begin = n.begin;
    double coefficient = 1.0;
    // (x + 3) ^ 2 writes x ^ 2 for i = 0, then (x × 3) × 2 and a + for i = 1, then 3 ^ 2 and a +
    // for i = 2.
    for (int i = 0; i <= power; ++i) {
        if (i > 0) {
            // Each coefficient comes from the one before; for power 3 they run 1, 3, 3, 1.
            // Multiplying before dividing keeps each step a whole number.
            coefficient = coefficient * (power - i + 1) / i;
        }
        // Stays true while the term has no factor yet, so that the × is written only when there
        // are two powers to join.
        bool first = true;
        if (power - i > 0) {
            putPowerOf(m, b, power - i);
            first = false;
        }
        if (i > 0) {
            putPowerOf(m, a, i);
            if (!first) {
                m.put(kOpMultiply);
            }
        }
        if (coefficient != 1.0) {
            m.putConstant(coefficient);
            m.put(kOpMultiply);
        }
        // In postfix a + follows its second operand, so the first term gets none.
        if (i > 0) {
            m.put(kOpAdd);
        }
    }
    return true;
}

// powerOfSum is last, so a sum is expanded when no shorter result is to be had from the rules
// above it.
constexpr Rule kPowerRules[] = {
    {kAlways, powerNegative}, {kAfter, powerConstants},        {kAfter, powerOne},
    {kAlways, powerZero},     {kAlways, powerOfOne},           {kAfter, powerOfProduct},
    {kAfter, powerOfPower},   {kAfter, powerNegativeMultiple}, {kAfter, powerOfSum},
};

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
    // Plain negation would turn 0 into −0.0.
    m.putConstant(v == 0.0 ? 0.0 : -v);
    return true;
}

bool negateSum(Match& m, Sub n) {  // −(Y + A) → (−Y) + (−A)
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpAdd)) {
        return false;
    }
    // The sign goes down to the terms so that each can be collected with others: −(x + 3) becomes
    // (−x) + (−3).
    m.begin = n.begin;
    m.put(w.leftOperand(s));
    m.put(kOpNegate);
    m.put(w.operand(s));
    m.put(kOpNegate);
    m.put(kOpAdd);
    return true;
}

// Fits any negation, so it has to stay last. With −1 as right operand the result is a product with
// a constant, which addMultiples can join to others: −x and x × 3 give x × 2.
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

// In postfix the token order alone fixes the grouping, so the marker can go without changing the
// value.
bool dropParentheses(Match& m, Sub n) {  // (A) → A
    m.begin = n.begin;
    m.put(m.w.operand(n));
    return true;
}

constexpr Rule kMarkerRules[] = {
    {kBefore, dropParentheses},
};

// ---- any other node ----

bool isFunctionNode(DerivativeWork& w, Sub s, int f) {
    return w.op(s) == functionToken(f);
}

bool inlineFunction(Match& m, Sub n) {  // f(A), f defined by tokens → f's code with A for x
    DerivativeWork& w = m.w;
    // The class is tested first, because the token's index leads into `references` only when the
    // token is a call.
    if (tokenClass(w.op(n)) != kClassCall) {
        return false;
    }
    // Held as a copy, so that it does not point into the reference table while referenceOf is
    // called below.
    const ParentFunction f = w.references.data[tokenIndex(w.op(n))].function;
    if (f.kind != ParentFunction::kDefinedByTokens || f.code == nullptr || f.owner == nullptr) {
        return false;
    }
    m.begin = n.begin;
    // In a dry run the match is all that is wanted, and stopping here avoids calling referenceOf
    // for code that will not be written.
    if (!m.writing()) {
        return true;
    }
    const Sub a = w.operand(n);
    const CalcCode& code = *f.code;
    // Copies f's postfix code token by token. With f(x) = x ^ 2, the call f(x + 3) becomes x 3 + 2
    // ^, which needs no parentheses. A status of kDerivTooManyRewrites or higher ends the loop.
    for (int p = 0; p < code.opCount && w.status < kDerivTooManyRewrites; ++p) {
        const ExprToken op = code.ops[p];
        const int c = tokenClass(op);
        const int index = tokenIndex(op);
        // The constant token with index 0 stands for the variable of f, so the whole argument goes
        // in its place. This test has to come before the one for constant classes.
        if (op == kClassConstant) {
            m.put(a);
        } else if (isConstantClass(c)) {
            // Checked before the array is read. An index past the constants ends the copying with
            // an error status, though the rule still reports a match.
            if (index >= code.constCount) {
                w.status = kDerivTooManyRewrites;
                break;
            }
            m.putConstant(code.constants[index], c);
        } else if (c == kClassReference || c == kClassCall) {
            if (index >= f.owner->parentCount()) {
                w.status = kDerivTooManyRewrites;
                break;
            }
            // Indexes in f's code count the parents of f's owner, while this work has a reference
            // table of its own. Each one is looked up here and written with its index in that
            // table.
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
    // ln(x ^ 3) becomes ln(x) × 3, which brings the exponent out to where the product rules can
    // use it.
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
    // Has to follow absOfNegative: the constant is written unchanged, which is right only because
    // negative ones have already been taken.
    if (!isFunctionNode(m.w, n, kFnAbs) || !isPlainConstant(m.w, m.w.operand(n))) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.operand(n));
    return true;
}

bool sqrtToPower(Match& m, Sub n) {  // sqrt(A) → A ^ (1 ÷ 2)
    if (!isFunctionNode(m.w, n, kFnSqrt)) {
        return false;
    }
    m.begin = n.begin;
    m.put(m.w.operand(n));
    // Written as a fraction and not as 0.5, to stay exact. sqrt(x) × sqrt(x) becomes (x ^ (1 ÷ 2))
    // ^ 2, then x ^ ((1 ÷ 2) × 2), which works down to x.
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
    // 0.25 gives k = 4 and becomes 1 ÷ 4, a form the integer fraction rules accept. 0.3 gives k =
    // 3, but 1 ÷ 3 is not 0.3, so it stays a decimal.
    const double k = std::nearbyint(1.0 / w.value(n));
    // The middle test keeps 1 from becoming 1 ÷ 1 over and over. It also stops constants such as
    // 5, whose k is 0, before the division by k.
    if (!isInteger(k) || std::fabs(k) <= 1.0 || 1.0 / k != w.value(n)) {
        return false;
    }
    m.begin = n.begin;
    m.putConstant(1.0);
    m.putConstant(k);
    m.put(kOpDivide);
    return true;
}

// This table serves calls, variables, references and constants alike, so each rule first tests
// what kind of node it has.
constexpr Rule kAnyNodeRules[] = {
    {kAfter, inlineFunction}, {kAfter, lnOfPower},
    {kAfter, logOfTen},       {kAfter, lnOfE},
    {kAfter, absOfNegative},  {kAfter, absOfConstant},
    {kAfter, sqrtToPower},    {kLeafOnly, reciprocalToFraction},
};

// ---- the derivative marker ----

bool derivativeOfSum(Match& m, Sub n) {  // D(B + A) → D(B) + D(A)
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

bool derivativeOfVariablePower(Match& m, Sub n) {  // D(x ^ c0) → c0 × (x ^ (c0 − 1))
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    // Has to come before derivativeOfPower, which fits the same node but brings in ln(x) and a
    // division by x. Here D(x ^ 3) becomes 3 × (x ^ 2) directly.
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
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    if (!isNode(w, s, kOpPower)) {
        return false;
    }
    const Sub b = w.leftOperand(s);
    const Sub a = w.operand(s);
    m.begin = n.begin;
    // Works for any base and exponent, and the zero rules remove what is not needed. For 2 ^ x,
    // D(2) is 0 and ln(2) × (2 ^ x) remains; for a constant exponent, D(A) is 0 and the ln part
    // goes.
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

bool derivativeOverConstant(Match& m, Sub n) {  // D(Y ÷ k0) → D(Y) ÷ k0
    DerivativeWork& w = m.w;
    const Sub s = w.operand(n);
    // Tested before derivativeOfQuotient, which would fit too but square the constant: D(x ÷ 2)
    // becomes D(x) ÷ 2.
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
    // The difference is written as a sum with a negated term, the form subtractToSum would give it
    // anyway.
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
    const Sub s = m.w.operand(n);
    const int c = tokenClass(m.w.op(s));
    // Angle and distance constants are listed apart from what isConstant accepts. A reference
    // counts as a number that does not depend on the variable.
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

// The function and its tail are template arguments, so each instance has the plain signature that
// Rule stores. For D(sin(x ^ 2)) this writes D(x ^ 2), and timesCos then adds cos(x ^ 2) and the
// ×.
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

void putOps(Match& m, std::initializer_list<ExprToken> ops) {
    for (const ExprToken op : ops) {
        m.put(op);
    }
}

void timesMinusSin(Match& m, Sub a) {  // × −(sin(A))
    // D(A) is already in the output when a tail runs, so the last operator written takes it as its
    // left operand.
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

// abs rises with slope 1 above 0 and falls with slope −1 below it, which is what sgn gives.
void timesSign(Match& m, Sub a) {  // × sgn(A)
    m.put(a);
    putOps(m, {functionToken(kFnSgn), kOpMultiply});
}

void overArgument(Match& m, Sub a) {  // ÷ A
    m.put(a);
    m.put(kOpDivide);
}

void overArgumentTimesLnTen(Match& m, Sub a) {  // ÷ (A × ln(10))
    // log has base 10, as logOfTen shows, so its slope is that of ln divided by ln(10).
    m.put(a);
    m.putConstant(10.0);
    putOps(m, {functionToken(kFnLn), kOpMultiply, kOpDivide});
}

void overRootOfOneMinusSquare(Match& m, Sub a) {  // ÷ sqrt(1 − (A ^ 2))
    m.putConstant(1.0);
    m.put(a);
    m.putConstant(2.0);
    putOps(m, {kOpPower, kOpSubtract, functionToken(kFnSqrt), kOpDivide});
}

void negatedOverRootOfOneMinusSquare(Match& m, Sub a) {  // the same, negated
    overRootOfOneMinusSquare(m, a);
    // Coming after the ÷, the negation covers the whole quotient: D(arccos(x)) is −(D(x) ÷ sqrt(1
    // − x ^ 2)).
    m.put(kOpNegate);
}

void overOnePlusSquare(Match& m, Sub a) {  // ÷ (1 + (A ^ 2))
    m.putConstant(1.0);
    m.put(a);
    m.putConstant(2.0);
    putOps(m, {kOpPower, kOpAdd, kOpDivide});
}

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

bool derivativeOfStep(Match& m, Sub n) {  // D(round(A)), D(sgn(A)), D(trunc(A)) → 0
    const Sub inner = m.w.operand(n);
    if (!isFunctionNode(m.w, inner, kFnRound) && !isFunctionNode(m.w, inner, kFnSgn) &&
        !isFunctionNode(m.w, inner, kFnTrunc)) {
        return false;
    }
    m.begin = n.begin;
    // These functions are level between their jumps, so the slope is 0 and D(A) is not needed.
    m.putConstant(0.0);
    return true;
}

// D(g(A)), g defined from data → D(A) × ((g(A + h) − g(A − h)) ÷ (2 × h)): the
// central difference is g's slope at A, so the chain rule still applies.
bool derivativeOfDataFunction(Match& m, Sub n) {
    DerivativeWork& w = m.w;
    const Sub call = w.operand(n);
    if (tokenClass(w.op(call)) != kClassCall ||
        w.references.data[tokenIndex(w.op(call))].function.kind != ParentFunction::kDefinedByData) {
        return false;
    }
    const Sub a = w.operand(call);
    const ExprToken g = w.op(call);
    m.begin = n.begin;
    m.putDerivative(a);
    // For a g that follows u ^ 2 around A = 3, the numerator is (3 + h) ^ 2 − (3 − h) ^ 2 = 12h,
    // and dividing by 2h gives 6, the slope of u ^ 2 there.
    m.put(a);
    m.putConstant(kDataFunctionStep);
    m.put(kOpAdd);
    // The call token is reused behind each shifted argument, so both calls keep the same reference
    // index.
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

// Where two rules fit one node the special one stands first, as with the variable power and the
// constant divisor. There is no rule for a call of a function defined by tokens; inlineFunction
// has to replace it before the marker can move inward.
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

struct RuleGroup {
    const Rule* rules;
    int count;
};

// The length is deduced from the array, so a rule added to a table is counted without further
// change.
template <std::size_t N>
constexpr RuleGroup group(const Rule (&rules)[N]) {
    return {rules, static_cast<int>(N)};
}

RuleGroup groupOf(ExprToken op) {
    switch (op) {
        case kOpAdd:
            return group(kAddRules);
        case kOpSubtract:
            return group(kSubtractRules);
        case kOpMultiply:
            return group(kMultiplyRules);
        case kOpDivide:
            return group(kDivideRules);
        case kOpPower:
            return group(kPowerRules);
        case kOpNegate:
            return group(kNegateRules);
        case kOpParenMarker:
            return group(kMarkerRules);
        case kOpDerivative:
            return group(kDerivativeRules);
        // Takes constants, variables, references and function calls. An operator needs its own
        // case above to have a table of its own.
        default:
            return group(kAnyNodeRules);
    }
}

}  // namespace

// The first fitting rule in table order wins. On true the replacement stands for the code from
// *replaceBegin to the node's end; on false *replaceBegin is untouched, while the replacement may
// have been emptied. A null replacement only asks whether a rule fits.
bool matchRewriteRules(DerivativeWork& work, Sub node, unsigned mode,
                       WorkArray<ExprToken>* replacement, int* replaceBegin) {
    const RuleGroup g = groupOf(work.op(node));
    for (int r = 0; r < g.count; ++r) {
        if ((g.rules[r].mask & mode) != mode) {
            continue;
        }
        if (replacement != nullptr) {
            replacement->count = 0;
        }
        Match m(work, replacement);
        if (g.rules[r].apply(m, node)) {
            *replaceBegin = m.begin;
            return true;
        }
    }
    return false;
}

}  // namespace trellion
