/*
 * Runs postfix code on a small fixed stack and hands back the value left on top. Operators and
 * functions replace their operands with the result, while references and calls are answered by the
 * owner's parents. A call to a parent defined by tokens re-enters the evaluator, with a fresh
 * stack and a fresh call cache for that run. The first step that fails ends the run with 0, and
 * nested calls pass that 0 up to the outermost one.
 */
#include "compute/expressions/expression_evaluator.h"

#include <cmath>

#include "compute/expressions/expression_math.h"
#include "model/geometry/display_units.h"
#include "model/geometry/numbers.h"

namespace trellion {

namespace {

// A function applied to the same argument several times in one expression is
// evaluated once.
class CallCache {
  public:
    // Arguments are matched with ==, so a NaN argument never finds an entry and is evaluated
    // afresh at each call.
    bool find(int function, double argument, double* result) const {
        for (int k = 0; k < count_; ++k) {
            if (entries_[k].function == function && entries_[k].argument == argument) {
                *result = entries_[k].result;
                return true;
            }
        }
        return false;
    }
    void add(int function, double argument, double result) {
        // Once five results are held, further ones are dropped. That costs only repeated
        // evaluation, never a wrong value.
        if (count_ < kEntries) {
            entries_[count_++] = {function, argument, result};
        }
    }

  private:
    static constexpr int kEntries = 5;
    struct Entry {
        int function;
        double argument;
        double result;
    };
    Entry entries_[kEntries];
    int count_ = 0;
};

// How many values `op` takes from the stack.
int operandsOf(ExprToken op) {
    switch (tokenClass(op)) {
        case kClassOperator:
            return op == kOpNegate ? 1 : (op <= kOpPower ? 2 : 0);
        case kClassFunction:
        case kClassCall:
            return 1;
        default:
            return 0;
    }
}

bool callFunction(const ExpressionOwner& owner, int parent, double x, double* result) {
    const ParentFunction f = owner.parentFunction(parent);
    switch (f.kind) {
        case ParentFunction::kDefinedByTokens:
            // The nested run takes x as its variable and looks up references through f.owner,
            // since the reference numbers in f.code belong to that owner and not to the caller.
            return f.code != nullptr && f.owner != nullptr &&
                   evaluateExpression(*f.code, *f.owner, &x, result) != 0;
        case ParentFunction::kDefinedByData:
            if (f.data == nullptr || !f.data->valueAt(x, result)) {
                return false;
            }
            *result = withoutNegativeZero(*result);
            return true;
        default:
            *result = x;
            return true;
    }
}

}  // namespace

int evaluateExpression(const CalcCode& code, const ExpressionOwner& owner, const double* variable,
                       double* result) {
    double stack[kEvaluationStackSize];
    int depth = 0;
    CallCache calls;
    for (int p = 0; p < code.opCount; ++p) {
        const ExprToken op = code.ops[p];
        const int index = tokenIndex(op);
        // The compiler never makes code that breaks these; should it ever,
        // the value is undefined rather than a write outside the stack.
        if (depth >= kEvaluationStackSize || depth < operandsOf(op)) {
            return 0;
        }
        switch (tokenClass(op)) {
            case kClassOperator:
                if (op == kOpNegate) {
                    stack[depth - 1] = withoutNegativeZero(-stack[depth - 1]);
                } else if (op <= kOpPower) {
                    // The result overwrites the left operand. For 7 - 2 the stack holds 7, 2 at
                    // depth 2; depth drops to 1, stack[0] - stack[1] is computed and 5 lands in
                    // stack[0].
                    --depth;
                    if (!applyBinaryOperator(op, stack[depth - 1], stack[depth],
                                             &stack[depth - 1])) {
                        return 0;
                    }
                }
                break;
            case kClassFunction:
                if (!applyBuiltinFunction(index, stack[depth - 1], &stack[depth - 1])) {
                    return 0;
                }
                break;
            case kClassConstant:
                // Constant 0 is the variable's slot when a variable is given; without one the
                // stored constant is used.
                stack[depth++] = withoutNegativeZero(
                    index == 0 && variable != nullptr ? *variable : code.constants[index]);
                break;
            case kClassAngleConstant:
                // The conversion happens on each run, so the same code follows a change of the
                // angle unit.
                stack[depth++] = withoutNegativeZero(radiansToAngleUnit(code.constants[index]));
                break;
            case kClassDistanceConstant:
                stack[depth++] = withoutNegativeZero(lengthToDisplayUnit(code.constants[index]));
                break;
            case kClassReference:
                // The value goes straight into the free slot, and depth grows only once the parent
                // has answered.
                if (!owner.parentValue(index, &stack[depth])) {
                    return 0;
                }
                stack[depth] = withoutNegativeZero(stack[depth]);
                ++depth;
                break;
            case kClassCall: {
                double& x = stack[depth - 1];
                double y;
                if (!calls.find(index, x, &y)) {
                    if (!callFunction(owner, index, x, &y)) {
                        return 0;
                    }
                    // x is a reference to the stack top, so the entry must be stored before x is
                    // overwritten with y.
                    calls.add(index, x, y);
                }
                x = y;
                break;
            }
            default:
                return 0;
        }
    }
    // An infinity passes as a value; empty code and NaN count as undefined.
    if (depth == 0 || std::isnan(stack[depth - 1])) {
        return 0;
    }
    *result = stack[depth - 1];
    return 1;
}

}  // namespace trellion
