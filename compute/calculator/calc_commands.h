// The commands that open the calculator: Calculate, New Function (plotted
// or not), New Parameter and Edit Definition, with the calculator's own
// "New Parameter…". The dialogs themselves belong to the dialog layer,
// which installs them at start-up; tests install a scripted stand-in. With
// none installed every dialog answers Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

struct GObj;

// The handler's mode bits.
inline constexpr std::int32_t kCalcModeFunction = 1;
inline constexpr std::int32_t kCalcModeEdit = 2;
inline constexpr std::int32_t kCalcModePlot = 4;
inline constexpr std::int32_t kCalcModeParameter = 8;

// Unit classes of the value-entry dialog.
enum class ParameterUnitClass : int { Scalar = 0, Angle = 1, Distance = 2 };

// What the value-entry dialog shows and gives back.
struct ParameterEntry {
    std::u16string name;
    double value = 1;
    ParameterUnitClass unitClass = ParameterUnitClass::Scalar;
    int precision = 2;
    int titleItem = 0;  // string group 17
    // A new parameter may take any unit class; an existing one keeps its own.
    bool unitChoice = true;
};

class CalculatorDialogs {
  public:
    virtual ~CalculatorDialogs() = default;
    // Runs the calculator modally on the open edit (the dialog drives the
    // editor); true for OK. `titleItem` is an item of string group 17.
    virtual bool runCalculator(int titleItem) = 0;
    // The value-entry dialog; true for OK with the entry filled.
    virtual bool enterParameterValue(ParameterEntry& entry) = 0;
};

void setCalculatorDialogs(CalculatorDialogs* dialogs);
CalculatorDialogs* calculatorDialogs();

// The command handler (slot 40), with the mode bits. 0 when something was
// made or changed, non-zero when cancelled or refused.
std::int32_t OnCalculate(std::int32_t mode);
// The New Parameter command (slot 60): the handler in parameter mode.
std::int32_t newParameterCommand(std::int32_t argument);

// A double click on a parameter: the value-entry dialog on its label, value,
// unit class and precision. OK gives it a changed label as its own, the
// larger precision, and a changed value as one undo step. 0 when something
// changed, non-zero when cancelled or not a parameter.
std::int32_t editParameterValue(GObj* parameter);

// "New Parameter…" of the calculator's Values menu: runs the value-entry
// dialog and makes the parameter at once (it joins the command's undo
// record, or is destroyed when the calculator is cancelled). The reference
// token of the new parameter, or 0.
ExprToken createCalcParameter();

// The pick handler while the calculator is open: a click on a value or a
// function inserts its token. An object that is the one being edited or
// depends on it is refused (it would close a cycle). True when inserted.
bool calcPickObject(GObj* obj);
// Whether a pick handler is installed (the calculator is open).
bool calcPickActive();

// The objects made while the calculator is open.
int calcMadeObjectCount();

}  // namespace trellion
