#include "compute/calculations/expression_object.h"

#include "compute/calculations/picture_function.h"

#include <cstring>
#include <new>

#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/number_literal.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/default_position.h"
#include "model/creation/duplicate_index.h"
#include "model/creation/create_gobj.h"
#include "model/objects/kind_tables/default_kind_methods.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

ExpressionData& expressionData(GObj* obj) {
    return *gobjKindData<ExpressionData>(obj);
}
const ExpressionData& expressionData(const GObj* obj) {
    return *gobjKindData<ExpressionData>(obj);
}

ExpressionOwner* expressionOwnerOf(GObj* obj) {
    ExpressionData& data = expressionData(obj);
    if (data.owner == nullptr) {
        void* room = allocWithReserve(sizeof(ObjectParentsOwner), 0);
        if (room != nullptr) {
            data.owner = new (room) ObjectParentsOwner(obj);
        }
    }
    return data.owner;
}

void freeCompiledDefinition(CompiledDefinition* definition) {
    freeWithReserve(definition->tokens.tokens);
    freeExpressionCode(&definition->code);
    freeWithReserve(definition->parents);
    *definition = CompiledDefinition{};
}

int compileDefinition(const CalcTokens& tokens, GObj* const* candidates, int candidateCount,
                      int numberFirst, CompiledDefinition* out) {
    *out = CompiledDefinition{};
    if (tokens.count <= 0 || tokens.tokens == nullptr) {
        return kNoTokens;
    }
    // A parent named twice is one parent: every reference to a repeat takes
    // the number of its first occurrence.
    const std::size_t slots = static_cast<std::size_t>(candidateCount > 0 ? candidateCount : 1);
    auto* unique = static_cast<GObj**>(allocWithReserve(sizeof(GObj*) * slots, 0));
    auto* indexOf = static_cast<std::int32_t*>(allocWithReserve(sizeof(std::int32_t) * slots, 0));
    CalcTokens row{tokens.form, tokens.count,
                   static_cast<ExprToken*>(
                       allocWithReserve(sizeof(ExprToken) * static_cast<std::size_t>(tokens.count), 0))};
    const auto fail = [&](int code) {
        freeWithReserve(unique);
        freeWithReserve(indexOf);
        freeWithReserve(row.tokens);
        return code;
    };
    if (unique == nullptr || indexOf == nullptr || row.tokens == nullptr) {
        return fail(kCompileOutOfMemory);
    }
    int uniqueCount = 0;
    for (int i = 0; i < candidateCount; ++i) {
        int found = -1;
        for (int k = 0; k < uniqueCount && found < 0; ++k) {
            found = unique[k] == candidates[i] ? k : -1;
        }
        if (found < 0) {
            found = uniqueCount;
            unique[uniqueCount++] = candidates[i];
        }
        indexOf[i] = found;
    }
    for (int i = 0; i < tokens.count; ++i) {
        ExprToken t = tokens.tokens[i];
        const int c = tokenClass(t);
        if (c == kClassReference || c == kClassCall) {
            if (tokenIndex(t) >= candidateCount) {
                return fail(kUnexpectedToken);
            }
            t = static_cast<ExprToken>(c + indexOf[tokenIndex(t)]);
        }
        row.tokens[i] = t;
    }
    const int first = numberFirst >= 0 && numberFirst < candidateCount ? indexOf[numberFirst] : -1;
    ParentArrayOwner owner(unique, uniqueCount);
    ReferenceList references;
    const int result = compileExpression(first, &row, &owner, &out->code, &references, nullptr);
    if (result != kCompiled) {
        return fail(result);
    }
    GObj** parents = nullptr;
    if (references.count > 0) {
        parents = static_cast<GObj**>(
            allocWithReserve(sizeof(GObj*) * static_cast<std::size_t>(references.count), 0));
        if (parents == nullptr) {
            freeReferenceList(&references);
            freeExpressionCode(&out->code);
            return fail(kCompileOutOfMemory);
        }
        for (int k = 0; k < references.count; ++k) {
            parents[k] = unique[references.parents[k]];
        }
    }
    out->parentCount = references.count;
    out->parents = parents;
    out->tokens = row;
    freeReferenceList(&references);
    freeWithReserve(unique);
    freeWithReserve(indexOf);
    return kCompiled;
}

