/*
 * Turns a double into what a reader sees, either as text nodes in a tree or as plain UTF-16 text.
 * The tree form uses three neighbouring list slots: the text node, a choice of alternatives made
 * when first needed, and the exponent's text node inside it. A number passes through the checks
 * for undefined, multiple of π (where asked for), scientific range and fixed precision, and ends
 * as digits printed in the "C" locale with the user's decimal separator put in. setValueMfsNumber
 * and valueDisplayText take these decisions separately, so a change to one usually belongs in the
 * other too.
 */
#include "mathtext/object_text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "core/styles/display_metrics.h"
#include "core/text/c_locale_print.h"
#include "core/text/string_groups.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/symbols/symbol_codes.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// The bound itself is still printed in full: 1000000 shows its digits, and only a larger magnitude
// turns scientific.
constexpr double kScientificAbove = 1000000.0;
constexpr char16_t kEnDash = u'\u2013';
// Also the size of the stack buffers for fixed-precision text. At most 3 units of sign, 7 whole
// digits, a point and 15 decimals are needed there, 26 in all.
constexpr std::size_t kDashedTextLimit = 81;
// Precisions past this print no differently on screen; documents may hold any.
constexpr int kPrecisionLimit = 15;
constexpr int kPiSymbol = 0x70;
constexpr double kTwelveOverPi = 3.81971863420548;
// Past this many twelfths of π a whole numerator no longer fits an int.
constexpr double kPiTwelfthsLimit = 1.0e8;
constexpr int kUndefinedItem = 3;  // "undefined", in the value and unit group

// The alternatives of a value display: × 10 to an exponent, ∞, a multiple of
// π and a fraction of π.
constexpr char kAlternativesTemplate[] =
    "<%'P<?4<+<H<!d7><T2x10>><%6xE<T0x>>><!A5><H<T0x><%p>><S+1</<H<T0x><%p>><T0x>>>>'>";

MfsNode* slotNode(ListRef slots, int index) {
    return listPointer<MfsNode>(slots, index);
}

// An index outside the list is ignored, so a short list simply does not remember the node.
void setSlotNode(ListRef slots, int index, MfsNode* node) {
    int count = 0;
    ListItem* items = listItems(slots, &count);
    if (items != nullptr && index >= 0 && index < count) {
        items[index] = listItemOf(node);
    }
}

void setText(MfsNode* node, const std::u16string& text) {
    setMfsText(node, text.data(), static_cast<std::int32_t>(text.size()));
}

// The first hyphen becomes the en dash in texts of 1 to 81 characters.
void dashFirstHyphen(std::u16string* text) {
    if (text->empty() || text->size() > kDashedTextLimit) {
        return;
    }
    const std::size_t at = text->find(u'-');
    if (at != std::u16string::npos) {
        (*text)[at] = kEnDash;
    }
}

// Whether printed digits show nothing but zeros: a negative number printed
// so shows no sign.
template <typename Unit>
bool digitsAreZero(const Unit* digits, std::size_t count) {
    // Looks for a digit from 1 to 9 and skips all else, so a sign, a separator or a point does not
    // matter: "-0.00" counts as zero, "0.01" does not.
    return std::none_of(digits, digits + count,
                        [](Unit unit) { return unit >= '1' && unit <= '9'; });
}

// The spaced styles always carry a sign, because it joins the term to the one before it; the
// others show a sign only when negative. The hyphen is swapped for an en dash later by the callers
// that build a display.
std::u16string_view signText(int termStyle, bool negative) {
    const bool spaced = termStyle == kAddedConstant || termStyle == kFollowingCoefficient;
    if (negative) {
        return spaced ? u" - " : u"-";
    }
    return spaced ? u" + " : u"";
}

// The input was printed in the "C" locale, so a full stop can only be the decimal point. Later
// searches in the result must look for decimalSeparator(), not for a full stop.
std::u16string widenWithSeparator(const char* printed) {
    std::u16string text;
    for (const char* at = printed; *at != 0; ++at) {
        text.push_back(*at == '.' ? decimalSeparator() : static_cast<char16_t>(*at));
    }
    return text;
}

