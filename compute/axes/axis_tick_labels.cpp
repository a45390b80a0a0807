/*
 * Turns axis numbers into a label form and the text of two slots. tickLabelText chooses between a
 * multiple of π, a reduced fraction of π and a plain number; numberLabelText and
 * piFractionLabelText skip that choice because their callers make it. Digits come from
 * formatAxisNumber or formatWhole, which print magnitudes only, so the sign lives in the form
 * alone. An empty slot 0 in a π form stands for a factor of 1.
 */
#include "compute/axes/axis_tick_labels.h"

#include <charconv>
#include <cmath>
#include <numeric>

#include "core/styles/display_metrics.h"

namespace trellion {

namespace {

// Fractions of π with larger denominators read as plain numbers.
constexpr std::uint64_t kPiDenominatorLimit = 73;

int copyAscii(const char* from, const char* to, char16_t* out) {
    int n = 0;
    // Text beyond the slot's 32 units is cut off, not reported.
    for (const char* p = from; p != to && n < kTickSlotCapacity; ++p) {
        out[n++] = *p == '.' ? decimalSeparator() : static_cast<char16_t>(*p);
    }
    return n;
}

std::int32_t formatWhole(std::uint64_t value, char16_t* out) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return copyAscii(buffer, end, out);
}

bool isScientific(const AxisLabelFormat& format, double value) {
    const double magnitude = std::fabs(value);
    // Zero has no useful exponent and stays fixed. The limits themselves stay fixed as well: with
    // a high of 9999999, that value prints in full and 10000000 turns scientific.
    return magnitude != 0 && (magnitude < format.low || magnitude > format.high);
}

void setNumber(TickLabelText* label, bool scientific, double value, int precision) {
    // The slots are passed in reverse, since the exponent belongs in slot 1 and the number in slot
    // 0.
    formatAxisNumber(scientific, value, precision, label->slot[1], &label->length[1],
                     label->slot[0], &label->length[0]);
    if (!scientific) {
        label->length[1] = 0;
    }
}

// A multiple of π reads π, not 1π.
void dropLoneOne(TickLabelText* label) {
    // Works on the trimmed text, so 1.00 has already become 1 by now.
    if (label->length[0] == 1 && label->slot[0][0] == u'1') {
        label->length[0] = 0;
    }
}

void plainLabel(TickLabelText* label, double value, const AxisLabelFormat& format) {
    const bool scientific = isScientific(format, value);
    // With the default limits, -2.5e-9 gives 0 + 2 + 1 = 3.
    label->form = kTickLabelPlain + (scientific ? kTickLabelScientific : 0) +
                  (value < 0 ? kTickLabelNegative : 0);
    setNumber(label, scientific, value, format.precision);
}

// k/p of π in lowest terms, when p steps make up π and the denominator stays
// small enough to read.
bool piFractionLabel(TickLabelText* label, const AxisTickScale& scale, std::int64_t k) {
    const double d = scale.multiplier * scale.unit;
    if (scale.stepSpacing > d || k == 0) {
        return false;
    }
    // The 0.25 absorbs rounding in the spacing: a ratio of 5.9999 still counts as 6 steps, while
    // 5.5 counts as 5.
    const double perPi = std::floor(d / scale.stepSpacing + 0.25);
    // Beyond 2^53 steps per π no denominator can fall below the limit.
    if (!(perPi > 0) || perPi > 9007199254740992.0) {
        return false;
    }
    // Negating after the cast to unsigned also covers the smallest int64 value, whose negation
    // would overflow as signed.
    std::uint64_t numerator =
        k < 0 ? 0 - static_cast<std::uint64_t>(k) : static_cast<std::uint64_t>(k);
    std::uint64_t denominator = static_cast<std::uint64_t>(perPi);
    // With 6 steps per π, k = -4 has divisor 2 and becomes 2/3, form 9. k = 12 becomes 2/1 and
    // takes the plain multiple form instead.
    const std::uint64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (denominator >= kPiDenominatorLimit) {
        return false;
    }
    const bool negative = k < 0 && !scale.absoluteValues;
    label->length[0] = numerator == 1 ? 0 : formatWhole(numerator, label->slot[0]);
    if (denominator == 1) {
        label->form = kTickLabelPi + (negative ? kTickLabelNegative : 0);
        label->length[1] = 0;
    } else {
        label->form = kTickLabelPiFraction + (negative ? kTickLabelNegative : 0);
        label->length[1] = formatWhole(denominator, label->slot[1]);
    }
    return true;
}

}  // namespace

