// Expression token rows written in a compact notation, and functions made
// from them in the current sketch, for tests.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "compute/expressions/expression_tokens.h"

namespace trellion {
struct GObj;
}

namespace trellion::testing {

// A token row from a compact notation: digits . ( ) + - * / ^, "pi", "e",
// "x" the variable, "~" the negation token, "sin(" to "trunc(" the built-in
// functions, "m3" reference 3, "f2(" a call of parent 2, and the suffixes
// "[rad]" "[deg]" "[ddeg]" "[px]" "[cm]" "[in]". Spaces are ignored.
std::vector<ExprToken> tokensOf(std::string_view text);

// A function y = the row, its references naming the parents, made and
// computed in the current sketch as the calculator makes it.
GObj* functionInSketch(std::string_view text, std::initializer_list<GObj*> parents = {});

}  // namespace trellion::testing
