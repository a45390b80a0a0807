/*
 * Gives the expression tests an owner that compiles text, keeps the result and answers lookups
 * about its parents. A successful define() replaces the row, the code and the parent list
 * together, so that reference numbers in the code index the new list, and it raises computeCount
 * so that a cached program is rebuilt. Evaluation and program building then come back through the
 * parent lookups.
 */
#include "expression_test_objects.h"

#include <algorithm>

#include "compute/expressions/expression_evaluator.h"
#include "core/memory/memory_reserve.h"

namespace trellion::testing {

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
    // The extra slot keeps the request above zero bytes for empty text; count leaves it out.
    fresh.tokens =
        static_cast<ExprToken*>(allocWithReserve(sizeof(ExprToken) * (tokens.size() + 1), 0));
    std::copy(tokens.begin(), tokens.end(), fresh.tokens);
    // The compiler is handed this object as owner, so the candidates must be in place before it
    // resolves references.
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
        // References hold candidate indices in order of first use: for "m2+m0*m2" they are 2 and
        // 0, so the third candidate becomes parent 0.
        listed.push_back(parents[references.parents[k]]);
    }
    freeReferenceList(&references);
    parents = std::move(listed);
    freeExpressionCode(&code);
    freeWithReserve(row.tokens);
    // These assignments take over the buffers, so the locals are not freed on this path.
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
    // Must accept the same parents as parentFunction(): data, or a row in a function form.
    if (p->data == nullptr && !(p->row.count > 0 && isFunctionForm(p->row.form))) {
        return nullptr;
    }
    return p->program(undefined);
}

}  // namespace trellion::testing
