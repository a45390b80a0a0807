/*
 * Converts between doubles and the packed 32-bit real. Encoding scales the magnitude by powers of
 * two into [1, 2) while tracking the exponent, then peels off 24 mantissa bits and rounds on what
 * is left.
 */
#include "model/geometry/packed_real.h"

#include <cmath>

namespace trellion {
namespace {

constexpr std::uint32_t kSignBit = 0x80000000u;
constexpr std::uint32_t kMantissaMask = 0x00FFFFFFu;
constexpr std::uint32_t kMantissaTopBit = 0x00800000u;
constexpr std::uint32_t kLargestWord = 0x7FFFFFFFu;
constexpr int kExponentBias = 87;
constexpr int kExponentOfOne = 64;
constexpr int kLargestExponent = 127;

}  // namespace

double decodePackedReal(std::uint32_t word) {
    const int exponent = static_cast<int>((word >> 24) & 0x7F);
    const double magnitude =
        std::ldexp(static_cast<double>(word & kMantissaMask), exponent - kExponentBias);
    return (word & kSignBit) != 0 ? -magnitude : magnitude;
}

std::uint32_t encodePackedReal(double x) {
    const bool negative = x < 0;
    double d = std::fabs(x);
    int exponent = kExponentOfOne;
    while (d >= 2) {
        if (exponent == kLargestExponent) {
            return negative ? 0xFFFFFFFFu : kLargestWord;
        }
        d /= 2;
        ++exponent;
    }
    // Stopping at exponent 0 ends the loop for 0, which encodes as word 0.
    while (d < 1 && exponent > 0) {
        d *= 2;
        --exponent;
    }
    std::uint32_t word = static_cast<std::uint32_t>(exponent) << 24;
    for (std::uint32_t bit = kMantissaTopBit; bit != 0; bit >>= 1) {
        if (d >= 1) {
            word |= bit;
            d -= 1;
        }
        d *= 2;
    }
    // A carry can run out of the mantissa into the exponent: 0x40FFFFFF + 1 is 0x41000000, and
    // setting the top bit again makes it 2.0.
    if (d >= 1 && word != kLargestWord) {
        ++word;
        if ((word & kMantissaMask) == 0) {
            word |= kMantissaTopBit;  // the carry raised the exponent
        }
    }
    return negative ? (word | kSignBit) : word;
}

}  // namespace trellion
