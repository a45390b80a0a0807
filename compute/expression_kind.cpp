#include "compute/expression_kind.h"

#include "compute/axis_ticks_of_axis.h"
#include "compute/expression_object.h"
#include "compute/expression_record.h"
#include "compute/expression_redefinition.h"
#include "compute/measurement.h"
#include "compute/plotted_points.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_class.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

bool measuredValue(const GObj* obj, double& out) {
    return valueObjectValue(obj, &out);
}

}  // namespace

void copyValueObject(GObj* to, const GObj* from) {
    to->defined = from->defined;
    if (from->defined) {
        measureData(to).value = measureData(from).value;
        measureData(to).valueDefined = measureData(from).valueDefined;
    }
}

void refreshFunctionCaption(GObj*, GObj* const*) {}

void installComputedObjects() {
    KindClass& expression = kindClassForSetup(kind::Expression);
    expression.recordSize = sizeof(GObj) + sizeof(ExpressionData);
    expression.initData = initExpressionObject;
    expression.freeData = freeExpressionData;
    expression.copyValue = copyValueObject;
    expression.streamData = streamExpressionRecord;
    kindClassForSetup(kind::Measure).copyValue = copyValueObject;
    installMeasurementComputes();
    installPlottedPoints();
    installAxisTickServices();
    setConstraintCompute(constraint::Function, refreshFunctionCaption);
    setConstraintCompute(constraint::Derivative_C, refreshFunctionCaption);
    transformSources().measuredValue = measuredValue;
    ModelServices& services = modelServices();
    services.swapObjectStates = swapObjectStates;
    services.freeObjectStates = freeObjectStates;
    services.sameExpressionTokens = sameExpressionTokens;
}

}  // namespace trellion
