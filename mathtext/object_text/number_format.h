// Numbers as the user sees them: the value display nodes of formatted text,
// rewritten in place on every change, and the plain text of a value. Every
// number is printed in the "C" locale and then takes the user's decimal
// separator; every minus sign shown in a value display is the en dash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory/list_arena.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// How the sign of a number reads when the number is a term of an equation.
enum TermStyle : int {
    kPlainNumber = 0,
    kAddedConstant = 1,       // zero shows as nothing; " + " and " - "
    kLeadingCoefficient = 2,  // ±1 shows its sign only
    kFollowingCoefficient = 3,
};

// Digits after the decimal point; kGeneralPrecision prints the shortest form.
inline constexpr int kGeneralPrecision = -1;

// The alternatives of a value display, by index.
enum ValueAlternative : std::int32_t {
    kNoValueAlternative = 0,
    kScientificAlternative = 1,
    kInfinityAlternative = 2,
    kPiMultipleAlternative = 3,
    kPiFractionAlternative = 4,
};

// A value display takes three slots of its owner's slot list from `slot`:
// the text node, the alternatives node (made on first need) and the exponent.
inline constexpr int kValueSlotCount = 3;

// A text node under the owner, stored at the slot and through `node`.
bool newValueTextNode(MfsNode* owner, MfsNode** node, ListRef slotList, int slot);
// Writes the value into the display at `slot`; nothing when its text node is
// missing or when the alternatives cannot be made.
void setValueMfsNumber(ListRef slotList, double value, int slot, int precision, int termStyle);
// Shows numerator·π/denominator; 0 when the alternatives cannot be made.
int setValueMfsPiFraction(ListRef slotList, int slot, int numerator, int denominator,
                          bool negative);
// Puts a text (a measurement's "undefined") into the display at slot 4.
void setValueDisplayText(ListRef slotList, const char16_t* text, std::int32_t length);
// Empties the display at `slot` as a new one is: no number, its plain
// alternative shown.
void clearValueMfs(ListRef slotList, int slot);
// What an undefined value shows, in a display and in plain text.
std::u16string_view undefinedValueText();
// A row holding a value display formatted like a measurement's value, as a
// fraction of π when allowed and found. Its scratch slots live in the current
// sketch's list arena; null when memory runs out.
MfsNode* newValueMfs(double value, int precision, bool allowPi);

// The text a value display with these settings shows, on one line: the
// digits with their en dash, a fraction of π as "3π/4" and the scientific
// form as "2.47×10⁶" (the exponent raised).
std::u16string valueDisplayText(double value, int precision, bool allowPi);

struct PiFraction {
    int numerator = 0;
    int denominator = 0;
    bool negative = false;
};
// Whether the value lies within 0.001 (in units of π/12) of a non-zero
// multiple of π/12, and which.
bool findPiFraction(double value, PiFraction* fraction);

// The plain text of a value (a fraction of π when it is one), cut to the
// capacity; answers the units written. No terminator is written.
std::size_t formatNumberOrPiText(char16_t* out, double value, std::size_t capacity,
                                 int minimumDecimals);

// Prints a number in the "C" locale by the value display's precision rule
// ("%g", "%.0f" or "%#.nf") and puts in the user's decimal separator.
std::size_t printValueNumber(char16_t* out, std::size_t capacity, double value, int precision);

}  // namespace trellion
