/*
 * Gives the differentiator one fixed order for the terms of a sum and the factors of a product, so
 * equal or related operands end up side by side, where the collecting rules look. Terms go by
 * their power of the variable and then by form; factors go by the kind and code of their base and
 * only then by exponent. Both comparisons fall back on the code itself, and a result of zero means
 * identical code, which moveIntoOrder leaves in place.
 */
#include <cstdlib>

#include "compute/derivatives/derivative_rules.h"

namespace trellion {

namespace {

// A non-constant exponent of the variable counts as this power.
constexpr double kSymbolicPower = 0.000001;

// Shorter first, then opcode by opcode.
int compareCode(DerivativeWork& w, Sub a, Sub b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (int i = 0; i < a.size(); ++i) {
        const ExprToken x = w.ops.data[a.begin + i];
        const ExprToken y = w.ops.data[b.begin + i];
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

// Multiplying adds powers and dividing subtracts them, so (x ^ 3) ÷ x counts as 3 − 1 = 2. A sum
// or a function call counts as 0 even when it contains the variable.
double variablePower(DerivativeWork& w, Sub t) {
    if (w.isVariable(t)) {
        return 1.0;
    }
    switch (w.op(t)) {
        case kOpMultiply:
            return variablePower(w, w.leftOperand(t)) + variablePower(w, w.operand(t));
        case kOpDivide:
            return variablePower(w, w.leftOperand(t)) - variablePower(w, w.operand(t));
        case kOpNegate:
            return variablePower(w, w.operand(t));
        case kOpPower: {
            if (!w.isVariable(w.leftOperand(t))) {
                return 0.0;
            }
            const Sub exponent = w.operand(t);
            return w.isConstant(exponent, true) ? w.value(exponent) : kSymbolicPower;
        }
        default:
            return 0.0;
    }
}

// 0 operators, 1 functions and calls, 2 the variable, 3 reference values,
// 4 angle constants, 5 distance constants, 6 e, 7 π, 8 other constants.
int baseClass(DerivativeWork& w, Sub base) {
    if (w.isVariable(base)) {
        return 2;
    }
    const ExprToken op = w.op(base);
    switch (tokenClass(op)) {
        case kClassOperator:
            return 0;
        case kClassFunction:
        case kClassCall:
            return 1;
        case kClassReference:
            return 3;
        case kClassAngleConstant:
            return 4;
        case kClassDistanceConstant:
            return 5;
        default: {
            const double v = w.value(base);
            return v == kLiteralE ? 6 : (v == kPi ? 7 : 8);
        }
    }
}

}  // namespace

int compareTerms(DerivativeWork& w, Sub t0, Sub t1) {
    const double p0 = variablePower(w, t0);
    const double p1 = variablePower(w, t1);
    if (p0 != p1) {
        return p0 < p1 ? -1 : 1;
    }
    const bool q0 = w.op(t0) == kOpDivide;
    const bool q1 = w.op(t1) == kOpDivide;
    if (q0 != q1) {
        return q0 ? -1 : 1;
    }
    return compareCode(w, t0, t1);
}

// The base decides before the exponent, so x and x ^ 3 become neighbours and can be collected into
// one power. Plain constants have the highest classes and end up rightmost, where patterns such as
// A × c0 expect them.
int compareFactors(DerivativeWork& w, Sub f0, Sub f1) {
    const bool power0 = w.op(f0) == kOpPower;
    const bool power1 = w.op(f1) == kOpPower;
    const Sub base0 = power0 ? w.leftOperand(f0) : f0;
    const Sub base1 = power1 ? w.leftOperand(f1) : f1;
    const int class0 = baseClass(w, base0);
    const int class1 = baseClass(w, base1);
    if (class0 != class1) {
        return class0 < class1 ? -1 : 1;
    }
    if (const int byBase = compareCode(w, base0, base1); byBase != 0) {
        return byBase;
    }
    // A factor without exponent (exponent 1) stands first.
    if (power0 != power1) {
        return power0 ? 1 : -1;
    }
    return power0 ? compareCode(w, w.operand(f0), w.operand(f1)) : 0;
}

}  // namespace trellion