// A precision of 3 gives "%#.4g" in general form and "%#.3f" in fixed form. General form counts
// significant digits, so one is added for the digit before the point. The # keeps trailing zeros,
// so 2.5 prints as 2.500 in fixed form. A negative precision means the shortest usual form, "%g".
std::string precisionFormat(int precision, bool general) {
    if (precision < 0) {
        return "%g";
    }
    precision = std::min(precision, kPrecisionLimit);
    if (precision == 0) {
        return general ? "%.0g" : "%.0f";
    }
    return "%#." + std::to_string(general ? precision + 1 : precision) + (general ? "g" : "f");
}

std::u16string printed(const std::string& format, double value) {
    char buffer[400];
    printDoubleInCLocale(buffer, sizeof buffer, format.c_str(), value);
    return widenWithSeparator(buffer);
}

// A fixed number of decimals, halves rounded away from zero.
std::u16string printedFixed(double value, int decimals) {
    char buffer[400];
    // One unit is held back for the terminating zero, which is written here from the returned
    // count.
    const std::size_t count =
        printFixedInCLocale(buffer, sizeof buffer - 1, value, std::min(decimals, kPrecisionLimit));
    buffer[count] = 0;
    return widenWithSeparator(buffer);
}

// |value| with `precision` decimals as "%.nf" prints it in the "C" locale, the
// user's separator put in, after `prefix`; the units written. Values stay
// below 1e6 here, so the digits fit.
std::size_t printFixedAfter(char16_t* out, std::size_t capacity, std::u16string_view prefix,
                            double value, int precision, int termStyle) {
    char digits[64];
    const std::size_t length = printFixedInCLocale(digits, sizeof digits, std::fabs(value),
                                                   std::min(precision, kPrecisionLimit));
    // For example -0.001 with two decimals prints as 0.00 and drops its minus. Terms keep theirs,
    // since the sign there also joins them to the preceding term.
    if (length > 0 && termStyle == kPlainNumber && value < 0 && digitsAreZero(digits, length)) {
        prefix = signText(termStyle, false);  // it prints as zero: no negative zero
    }
    // One bounded writer for the sign and the digits: nothing is copied past
    // `capacity`, however long either is.
    std::size_t count = 0;
    const auto put = [&](char16_t unit) {
        if (count < capacity) {
            out[count++] = unit;
        }
    };
    for (const char16_t unit : prefix) {
        put(unit);
    }
    for (const char* at = digits; at != digits + length; ++at) {
        put(*at == '.' ? decimalSeparator() : static_cast<char16_t>(*at));
    }
    return count;
}

// The parsing callback of the alternatives: P the choice itself, E the
// exponent (remembered), p the π symbol.
struct AlternativesOptions : MfsParseOptions {
    MfsNode* exponent = nullptr;
};

// Text after P or E is itself markup and is parsed with the same options, so placeholders inside
// it come back to this function. That is how the exponent and the π symbols within P are reached.
int alternativesPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                            MfsParseOptions* options) {
    auto* own = static_cast<AlternativesOptions*>(options);
    *node = nullptr;
    if (count == 1 && name[0] == u'p') {
        *node = newMfsSymbol(nullptr, kPiSymbol);
        return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
    }
    if (count < 2 || (name[0] != u'P' && name[0] != u'E')) {
        return kMfsParseSyntaxError;
    }
    // The placeholder's text reaches here as UTF-16, whatever the template's encoding.
    const int encoding = options->encoding;
    options->encoding = kMfsUtf16Encoding;
    const int result = parseMfsMarkup(options, node, name + 1, static_cast<std::size_t>(count - 1));
    // The outer parse goes on reading the 8-bit template after this call, so its encoding has to
    // be put back.
    options->encoding = encoding;
    if (result <= kMfsParseTolerated && name[0] == u'E') {
        own->exponent = *node;
    }
    return result;
}

