// The arithmetic of expressions, shared by the evaluator and the folding done
// when batch programs are built, so both give the same bits.
#pragma once

#include <cmath>
#include <cstdint>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

// x^y for negative x and non-integer y when y is m/k for a small odd k; false
// (result untouched) when it is not.
bool powerOfNegativeBase(double x, double y, double* result);

// x² and x³ rounded once from the exact product: what a correctly rounded
// power gives, without the cost of the general routine.
inline double squareOf(double x) {
    return x * x;
}
inline double cubeOf(double x) {
    const double square = x * x;
    if (!std::isfinite(square)) {
        return square * x;
    }
    const double squareError = std::fma(x, x, -square);  // x² = square + squareError exactly
    return std::fma(square, x, squareError * x);
}

// x^y: the library's power unless the base is negative and the exponent not
// an integer; squares and cubes are the correctly rounded products. False
// when undefined, as it is whenever an operand is: the library gives 1 for
// NaN^0 and 1^NaN.
inline bool evaluatePower(double x, double y, double* result) {
    if (std::isnan(x) || std::isnan(y)) {
        return false;
    }
    if (y == 2.0) {
        *result = squareOf(x);
        return true;
    }
    if (y == 3.0) {
        *result = cubeOf(x);
        return true;
    }
    if (!(x < 0.0) || y == std::floor(y)) {
        *result = std::pow(x, y);
        return true;
    }
    return powerOfNegativeBase(x, y, result);
}

// + − × ÷ ^ on a and b; negation and other indexes leave a. False when
// undefined. Neither this nor the functions below answers a negative zero.
bool applyBinaryOperator(ExprToken op, double a, double b, double* result);

// Built-in function f (trigonometric arguments and inverse results in the
// current angle unit). False on a domain failure; indexes above 12 leave x.
bool applyBuiltinFunction(int f, double x, double* result);

// A radian value in the current angle unit, with its sign.
double radiansToAngleUnit(double value);
// A value in the current angle unit, in radians.
double angleUnitToRadians(double value);

// sgn as both evaluators compute it: 0 and NaN stay as they are.
inline double signOf(double x) {
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : x);
}

}  // namespace trellion
