/*
 * Turns short formula texts into the engine's expression tokens and builds function objects from
 * them, so that tests can write formulas as readable strings. The scanner goes left to right and
 * tries digits, then numbered references and calls, then built-in functions, then a table of fixed
 * words. The builder passes the resulting row to the engine together with the parent objects and
 * recomputes what it gets back.
 */
#include "support/token_rows.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>

#include "compute/calculations/expression_object.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/update/propagation.h"

namespace trellion::testing {

namespace {

// The position of a name is the number given to functionToken, so the order must match the
// engine's numbering, and there must be at least kBuiltinFunctionCount names.
constexpr const char* kFunctionNames[] = {"sin",  "cos", "tan", "Arcsin", "Arccos", "Arctan", "abs",
                                          "sqrt", "ln",  "log", "sgn",    "round",  "trunc"};

struct Word {
    const char* text;
    ExprToken token;
};
// Negation has its own sign: "-" is always the subtraction, and a leading minus is written "~".
constexpr Word kWords[] = {{"[rad]", kTokenRadians},
                           {"[deg]", kTokenDegrees},
                           {"[ddeg]", kTokenDirectedDegrees},
                           {"[px]", kTokenPixels},
                           {"[cm]", kTokenCentimetres},
                           {"[in]", kTokenInches},
                           {"pi", kTokenPi},
                           {"+", kOpAdd},
                           {"-", kOpSubtract},
                           {"*", kOpMultiply},
                           {"/", kOpDivide},
                           {"^", kOpPower},
                           {"~", kOpNegate},
                           {"(", kTokenOpenParen},
                           {")", kTokenCloseParen},
                           {".", kTokenDecimalPoint},
                           {"e", kTokenE},
                           {"x", kTokenVariable}};

bool startsWith(std::string_view text, std::size_t at, std::string_view word) {
    // substr cuts at the end of the text, so a word longer than what is left compares unequal. The
    // start must not lie beyond the end, or substr throws.
    return text.substr(at, word.size()) == word;
}

}  // namespace

// For example, "2*sin(x)" gives five tokens: the digit 2, multiply, the sin function, the variable
// and the closing parenthesis. Spaces between tokens are skipped.
std::vector<ExprToken> tokensOf(std::string_view text) {
    std::vector<ExprToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Each digit is a token of its own: "12" gives 1 and then 2, while the number after m
            // or f is read whole, so "m12" is one token.
            tokens.push_back(static_cast<ExprToken>(c - '0'));
            ++i;
            continue;
        }
        if ((c == 'm' || c == 'f') && i + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            std::size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            const int index = std::stoi(std::string(text.substr(i + 1, end - i - 1)));
            if (c == 'm') {
                tokens.push_back(referenceToken(index));
                i = end;
            } else {
                tokens.push_back(callToken(index));
                i = end + 1;  // the "(" belongs to the call
            }
            continue;
        }
        bool matched = false;
        for (int f = 0; f < kBuiltinFunctionCount && !matched; ++f) {
            // The parenthesis is part of the match and gets no token of its own, so a function
            // name without it is refused as bad text.
            const std::string name = std::string(kFunctionNames[f]) + "(";
            if (startsWith(text, i, name)) {
                tokens.push_back(functionToken(f));
                i += name.size();
                matched = true;
            }
        }
        for (const Word& w : kWords) {
            if (!matched && startsWith(text, i, w.text)) {
                tokens.push_back(w.token);
                i += std::strlen(w.text);
                matched = true;
            }
        }
        if (!matched) {
            throw std::invalid_argument("bad token text");
        }
    }
    return tokens;
}

GObj* functionInSketch(std::string_view text, std::initializer_list<GObj*> parents) {
    std::vector<ExprToken> tokens = tokensOf(text);
    StagedExpression staged;
    // staged points into the tokens vector, which therefore has to outlive the creation call.
    staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    ListRef list = 0;
    for (GObj* parent : parents) {
        listAppendPointer(&list, parent);
    }
    GObj* made = createExpressionObject(constraint::Function, genus::Function, &staged, list);
    // A creation that fails comes back to the caller as null, without a recompute.
    if (made != nullptr) {
        recomputeGObj(made, nullptr, false);
    }
    return made;
}

}  // namespace trellion::testing
