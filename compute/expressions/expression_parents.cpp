/*
 * Lets the expression code work with objects through parent indices: parent(i) finds the object,
 * and the functions here read its value or units, or treat it as a function. A function is either
 * data or tokens of a function form, and data takes precedence wherever the two are told apart.
 * Single values come from evaluateFunctionAt, while batch work goes through functionProgramOf and
 * the program cached in the object.
 */
#include "compute/expressions/expression_parents.h"

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_evaluator.h"
#include "core/memory/list_arena.h"
#include "model/objects/gobj.h"

namespace trellion {

bool GObjParentsOwner::parentValue(int i, double* value) const {
    return valueObjectValue(parent(i), value);
}

UnitPowers GObjParentsOwner::parentUnits(int i) const {
    return valueObjectUnits(parent(i));
}

bool isFunctionObject(const GObj* obj) {
    if (obj->kind != kind::Expression) {
        return false;
    }
    const ExpressionData& data = expressionData(obj);
    return data.data != nullptr || (hasExpressionCode(obj) && isFunctionForm(data.tokens.form));
}

ParentFunction GObjParentsOwner::parentFunction(int i) const {
    GObj* p = parent(i);
    ParentFunction f;
    // The kind stays kNotAFunction and every pointer null, so a caller must test the kind first.
    if (!isFunctionObject(p)) {
        return f;
    }
    ExpressionData& data = expressionData(p);
    if (data.data != nullptr) {
        f.kind = ParentFunction::kDefinedByData;
        f.data = data.data;
    } else {
        f.kind = ParentFunction::kDefinedByTokens;
        // Points into the object itself, so unit fields written through it stay with that object.
        f.code = &data.code;
        f.owner = data.owner;
    }
    return f;
}

int evaluateFunctionAt(GObj* function, double* value, double argument) {
    if (function == nullptr || !isFunctionObject(function)) {
        return 0;
    }
    const ExpressionData& data = expressionData(function);
    if (data.data != nullptr) {
        return data.data->valueAt(argument, value) ? 1 : 0;
    }
    // Without an owner the code has no way to reach its parents' values, so the result is
    // undefined.
    if (data.owner == nullptr) {
        return 0;
    }
    return evaluateExpression(data.code, *data.owner, &argument, value);
}

ExprProgram* functionProgramOf(GObj* obj, bool* undefined) {
    if (!isFunctionObject(obj)) {
        return nullptr;
    }
    ExpressionData& data = expressionData(obj);
    ExpressionProgramSource source;
    // A null code is what makes getExpressionProgram build a data program.
    source.code = data.data == nullptr ? &data.code : nullptr;
    source.form = data.tokens.form;
    source.owner = data.owner;
    source.data = data.data;
    source.computeCount = obj->computeCount;
    return getExpressionProgram(&data.program, source, undefined);
}

ExprProgram* GObjParentsOwner::parentProgram(int i, bool* undefined) {
    return functionProgramOf(parent(i), undefined);
}

int ObjectParentsOwner::parentCount() const {
    int count = 0;
    listItems(obj_->parents, &count);
    return count;
}

GObj* ObjectParentsOwner::parent(int i) const {
    return listPointer<GObj>(obj_->parents, i);
}

}  // namespace trellion
