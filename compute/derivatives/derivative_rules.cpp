// The rule groups tried at each node, and the first rule that matches.
#include "compute/derivatives/derivative_rules.h"

#include "compute/derivatives/derivative_rule_match.h"

namespace trellion {

namespace {

using rewrite::RuleGroup;

// Operators with a group of their own never reach the default group; functions, calls and leaves
// do.
RuleGroup groupOf(ExprToken op) {
    switch (op) {
        case kOpAdd:
            return rewrite::sumRules();
        case kOpSubtract:
            return rewrite::differenceRules();
        case kOpMultiply:
            return rewrite::productRules();
        case kOpDivide:
            return rewrite::quotientRules();
        case kOpPower:
            return rewrite::powerRules();
        case kOpNegate:
            return rewrite::negationRules();
        case kOpParenMarker:
            return rewrite::parenthesesRules();
        case kOpDerivative:
            return rewrite::derivativeMarkerRules();
        default:
            return rewrite::anyNodeRules();
    }
}

}  // namespace

bool matchRewriteRules(DerivativeWork& work, Sub node, unsigned mode,
                       WorkArray<ExprToken>* replacement, int* replaceBegin) {
    const RuleGroup g = groupOf(work.op(node));
    for (int r = 0; r < g.count; ++r) {
        // Every bit of the mode must be in the mask: in mode 9 (base and after) a kBefore rule,
        // mask 5, is skipped. A leaf's mode 1 passes every mask.
        if ((g.rules[r].mask & mode) != mode) {
            continue;
        }
        if (replacement != nullptr) {
            // Drops what an earlier attempt wrote, so the replacement holds the code of one rule
            // only.
            replacement->count = 0;
        }
        rewrite::Match m(work, replacement);
        // The first match wins, so the order within a rule table is its priority.
        if (g.rules[r].apply(m, node)) {
            *replaceBegin = m.begin;
            return true;
        }
    }
    return false;
}

}  // namespace trellion