// Makes the alternatives node and the exponent when they are missing.
bool ensureAlternatives(ListRef slots, int slot) {
    // The alternatives are built once, the first time a value needs them, and reused afterwards.
    // The slot must already hold its text node, which is read without a check when new
    // alternatives are linked in.
    MfsNode* text = slotNode(slots, slot);
    if (slotNode(slots, slot + 1) != nullptr) {
        return true;
    }
    AlternativesOptions options;
    options.placeholder = alternativesPlaceholder;
    options.encoding = kMfsDefault8BitEncoding;
    MfsNode* choice = nullptr;
    if (parseMfsMarkup(&options, &choice, kAlternativesTemplate,
                       std::strlen(kAlternativesTemplate)) > kMfsParseTolerated) {
        return false;
    }
    // Starts with nothing shown; the caller fills in the texts first and then picks an
    // alternative.
    setMfsChoice(choice, kNoValueAlternative);
    // The alternatives follow the text node.
    MfsNode* parent = text->parent;
    if (parent != nullptr) {
        // The choice takes over the text's successor before the text is pointed at the choice; in
        // the other order the rest of the row would be lost.
        choice->nextSibling = text->nextSibling;
        text->nextSibling = choice;
        choice->parent = parent;
        markMfsDirty(choice);
        markMfsStale(choice);
    }
    setSlotNode(slots, slot + 1, choice);
    setSlotNode(slots, slot + 2, options.exponent);
    return true;
}

// Does nothing when the alternatives were never made, so callers can hide them without checking
// first.
void showAlternative(ListRef slots, int slot, std::int32_t index) {
    if (MfsNode* choice = slotNode(slots, slot + 1)) {
        setMfsChoice(choice, index);
    }
}

// The numerator and denominator texts of alternatives 3 and 4.
MfsNode* piNumerator(MfsNode* choice, std::int32_t index) {
    // Alternatives are numbered from 1 but stored from 0. The path down to the text node follows
    // the shape of kAlternativesTemplate, so a change to the template needs a matching change here
    // and in piDenominator.
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(choice);
    if (index > tail->count) {
        return nullptr;
    }
    MfsNode* tree = tail->alternatives[index - 1].tree;
    if (index == kPiFractionAlternative) {
        tree = tree->firstChild->firstChild;  // style → fraction → row
    }
    return tree->firstChild;
}

MfsNode* piDenominator(MfsNode* choice) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(choice);
    MfsNode* fraction = tail->alternatives[kPiFractionAlternative - 1].tree->firstChild;
    return fraction->firstChild->nextSibling;
}

std::u16string integerText(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    return widenWithSeparator(buffer);
}

// The scientific form of a large value as its display shows it: the text
// before the alternative, which alternative (none, × 10 to the exponent, or
// ∞) and the exponent's text.
struct ScientificParts {
    std::u16string text;
    std::int32_t alternative = kNoValueAlternative;
    std::u16string exponent;
};

// With precision 2, -1234567 prints as "1.23e+06" and becomes the text "–1.23" and the exponent
// "6". Both the tree display and valueDisplayText draw on this split.
ScientificParts scientificParts(double value, int precision, int termStyle) {
    const bool negative = value < 0;
    ScientificParts parts;
    // Infinity has no digits to split: the text holds at most the sign, and the alternative
    // supplies the ∞.
    if (std::isinf(value)) {
        parts.text = signText(termStyle, negative);
        if (negative) {
            dashFirstHyphen(&parts.text);
        }
        parts.alternative = kInfinityAlternative;
        return parts;
    }
    std::u16string whole = std::u16string(signText(termStyle, negative)) +
                           printed(precisionFormat(precision, true), std::fabs(value));
    const std::size_t e = whole.find(u'e');
    // General form leaves out the exponent when the precision covers all whole digits: 1234567
    // with precision 7 prints as 1234567.0 and is shown as it stands.
    if (e == std::u16string::npos) {
        if (negative) {
            dashFirstHyphen(&whole);
        }
        parts.text = whole;
        return parts;
    }
    parts.text = whole.substr(0, e);
    if (negative) {
        dashFirstHyphen(&parts.text);
    }
    std::size_t at = e + 1;
    if (at < whole.size() && (whole[at] == u'+' || whole[at] == u'-')) {
        if (whole[at] == u'-') {
            parts.exponent.push_back(u'-');
        }
        ++at;
    }
    // Drops the padding zeros of the exponent, "06" to "6", but always leaves the last digit.
    while (at + 1 < whole.size() && whole[at] == u'0') {
        ++at;
    }
    parts.exponent += whole.substr(at);
    dashFirstHyphen(&parts.exponent);
    parts.alternative = kScientificAlternative;
    return parts;
}

