/*
 * Turns typed text into a number by way of the calculation pipeline: tokenize maps characters to
 * tokens, the compiler and evaluator do the arithmetic, and typedDecimalsOf reads the same tokens
 * again for the typed precision. The owner handed to them has no parents, so a text cannot draw on
 * other objects. A failure at one step skips the later ones and gives 0.
 */
#include "compute/expressions/number_entry.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_tokens.h"
#include "core/styles/display_metrics.h"
#include "core/text/string_groups.h"

namespace trellion {

namespace {

// In both items a character's position gives its token number, so the order of the strings must
// match the token values. token_text.cpp reads the same items the other way, from token to
// character.
constexpr int kTokenCharactersItem = 26;
constexpr int kOperatorCharactersItem = 27;
// Typed text longer than any number a field needs is refused outright.
constexpr std::size_t kEntryLimit = 1024;

class NoParents final : public ExpressionOwner {
  public:
    int parentCount() const override { return 0; }
    bool parentValue(int, double*) const override { return false; }
    UnitPowers parentUnits(int) const override { return {}; }
    ParentFunction parentFunction(int) const override { return {}; }
    ExprProgram* parentProgram(int, bool* undefined) override {
        *undefined = true;
        return nullptr;
    }
    const void* parentObject(int) const override { return nullptr; }
};

char16_t lower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool tokenize(const char16_t* text, std::size_t length, std::vector<ExprToken>* tokens) {
    const std::u16string_view characters =
        groupStringView(kExpressionVocabularyGroup, kTokenCharactersItem);
    const std::u16string_view operators =
        groupStringView(kExpressionVocabularyGroup, kOperatorCharactersItem);
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        // Spaces give no token but still count as the previous character for the test below, which
        // stops 2e and lets 2 e go on.
        if (unit == u' ') {
            continue;
        }
        // "1e" or "2.5e3" reads as neither a product nor a power of ten the
        // user can be sure of: an e written onto a number is refused.
        if (lower(unit) == u'e' && i > 0 &&
            ((text[i - 1] >= u'0' && text[i - 1] <= u'9') || text[i - 1] == decimalSeparator())) {
            return false;
        }
        // Two letters make one token, so the second is skipped here. Either case is taken: pi, Pi,
        // PI.
        if (i + 1 < length && lower(unit) == u'p' && lower(text[i + 1]) == u'i') {
            tokens->push_back(kTokenPi);
            ++i;
            continue;
        }
        if (unit == decimalSeparator()) {
            tokens->push_back(kTokenDecimalPoint);
            continue;
        }
        const std::size_t op = operators.find(unit);
        if (op != std::u16string_view::npos) {
            tokens->push_back(static_cast<ExprToken>(kClassOperator + op));
            continue;
        }
        const std::size_t at = characters.find(unit);
        if (at == std::u16string_view::npos) {
            return false;
        }
        tokens->push_back(static_cast<ExprToken>(at));
    }
    return true;
}

}  // namespace

int typedDecimalsOf(const ExprToken* tokens, std::size_t count) {
    int most = 0;
    int run = -1;  // digits after the current number's point, -1 before one
    for (std::size_t i = 0; i < count; ++i) {
        const ExprToken t = tokens[i];
        if (t == kOpDivide || t == kTokenPi || t == kTokenE) {
            return -1;
        }
        if (t == kTokenDecimalPoint) {
            run = 0;
        } else if (isDigitToken(t)) {
            if (run >= 0) {
                ++run;
                most = run > most ? run : most;
            }
        } else {
            // Ends the number, so the digits of a following integer are not counted: 1.25+300
            // gives 2.
            run = -1;
        }
    }
    return most;
}

int parseNumberEntry(const char16_t* text, std::size_t length, int* typedDecimals, double* value) {
    std::vector<ExprToken> tokens;
    // The length is checked before tokens are made. Text of spaces alone passes tokenize but
    // leaves no tokens, and is refused.
    if (length > kEntryLimit || !tokenize(text, length, &tokens) || tokens.empty()) {
        return 0;
    }
    CalcTokens row;
    row.form = kFormPlainCalculation;
    row.count = static_cast<std::int32_t>(tokens.size());
    row.tokens = tokens.data();
    CalcCode code;
    ReferenceList references;
    int errorPosition = 0;
    NoParents owner;
    const int compiled = compileExpression(-1, &row, &owner, &code, &references, &errorPosition);
    double result = 0;
    // Evaluation runs only on code that compiled, and isfinite refuses an infinite or NaN result
    // even when the evaluator reports success.
    const bool ok = compiled == kCompiled &&
                    evaluateExpression(code, owner, nullptr, &result) != 0 && std::isfinite(result);
    // Freed before the result is judged, so the failure path releases them too. The outputs are
    // written only on success.
    freeExpressionCode(&code);
    freeReferenceList(&references);
    if (!ok) {
        return 0;
    }
    *typedDecimals = typedDecimalsOf(tokens.data(), tokens.size());
    *value = result;
    return 1;
}

}  // namespace trellion
