#include "compute/expressions/expression_trig.h"

#include <cmath>
#include <cstring>

// Every value is computed on vectors of doubles with the same IEEE operations
// in the same order whatever the vector's width, so one value, a row on two
// lanes and a row on four give the same bits. Nothing here may be contracted
// into fused multiply-adds: the file is built without contraction, and the
// four-lane variant asks for AVX2 only, never FMA.

// The helpers below take and give vectors but are always inlined, into
// functions whose own signatures hold none, so no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace trellion {

namespace {

using V2 = double __attribute__((vector_size(16)));
using I2 = unsigned long long __attribute__((vector_size(16)));
#if defined(__x86_64__)
using V4 = double __attribute__((vector_size(32)));
using I4 = unsigned long long __attribute__((vector_size(32)));
#endif

enum class Trig { kSin, kCos, kTan };

// 2/π, and π/2 in four parts: the first three of 32 bits each, so k times
// any of them is exact for |k| < 2^21, the last rounded to 53 bits.
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPiOver2A = 0x1.921fb544p+0;
constexpr double kPiOver2B = 0x1.0b4611a6p-34;
constexpr double kPiOver2C = 0x1.3198a2ep-69;
constexpr double kPiOver2D = 0x1.b839a252049c1p-104;
// Adding it rounds a value below 2^51 to an integer in the low bits.
constexpr double kRoundingShift = 0x1.8p52;

// Minimax polynomials of sin and cos on [-π/4, π/4].
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;

// The exact sum of a and b as a rounded sum s and its error.
template <typename V>
[[gnu::always_inline]] inline void twoSum(const V& a, const V& b, V* s, V* error) {
    const V sum = a + b;
    const V bPart = sum - a;
    *error = (a - (sum - bPart)) + (b - bPart);
    *s = sum;
}

// sin(r + tail) for |r| ≤ π/4 (a little more), |tail| tiny beside r.
template <typename V>
[[gnu::always_inline]] inline V sinOfReduced(const V& r, const V& tail) {
    const V z = r * r;
    const V w = z * z;
    const V p = kS2 + z * (kS3 + z * kS4) + z * w * (kS5 + z * kS6);
    const V v = z * r;
    return r - ((z * (0.5 * tail - v * p) - tail) - v * kS1);
}

// cos(r + tail) likewise.
template <typename V>
[[gnu::always_inline]] inline V cosOfReduced(const V& r, const V& tail) {
    const V z = r * r;
    const V w = z * z;
    const V p = z * (kC1 + z * (kC2 + z * kC3)) + w * w * (kC4 + z * (kC5 + z * kC6));
    const V half = 0.5 * z;
    const V one = 1.0 - half;
    return one + (((1.0 - one) - half) + (z * p - r * tail));
}

template <typename V, typename I>
[[gnu::always_inline]] inline V select(const I& mask, const V& ifSet, const V& otherwise) {
    return (V)(((I)ifSet & mask) | ((I)otherwise & ~mask));
}

// One vector of arguments with |x| ≤ kTrigReducedBound; other lanes give
// values to be replaced.
template <typename V, typename I, Trig kind>
[[gnu::always_inline]] inline V trigVector(const V& x) {
    // x = k·π/2 + r with |r| ≤ π/4, k's low bits in the shifted value's.
    const V shifted = x * kTwoOverPi + kRoundingShift;
    const V k = shifted - kRoundingShift;
    const I quadrant = (I)shifted + (kind == Trig::kCos ? 1 : 0);
    // r as hi + lo: x − k·A is exact (the two are within a factor of two
    // unless k is 0), k·B and k·C are exact and added without loss.
    const V a = x - k * kPiOver2A;
    V s, error, s2, error2;
    twoSum<V>(a, -(k * kPiOver2B), &s, &error);
    twoSum<V>(s, -(k * kPiOver2C), &s2, &error2);
    const V tail = (error + error2) - k * kPiOver2D;
    V hi, lo;
    twoSum<V>(s2, tail, &hi, &lo);

    const V sine = sinOfReduced<V>(hi, lo);
    const V cosine = cosOfReduced<V>(hi, lo);
    const I odd = -(quadrant & 1);
    V result;
    if constexpr (kind == Trig::kTan) {
        // tan = sin/cos in even quadrants, −cos/sin in odd ones.
        const V q = select<V, I>(odd, cosine, sine) / select<V, I>(odd, sine, cosine);
        result = (V)((I)q ^ (odd << 63));
    } else {
        const I negative = (quadrant & 2) << 62;
        result = (V)((I)select<V, I>(odd, cosine, sine) ^ negative);
    }
    if constexpr (kind != Trig::kCos) {
        // ±0 keeps its sign, which the reduction may lose.
        result = select<V, I>((I)(x == 0.0), x, result);
    }
    return result;
}

double libraryValue(Trig kind, double x) {
    switch (kind) {
        case Trig::kSin:
            return std::sin(x);
        case Trig::kCos:
            return std::cos(x);
        default:
            return std::tan(x);
    }
}

template <typename V, typename I, Trig kind>
[[gnu::always_inline]] inline void trigBlock(const double* in, double* out, int count) {
    constexpr int kLanes = sizeof(V) / sizeof(double);
    V x{};
    std::memcpy(&x, in, sizeof(double) * count);
    double xs[kLanes];
    std::memcpy(xs, &x, sizeof xs);
    const V y = trigVector<V, I, kind>(x);
    std::memcpy(out, &y, sizeof(double) * count);
    for (int i = 0; i < count; ++i) {
        if (!(std::fabs(xs[i]) <= kTrigReducedBound)) {
            out[i] = libraryValue(kind, xs[i]);
        }
    }
}

template <typename V, typename I, Trig kind>
[[gnu::always_inline]] inline void trigRowOf(const double* xs, int n, double* out) {
    constexpr int kLanes = sizeof(V) / sizeof(double);
    int j = 0;
    for (; j + kLanes <= n; j += kLanes) {
        trigBlock<V, I, kind>(xs + j, out + j, kLanes);
    }
    if (j < n) {
        trigBlock<V, I, kind>(xs + j, out + j, n - j);
    }
}

template <Trig kind>
void trigRowTwoLanes(const double* xs, int n, double* out) {
    trigRowOf<V2, I2, kind>(xs, n, out);
}

#if defined(__x86_64__)
template <Trig kind>
[[gnu::target("avx2")]] void trigRowFourLanes(const double* xs, int n, double* out) {
    trigRowOf<V4, I4, kind>(xs, n, out);
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template <Trig kind>
void trigRow(const double* xs, int n, double* out) {
#if defined(__x86_64__)
    if (hasAvx2()) {
        trigRowFourLanes<kind>(xs, n, out);
        return;
    }
#endif
    trigRowTwoLanes<kind>(xs, n, out);
}

template <Trig kind>
double trigValue(double x) {
    double y;
    trigBlock<V2, I2, kind>(&x, &y, 1);
    return y;
}

}  // namespace

double trigSin(double x) {
    return trigValue<Trig::kSin>(x);
}
double trigCos(double x) {
    return trigValue<Trig::kCos>(x);
}
double trigTan(double x) {
    return trigValue<Trig::kTan>(x);
}

void trigSinRow(const double* xs, int n, double* out) {
    trigRow<Trig::kSin>(xs, n, out);
}
void trigCosRow(const double* xs, int n, double* out) {
    trigRow<Trig::kCos>(xs, n, out);
}
void trigTanRow(const double* xs, int n, double* out) {
    trigRow<Trig::kTan>(xs, n, out);
}

}  // namespace trellion
