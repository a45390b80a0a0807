/*
 * Starts a record off as the one-token expression 0 and settles its caption row and calculation
 * flag from the form and the current sketch.
 */
#include "compute/calculator/calculation_record.h"

#include "compute/measurements/measurement.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr ExprToken kDigitZero = 0;
}  // namespace

bool calculationFlagSetting() {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr && sketch->prefs.parametersHaveEditBoxes != 0;
}

void initCalculationRecord(CalculationRecord* record, std::int32_t form) {
    record->staged = StagedExpression{};
    record->tokens[0] = kDigitZero;
    record->staged.tokens.form = form;
    record->staged.tokens.count = 1;
    // The pointer leads back into the record, so staged is usable only while the record lives.
    record->staged.tokens.tokens = record->tokens;
    const bool function = isFunctionForm(form);
    record->captionKind = function ? kFunctionRow : kCalculationRow;
    if (!function && calculationFlagSetting()) {
        record->staged.flags |= kStagedCalculationFlag;
    }
}

}  // namespace trellion
