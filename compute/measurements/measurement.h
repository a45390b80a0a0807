// The compute of value objects: measurements, calculations and parameters
// share one operation, which looks the object's row up by the value kind of
// its construction, computes the value and brings its caption up to date.
#pragma once

#include <cstdint>

#include "compute/expressions/expression_owner.h"
#include "compute/measurements/measure_data.h"

namespace trellion {

struct GObj;

// Value kinds of the construction records: rows 0 to 21, then these two.
inline constexpr std::int32_t kCalculationRow = 12;
inline constexpr std::int32_t kFunctionRow = 17;
inline constexpr std::int32_t kNoValueRow = 22;
inline constexpr std::int32_t kFreeValueRow = 23;
inline constexpr int kMeasureRowCount = 22;

using MeasureValueFunction = void (*)(GObj* obj, GObj* const* parents);

struct MeasureValueRow {
    std::int16_t distancePower;
    std::int16_t anglePower;
    std::int16_t captionTemplate;
    MeasureValueFunction compute;
};

// The row of `valueKind` (0 to 21; 23 takes the calculation row), or null.
const MeasureValueRow* measureValueRow(std::int32_t valueKind);
// The value kind of the object's construction (22 when it has none).
std::int32_t measureValueKind(const GObj* obj);
// The measurement code fills the rows it computes at start-up.
void setMeasureValueFunction(std::int32_t valueKind, MeasureValueFunction compute);

// Measurements and the calculations and parameters (not functions).
bool isValueObject(const GObj* obj);
MeasureData& measureData(GObj* obj);
const MeasureData& measureData(const GObj* obj);

// Distance power, angle power and conflict of the value: from the
// calculation's own code for rows 12 and 23, else the row's powers.
UnitPowers getMeasureUnitPowers(const GObj* obj);

// How the value names itself before its value (a ValueNameMode, 0 to 3;
// other modes are ignored). A kept custom name is freed; a changed mode
// recomputes the object (not a custom tool's given) and refreshes the labels
// derived from it.
void setValueNameMode(GObj* obj, std::int32_t mode);
inline void setValueNameTemplate(GObj* obj) {
    setValueNameMode(obj, kNameFromTemplate);
}
inline void setValueNameNone(GObj* obj) {
    setValueNameMode(obj, kNoName);
}
inline void setValueNameLabel(GObj* obj) {
    setValueNameMode(obj, kCurrentLabel);
}

// The display settings of a new measurement of the value kind (0 to 21; 23
// as the calculation row): an empty caption, the sketch's measurement text
// style (the defaults without a sketch), the default position of a new
// measurement and the precision preference that suits the row's units.
// False for a value kind without a row.
bool newValueDisplayData(std::int32_t valueKind, ValueFormat* out);

// What a compute does with the object's displayed text: hidden objects and
// objects computed for sampling leave it alone (a sampling level above 1), or
// only mark it stale when they share their data or no dependent needs them.
enum class TextRefresh { Now, MarkStale, Skip };
TextRefresh computedTextRefresh(const GObj* obj);

// The compute of every measurement, calculation and free value object.
void computeMeasurement(GObj* obj, GObj* const* parents);

// Bringing the displayed text up to date after a compute: the caption code
// installs it; without it the caption is only marked stale.
using MeasureCaptionRefresh = void (*)(GObj* obj);
void setMeasureCaptionRefresh(MeasureCaptionRefresh refresh);

// The raised count of sampling passes (loci, plots and iterations recompute
// objects for sampling while it is above 0).
std::int32_t& samplingDepth();

// Rows of the measurement values and the compute of free value objects go
// into the tables of constraints and kinds (engine start-up).
void installMeasurementComputes();

}  // namespace trellion
