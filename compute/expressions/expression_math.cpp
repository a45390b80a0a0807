/*
 * Computes single operators and built-in functions on doubles. A false return marks an undefined
 * result, and results that succeed pass through withoutNegativeZero on the way out of the two
 * apply functions. Trigonometric functions convert their argument from the current angle unit
 * first, and the inverse ones convert their result back to it.
 */
#include "compute/expressions/expression_math.h"

#include "compute/expressions/expression_trig.h"
#include "model/geometry/display_units.h"
#include "model/geometry/numbers.h"

namespace trellion {

// Looks for an odd k from 3 to 11 that makes k*y a whole number m; the parity of m then gives the
// sign. For x = -8 and y = 2/3, k = 3 gives m = 2, so the result is 4; y = 1/3 gives m = 1 and -2.
// For y = 0.5 no k fits.
bool powerOfNegativeBase(double x, double y, double* result) {
    for (int k = 3; k <= 11; k += 2) {
        // Adding the tolerance before floor keeps a product rounded just below an integer from
        // dropping to the one beneath it.
        const double c = std::fabs(k * y) + 1e-13;
        const double m = std::floor(c);
        if (c - m <= 2e-13) {
            const double magnitude = std::pow(-x, y);
            *result = std::fmod(m, 2.0) == 0.0 ? magnitude : -magnitude;
            return true;
        }
    }
    return false;
}

bool applyBinaryOperator(ExprToken op, double a, double b, double* result) {
    double value = a;
    switch (op) {
        case kOpAdd:
            value = a + b;
            break;
        case kOpSubtract:
            value = a - b;
            break;
        case kOpMultiply:
            value = a * b;
            break;
        case kOpDivide:
            value = a / b;
            break;
        case kOpPower:
            if (!evaluatePower(a, b, &value)) {
                return false;
            }
            break;
        default:
            break;
    }
    *result = withoutNegativeZero(value);
    return true;
}

double radiansToAngleUnit(double value) {
    return angleToDisplayUnit(value, true);
}

double angleUnitToRadians(double value) {
    return angleFromDisplayUnit(displayUnits().angleUnit, value);
}

namespace {

bool builtinFunctionValue(int f, double x, double* result) {
    switch (f) {
        case kFnSin:
            *result = trigSin(angleUnitToRadians(x));
            return true;
        case kFnCos:
            *result = trigCos(angleUnitToRadians(x));
            return true;
        case kFnTan:
            *result = trigTan(angleUnitToRadians(x));
            return true;
        // No range check is made here: std::asin and std::acos give NaN outside -1 to 1.
        case kFnArcsin:
            *result = radiansToAngleUnit(std::asin(x));
            return true;
        case kFnArccos:
            *result = radiansToAngleUnit(std::acos(x));
            return true;
        case kFnArctan:
            *result = radiansToAngleUnit(std::atan(x));
            return true;
        case kFnAbs:
            *result = std::fabs(x);
            return true;
        case kFnSqrt:
        case kFnLn:
        case kFnLog:
            // Zero passes, so ln and log of 0 give minus infinity rather than a failure.
            if (x < 0.0 || std::isnan(x)) {
                return false;
            }
            *result = f == kFnSqrt ? std::sqrt(x) : (f == kFnLn ? std::log(x) : std::log10(x));
            return true;
        case kFnSgn:
            if (std::isnan(x)) {
                return false;
            }
            *result = signOf(x);
            return true;
        // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
        case kFnRound:
            *result = std::floor(x + 0.5);
            return true;
        case kFnTrunc:
            *result = std::trunc(x);
            return true;
        default:
            *result = x;
            return true;
    }
}

}  // namespace

bool applyBuiltinFunction(int f, double x, double* result) {
    // Cleaning the sign here covers each function at once, such as trunc(-0.4), which is a
    // negative zero.
    if (!builtinFunctionValue(f, x, result)) {
        return false;
    }
    *result = withoutNegativeZero(*result);
    return true;
}

}  // namespace trellion