namespace {

bool isPlainCalculation(const GObj* obj) {
    return obj->constraint == constraint::Calculation || obj->constraint == constraint::Free;
}

// A new calculation, parameter or function shows its value as a new
// measurement does: with the precision the sketch gives values of its units
// and, made in a page or by a tool, below the last caption in the window. A
// document's object takes both from its records afterwards.
void takeNewValueDisplay(GObj* obj) {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    ExpressionData& data = expressionData(obj);
    const CalcCode& code = data.code;
    data.measure.precision = code.unitConflict != 0
                                 ? valuePrecisionSetting(0, 0)
                                 : valuePrecisionSetting(code.distancePower, code.anglePower);
    if (sketch->mode == kSketchPage || sketch->mode == kSketchApplyingTool) {
        const Point16 at = defaultNewGObjPosition(obj->kind);
        obj->screenBox = Rect16{at.x, at.y, at.x, at.y};
        markPlacedGObj(obj);
    }
}

void clearValueData(ExpressionData& data) {
    data.measure.value = 0.0;
    data.measure.valueDefined = 0;
    data.parameter = ParameterBlock{};
    freeExpressionCode(&data.code);
}

}  // namespace

void installExpressionDefinition(GObj* obj, CompiledDefinition* definition) {
    ExpressionData& data = expressionData(obj);
    forgetObjectParents(obj);
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        listRemovePointer(parent->children, obj, 1);
    }
    freeList(&obj->parents);
    for (int k = 0; k < definition->parentCount; ++k) {
        listAppendPointer(&obj->parents, definition->parents[k]);
        if (listFindPointer(definition->parents[k]->children, obj) < 0) {
            listAppendPointer(&definition->parents[k]->children, obj);
        }
    }
    freeWithReserve(data.tokens.tokens);
    freeExpressionCode(&data.code);
    data.tokens = definition->tokens;
    data.code = definition->code;
    freeWithReserve(definition->parents);
    *definition = CompiledDefinition{};
    indexObjectParents(obj);
    ++obj->computeCount;
}

bool initExpressionObject(GObj* obj, void* argument) {
    if (obj == nullptr || argument == nullptr) {
        return true;
    }
    const auto& staged = *static_cast<const StagedExpression*>(argument);
    ExpressionData& data = expressionData(obj);
    if (expressionOwnerOf(obj) == nullptr) {
        return false;
    }
    if (staged.tokens.count <= 0) {
        clearValueData(data);
        data.data = staged.data;
        data.tokens.form = staged.tokens.form;
        return true;
    }
    const bool fresh = !hasExpressionCode(obj);
    int candidateCount = 0;
    ListItem* items = listItems(obj->parents, &candidateCount);
    CompiledDefinition definition;
    const int numberFirst = obj->constraint == constraint::Derivative_C ? 0 : -1;
    if (compileDefinition(staged.tokens, reinterpret_cast<GObj* const*>(items), candidateCount,
                          numberFirst, &definition) != kCompiled) {
        return false;
    }
    if (isFunctionForm(staged.tokens.form)) {
        data.notation = (staged.flags & kStagedDependentNotation) != 0 ? 0 : 1;
    } else {
        data.calculationFlag = (staged.flags & kStagedCalculationFlag) != 0 ? 1 : 0;
    }
    data.parameter = staged.parameter;
    data.data = nullptr;
    installExpressionDefinition(obj, &definition);
    if (fresh) {
        takeNewValueDisplay(obj);
    }
    if (staged.tokens.form == kFormPlainCalculation && isPlainCalculation(obj)) {
        data.measure.captionTemplate = measureValueRow(kCalculationRow)->captionTemplate;
        const GenusId readGenus = obj->genus;
        updateCalculationGenus(obj);
        if (isParameterKind(obj) && data.parameter.keyboardStep == 0) {
            defaultParameterAnimation(obj, -1);
        }
        const Sketch* sketch = currentSketch();
        if (sketch != nullptr && sketch->mode == kSketchReadingTool) {
            obj->genus = readGenus;
        }
    }
    return true;
}

