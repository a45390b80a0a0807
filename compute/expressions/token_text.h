// The display text of tokens and the names of a form's variables, from the
// expression vocabulary string group.
#pragma once

#include <cstdint>
#include <string>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

// Texts are cut to this many characters.
inline constexpr std::size_t kTokenTextCapacity = 255;

// The text of `token`: digits, parentheses, π and e as their characters, the
// decimal point as the locale's separator, operators as their signs (negation as a
// minus), a function by its name (with "(" when asked), unit suffixes by
// their suffix texts. The variable, references and calls give "" (the caller
// draws them by name). *namedConstant tells whether the token is π or e.
std::u16string tokenToText(ExprToken token, bool appendParenthesis, bool* namedConstant);

struct FunctionVariableNames {
    std::u16string independent;
    std::u16string dependent;
};
// The variables of a function form ("x" and "y" for y = f(x), ...).
FunctionVariableNames getFunctionVariableNames(std::int32_t form);

}  // namespace trellion
