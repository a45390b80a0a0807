/*
 * Rewrites a stored row of 16-bit calculator tokens as current expression tokens. One pass walks
 * the row: a token either maps straight to one current token, spells out a number digit by digit,
 * or takes the one or two entries after it as operands. Float constants are first brought into the
 * document's unit and then written out as decimal text, and a coordinate token asks the caller's
 * callback for a parent index. Output is appended as the pass goes, so after an error the output
 * vector still holds the tokens made before it.
 */
#include "document/legacy/legacy_calculation.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "core/result_codes.h"
#include "document/legacy/legacy_codes.h"
#include "document/legacy/legacy_reader.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

constexpr std::int16_t kDistanceConstant = -26;
constexpr std::int16_t kAngleConstant = -25;
constexpr std::int16_t kPlainConstant = -24;
constexpr std::int16_t kUnitGroup = -28;
constexpr std::int16_t kAbscissa = -301;
constexpr std::int16_t kOrdinate = -302;
// Parent tokens count downwards, so the parent number is -100 minus the token: -100 is parent 0,
// -103 is parent 3 and -199 is parent 99.
constexpr std::int16_t kFirstParent = -100;
constexpr std::int16_t kLastParent = -199;
constexpr std::int16_t kFirstFunction = -200;
constexpr std::int16_t kLastFunction = -212;
// Added to the old angle unit codes within a unit group, so 128 to 130 are angle units while 0 to
// 2 stay length units.
constexpr int kOldAngleUnitBase = 128;

// The old functions −200 … −212 in order.
constexpr int kFunctions[] = {kFnSin, kFnCos,    kFnAbs,    kFnSqrt,   kFnLn,  kFnRound, kFnTrunc,
                              kFnTan, kFnArcsin, kFnArccos, kFnArctan, kFnLog, kFnSgn};

// Tokens that stand alone for one current token; 0 for none.
ExprToken plainToken(std::int16_t t) {
    switch (t) {
        case -1:
            return kOpAdd;
        case -2:
            return kOpSubtract;
        case -3:
            return kOpMultiply;
        case -4:
            return kOpDivide;
        case -5:
            return kOpNegate;
        case -6:
            return kOpPower;
        // Both old codes close a parenthesis; the current tokens have one for the two.
        case -7:
        case -10:
            return kTokenCloseParen;
        case -8:
            return kTokenPi;
        case -9:
            return kTokenOpenParen;
        case -27:
            return kTokenE;
        default:
            return 0;
    }
}

// Digit tokens are the plain values 0 to 9, so 205 becomes 2, 0, 5. Twelve characters hold the
// largest 32-bit value, which has ten digits.
void appendDigits(std::uint32_t n, std::vector<ExprToken>& out) {
    char text[12];
    const auto made = std::to_chars(text, text + sizeof text, n);
    for (const char* p = text; p < made.ptr; ++p) {
        out.push_back(static_cast<ExprToken>(*p - '0'));
    }
}

// Pixels at the flavour's resolution in the document's length unit.
double storedDistance(double pixels, const LegacyCalculationUnits& units) {
    // 144 stored pixels are 2 inches in a big-endian document but 1.5 inches in a little-endian
    // one. A document measured in pixels keeps the number unscaled.
    const double perInch = units.bigEndian ? 72.0 : 96.0;
    switch (units.lengthUnit) {
        case kCentimetres:
            return pixels * 2.54 / perInch;
        case kInches:
            return pixels / perInch;
        default:
            return pixels;
    }
}

bool isParentToken(std::int16_t t) {
    return t <= kFirstParent && t >= kLastParent;
}

}  // namespace

// The value must be finite, since any character other than a minus, a point or the exponent mark
// is taken for a digit. 1.5e-07 comes out as 1 . 5, the unit, × 1 0 ^, a minus and 7.
void appendLegacyConstant(double value, ExprToken unit, std::vector<ExprToken>& out) {
    char text[32];
    const auto made = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    const char* p = text;
    for (; p < made.ptr && *p != 'e'; ++p) {
        out.push_back(*p == '-'   ? kOpNegate
                      : *p == '.' ? kTokenDecimalPoint
                                  : static_cast<ExprToken>(*p - '0'));
    }
    // The unit has to follow the mantissa directly; after the exponent it would stand behind the
    // power instead of the number.
    if (unit != 0) {
        out.push_back(unit);
    }
    if (p == made.ptr) {
        return;
    }
    out.insert(out.end(), {kOpMultiply, 1, 0, kOpPower});
    ++p;  // the 'e'
    if (*p == '-') {
        out.push_back(kOpNegate);
    }
    // from_chars accepts no plus sign, nor a minus for an unsigned number, so the sign is stepped
    // over here. Parsing also drops the padding zero of an exponent such as 07.
    std::uint32_t exponent = 0;
    std::from_chars(p + (*p == '-' || *p == '+' ? 1 : 0), made.ptr, exponent);
    appendDigits(exponent, out);
}

