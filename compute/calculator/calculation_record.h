// The staged record a new calculation or function starts from before the
// user has typed anything.
#pragma once

#include <cstdint>

#include "compute/calculations/expression_object.h"

namespace trellion {

// The staged tokens point into the record itself, so it is not copied.
struct CalculationRecord {
    CalculationRecord() = default;
    CalculationRecord(const CalculationRecord&) = delete;
    CalculationRecord& operator=(const CalculationRecord&) = delete;

    StagedExpression staged;
    ExprToken tokens[1] = {};
    // The value kind whose caption the new object takes: the calculation row
    // or the function row.
    std::int32_t captionKind = 0;
};

// One token, the digit 0, in the form; the calculation flag from the current
// sketch's setting (whether parameters show their value in an edit box).
void initCalculationRecord(CalculationRecord* record, std::int32_t form);

// The current sketch's setting that new calculations and parameters copy
// into their calculation flag (false without a sketch).
bool calculationFlagSetting();

}  // namespace trellion
