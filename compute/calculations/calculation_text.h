// Calculations and functions as plain text: what descriptions and the
// clipboard show, and the exported form that names parents by index.
#pragma once

#include <string>

namespace trellion {

struct GObj;

// "f(x)=…" for a function (its label given first when it has none), the
// tokens of a calculation; a reference by its parent's label, in parentheses
// when the label needs them. An approximate derivative reads
// "f'(x)= d/dx f(x)".
std::u16string calculationToPlainText(const GObj* obj);

// The expression with each parent written as "@" and its index, a call as
// "@index(", the variable by its name.
std::u16string expressionToSourceText(const GObj* obj);

struct FunctionTextNames {
    std::u16string name;
    std::u16string dependent;
    std::u16string independent;
};
FunctionTextNames getFunctionTextNames(const GObj* obj);

}  // namespace trellion
