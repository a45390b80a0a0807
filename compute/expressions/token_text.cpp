/*
 * Looks up the display text of a token in the string groups, using the token's distance from a
 * base value as the position of a character or the number of an item. Tokens that fall in none of
 * the ranges give an empty text.
 */
#include "compute/expressions/token_text.h"

#include "core/styles/display_metrics.h"
#include "core/text/string_groups.h"

namespace trellion {

namespace {

constexpr int kFunctionNameItem = 0;
constexpr int kTokenCharactersItem = 26;
constexpr int kOperatorCharactersItem = 27;
// The form is added to this and the next item. The two blocks start four apart, so only forms 0 to
// 3 keep the independent names clear of the dependent ones.
constexpr int kIndependentVariableItem = 32;
constexpr int kDependentVariableItem = 36;
// Suffix tokens minus these give their items of the value and unit group.
constexpr int kAngleSuffixItemOffset = 243;
constexpr int kDistanceSuffixItemOffset = 502;

// An index past the end of the item gives an empty text rather than a read out of bounds.
std::u16string characterOf(int item, int index) {
    const std::u16string_view text = groupStringView(kExpressionVocabularyGroup, item);
    return index < static_cast<int>(text.size()) ? std::u16string(1, text[index])
                                                 : std::u16string();
}

}  // namespace

std::u16string tokenToText(ExprToken token, bool appendParenthesis, bool* namedConstant) {
    *namedConstant = token == kTokenPi || token == kTokenE;
    std::u16string text;
    if (token == kTokenDecimalPoint) {
        text = std::u16string(1, decimalSeparator());
    } else if (token <= kTokenE) {
        text = characterOf(kTokenCharactersItem, token);
    } else if (isAngleSuffix(token)) {
        text = groupStringView(kValueAndUnitGroup, token - kAngleSuffixItemOffset);
    } else if (isDistanceSuffix(token)) {
        text = groupStringView(kValueAndUnitGroup, token - kDistanceSuffixItemOffset);
    } else if (token >= kOpAdd && token <= kOpNegate) {
        text = characterOf(kOperatorCharactersItem, token - kOpAdd);
    } else if (tokenClass(token) == kClassFunction && tokenIndex(token) < kBuiltinFunctionCount) {
        text = groupStringView(kExpressionVocabularyGroup, kFunctionNameItem + tokenIndex(token));
        if (appendParenthesis) {
            // Added before the cut below, so the parenthesis counts towards the capacity.
            text += characterOf(kTokenCharactersItem, kTokenOpenParen);
        }
    }
    if (text.size() > kTokenTextCapacity) {
        text.resize(kTokenTextCapacity);
    }
    return text;
}

FunctionVariableNames getFunctionVariableNames(std::int32_t form) {
    // Other forms are turned away before form serves as an offset, and get two empty names.
    if (!isFunctionForm(form)) {
        return {};
    }
    return {
        std::u16string(
            groupStringView(kExpressionVocabularyGroup, kIndependentVariableItem + form)),
        std::u16string(groupStringView(kExpressionVocabularyGroup, kDependentVariableItem + form))};
}

}  // namespace trellion
