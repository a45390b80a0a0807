// Small number routines of the geometry.
#pragma once

namespace trellion {

// x minus its floor, in [0, 1). A negative x is first moved up by 1 − ceil(x),
// so that a tiny negative x gives 0 rather than rounding to 1.
double wrapUnitInterval(double x);

// 0 when either is 0; otherwise Euclid's algorithm with the truncating
// remainder (so the sign follows the operands).
int gcdInt(int a, int b);

// A computed value never keeps a negative zero: −0 becomes +0; every other
// value, NaN included, stays as it is. Adding +0 does exactly that, and in a
// loop it costs one vector add.
inline double withoutNegativeZero(double x) {
    return x + 0.0;
}

}  // namespace trellion
