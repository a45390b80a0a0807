/*
 * Runs value computation through a table of rows and settles what then happens to the caption. The
 * construction record gives a value kind, the kind picks a row, and the row's function works out
 * the value before the text is refreshed, marked stale or left alone. Lookups and changes of
 * functions both go to the table held in computeState, while kRows is the constant starting set
 * that defaultMeasureRows hands out. installMeasurementComputes connects all this to the
 * constructions, so it has to run before such objects are computed.
 */
#include "compute/measurements/measurement.h"

#include <array>

#include "compute/calculations/expression_object.h"
#include "compute/calculations/function_caption.h"
#include "compute/compute_state.h"
#include "compute/expressions/expression_parents.h"
#include "compute/measurements/measure_kind.h"
#include "compute/measurements/measure_rows.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/object_text_styles.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/default_position.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/used_dependents.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// clang-format off
constexpr std::array<MeasureValueRow, kMeasureRowCount> kRows{{
    {1, 0, 0, nullptr},   {1, 0, 1, nullptr},   {1, 0, 2, nullptr},  {1, 0, 3, nullptr},
    {1, 0, 4, nullptr},   {0, 1, 5, nullptr},   {2, 0, 7, nullptr},  {0, 1, 34, nullptr},
    {1, 0, 34, nullptr},  {0, 0, 14, nullptr},  {1, 0, 15, nullptr}, {0, 0, 34, nullptr},
    {0, 0, 32, calculationValue},               {0, 0, 28, nullptr}, {0, 0, 29, nullptr},
    {0, 0, 30, nullptr},  {0, 1, 31, nullptr},  {0, 0, 35, nullptr}, {0, 0, 1, nullptr},
    {0, 0, 14, nullptr},  {0, 0, 33, nullptr},  {0, 1, 6, nullptr},
}};
// clang-format on

// Objects made without parents: parameters, and functions of the variable alone.
void computeFreeObject(GObj* obj, GObj* const* parents) {
    // isValueObject already rejects function objects, so the two branches cannot both fit. An
    // expression that is neither, having no code and not being a function, is left untouched.
    if (isValueObject(obj)) {
        computeMeasurement(obj, parents);
    } else if (obj->kind == kind::Expression && isFunctionObject(obj)) {
        refreshFunctionCaption(obj, parents);
    }
}

}  // namespace


std::array<MeasureValueRow, kMeasureRowCount> defaultMeasureRows() {
    return kRows;
}

// Kind 23 is folded into row 12 before the range check, since it lies past the 22 rows. Kind 22
// and other values outside the table give null. The pointer leads into shared state, so a function
// set later is seen through it.
const MeasureValueRow* measureValueRow(std::int32_t valueKind) {
    if (valueKind == kFreeValueRow) {
        valueKind = kCalculationRow;
    }
    if (valueKind < 0 || valueKind >= kMeasureRowCount) {
        return nullptr;
    }
    return &computeState().measureRows[static_cast<std::size_t>(valueKind)];
}

// Kinds outside 0 to 21 are ignored, and 23 is not folded here: the function for free values is
// the one set on row 12.
void setMeasureValueFunction(std::int32_t valueKind, MeasureValueFunction compute) {
    if (valueKind >= 0 && valueKind < kMeasureRowCount) {
        computeState().measureRows[static_cast<std::size_t>(valueKind)].compute = compute;
    }
}

// The fallback 22 has no row, so computeMeasurement marks the value of an object without a record
// as undefined.
std::int32_t measureValueKind(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record != nullptr ? record->measurementType : kNoValueRow;
}

bool isValueObject(const GObj* obj) {
    if (obj->kind == kind::Measure) {
        return true;
    }
    // An expression counts only once it has compiled code; one without code has no value to show.
    return obj->kind == kind::Expression && !isFunctionObject(obj) && hasExpressionCode(obj);
}

// Nothing here checks the kind, so the caller must know that the object's kind data starts with a
// MeasureData.
MeasureData& measureData(GObj* obj) {
    return *gobjKindData<MeasureData>(obj);
}
const MeasureData& measureData(const GObj* obj) {
    return *gobjKindData<MeasureData>(obj);
}

void setValueNameMode(GObj* obj, std::int32_t mode) {
    if (mode < kNameFromTemplate || mode > kCurrentLabel) {
        return;
    }
    MeasureData& data = measureData(obj);
    // The pointer is cleared right after the free, because the data outlives this call and the
    // same tree would otherwise be freed again by the next change of mode.
    freeMfsTree(data.customName);
    data.customName = nullptr;
    if (data.nameMode == mode) {
        return;
    }
    data.nameMode = mode;
    // Without its parts the caption is built again at the next compute.
    resetCaptionRefs(obj);
    // The object is invalidated on both sides of the recompute, since its caption may cover a
    // different area before and after. A given skips this but still has its dependent labels
    // refreshed below.
    if (givenIndexOf(*obj) == kNotAGiven) {
        invalidateGObj(obj);
        recomputeGObj(obj, nullptr, false);
        invalidateGObj(obj);
    }
    refreshDependentLabels(obj);
}

