/*
 * Runs compiled code on a stack of unit powers instead of numbers, so the entry left on top is the
 * dimension of the result. analyse walks the ops once and computeCodeUnits stores its answer in
 * the code. Units of references come from the owner, and a call to a function defined by tokens
 * goes back into computeCodeUnits with the argument's units standing for the variable. Units that
 * do not add up raise a conflict flag; operators carry it on, while sine, arcsine and their like
 * replace the whole entry and so drop it.
 */
#include "compute/expressions/expression_unit_analysis.h"

#include <cmath>

#include "compute/expressions/expression_compiler.h"

namespace trellion {

namespace {

// 2^30 - 1. Constants must stay below it in magnitude to count as integer exponents, which keeps
// the cast to int in range.
constexpr double kIntegerLimit = 1073741823.0;

// Powers far past any real dimension do not fit 32 bits: the units no longer
// add up, and the left operand's powers stay.
void combinePowers(UnitPowers& left, const UnitPowers& right, ExprToken op, int exponent) {
    // The results go to locals first, so an overflow in the second power cannot leave left with
    // only one of its powers changed.
    std::int32_t angle = 0;
    std::int32_t distance = 0;
    bool overflow = false;
    switch (op) {
        case kOpMultiply:
            overflow = __builtin_add_overflow(left.anglePower, right.anglePower, &angle) ||
                       __builtin_add_overflow(left.distancePower, right.distancePower, &distance);
            break;
        case kOpDivide:
            overflow = __builtin_sub_overflow(left.anglePower, right.anglePower, &angle) ||
                       __builtin_sub_overflow(left.distancePower, right.distancePower, &distance);
            break;
        default:  // ^ with an integer exponent
            overflow = __builtin_mul_overflow(left.anglePower, exponent, &angle) ||
                       __builtin_mul_overflow(left.distancePower, exponent, &distance);
            break;
    }
    if (overflow) {
        left.conflict = 1;
        return;
    }
    left.anglePower = angle;
    left.distancePower = distance;
    if (op != kOpPower) {
        left.conflict |= right.conflict;
    }
}

bool hasUnits(const UnitPowers& u) {
    return u.anglePower != 0 || u.distancePower != 0 || u.conflict != 0;
}

UnitPowers analyse(const CalcCode& code, ExpressionOwner* owner, const std::int32_t* parents,
                   const UnitPowers* variableUnits) {
    constexpr int kStackSize = kOperatorStackSize + 1;
    UnitPowers stack[kStackSize];
    int depth = 0;
    // Position and value of the latest integer constant. The start value -1 matches no ^, since
    // one that finds two operands stands at position 2 or later.
    int lastIntegerAt = -1;
    int lastInteger = 0;
    auto parentOf = [&](int number) { return parents != nullptr ? parents[number] : number; };
    for (int p = 0; p < code.opCount; ++p) {
        if (depth >= kStackSize) {  // code the compiler never makes: no units can be told
            return UnitPowers{0, 0, 1};
        }
        const ExprToken op = code.ops[p];
        const int index = tokenIndex(op);
        switch (tokenClass(op)) {
            case kClassConstant:
                // With variableUnits given, constant 0 stands for the function's variable. It is
                // not noted as an integer, so x as an exponent is of unknown value.
                if (index == 0 && variableUnits != nullptr) {
                    stack[depth++] = *variableUnits;
                    break;
                }
                stack[depth++] = UnitPowers{};
                if (index < code.constCount) {
                    const double v = code.constants[index];
                    // Comparing with floor turns away fractions and NaN, and the limit turns away
                    // infinities before the cast.
                    if (v == std::floor(v) && std::fabs(v) < kIntegerLimit) {
                        lastIntegerAt = p;
                        lastInteger = static_cast<int>(v);
                    }
                }
                break;
            case kClassAngleConstant:
                stack[depth++] = UnitPowers{1, 0, 0};
                break;
            case kClassDistanceConstant:
                stack[depth++] = UnitPowers{0, 1, 0};
                break;
            case kClassReference:
                stack[depth++] =
                    owner != nullptr ? owner->parentUnits(parentOf(index)) : UnitPowers{};
                break;
            case kClassOperator: {
                // Negation keeps its operand's units. With fewer than two entries there is nothing
                // to combine, and the pop below could run under the stack.
                if (op == kOpNegate || op == kOpParenMarker || depth < 2 || op > kOpPower) {
                    break;
                }
                const UnitPowers right = stack[--depth];
                UnitPowers& left = stack[depth - 1];
                switch (op) {
                    case kOpAdd:
                    case kOpSubtract:
                        if (left.anglePower != right.anglePower ||
                            left.distancePower != right.distancePower) {
                            left.conflict = 1;
                        } else {
                            left.conflict |= right.conflict;
                        }
                        break;
                    case kOpMultiply:
                    case kOpDivide:
                        combinePowers(left, right, op, 0);
                        break;
                    default:  // ^
                        // The exponent's value is known only when its constant is the op right
                        // before ^. For a distance squared the ops are distance, 2, ^: the 2 is
                        // noted at position 1, ^ stands at 2, and {0, 1} becomes {0, 2}.
                        if (lastIntegerAt == p - 1) {
                            combinePowers(left, right, op, lastInteger);
                        } else if (hasUnits(left)) {
                            left.conflict = 1;
                        } else {
                            // A plain base stays plain under an exponent of unknown value, but an
                            // exponent with units, as in 2^(3 cm), is a conflict.
                            left = {0, 0, hasUnits(right) ? 1 : 0};
                        }
                        break;
                }
                break;
            }
            case kClassFunction: {
                if (depth < 1) {
                    break;
                }
                UnitPowers& top = stack[depth - 1];
                switch (index) {
                    case kFnSin:
                    case kFnCos:
                    case kFnTan:
                    case kFnSgn:
                        top = {};
                        break;
                    case kFnArcsin:
                    case kFnArccos:
                    case kFnArctan:
                        top = {1, 0, 0};
                        break;
                    case kFnSqrt:
                        // Only even powers can be halved: an area {0, 2} becomes {0, 1}, while {0,
                        // 3} conflicts. Negative odd powers leave a remainder of -1 and so
                        // conflict as well.
                        if (top.anglePower % 2 == 0 && top.distancePower % 2 == 0) {
                            top.anglePower /= 2;
                            top.distancePower /= 2;
                        } else {
                            top.conflict = 1;
                        }
                        break;
                    case kFnLn:
                    case kFnLog:
                        if (top.anglePower != 0 || top.distancePower != 0) {
                            top.conflict = 1;
                        }
                        break;
                    default:  // abs, round, trunc keep their argument's units
                        break;
                }
                break;
            }
            case kClassCall: {
                if (depth < 1 || owner == nullptr) {
                    break;
                }
                const ParentFunction f = owner->parentFunction(parentOf(index));
                UnitPowers& top = stack[depth - 1];
                if (f.kind == ParentFunction::kDefinedByTokens && f.code != nullptr) {
                    const UnitPowers argument = top;
                    // Writes the units for this argument into the called code itself, so its
                    // fields hold those of the latest analysis. Its reference numbers are its own
                    // owner's, hence no parent list.
                    computeCodeUnits(f.code, f.owner, nullptr, &argument);
                    top = {f.code->anglePower, f.code->distancePower, f.code->unitConflict};
                } else if (f.kind == ParentFunction::kDefinedByData) {
                    top = {};
                }
                break;
            }
            default:
                break;
        }
    }
    return depth > 0 ? stack[depth - 1] : UnitPowers{};
}

}  // namespace

void computeCodeUnits(CalcCode* code, ExpressionOwner* owner, const std::int32_t* referenceParents,
                      const UnitPowers* variableUnits) {
    const UnitPowers result = analyse(*code, owner, referenceParents, variableUnits);
    code->anglePower = result.anglePower;
    code->distancePower = result.distancePower;
    code->unitConflict = result.conflict;
}

}  // namespace trellion