GObj* createExpressionObject(std::int32_t construction, std::int32_t genus,
                             StagedExpression* staged, ListRef parents, std::int16_t* status) {
    GObjHead head;
    head.constraint = construction;
    head.kind = kind::Expression;
    head.genus = genus;
    GObjCreateRec rec;
    rec.templ = &head;
    rec.kindArgument = staged;
    rec.parents = parents;
    rec.insert = true;
    rec.status = status;
    return createGObj(rec);
}

void freeExpressionData(GObj* obj) {
    ExpressionData& data = expressionData(obj);
    freeMfsTree(data.measure.caption);
    freeMfsTree(data.measure.customName);
    freeList(&data.measure.displaySlots);
    freeList(&data.measure.secondList);
    freeWithReserve(data.tokens.tokens);
    if (!obj->sharesKindData) {
        freeExpressionCode(&data.code);
    }
    clearExpressionProgramCache(&data.program);
    freePictureFunctionSamples(obj);
    if (data.owner != nullptr) {
        data.owner->~ExpressionOwner();
        freeWithReserve(data.owner);
    }
    data = ExpressionData{};
}

GObj* copyExpressionShallow(GObj* obj) {
    const ExpressionData& from = expressionData(obj);
    if (from.tokens.count <= 0) {
        return nullptr;
    }
    GObj* copy = gobjShallowCopy(obj);
    if (copy == nullptr) {
        return nullptr;
    }
    ExpressionData& data = expressionData(copy);
    data.measure.captionStyle = from.measure.captionStyle;
    data.measure.valueDefined = from.measure.valueDefined;
    data.measure.precision = from.measure.precision;
    data.measure.nameMode = kNoName;
    data.measure.captionTemplate = from.measure.captionTemplate;
    data.measure.value = from.measure.value;
    data.tokens.form = from.tokens.form;
    data.notation = from.notation;
    data.code = from.code;
    data.parameter = from.parameter;
    data.calculationFlag = from.calculationFlag;
    return copy;
}

bool hasExpressionCode(const GObj* obj) {
    const ExpressionData& data = expressionData(obj);
    return data.tokens.count > 0 || data.code.opCount > 0;
}

void updateCalculationGenus(GObj* obj) {
    const ExpressionData& data = expressionData(obj);
    const CalcCode& code = data.code;
    const bool literal = isNumberLiteralCode(data.tokens.form, code);
    obj->genus = literal ? genus::ScalarParameter : genus::ScalarMeasure;
    if (code.unitConflict != 0) {
        return;
    }
    const int a = code.anglePower;
    const int d = code.distancePower;
    if (a == 1 && d == 0) {
        obj->genus = literal ? genus::AngleParameter : genus::AngleMeasure;
    } else if (d == 1 && a == 0) {
        obj->genus = literal ? genus::DistanceParameter : genus::DistanceMeasure;
    } else if (d == 2 && a == 0) {
        obj->genus = genus::AreaMeasure;
    }
}

void calculationValue(GObj* obj, GObj* const* /*parents*/) {
    // A free measurement (no expression of its own) keeps the value it holds.
    if (obj->kind != kind::Expression) {
        return;
    }
    ExpressionData& data = expressionData(obj);
    ExpressionOwner* owner = expressionOwnerOf(obj);
    double value = 0.0;
    const int defined = owner != nullptr && data.code.ops != nullptr &&
                        evaluateExpression(data.code, *owner, nullptr, &value);
    if (defined) {
        data.measure.value = value;
    }
    data.measure.valueDefined = defined;
}

bool isParameterKind(const GObj* obj) {
    return genusIsA(obj->genus, genus::ScalarParameter) ||
           genusIsA(obj->genus, genus::DistanceParameter) ||
           genusIsA(obj->genus, genus::AngleParameter);
}

bool valueObjectValue(const GObj* obj, double* value) {
    if (!obj->defined || !isValueObject(obj)) {
        return false;
    }
    const MeasureData& measure = measureData(obj);
    if (!measure.valueDefined) {
        return false;
    }
    *value = measure.value;
    return true;
}

UnitPowers valueObjectUnits(const GObj* obj) {
    if (obj->kind == kind::Expression) {
        const CalcCode& code = expressionData(obj).code;
        return {code.anglePower, code.distancePower, code.unitConflict};
    }
    return obj->kind == kind::Measure ? getMeasureUnitPowers(obj) : UnitPowers{};
}

}  // namespace trellion