bool newValueDisplayData(std::int32_t valueKind, ValueFormat* out) {
    // The row is looked up first, so on a false result `out` has not been written.
    const MeasureValueRow* row = measureValueRow(valueKind);
    if (row == nullptr) {
        return false;
    }
    *out = ValueFormat{};
    textStyleRow(&out->captionStyle, kTextValues);
    out->position = defaultNewGObjPosition(kind::Measure);
    // The row's powers choose the precision: row 6 asks with distance power 2 and angle power 0,
    // row 5 with 0 and 1.
    out->precision = valuePrecisionSetting(row->distancePower, row->anglePower);
    return true;
}

UnitPowers getMeasureUnitPowers(const GObj* obj) {
    const std::int32_t valueKind = measureValueKind(obj);
    // The kind is tested as well as the row because expressionData is read next, which only an
    // expression has. Its powers come from the compiled code, as they vary with the formula.
    if ((valueKind == kCalculationRow || valueKind == kFreeValueRow) &&
        obj->kind == kind::Expression) {
        const CalcCode& code = expressionData(obj).code;
        return {code.anglePower, code.distancePower, code.unitConflict};
    }
    const MeasureValueRow* row = measureValueRow(valueKind);
    // UnitPowers takes the angle power first while the row lists distance first, so the order is
    // swapped here: row 6, with distance 2 and angle 0, gives {0, 2, 0}.
    return row != nullptr ? UnitPowers{row->anglePower, row->distancePower, 0} : UnitPowers{};
}

void setMeasureCaptionRefresh(MeasureCaptionRefresh refresh) {
    computeState().captionRefresh = refresh;
}

// Hands out the counter itself, so each raise needs its matching lowering; otherwise later
// computes would still be treated as sampling.
std::int32_t& samplingDepth() {
    return computeState().samplingDepth;
}

// A shown object at depth 0 gets its text now, and depth 2 or more skips even shown objects. What
// remains is a hidden object at depth 0 or any object at depth 1, where the text is still made now
// if a used dependent needs it and the data is not shared.
TextRefresh computedTextRefresh(const GObj* obj) {
    const std::int32_t depth = samplingDepth();
    if (obj->hidden == kShown && depth == 0) {
        return TextRefresh::Now;
    }
    if (depth > 1) {
        return TextRefresh::Skip;
    }
    return obj->sharesKindData || !hasUsedDependent(obj) ? TextRefresh::MarkStale
                                                         : TextRefresh::Now;
}

void computeMeasurement(GObj* obj, GObj* const* parents) {
    MeasureData& measure = measureData(obj);
    // A compute that comes back to this object while its building flag is set returns at once,
    // leaving value and caption alone.
    if (measure.building) {
        return;
    }
    const std::int32_t valueKind = measureValueKind(obj);
    const MeasureValueRow* row = measureValueRow(valueKind);
    int parentCount = 0;
    listCount(obj->parents, &parentCount);
    // A row without a function makes the value undefined. Too few parents is a different case: the
    // function is not called, the old value and its defined flag stay, and the caption step below
    // still runs.
    if (row == nullptr || row->compute == nullptr) {
        measure.valueDefined = 0;
    } else if (parentCount >= measureRowParentCount(valueKind)) {
        row->compute(obj, parents);
    }
    switch (computedTextRefresh(obj)) {
        case TextRefresh::Skip:
            return;
        case TextRefresh::MarkStale:
            // Only the lowest bit is set, so other bits of `stale` are kept. The Skip case does
            // not mark anything.
            measure.stale |= 1;
            return;
        case TextRefresh::Now:
            break;
    }
    if (MeasureCaptionRefresh refresh = computeState().captionRefresh) {
        refresh(obj);
    } else {
        measure.stale |= 1;
    }
}

void installMeasurementComputes() {
    // Calculations go straight to computeMeasurement, but free constructions pass through
    // computeFreeObject because they can also be functions.
    setConstraintCompute(constraint::Calculation, computeMeasurement);
    setConstraintCompute(constraint::Free, computeFreeObject);
    installMeasureRows();
    installMeasureKind();
    // The record size covers the object followed by its MeasureData, the block that measureData
    // reads.
    kindClassForSetup(kind::Measure).recordSize = sizeof(GObj) + sizeof(MeasureData);
}

}  // namespace trellion
