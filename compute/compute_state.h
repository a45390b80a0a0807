// The module-wide state of the computed objects, in one record that
// resetComputeState puts back to its start.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compute/measurements/measurement.h"
#include "core/math_constants.h"
#include "core/tasks/time_base.h"
#include "model/paths/path_types.h"

namespace trellion {

class CalculatorDialogs;
class GraphDialogs;
class IterateDialogs;
class TableDialogs;
struct GObj;
struct Sketch;
struct UndoRecord;

// The last '+' or '-' press on parameters, which a quick next press of the
// same key continues.
struct ParameterKeyPress {
    Sketch* sketch = nullptr;
    std::int32_t structureCounter = 0;
    int key = 0;
    TimeValue time = 0;
};

// What the calculator remembers between commands: the notation of new
// functions and the unit class and precision a new parameter is offered with.
struct CalcSettings {
    std::int32_t notation = 1;
    int parameterPrecision = 2;
    int parameterUnitClass = 0;  // 0 scalar, 1 angle, 2 distance
};

struct ComputeState {
    std::array<MeasureValueRow, kMeasureRowCount> measureRows{};
    MeasureCaptionRefresh captionRefresh = nullptr;
    std::int32_t samplingDepth = 0;
    // The domains new parametric loci start with, by driver type (plain,
    // angle, distance); (-1, -1) means none remembered.
    std::array<ParameterRange, 3> lastLocusDomains{
        {{0, 1}, {0, kTwoPi}, {-1, -1}}};
    ParameterKeyPress lastKeyPress;
    GraphDialogs* graphDialogs = nullptr;
    TableDialogs* tableDialogs = nullptr;
    // Plot Value's axis of the marked coordinate system.
    GObj* (*plotValueAxisFinder)(bool create) = nullptr;
    // The parameter range the last parametric curve was plotted over.
    double curveFrom = 0;
    double curveTo = 1;
    CalculatorDialogs* calculatorDialogs = nullptr;
    CalcSettings calcSettings;
    // While the calculator is open: the objects it made (destroyed again
    // when it is cancelled), the object being edited and the pick handler.
    std::vector<GObj*> calcMade;
    GObj* calcEditing = nullptr;
    bool (*calcPick)(GObj* obj) = nullptr;
    IterateDialogs* iterateDialogs = nullptr;
    // Whether the last kept iteration tabulated its values: the next one
    // starts with the same choice.
    bool iterateValuesTable = false;
};

// The measurement rows as the program knows them, before any is filled.
std::array<MeasureValueRow, kMeasureRowCount> defaultMeasureRows();

ComputeState& computeState();
void resetComputeModuleState();

}  // namespace trellion
