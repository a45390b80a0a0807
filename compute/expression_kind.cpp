/*
 * Connects the computing code to the object model by filling tables of function pointers, so the
 * model can create, copy, stream and recompute these objects through its own slots.
 * installComputedObjects sets the kind slots, runs the installers of the separate features, and
 * then sets single entries in the model and text services. The slots must be filled before the
 * model calls through them. copyValueObject is shared by the expression and measure kinds.
 */
#include "compute/expression_kind.h"

#include "compute/axes/axis_ticks_of_axis.h"
#include "compute/calculations/expression_object.h"
#include "compute/calculations/expression_record.h"
#include "compute/calculations/expression_redefinition.h"
#include "compute/calculations/expression_text_services.h"
#include "compute/calculations/function_caption.h"
#include "compute/calculations/picture_function.h"
#include "compute/calculations/value_description_source.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "compute/coordinates/coordinate_text.h"
#include "compute/coordinates/plot_value_command.h"
#include "compute/coordinates/plotted_points.h"
#include "compute/expressions/number_entry.h"
#include "compute/iteration/iteration.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "compute/measurements/value_part_ops.h"
#include "compute/measurements/value_text_slots.h"
#include "compute/parameters/parameter_click.h"
#include "compute/parameters/parameters.h"
#include "compute/parameters/value_box_hooks.h"
#include "compute/sampling/paths/locus_path.h"
#include "compute/sampling/sampler_kind.h"
#include "compute/tables/table_kind.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

// Adapts valueObjectValue, which writes through a pointer, to the reference parameter that the
// transform slot uses.
bool measuredValue(const GObj* obj, double& out) {
    return valueObjectValue(obj, &out);
}

}  // namespace

void copyValueObject(GObj* to, const GObj* from) {
    // When the source is undefined only the flag is copied, and the target keeps its old number,
    // which must not be read while defined is false.
    to->defined = from->defined;
    if (from->defined) {
        measureData(to).value = measureData(from).value;
        measureData(to).valueDefined = measureData(from).valueDefined;
    }
}

void installComputedObjects() {
    KindClass& expression = kindClassForSetup(kind::Expression);
    // An expression is one block, the object header with its ExpressionData, so the size has to
    // cover both.
    expression.recordSize = sizeof(GObj) + sizeof(ExpressionData);
    expression.initData = initExpressionObject;
    expression.freeData = freeExpressionData;
    expression.shallowCopy = copyExpressionShallow;
    expression.copyValue = copyValueObject;
    expression.streamData = streamExpressionRecord;
    installValueTextSlots();
    installValueBoxHooks();
    installValuePartOps();
    kindClassForSetup(kind::Measure).copyValue = copyValueObject;
    installMeasurementComputes();
    installExpressionTextServices();
    installValueDescriptionSource();
    setMeasureCaptionRefresh(refreshMeasureCaption);
    installPlottedPoints();
    installTables();
    installSamplers();
    installIterations();
    installLocusPaths();
    installCoordinateTexts();
    setPlotValueAxisFinder(markedHorizontalAxis);
    installAxisTickServices();
    // Functions and their derivatives share one compute, which refreshes the caption; picture
    // functions have their own.
    setConstraintCompute(constraint::Function, refreshFunctionCaption);
    setConstraintCompute(constraint::Derivative_C, refreshFunctionCaption);
    setConstraintCompute(constraint::PictureFunction_C, computePictureFunction);
    transformSources().measuredValue = measuredValue;
    ModelServices& services = modelServices();
    // These two work on the same undo payload: one exchanges its definition with the object's, the
    // other frees what the payload still holds.
    services.swapObjectStates = swapObjectStates;
    services.freeObjectStates = freeObjectStates;
    services.sameExpressionTokens = sameExpressionTokens;
    services.parameterValue = [](const GObj* obj, double* value) {
        // Anything but a parameter that is a value object gives false and leaves the output
        // untouched, so the caller must test the result before using the number.
        if (obj->kind != kind::Expression || !isParameterKind(obj) || !isValueObject(obj)) {
            return false;
        }
        *value = expressionData(obj).measure.value;
        return true;
    };
    services.setParameterValue = [](GObj* obj, double value) {
        // The slot takes two arguments, so the wrapper fixes the third one to false.
        setParameterValue(obj, value, false);
    };
    // The services are copied, changed in one entry and stored back, so the entries already set
    // stay as they were.
    ObjectTextServices text = objectTextServices();
    text.parseNumberEntry = parseNumberEntry;
    setObjectTextServices(text);
}

}  // namespace trellion