void formatAxisNumber(bool scientific, double value, int precision, char16_t* exponent,
                      std::int32_t* exponentLength, char16_t* text, std::int32_t* textLength) {
    precision = precision < 0 ? 0 : (precision > 17 ? 17 : precision);
    // Wide enough for any double in fixed notation.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                      scientific ? std::chars_format::scientific : std::chars_format::fixed,
                      precision);
    // If the conversion fails, the text and the exponent both come out empty.
    char* end = result.ec == std::errc() ? result.ptr : buffer;
    char* exponentStart = end;
    if (scientific) {
        for (char* p = buffer; p != end; ++p) {
            if (*p == 'e') {
                exponentStart = p + 1;
                end = p;
                break;
            }
        }
    }
    bool hasPoint = false;
    for (const char* p = buffer; p != end; ++p) {
        hasPoint = hasPoint || *p == '.';
    }
    // Zeros are trimmed only after a decimal point; otherwise 100 would shrink to 1. 2.500 becomes
    // 2.5 and 3.000 becomes 3.
    if (hasPoint) {
        while (end != buffer && end[-1] == '0') {
            --end;
        }
        if (end != buffer && end[-1] == '.') {
            --end;
        }
    }
    *textLength = copyAscii(buffer, end, text);

    std::int32_t n = 0;
    if (scientific) {
        const char* p = exponentStart;
        const char* exponentEnd = result.ec == std::errc() ? result.ptr : buffer;
        if (p < exponentEnd && *p == '-') {
            exponent[n++] = u'-';
            ++p;
        } else if (p < exponentEnd && *p == '+') {
            ++p;
        }
        // The last digit is kept even when it is zero: +00 gives 0, and -07 gives -7.
        while (p + 1 < exponentEnd && *p == '0') {
            ++p;
        }
        n += copyAscii(p, exponentEnd, exponent + n);
    }
    *exponentLength = n;
}

TickLabelText tickLabelText(const AxisTickScale& scale, std::int64_t k) {
    TickLabelText label;
    const double d = scale.multiplier * scale.unit;
    // On trigonometric axes d is the pixel length of π, so v counts multiples of π; elsewhere it
    // is the plain value.
    double v = static_cast<double>(k) * scale.stepSpacing / d;
    if (scale.absoluteValues) {
        v = std::fabs(v);
    }
    if (!scale.trigonometric) {
        plainLabel(&label, v, scale.format);
        return label;
    }
    const bool scientific = isScientific(scale.format, v);
    // When one step is wider than π no fraction is needed: steps of 2π put 6 in the slot at k = 3.
    // A value that needs scientific notation falls through to the plain label.
    if (scale.stepSpacing > d && !scientific) {
        label.form = kTickLabelPi + (v < 0 ? kTickLabelNegative : 0);
        setNumber(&label, false, v, scale.format.precision);
        dropLoneOne(&label);
        return label;
    }
    if (piFractionLabel(&label, scale, k)) {
        return label;
    }
    // Computed again without the multiplier, because this label shows the number itself and not
    // its multiple of π. With steps no wider than π, k = 0 ends up here.
    double plain = static_cast<double>(k) * scale.stepSpacing / scale.unit;
    if (scale.absoluteValues) {
        plain = std::fabs(plain);
    }
    plainLabel(&label, plain, scale.format);
    return label;
}

}  // namespace trellion

namespace trellion {

TickLabelText numberLabelText(double value, bool scientific, bool pi, int precision) {
    TickLabelText label;
    label.form = (pi ? kTickLabelPi : kTickLabelPlain) + (scientific ? kTickLabelScientific : 0) +
                 (value < 0 ? kTickLabelNegative : 0);
    setNumber(&label, scientific, value, precision);
    // The factor is dropped after formatting, so a value that merely rounds to 1 at this precision
    // also reads as π.
    if (pi) {
        dropLoneOne(&label);
    }
    return label;
}

TickLabelText piFractionLabelText(std::int64_t numerator, std::uint64_t denominator) {
    TickLabelText label;
    const std::uint64_t magnitude = numerator < 0 ? 0 - static_cast<std::uint64_t>(numerator)
                                                  : static_cast<std::uint64_t>(numerator);
    // The fraction is printed as given, without reduction: 2 and 4 stay 2 over 4, and a
    // denominator of 1 is still written out.
    label.form = kTickLabelPiFraction + (numerator < 0 ? kTickLabelNegative : 0);
    label.length[0] = magnitude == 1 ? 0 : formatWhole(magnitude, label.slot[0]);
    label.length[1] = formatWhole(denominator, label.slot[1]);
    return label;
}

}  // namespace trellion
