// What the rule groups of the differentiator share: the pass classes, one
// match and the replacement it writes, and the pattern pieces more than one
// group reads. Each group lives in a derivative_rules_<group>.cpp file.
#pragma once

#include <cmath>
#include <cstddef>

#include "compute/derivatives/derivative_rules.h"

namespace trellion::rewrite {

inline constexpr unsigned kAfter = kModeBase | kModeAfter;
inline constexpr unsigned kBefore = kModeBase | kModeBefore;
inline constexpr unsigned kAlways = kModeBase | kModeBefore | kModeAfter;
inline constexpr unsigned kLeafOnly = kModeBase;

// Integer constants of the rules stay below this magnitude.
inline constexpr double kIntegerLimit = 9999999.0;

inline bool isInteger(double v) {
    return v == std::floor(v) && std::fabs(v) < kIntegerLimit;
}

inline ExprToken opAt(int opClass, int index) {
    return static_cast<ExprToken>(opClass + index);
}

// One attempt to match a rule, and the replacement it writes.
class Match {
  public:
    Match(DerivativeWork& work, WorkArray<ExprToken>* out) : w(work), out_(out) {}

    DerivativeWork& w;
    // First code position the replacement stands for.
    int begin = 0;

    void put(Sub s) {
        for (int p = s.begin; p <= s.end && out_ != nullptr; ++p) {
            put(w.ops.data[p]);
        }
    }
    void put(ExprToken op) {
        if (out_ != nullptr && !out_->push(op)) {
            w.status = kDerivOutOfMemory;
        }
    }
    void putConstant(double v, int opClass = kClassConstant) {
        if (out_ == nullptr) {
            return;
        }
        const int slot = w.constantSlot(v, out_);
        if (slot >= 0) {
            put(opAt(opClass, slot));
        }
    }
    void putDerivative(Sub s) {
        put(s);
        put(kOpDerivative);
    }
    // `s` with its part `part` replaced by what `replacement` writes.
    template <typename F>
    void putReplacing(Sub s, Sub part, F replacement) {
        put(Sub{s.begin, part.begin - 1});
        replacement();
        put(Sub{part.end + 1, s.end});
    }
    bool writing() const { return out_ != nullptr; }

  private:
    WorkArray<ExprToken>* out_;
};

using RuleFunction = bool (*)(Match&, Sub);
struct Rule {
    unsigned mask;
    RuleFunction apply;
};

// ---- shared pattern pieces ----

inline bool isPlainConstant(DerivativeWork& w, Sub s) {
    return w.isConstant(s, false);
}
inline bool isIntegerConstant(DerivativeWork& w, Sub s) {
    return w.isConstant(s, false) && isInteger(w.value(s));
}
inline bool isNode(DerivativeWork& w, Sub s, ExprToken op) {
    return w.op(s) == op;
}
inline bool isNodeWithConstant(DerivativeWork& w, Sub s, ExprToken op) {
    return isNode(w, s, op) && isPlainConstant(w, w.operand(s));
}
inline bool isProductWithConstant(DerivativeWork& w, Sub s) {
    return isNodeWithConstant(w, s, kOpMultiply);
}

// The left operand `left` read as [X op] T: T is `left` itself, or the
// right operand of `left` when that is an `op` node (X then stays in place).
template <typename P>
inline bool chainTerm(DerivativeWork& w, Sub left, ExprToken op, P pred, Sub* term, bool* hasX) {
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
    return false;
}

// Sums and products collect repeated terms the same way: for + the inner
// operator is ×, for × it is ^. Each writes [X chain] A inner k.
inline void putCollected(Match& m, Sub a, double k, ExprToken chain, ExprToken inner, Sub t,
                         bool x) {
    m.begin = t.begin;
    m.put(a);
    m.putConstant(k);
    m.put(inner);
    if (x) {
        m.put(chain);
    }
}

// [X chain] A chain A → [X chain] A inner 2
inline bool collectSame(Match& m, Sub n, ExprToken chain, ExprToken inner) {
    DerivativeWork& w = m.w;
    const Sub a = w.operand(n);
    Sub t;
    bool x;
    if (!chainTerm(
            w, w.leftOperand(n), chain, [&](Sub s) { return w.same(s, a); }, &t, &x)) {
        return false;
    }
    putCollected(m, a, 2.0, chain, inner, t, x);
    return true;
}

// [X chain] (A inner c0) chain A → [X chain] A inner (c0 + 1)
inline bool collectRepeatedAndSame(Match& m, Sub n, ExprToken chain, ExprToken inner) {
    DerivativeWork& w = m.w;
    const Sub a = w.operand(n);
    Sub t;
    bool x;
    auto fits = [&](Sub s) {
        return isNodeWithConstant(w, s, inner) && w.same(w.leftOperand(s), a);
    };
    if (!chainTerm(w, w.leftOperand(n), chain, fits, &t, &x)) {
        return false;
    }
    putCollected(m, a, w.value(w.operand(t)) + 1.0, chain, inner, t, x);
    return true;
}

// [X chain] A chain (A inner c0) → [X chain] A inner (c0 + 1)
inline bool collectSameAndRepeated(Match& m, Sub n, ExprToken chain, ExprToken inner) {
    DerivativeWork& w = m.w;
    const Sub r = w.operand(n);
    if (!isNodeWithConstant(w, r, inner)) {
        return false;
    }
    const Sub a = w.leftOperand(r);
    Sub t;
    bool x;
    if (!chainTerm(
            w, w.leftOperand(n), chain, [&](Sub s) { return w.same(s, a); }, &t, &x)) {
        return false;
    }
    putCollected(m, a, w.value(w.operand(r)) + 1.0, chain, inner, t, x);
    return true;
}

// [X op] T0 op T1 with T1 before T0 in order: T1 moves left past T0 and past
// every further term of the chain it stands before, in one rewrite, so a
// chain of n terms is ordered in n rewrites rather than n² swaps.
template <typename Compare>
inline bool moveIntoOrder(Match& m, Sub n, ExprToken op, Compare compare) {
    DerivativeWork& w = m.w;
    const Sub last = w.operand(n);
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
        if (compare(w, term, last) <= 0) {
            break;
        }
        first = term;
        found = true;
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
    if (!bottom) {
        m.put(op);
    }
    m.put(Sub{first.begin, last.begin - 1});
    if (bottom) {
        m.put(op);
    }
    return true;
}

inline bool isNegativeConstant(DerivativeWork& w, Sub s) {
    return isPlainConstant(w, s) && w.value(s) < 0.0;
}

inline bool isFunctionNode(DerivativeWork& w, Sub s, int f) {
    return w.op(s) == functionToken(f);
}

struct RuleGroup {
    const Rule* rules;
    int count;
};

template <std::size_t N>
constexpr RuleGroup group(const Rule (&rules)[N]) {
    return {rules, static_cast<int>(N)};
}

// The groups, by the opcode of the node they are tried at.
RuleGroup sumRules();
RuleGroup differenceRules();
RuleGroup productRules();
RuleGroup quotientRules();
RuleGroup powerRules();
RuleGroup negationRules();
RuleGroup parenthesesRules();
RuleGroup anyNodeRules();
RuleGroup derivativeMarkerRules();

}  // namespace trellion::rewrite