VqdErrTag convertLegacyTokens(std::span<const std::int16_t> stored,
                              const LegacyCalculationUnits& units,
                              const LegacyCoordinateReference& coordinate,
                              std::vector<ExprToken>& out) {
    if (stored.size() > kLegacyTokenLimit) {
        return kResultDocumentDamaged;
    }
    const std::size_t n = stored.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t t = stored[i];
        // Non-negative entries are whole numbers in themselves, up to 32767.
        if (t >= 0) {
            appendDigits(static_cast<std::uint32_t>(t), out);
        } else if (const ExprToken plain = plainToken(t); plain != 0) {
            out.push_back(plain);
        } else if (t <= kFirstFunction && t >= kLastFunction) {
            out.push_back(functionToken(kFunctions[kFirstFunction - t]));
        } else if (isParentToken(t)) {
            out.push_back(referenceToken(kFirstParent - t));
        } else if (t == kDistanceConstant || t == kAngleConstant || t == kPlainConstant) {
            // The constant needs two more entries, and this test keeps the reads below inside the
            // row.
            if (i + 2 >= n) {
                return kResultRecordNotUnderstood;
            }
            // The float's high half comes first: 0x3FC0 then 0x0000 gives 1.5. Going through
            // uint16_t stops a negative low half from being sign-extended over the high half.
            const std::uint32_t bits =
                (static_cast<std::uint32_t>(static_cast<std::uint16_t>(stored[i + 1])) << 16) |
                static_cast<std::uint16_t>(stored[i + 2]);
            i += 2;
            double value = std::bit_cast<float>(bits);
            if (!std::isfinite(value)) {
                return kResultRecordNotUnderstood;
            }
            ExprToken unit = 0;
            if (t == kDistanceConstant) {
                value = storedDistance(value, units);
                unit = static_cast<ExprToken>(kTokenPixels + units.lengthUnit);
            } else if (t == kAngleConstant) {
                // Angle constants are stored in radians, so both degree units need scaling. A
                // stored quarter turn becomes 90, as seven digits round away the float's error.
                if (units.angleUnit != kRadians) {
                    value *= kDegreesPerRadian;
                }
                unit = static_cast<ExprToken>(kTokenRadians + units.angleUnit);
            }
            appendLegacyConstant(value, unit, out);
        } else if (t == kUnitGroup) {
            // A unit group is three entries: -28, then -8 or -11, then the old unit code. -11 is
            // accepted only here; on its own it ends the conversion.
            if (i + 2 >= n || (stored[i + 1] != -8 && stored[i + 1] != -11)) {
                return kResultRecordNotUnderstood;
            }
            out.push_back(stored[i + 1] == -8 ? kTokenPi : kTokenE);
            const int old = stored[i + 2];
            i += 2;
            // The two ranges don't overlap, so the order of the tests is harmless: 1 is
            // centimetres, while 129 fails as a length and becomes angle unit 1, directed degrees.
            if (legacyLengthUnit(old) >= 0) {
                out.push_back(static_cast<ExprToken>(kTokenPixels + legacyLengthUnit(old)));
            } else if (legacyAngleUnit(old - kOldAngleUnitBase) >= 0) {
                out.push_back(static_cast<ExprToken>(kTokenRadians +
                                                     legacyAngleUnit(old - kOldAngleUnitBase)));
            } else {
                return kResultRecordNotUnderstood;
            }
        } else if (t == kAbscissa || t == kOrdinate) {
            if (i + 1 >= n || !isParentToken(stored[i + 1])) {
                return kResultRecordNotUnderstood;
            }
            // The entries -302, -101 ask for the ordinate of parent 1. An empty callback counts as
            // having no index, because calling an empty std::function would throw.
            const int index =
                coordinate ? coordinate(kFirstParent - stored[i + 1], t == kOrdinate) : -1;
            ++i;
            if (index < 0) {
                return kResultDocumentDamaged;
            }
            out.push_back(referenceToken(index));
        } else {
            return kResultRecordNotUnderstood;
        }
    }
    return 0;
}

}  // namespace trellion