// The exponent's text is set before its alternative is shown. With any other alternative the old
// exponent text stays in its node, unseen.
void setScientific(ListRef slots, int slot, MfsNode* text, double value, int precision,
                   int termStyle) {
    const ScientificParts parts = scientificParts(value, precision, termStyle);
    setText(text, parts.text);
    if (parts.alternative == kScientificAlternative) {
        if (MfsNode* exponentNode = slotNode(slots, slot + 2)) {
            setText(exponentNode, parts.exponent);
        }
    }
    showAlternative(slots, slot, parts.alternative);
}

// The display's text of a value of general precision below the scientific
// range: its sign, for a term, and the shortest digits.
std::u16string generalNumberText(double value, int precision, int termStyle) {
    // A zero constant vanishes from a sum, and a coefficient of exactly 1 or -1 shows only its
    // sign, so that x is not written as 1x.
    bool negative = value < 0;
    std::u16string shown;
    if (value == 0 && termStyle == kAddedConstant) {
        // Nothing.
    } else if (std::fabs(value) == 1 &&
               (termStyle == kLeadingCoefficient || termStyle == kFollowingCoefficient)) {
        shown = signText(termStyle, negative);
    } else {
        const std::u16string digits = printed(precisionFormat(precision, false), std::fabs(value));
        negative =
            negative && !(termStyle == kPlainNumber && digitsAreZero(digits.data(), digits.size()));
        shown = std::u16string(signText(termStyle, negative)) + digits;
    }
    // Only a negative value is dashed, as its first hyphen is then the sign. In a positive 1e-05
    // the first hyphen belongs to the exponent and stays.
    if (negative) {
        dashFirstHyphen(&shown);
    }
    return shown;
}

// The superscript form of an exponent's digits and sign.
std::u16string superscript(std::u16string_view text) {
    // A table is needed because the superscript digits are not consecutive in Unicode: 1, 2 and 3
    // lie apart from the others.
    static constexpr char16_t kDigits[] = u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079";
    std::u16string raised;
    for (const char16_t unit : text) {
        if (unit >= u'0' && unit <= u'9') {
            raised.push_back(kDigits[unit - u'0']);
        } else if (unit == u'-' || unit == kEnDash) {
            raised.push_back(u'\u207b');
        } else {
            raised.push_back(unit);
        }
    }
    return raised;
}

// A display's text with no alternative shown.
void setValueDisplayTextAt(ListRef slots, int slot, std::u16string_view text) {
    if (MfsNode* node = slotNode(slots, slot)) {
        setMfsText(node, text.data(), static_cast<std::int32_t>(text.size()));
    }
    showAlternative(slots, slot, kNoValueAlternative);
}

// Plain text of a tiny negative number that prints as zero loses its sign.
std::u16string withoutNegativeZero(std::u16string text) {
    if (!text.empty() && text.front() == u'-' && digitsAreZero(text.data(), text.size())) {
        text.erase(0, 1);
    }
    return text;
}

}  // namespace

// The owner becomes the node's parent, and the slot only refers to it. On failure *node is null
// and the slot keeps its old content.
bool newValueTextNode(MfsNode* owner, MfsNode** node, ListRef slots, int slot) {
    *node = newMfsText(owner, u"", 0);
    if (*node == nullptr) {
        return false;
    }
    setSlotNode(slots, slot, *node);
    return true;
}

