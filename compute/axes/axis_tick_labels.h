// The numbers of an axis's tick labels: which of the ten label forms a tick
// takes (plain, scientific, multiples and fractions of π, each with its
// leading minus as a separate symbol) and the texts of its two slots. Pure
// arithmetic over the axis's tick scale, so it is tested without a tree.
#pragma once

#include <cstdint>

#include "model/kinds/axes/axis_geometry.h"

namespace trellion {

// What a tick's label is computed from.
struct AxisTickScale {
    double unit = 1;        // pixels per unit
    double multiplier = 1;  // 1, or π on trigonometric axes
    double stepSpacing = 1; // pixels between steps
    bool trigonometric = false;
    bool absoluteValues = false;  // axes used only by polar systems
    AxisLabelFormat format{6, 9.9e-7, 9999999};
};

// Label forms, the index of the label template: +1 negative, +2 scientific,
// +4 a multiple of π; 8 and 9 are fractions of π.
inline constexpr int kTickLabelPlain = 0;
inline constexpr int kTickLabelNegative = 1;
inline constexpr int kTickLabelScientific = 2;
inline constexpr int kTickLabelPi = 4;
inline constexpr int kTickLabelPiFraction = 8;
inline constexpr int kTickLabelForms = 10;

// The longest slot text: a fixed number below 10^7 with at most 17 decimals.
inline constexpr int kTickSlotCapacity = 32;

struct TickLabelText {
    std::int32_t form = kTickLabelPlain;
    // Slot 0: the number or mantissa (or numerator); slot 1: the exponent or
    // denominator. Not terminated.
    char16_t slot[2][kTickSlotCapacity];
    std::int32_t length[2] = {0, 0};
};

// Prints |value| in fixed or scientific notation with the precision ("C"
// rules, then the user's decimal separator), without trailing zeros after
// the decimal point nor a decimal point left at the end. In scientific
// notation the text stops at the exponent, which goes to `exponent` without
// a plus sign or leading zeros (a minus stays). Lengths are returned.
void formatAxisNumber(bool scientific, double value, int precision, char16_t* exponent,
                      std::int32_t* exponentLength, char16_t* text, std::int32_t* textLength);

// The label of step `k` (a tick number times the steps per label).
TickLabelText tickLabelText(const AxisTickScale& scale, std::int64_t k);
// A number label of a given form: fixed or scientific, times π or not.
TickLabelText numberLabelText(double value, bool scientific, bool pi, int precision);
// The fraction numerator·π/denominator (numerator 1 printed as π alone).
TickLabelText piFractionLabelText(std::int64_t numerator, std::uint64_t denominator);

}  // namespace trellion
