// Sine, cosine and tangent of radians for expressions: one value at a time
// for the evaluator, a row at a time for batch programs, with the same bits
// either way. Arguments up to kTrigReducedBound in magnitude are reduced to
// [-π/4, π/4] here and the results are within an ulp or two of the C
// library's; larger and non-finite arguments go to the C library.
#pragma once

namespace trellion {

inline constexpr double kTrigReducedBound = 1.0e6;

double trigSin(double x);
double trigCos(double x);
double trigTan(double x);

// out[j] = trigSin(xs[j]) and so on for j < n; out may be xs.
void trigSinRow(const double* xs, int n, double* out);
void trigCosRow(const double* xs, int n, double* out);
void trigTanRow(const double* xs, int n, double* out);

}  // namespace trellion