// Rewrites the display in place and does nothing when the slot holds no text node. Multiples of π
// are not looked for here; a caller that wants them tries setValueMfsPiFraction first.
void setValueMfsNumber(ListRef slots, double value, int slot, int precision, int termStyle) {
    MfsNode* text = slotNode(slots, slot);
    if (text == nullptr) {
        return;
    }
    if (value == 0) {
        value = 0;  // no negative zero
    }
    // This has to come before the comparisons below, which are all false for a NaN and would send
    // it on to the digit printing.
    if (std::isnan(value)) {
        setValueDisplayTextAt(slots, slot, undefinedValueText());
        return;
    }
    if (std::fabs(value) > kScientificAbove) {
        // If the alternatives cannot be made, the display keeps what it showed before.
        if (!ensureAlternatives(slots, slot)) {
            return;
        }
        setScientific(slots, slot, text, value, precision, termStyle);
        return;
    }
    bool negative = value < 0;
    if (precision >= 0) {
        // The common case, without allocating: a value rewritten after each compute.
        char16_t shown[kDashedTextLimit];
        std::size_t count = 0;
        // Both tests look at the exact value, not at its rounded digits: an added 0.001 with two
        // decimals still shows " + 0.00", and a coefficient of 1.0001 shows 1.00.
        if (value == 0 && termStyle == kAddedConstant) {
            // Nothing.
        } else if (std::fabs(value) == 1 &&
                   (termStyle == kLeadingCoefficient || termStyle == kFollowingCoefficient)) {
            const std::u16string_view sign = signText(termStyle, negative);
            count = std::min(sign.size(), std::size(shown));
            std::copy_n(sign.begin(), count, shown);
        } else {
            count = printFixedAfter(shown, std::size(shown), signText(termStyle, negative), value,
                                    precision, termStyle);
        }
        if (negative) {
            // The sign is the only hyphen: the digits are of the magnitude.
            std::replace(shown, shown + count, u'-', kEnDash);
        }
        setMfsText(text, shown, static_cast<std::int32_t>(count));
        // Hides a × 10 or π part left over from an earlier value in the same slots.
        showAlternative(slots, slot, kNoValueAlternative);
        return;
    }
    setText(text, generalNumberText(value, precision, termStyle));
    showAlternative(slots, slot, kNoValueAlternative);
}

// Expects the magnitude in lowest terms with the sign apart, as findPiFraction delivers it. -3π/4
// puts "–" in the text node, "3" before the π and "4" below the line. A return of 0 means nothing
// was changed, and the caller can fall back to digits.
int setValueMfsPiFraction(ListRef slots, int slot, int numerator, int denominator, bool negative) {
    MfsNode* text = slotNode(slots, slot);
    if (text == nullptr || !ensureAlternatives(slots, slot)) {
        return 0;
    }
    MfsNode* choice = slotNode(slots, slot + 1);
    setText(text, negative ? std::u16string(1, kEnDash) : std::u16string());
    // A numerator of 1 is left empty so that the display reads π and not 1π; the empty text also
    // clears an earlier numerator.
    const std::u16string numeratorText = numerator == 1 ? u"" : integerText(numerator);
    const std::int32_t index = denominator == 1 ? kPiMultipleAlternative : kPiFractionAlternative;
    if (MfsNode* top = piNumerator(choice, index)) {
        setText(top, numeratorText);
    }
    if (index == kPiFractionAlternative) {
        setText(piDenominator(choice), integerText(denominator));
    }
    setMfsChoice(choice, index);
    markMfsDirty(choice);
    return 1;
}

// The length counts UTF-16 units and must not be negative, since it is cast to an unsigned size.
void setValueDisplayText(ListRef slots, const char16_t* text, std::int32_t length) {
    constexpr int kDisplaySlot = 4;
    setValueDisplayTextAt(slots, kDisplaySlot,
                          std::u16string_view(text, static_cast<std::size_t>(length)));
}

// The nodes stay in the tree and in their slots, ready for the next value.
void clearValueMfs(ListRef slots, int slot) {
    setValueDisplayTextAt(slots, slot, u"");
}

std::u16string_view undefinedValueText() {
    return groupStringView(kValueAndUnitGroup, kUndefinedItem);
}

