// The old calculator's token rows, turned into this system's expression
// tokens over the calculation's parent list.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "compute/expressions/expression_tokens.h"
#include "core/result_codes.h"

namespace trellion {

inline constexpr std::size_t kLegacyTokenLimit = 40;

struct LegacyCalculationUnits {
    bool bigEndian = false;      // distances stored at 72 pixels per inch, else 96
    std::int32_t angleUnit = 0;  // the document's units, already converted
    std::int32_t lengthUnit = 0;
};

// The −301 (abscissa) and −302 (ordinate) tokens: the parent-list index of a
// hidden measurement of that coordinate of the stored parent with this
// number, or −1 when there is none to make (the read is then damaged).
using LegacyCoordinateReference = std::function<int(int parentNumber, bool ordinate)>;

// Converts the stored tokens. 40 for more than 40 tokens or an unusable
// coordinate reference; 12 for a token this system has no equivalent of.
VqdErrTag convertLegacyTokens(std::span<const std::int16_t> stored,
                              const LegacyCalculationUnits& units,
                              const LegacyCoordinateReference& coordinate,
                              std::vector<ExprToken>& out);

// A constant as the tokens of its "%.7g" text: digits, the decimal point and
// a leading minus; `unit` (0 for none) after the mantissa; an exponent as
// × 10 ^ and its digits, a negative one with a minus before them.
void appendLegacyConstant(double value, ExprToken unit, std::vector<ExprToken>& out);

}  // namespace trellion
