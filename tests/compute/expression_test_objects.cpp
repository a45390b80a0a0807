#include "expression_test_objects.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>

#include "compute/expressions/expression_evaluator.h"
#include "core/memory_reserve.h"

namespace trellion::testing {

namespace {

constexpr const char* kFunctionNames[] = {"sin",  "cos", "tan", "Arcsin", "Arccos", "Arctan", "abs",
                                          "sqrt", "ln",  "log", "sgn",    "round",  "trunc"};

struct Word {
    const char* text;
    ExprToken token;
};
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
    return text.substr(at, word.size()) == word;
}

}  // namespace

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

TestObject::~TestObject() {
    clearExpressionProgramCache(&cache_);
    freeExpressionCode(&code);
    freeWithReserve(row.tokens);
}

int TestObject::define(std::int32_t form, std::string_view text,
                       std::vector<TestObject*> candidates, int* errorPosition) {
    const std::vector<ExprToken> tokens = tokensOf(text);
    CalcTokens fresh;
    fresh.form = form;
    fresh.count = static_cast<std::int32_t>(tokens.size());
    fresh.tokens =
        static_cast<ExprToken*>(allocWithReserve(sizeof(ExprToken) * (tokens.size() + 1), 0));
    std::copy(tokens.begin(), tokens.end(), fresh.tokens);
    parents = std::move(candidates);
    CalcCode compiled;
    ReferenceList references;
    const int result = compileExpression(-1, &fresh, this, &compiled, &references, errorPosition);
    if (result != kCompiled) {
        freeWithReserve(fresh.tokens);
        return result;
    }
    std::vector<TestObject*> listed;
    for (int k = 0; k < references.count; ++k) {
        listed.push_back(parents[references.parents[k]]);
    }
    freeReferenceList(&references);
    parents = std::move(listed);
    freeExpressionCode(&code);
    freeWithReserve(row.tokens);
    code = compiled;
    row = fresh;
    ++computeCount;
    return kCompiled;
}

int TestObject::evaluate(const double* variable, double* result) const {
    return evaluateExpression(code, *this, variable, result);
}

ExprProgram* TestObject::program(bool* undefined) {
    ExpressionProgramSource source;
    source.code = row.count > 0 ? &code : nullptr;
    source.form = row.form;
    source.owner = this;
    source.data = data;
    source.computeCount = computeCount;
    return getExpressionProgram(&cache_, source, undefined);
}

bool TestObject::parentValue(int i, double* v) const {
    const TestObject* p = parents[i];
    if (!p->valueDefined) {
        return false;
    }
    *v = p->value;
    return true;
}

UnitPowers TestObject::parentUnits(int i) const {
    const TestObject* p = parents[i];
    if (p->row.count > 0) {
        return {p->code.anglePower, p->code.distancePower, p->code.unitConflict};
    }
    return p->units;
}

ParentFunction TestObject::parentFunction(int i) const {
    TestObject* p = parents[i];
    ParentFunction f;
    if (p->data != nullptr) {
        f.kind = ParentFunction::kDefinedByData;
        f.data = p->data;
    } else if (p->row.count > 0 && isFunctionForm(p->row.form)) {
        f.kind = ParentFunction::kDefinedByTokens;
        f.code = &p->code;
        f.owner = p;
    }
    return f;
}

ExprProgram* TestObject::parentProgram(int i, bool* undefined) {
    TestObject* p = parents[i];
    if (p->data == nullptr && !(p->row.count > 0 && isFunctionForm(p->row.form))) {
        return nullptr;
    }
    return p->program(undefined);
}

}  // namespace trellion::testing