// Builds a free-standing row that the caller owns. The slot list exists only during the call,
// because the shared setters find their nodes through slots; freeing it does not touch the nodes.
MfsNode* newValueMfs(double value, int precision, bool allowPi) {
    // Scratch slots in the current sketch's list arena.
    ListRef slots = 0;
    if (newListWithCount(kValueSlotCount, &slots, kValueSlotCount) == 0) {
        return nullptr;
    }
    // A null in slot 1 is what tells ensureAlternatives that there are none yet, so the slots must
    // be cleared before any setter runs.
    for (int i = 0; i < kValueSlotCount; ++i) {
        setSlotNode(slots, i, nullptr);
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    MfsNode* text = nullptr;
    if (row == nullptr || !newValueTextNode(row, &text, slots, 0)) {
        freeMfsTree(row);
        freeList(&slots);
        return nullptr;
    }
    PiFraction fraction;
    bool done = false;
    if (allowPi && findPiFraction(value, &fraction)) {
        done = setValueMfsPiFraction(slots, 0, fraction.numerator, fraction.denominator,
                                     fraction.negative) != 0;
    }
    // Reached with digits still to print when the value is no multiple of π, and also when the π
    // display could not be built.
    if (!done) {
        setValueMfsNumber(slots, value, 0, precision, kPlainNumber);
    }
    freeList(&slots);
    return row;
}

// Gives on one line what newValueMfs lays out as a tree: 3π/4 is written with a slash, and
// -1234567 with precision 2 becomes "–1.23×10⁶".
std::u16string valueDisplayText(double value, int precision, bool allowPi) {
    if (value == 0) {
        value = 0;  // no negative zero
    }
    if (std::isnan(value)) {
        return std::u16string(undefinedValueText());
    }
    const bool negative = value < 0;
    PiFraction fraction;
    // Tested before the scientific range, so a multiple of π above a million still shows as one.
    if (allowPi && findPiFraction(value, &fraction)) {
        std::u16string text = fraction.negative ? std::u16string(1, kEnDash) : std::u16string();
        if (fraction.numerator != 1) {
            text += integerText(fraction.numerator);
        }
        text += u'\u03c0';
        if (fraction.denominator != 1) {
            text += u'/' + integerText(fraction.denominator);
        }
        return text;
    }
    if (std::fabs(value) > kScientificAbove) {
        const ScientificParts parts = scientificParts(value, precision, kPlainNumber);
        switch (parts.alternative) {
            case kInfinityAlternative: return parts.text + u'\u221e';
            case kScientificAlternative: return parts.text + u"\u00d710" + superscript(parts.exponent);
            default: return parts.text;
        }
    }
    if (precision >= 0) {
        char16_t shown[kDashedTextLimit];
        const std::size_t count = printFixedAfter(shown, std::size(shown), signText(kPlainNumber, negative), value,
                                                  precision, kPlainNumber);
        std::u16string text(shown, count);
        if (negative) {
            std::replace(text.begin(), text.end(), u'-', kEnDash);
        }
        return text;
    }
    return generalNumberText(value, precision, kPlainNumber);
}

// Counts the value in twelfths of π and accepts it when that count is nearly whole. 2.356194 gives
// 9 twelfths and comes back as 3/4; 5.235988 gives 20 and comes back as 5/3. The fraction is
// written only when the result is true.
bool findPiFraction(double value, PiFraction* fraction) {
    // Whole numbers are kept out because some lie close to a multiple: 355 is 1356.0001 twelfths
    // and would otherwise show as 113π. Zero leaves here as well.
    if (!std::isfinite(value) || value == std::trunc(value)) {
        return false;
    }
    const double twelfths = value * kTwelveOverPi;
    // Beyond this the whole number of twelfths would overflow; such values
    // show in scientific notation anyway.
    if (std::fabs(twelfths) > kPiTwelfthsLimit) {
        return false;
    }
    const double rounded = std::floor(twelfths + 0.5);
    // The tolerance is a thousandth of a twelfth, about 0.00026 in the value: 0.7854 is taken as
    // π/4 while 0.785, at 2.9985 twelfths, is not. A rounded count of 0 would read as 0π.
    if (rounded == 0 || std::fabs(twelfths - rounded) >= 0.001) {
        return false;
    }
    int c = static_cast<int>(std::fabs(rounded));
    int b = 12;
    // Shared factors of 2 go first, so 8/12 becomes 2/3. The branches below then handle a whole
    // multiple, 24/12 to 2/1, and a unit fraction, 3/12 to 1/4.
    while (c % 2 == 0 && b % 2 == 0) {
        c /= 2;
        b /= 2;
    }
    if (c % b == 0) {
        c /= b;
        b = 1;
    } else if (b % c == 0) {
        b /= c;
        c = 1;
    } else {
        // What can still be shared is a single factor of 3, because 12 holds only one; dividing
        // once per i is therefore enough. 9/12 becomes 3/4 at i = 3.
        for (int i = 2; i < b; ++i) {
            if (c % i == 0 && b % i == 0) {
                c /= i;
                b /= i;
            }
        }
    }
    fraction->numerator = c;
    fraction->denominator = b;
    fraction->negative = rounded < 0;
    return true;
}

// Writes plain text with an ordinary hyphen and without scientific form when a precision is given:
// 1234567 with two decimals is 1234567.00. The output is cut at the capacity and gets no
// terminating zero; the return value is its length.
std::size_t printValueNumber(char16_t* out, std::size_t capacity, double value, int precision) {
    const std::u16string text =
        std::isnan(value)
            ? std::u16string(undefinedValueText())
            : withoutNegativeZero(precision >= 0
                                      ? printedFixed(value, precision)
                                      : printed(precisionFormat(precision, false), value));
    const std::size_t count = std::min(capacity, text.size());
    std::copy_n(text.begin(), count, out);
    return count;
}

// Like printValueNumber this keeps the ordinary hyphen and adds no terminating zero. It tries π
// first, giving "-3π/4" for example, and otherwise picks the number of decimals from the size of
// the value.
std::size_t formatNumberOrPiText(char16_t* out, double value, std::size_t capacity,
                                 int minimumDecimals) {
    std::u16string text;
    PiFraction fraction;
    if (std::isnan(value)) {
        text = undefinedValueText();
    } else if (findPiFraction(value, &fraction)) {
        if (fraction.negative) {
            text.push_back(u'-');
        }
        const std::u16string numerator = integerText(fraction.numerator);
        if (fraction.numerator > 1 && text.size() + numerator.size() <= capacity) {
            text += numerator;
        }
        if (text.size() + 2 <= capacity) {
            text.push_back(u'\u03c0');
        }
        const std::u16string denominator = integerText(fraction.denominator);
        if (fraction.denominator >= 2 && text.size() + 1 + denominator.size() <= capacity) {
            text.push_back(u'/');
            text += denominator;
        }
    } else {
        const double magnitude = std::fabs(value);
        // Small values get more decimals so that some digits survive: 0.002 is printed with four
        // and 0.0004 with five. A minimum of 10 or more does not raise the count.
        int decimals = magnitude < 0.001 ? 5 : magnitude < 0.01 ? 4 : 3;
        if (minimumDecimals < 10 && decimals < minimumDecimals) {
            decimals = minimumDecimals;
        }
        // Estimates the whole digits plus one more unit; adding 0.1 keeps the logarithm of zero
        // finite. For 123.4 this is 4, and with 3 decimals the sum is 7, so a capacity of 8 allows
        // fixed form and 7 falls back to general form. Infinity also takes general form.
        const double digits = std::trunc(std::log10(magnitude + 0.1) + 2);
        const char letter =
            !std::isfinite(digits) || digits + decimals >= static_cast<double>(capacity) ? 'g'
                                                                                         : 'f';
        text = letter == 'f'
                   ? printedFixed(value, std::max(decimals, 0))
                   : printed("%#." + std::to_string(std::max(decimals, 0)) + letter, value);
        const char16_t point = decimalSeparator();
        const std::size_t at = text.find(point);
        // Trailing zeros are cut down to the minimum: 2.500 becomes 2.5, or 2.50 with a minimum of
        // 2, and 3.000 becomes 3. Text with an exponent is left alone, because zeros at its end
        // belong to the exponent, as in 1.00e+10.
        if (at != std::u16string::npos && text.find(u'e') == std::u16string::npos) {
            while (text.size() - at - 1 > static_cast<std::size_t>(std::max(minimumDecimals, 0)) &&
                   text.back() == u'0') {
                text.pop_back();
            }
            if (text.back() == point) {
                text.pop_back();
            }
        }
        // Runs after the trimming, so -0.000001, printed as -0.00000 and cut to -0, ends as 0 when
        // no minimum is asked for.
        text = withoutNegativeZero(std::move(text));
    }
    const std::size_t count = std::min(capacity, text.size());
    std::copy_n(text.begin(), count, out);
    return count;
}

}  // namespace trellion
