/*
 * Answers what object texts ask about expressions and values: notation trees, forms, names,
 * derivative depth and in-place parameter editing. installExpressionTextServices puts these
 * functions in the shared service table, through which the text code reaches them. Notation is
 * built from the compiled code, with the object itself as callback data, so that parentName and
 * parentNameOperator can look up its parents by index.
 */
#include "compute/calculations/expression_text_services.h"

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_mfs.h"
#include "compute/expressions/expression_parents.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/constraints/constraint.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// Parent `index` by name: a called function by its label, a value by its name.
MfsNode* parentName(int index, bool*, void* user) {
    const GObj* obj = static_cast<const GObj*>(user);
    const GObj* parent = listPointer<GObj>(obj->parents, index);
    if (parent == nullptr) {
        return nullptr;
    }
    if (isFunctionObject(parent)) {
        return objectNameMfs(parent);
    }
    return buildObjectNameMfs(parent, nullptr, kNoNounForm, true);
}

// A parent's name may itself show a definition such as a sum; its last operator tells the notation
// builder so.
ExprToken parentNameOperator(int index, void* user) {
    const GObj* obj = static_cast<const GObj*>(user);
    return shownDefinitionOperator(listPointer<GObj>(obj->parents, index));
}

// Builds from the last compiled operation, which is the outermost one, down to its operands.
// Without tokens or compiled operations the result is a syntax error and *tree is left untouched.
int expressionNotation(const GObj* obj, const char16_t* variable, MfsNode** tree) {
    if (obj->kind != kind::Expression || expressionData(obj).tokens.count <= 0 ||
        expressionData(obj).code.opCount <= 0) {
        return kMfsParseSyntaxError;
    }
    ExprMfsContext context;
    context.code = &expressionData(obj).code;
    context.name = parentName;
    context.nameOperator = parentNameOperator;
    context.user = const_cast<GObj*>(obj);
    context.variable = variable;
    *tree = expressionMfs(context.code->opCount - 1, nullptr, 0, 0, nullptr, context);
    return *tree != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

std::int32_t expressionForm(const GObj* obj) {
    return obj->kind == kind::Expression ? expressionData(obj).tokens.form : kNoForm;
}

// Written f(x) = …, or defined from data.
bool hasOwnName(const GObj* obj) {
    if (obj->kind != kind::Expression || !isFunctionObject(obj)) {
        return false;
    }
    const ExpressionData& data = expressionData(obj);
    return data.tokens.count <= 0 || data.notation != 0;
}

// Follows parent 0 from derivative to derivative: the second derivative of f gives 2, and f itself
// gives 0.
std::int32_t derivativeSteps(const GObj* obj) {
    std::int32_t steps = 0;
    // The chain ends at a function; the bound guards a damaged one.
    while (obj != nullptr && obj->constraint == constraint::Derivative_C && steps < 1000) {
        ++steps;
        obj = listPointer<GObj>(obj->parents, 0);
    }
    return steps;
}

std::int32_t valueNameMode(const GObj* obj) {
    return isValueObject(obj) ? measureData(obj).nameMode : kCurrentLabel;
}

int measurementName(const GObj* obj, MfsNode* parent) {
    return isValueObject(obj) ? measureNameMfs(obj, parent) : kMfsParseSyntaxError;
}

// The two outputs are written only when the result is true.
bool parameterValue(const GObj* parameter, double* value, std::int32_t* precision) {
    if (!isParameterKind(parameter)) {
        return false;
    }
    const MeasureData& measure = expressionData(parameter).measure;
    *value = measure.value;
    *precision = measure.precision;
    return true;
}

// A value typed into the parameter's box shows as typed, as one typed into
// the Parameter dialog does: 0.5 typed over 1 reads 0.5, not 0.
int setTypedParameterValue(GObj* parameter, double value, int typedDecimals) {
    const MeasureData& measure = expressionData(parameter).measure;
    // Copied before updateParameterGenus runs, so that both tests below compare the typed decimals
    // with the same old precision.
    const std::int32_t precision = measure.precision;
    if (typedDecimals > precision) {
        updateParameterGenus(parameter, false, typedDecimals);
    }
    // Typing 1.00 over a 1 of precision 0 ends here: the two decimals were passed on above, the
    // value is equal, and the document is marked modified. Typing a plain 1 only recomputes.
    if (value == measure.value) {
        recomputeGObj(parameter, nullptr, false);
        // The value shows with the decimals typed: a change of the document
        // that no undo step holds.
        if (typedDecimals > precision) {
            if (auto modified = modelServices().markDocumentModified; modified && currentSketch()) {
                modified(currentSketch());
            }
        }
        return 0;
    }
    return setParameterValue(parameter, value, true);
}

}  // namespace

// Reads the last compiled operation, the outermost one: for a sum of two products that is the
// addition. Functions, parameters and calculations not named from the template give 0.
ExprToken shownDefinitionOperator(const GObj* obj) {
    if (obj == nullptr || obj->kind != kind::Expression || isFunctionObject(obj) ||
        isParameterKind(obj)) {
        return 0;
    }
    const ExpressionData& data = expressionData(obj);
    if (data.measure.nameMode != kNameFromTemplate || data.code.opCount <= 0) {
        return 0;
    }
    const ExprToken last = data.code.ops[data.code.opCount - 1];
    // The range test relies on the tokens from kOpAdd to kOpPower being consecutive; a definition
    // that ends in something else, such as a lone constant, gives 0.
    const bool operation = last == kOpNegate || (last >= kOpAdd && last <= kOpPower);
    return operation ? last : 0;
}

void installExpressionTextServices() {
    // Starts from the current table and writes it back whole, so entries not set here keep their
    // values.
    ObjectTextServices services = objectTextServices();
    services.expressionMfs = expressionNotation;
    services.expressionForm = expressionForm;
    services.hasOwnName = hasOwnName;
    services.derivativeSteps = derivativeSteps;
    services.valueNameMode = valueNameMode;
    services.measurementNameMfs = measurementName;
    services.setParameterValue = setTypedParameterValue;
    services.hasValueEditBox = hasValueEditBox;
    services.parameterValue = parameterValue;
    setObjectTextServices(services);
}

}  // namespace trellion
