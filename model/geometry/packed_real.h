// The packed 32-bit real of stored records: bit 31 the sign, bits 24-30 a
// 7-bit exponent e, bits 0-23 a mantissa m (bit 23 set when normalised); the
// value is m × 2^(e − 87). Normalised words cover 2^−64 ≤ |x| < 2^64.
#pragma once

#include <cstdint>

namespace trellion {

double decodePackedReal(std::uint32_t word);
// x rounded half up to 24 significant bits; 0x7FFFFFFF (positive) or all bits
// set (negative) at and beyond 2^64; fewer significant bits below 2^−64.
std::uint32_t encodePackedReal(double x);

}  // namespace trellion
