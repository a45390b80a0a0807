/*
 * Carries out the commands that create or change calculations, functions and parameters. The main
 * handler collects a starting row and the objects it may refer to, opens the editor, runs the
 * modal calculator, closes the editor, and then either redefines the edited object or creates new
 * ones as one undo step. Parameters made while the calculator is open gather in the shared compute
 * state: they join that undo step on success and are destroyed otherwise. On that calculator path,
 * settings and label counters are saved first and put back when nothing comes of the command.
 */
#include "compute/calculator/calc_commands.h"

#include <algorithm>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/calculations/expression_redefinition.h"
#include "compute/calculator/calc_editor.h"
#include "compute/compute_state.h"
#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/number_entry.h"
#include "compute/expressions/number_literal.h"
#include "compute/parameters/parameters.h"
#include "compute/parameters/value_box_hooks.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/creation/create_gobj.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/axes/axis_data.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/order/object_order.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {
// The undo name of a new calculation (undo-name group).
constexpr int kConstructCalculationItem = 36;
// A record named by its own text has no noun.
constexpr std::int32_t kNoUndoNoun = -2;

constexpr int kFirstTitleItem = 40;
constexpr int kEditParameterTitleItem = 44;
constexpr int kNewParameterTitleItem = 45;
constexpr int kEditParameterValueTitleItem = 46;
constexpr int kEditRoom = 256;

int titleItemOf(std::int32_t mode) {
    // The mask 11 is 8 + 2 + 1, so the plot bit (4) does not affect the title. Mode 5, a plotted
    // function, gives key 1 and item 41, the same as mode 1. Parameter with edit gives key 10,
    // which has its own item instead of the sum 50.
    const std::int32_t key = mode & 11;
    return key == 10 ? kEditParameterTitleItem : kFirstTitleItem + key;
}

GenusId parameterGenusOf(ParameterUnitClass unitClass) {
    switch (unitClass) {
        case ParameterUnitClass::Angle:
            return genus::AngleParameter;
        case ParameterUnitClass::Distance:
            return genus::DistanceParameter;
        case ParameterUnitClass::Scalar:
            // Leaves the switch for the return below, which also catches a stored unit class
            // outside the enum.
            break;
    }
    return genus::ScalarParameter;
}

std::uint16_t calculationFlags() {
    const SketchPreferences* prefs = sketchPrefs();
    // Without preferences no flag is set, as when edit boxes are turned off.
    return prefs != nullptr && prefs->parametersHaveEditBoxes != 0 ? kStagedCalculationFlag : 0;
}

ListRef listOf(const std::vector<GObj*>& objects) {
    ListRef list = 0;
    for (GObj* obj : objects) {
        if (!listAppendPointer(&list, obj)) {
            freeList(&list);
            // Zero means a failed append as well as an empty input. The caller tells the two apart
            // by looking at its own vector.
            return 0;
        }
    }
    return list;
}

// Makes a parameter holding the entry's value; null when it cannot be made.
GObj* makeParameter(const ParameterEntry& entry, const std::u16string& offeredName) {
    // The staged expression points into this local array, so the staged tokens are valid only
    // until this function returns.
    ExprToken room[kParameterTokenCapacity];
    StagedExpression staged;
    staged.tokens.form = kFormPlainCalculation;
    staged.tokens.tokens = room;
    staged.flags = calculationFlags();
    if (!numberToTokens(kParameterTokenCapacity, parameterGenusOf(entry.unitClass), entry.value,
                        room, &staged.tokens.count)) {
        return nullptr;
    }
    GObj* obj = createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, 0);
    if (obj == nullptr) {
        return nullptr;
    }
    updateParameterGenus(obj, true, entry.precision);
    // The offered name coming back unchanged, or an empty one, sets no user label, and the
    // parameter keeps its automatic one. Only a name that was really typed over becomes the user's
    // own.
    if (!entry.name.empty() && entry.name != offeredName) {
        setUserLabel(obj, entry.name, false);
    }
    recomputeGObj(obj, nullptr, false);
    return obj;
}

// The value and the free choice of unit stay at the struct's defaults (1 and true). Precision and
// unit class start from the settings that parameterCommand stores after an OK.
ParameterEntry newParameterEntry(int titleItem) {
    ParameterEntry entry;
    entry.titleItem = titleItem;
    // The label the new parameter gets unless the user types another.
    entry.name = peekAutoLabel(kParameterLabelSequence);
    entry.precision = computeState().calcSettings.parameterPrecision;
    entry.unitClass = static_cast<ParameterUnitClass>(computeState().calcSettings.parameterUnitClass);
    return entry;
}

bool polarSystemChosen() {
    bool made = false;
    GObj* system = chooseCoordSys({}, false, &made, false);
    // Finding no coordinate system counts as not polar, so a new function then starts in the
    // y-of-x form.
    return system != nullptr && coordSysData(system).gridForm == kPolarGrid;
}

// The staged expression the calculation maker makes its object from.
struct CalculationRequest {
    std::vector<GObj*> made;  // handed back first, so they join the record
    // Its token array is borrowed from the outcome. OnCalculate frees it after the batch has
    // finished.
    CalcTokens row;
    std::vector<GObj*> references;
    std::int32_t notation = 0;
    // Written by calculationMaker when it creates the main object, and read by makeFunctionPlot at
    // the next index. The function must therefore come before its plot in the batch.
    GObj* result = nullptr;
    // With the plot bit: the coordinate system the new function is plotted on.
    GObj* system = nullptr;
};

// The plot of the new function, after it in the same batch.
GObj* makeFunctionPlot(CalculationRequest& request, std::int16_t* status) {
    // Without a system there is nothing to plot on, and without a result the function could not be
    // created.
    if (request.result == nullptr || request.system == nullptr) {
        return nullptr;
    }
    ListRef parents = 0;
    // The function is appended first and the system second. When either append fails, the partial
    // list is freed here because no object has taken it.
    if (listAppendPointer(&parents, request.result) == 0 ||
        listAppendPointer(&parents, request.system) == 0) {
        freeList(&parents);
        return nullptr;
    }
    return newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, nullptr, 0, true, false,
                               status);
}

// Called once per batch index, in three ranges. With two parameters made in the calculator,
// indexes 0 and 1 hand those back, index 2 creates the calculation or function, and index 3
// creates the plot.
GObj* calculationMaker(int index, void* context, std::int16_t* status) {
    auto* request = static_cast<CalculationRequest*>(context);
    *status = kCreatedNew;
    if (static_cast<std::size_t>(index) < request->made.size()) {
        return request->made[static_cast<std::size_t>(index)];
    }
    if (static_cast<std::size_t>(index) > request->made.size()) {
        return makeFunctionPlot(*request, status);
    }
    StagedExpression staged;
    staged.tokens = request->row;
    const bool function = isFunctionForm(request->row.form);
    // A function is flagged when its notation is 0. A calculation instead follows the edit-box
    // preference.
    staged.flags = function ? (request->notation == 0 ? kStagedDependentNotation : 0)
                            : calculationFlags();
    const ListRef parents = listOf(request->references);
    // A zero list with references present means that an append failed. With no references zero is
    // the proper empty list, and creation goes on.
    if (!request->references.empty() && parents == 0) {
        return nullptr;
    }
    GObj* obj = createExpressionObject(function ? constraint::Function : constraint::Calculation,
                                       function ? genus::Function : genus::UniMeasure, &staged,
                                       parents, status);
    request->result = obj;
    return obj;
}

void calculationUnmaker(int index, void* context, GObj* obj, std::int16_t status) {
    auto* request = static_cast<CalculationRequest*>(context);
    // The calculator's own objects are destroyed by the command when it gives up.
    if (static_cast<std::size_t>(index) >= request->made.size()) {
        unmakeGObj(index, context, obj, status);
    }
}

void destroyMadeObjects() {
    std::vector<GObj*>& made = computeState().calcMade;
    // Goes from the newest to the oldest, the reverse of the order in which createCalcParameter
    // added them. The list is cleared afterwards because its pointers are dead by then.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        destroyGObj(*it, true, true);
    }
    made.clear();
}

// What the command works on after the calculator closed with OK.
struct Outcome {
    // Null when a new object is to be made; otherwise the object whose definition is replaced.
    GObj* editing = nullptr;
    CalcTokens row;
    std::vector<GObj*> references;
    std::int32_t notation = 0;
    bool plot = false;
};

// A parameter given a new number shows it with the decimals typed (five at
// most), as one typed into its value dialog does: 0.5 over 2 reads 0.5, not 1.
void showTypedDecimals(GObj* parameter, const CalcTokens& row) {
    if (!isParameterKind(parameter) || row.count <= 0)
        return;
    const int typed = typedDecimalsOf(row.tokens, static_cast<std::size_t>(row.count));
    // The precision only ever widens here. A parameter showing one decimal goes to two when 0.25
    // is typed, while typing 3 leaves it at one.
    if (typed <= expressionData(parameter).measure.precision)
        return;
    updateParameterGenus(parameter, false, typed);
    // The wider value is drawn in a wider box: both boxes are drawn anew.
    refreshParameterValueDisplay(parameter);
}

// Turns the accepted row into a change of the sketch and returns 0, or returns a non-zero code.
// The row is checked by a trial compile before an object is redefined or created. The list of made
// objects is cleared only on success; on failure it must stay filled, so that OnCalculate can
// destroy them.
int finishCalculation(Outcome& outcome) {
    // Works on the outcome's own row and may change it, which is why OnCalculate copies that row
    // back before freeing the tokens.
    if (!insertImplicitProducts(&outcome.row)) {
        return kResultOutOfMemory;
    }
    CompiledDefinition compiled;
    // Compiled for the status alone, so the result is freed at once, whether or not the row was
    // understood.
    const int status = compileDefinition(outcome.row, outcome.references.data(),
                                         static_cast<int>(outcome.references.size()), -1,
                                         &compiled);
    freeCompiledDefinition(&compiled);
    if (status != kCompiled) {
        return kResultRecordNotUnderstood;
    }
    GObj* system = nullptr;
    // The system is asked for only after the row has compiled, so a refused row never gets this
    // far. Without a system the whole command is refused and no unplotted function is left behind.
    if (outcome.plot) {
        bool made = false;
        system = chooseCoordSys({}, true, &made, false);
        if (system == nullptr) {
            return kResultRecordNotUnderstood;
        }
    }
    std::vector<GObj*>& made = computeState().calcMade;
    if (outcome.editing != nullptr) {
        // The definition and its extras point into the outcome's vectors and the shared made list,
        // so none of these may change until redefineObject has returned.
        ExpressionRedefinition definition;
        definition.tokens = outcome.row;
        definition.candidates = outcome.references.data();
        definition.candidateCount = static_cast<int>(outcome.references.size());
        definition.notation = outcome.notation;
        // The object keeps its present genus as the starting point of the new definition.
        definition.genus = outcome.editing->genus;
        RedefinitionExtras extras;
        extras.made = made.data();
        extras.madeCount = static_cast<int>(made.size());
        extras.rederive = true;
        const int result = redefineObject(outcome.editing, definition, true, &extras);
        if (result == 0) {
            // The made parameters now belong to the redefinition's record. Left in the list, they
            // would still look like objects to be discarded.
            made.clear();
            showTypedDecimals(outcome.editing, outcome.row);
        }
        return result;
    }
    CalculationRequest request;
    // A copy, so the shared list stays complete for cleaning up if the batch fails.
    request.made = made;
    request.row = outcome.row;
    request.references = outcome.references;
    request.notation = outcome.notation;
    // The plot bit counts only when the row has a function form; a plain calculation is created
    // without a plot.
    const bool plotted = system != nullptr && isFunctionForm(outcome.row.form);
    request.system = plotted ? system : nullptr;
    // One parameter made in the calculator and a plotted function give 3: the parameter, the
    // function and its plot. This count must agree with the index ranges in calculationMaker.
    const int count = static_cast<int>(made.size()) + (plotted ? 2 : 1);
    // A calculation's step is named as one, whatever the unit of its value
    // (its genus would name it a distance or an area measurement).
    const std::u16string_view undoText =
        isFunctionForm(outcome.row.form) ? std::u16string_view{} : groupStringView(kUndoNameGroup, kConstructCalculationItem);
    // A function passes an empty undo text with -1, while a calculation passes its fixed text
    // together with the value for no noun.
    if (makeGObjsWithUndo(count, true, false, calculationMaker, calculationUnmaker, &request,
                          undoText.empty() ? -1 : kNoUndoNoun, nullptr, undoText) == nullptr) {
        return kResultOutOfMemory;
    }
    made.clear();
    return 0;
}

int parameterCommand() {
    CalculatorDialogs* dialogs = calculatorDialogs();
    ParameterEntry entry = newParameterEntry(kNewParameterTitleItem);
    const std::u16string offered = entry.name;
    // Having no dialogs installed is treated as Cancel, and the remembered settings are not
    // touched.
    if (dialogs == nullptr || !dialogs->enterParameterValue(entry)) {
        return 1;
    }
    // The next new parameter is offered in the same unit class and precision.
    computeState().calcSettings.parameterPrecision = entry.precision;
    computeState().calcSettings.parameterUnitClass = static_cast<int>(entry.unitClass);
    // Carries the entry and the offered name through the untyped context pointer. It lives on this
    // stack frame, which outlasts the batch call below.
    struct One {
        ParameterEntry entry;
        std::u16string offered;
    } one{entry, offered};
    // Captures nothing: like calculationMaker, it gets its data through the context. The parameter
    // is thus created inside the batch.
    const auto maker = [](int, void* context, std::int16_t* status) -> GObj* {
        *status = kCreatedNew;
        auto* request = static_cast<One*>(context);
        return makeParameter(request->entry, request->offered);
    };
    return makeGObjsWithUndo(1, true, false, maker, unmakeGObj, &one, -1) != nullptr ? 0 : 1;
}

bool calcPickHandler(GObj* obj) {
    return calcPickObject(obj);
}

}  // namespace

void setCalculatorDialogs(CalculatorDialogs* dialogs) {
    computeState().calculatorDialogs = dialogs;
}

CalculatorDialogs* calculatorDialogs() {
    return computeState().calculatorDialogs;
}

std::int32_t editParameterValue(GObj* parameter) {
    CalculatorDialogs* dialogs = calculatorDialogs();
    if (dialogs == nullptr || parameter == nullptr || parameter->kind != kind::Expression ||
        !genusIsA(parameter->genus, genus::ScalarParameter)) {
        return 1;
    }
    ParameterEntry entry;
    entry.titleItem = kEditParameterValueTitleItem;
    // The unit class of an existing parameter follows from its genus, so the dialog must not offer
    // another.
    entry.unitChoice = false;
    // The name its caption shows: a numbered stand-in ("#1") is settled first.
    entry.name = std::u16string(getObjectLabel(parameter, label_origin::Derived));
    const MeasureData& measure = expressionData(parameter).measure;
    entry.value = measure.value;
    entry.precision = measure.precision;
    entry.unitClass = genusIsA(parameter->genus, genus::AngleParameter)      ? ParameterUnitClass::Angle
                      : genusIsA(parameter->genus, genus::DistanceParameter) ? ParameterUnitClass::Distance
                                                                             : ParameterUnitClass::Scalar;
    // A copy of what the dialog was given. Only fields that differ from it are applied, so an OK
    // without a change returns 1, just as Cancel does.
    const ParameterEntry shown = entry;
    if (!dialogs->enterParameterValue(entry)) {
        return 1;
    }
    bool changed = false;
    // A label that setUserLabel refuses does not count as a change.
    if (entry.name != shown.name && setUserLabel(parameter, entry.name, true) == 0) {
        changed = true;
    }
    // Only a wider precision is applied: 2 to 4 takes effect, 4 to 2 is ignored.
    if (entry.precision > shown.precision) {
        updateParameterGenus(parameter, false, entry.precision);
        changed = true;
    }
    // An exact comparison is enough, because a number left alone in the dialog comes back as the
    // same double.
    if (entry.value != shown.value) {
        if (setParameterValue(parameter, entry.value, true) != 0) {
            return 1;
        }
        changed = true;
    }
    return changed ? 0 : 1;
}

ExprToken createCalcParameter() {
    CalculatorDialogs* dialogs = calculatorDialogs();
    if (dialogs == nullptr || !calcEditActive()) {
        return 0;
    }
    // Starts from the same remembered unit class and precision as the New Parameter command, but
    // what is chosen here is not written back to the settings.
    ParameterEntry entry = newParameterEntry(kNewParameterTitleItem);
    const std::u16string offered = entry.name;
    if (!dialogs->enterParameterValue(entry)) {
        return 0;
    }
    GObj* obj = makeParameter(entry, offered);
    if (obj == nullptr) {
        return 0;
    }
    // Recorded before the reference is added. Even when no reference index is left, the object is
    // still in the list and is cleaned up or recorded with the others.
    computeState().calcMade.push_back(obj);
    const int index = addCalcReference(obj);
    // The token is only returned, not inserted; putting it into the row is up to the caller.
    return index < 0 ? 0 : referenceToken(index);
}

bool calcPickObject(GObj* obj) {
    if (!calcEditActive() || obj == nullptr) {
        return false;
    }
    // Objects that are neither values nor functions are turned down silently; the beep below is
    // kept for a pick that would close a cycle.
    if (!genusIsA(obj->genus, genus::UniMeasure) && !genusIsA(obj->genus, genus::Function)) {
        return false;
    }
    GObj* editing = computeState().calcEditing;
    // The edited object is null while a new definition is being entered. Nothing can depend on it
    // yet, so the test is skipped.
    if (editing != nullptr && (obj == editing || isAncestor(obj, editing))) {
        if (calcEditorServices().beep != nullptr) {
            calcEditorServices().beep();
        }
        return false;
    }
    return insertPendingCalcToken(obj);
}

bool calcPickActive() {
    return computeState().calcPick != nullptr;
}

int calcMadeObjectCount() {
    return static_cast<int>(computeState().calcMade.size());
}

std::int32_t OnCalculate(std::int32_t argument) {
    // Keeps the low four bits, which are exactly the function, edit, plot and parameter bits.
    const std::int32_t mode = argument & 0xF;
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 1;
    }
    ComputeState& state = computeState();
    // Copied before any dialog runs, since the calculator may change the settings while it is open
    // and a cancelled command must leave them as they were.
    const CalcSettings saved = state.calcSettings;
    // A discarded object must use up no label.
    const auto savedLabelCounters = sketch->labelCounters;
    const bool edit = (mode & kCalcModeEdit) != 0;
    // Only a new parameter takes the short way through the value dialog. Parameter combined with
    // edit goes on to the full calculator.
    if ((mode & kCalcModeParameter) != 0 && !edit) {
        return parameterCommand();
    }
    Outcome outcome;
    outcome.plot = (mode & kCalcModePlot) != 0;
    std::vector<ExprToken> start;
    CalcEditStart begin;
    if (edit) {
        // Editing works on the first selected object, and only if it is an expression.
        GObj* editing = sketch->firstSelected;
        if (editing == nullptr || editing->kind != kind::Expression) {
            return 1;
        }
        // Derivatives and functions drawn from data are refused with an alert before the editor is
        // opened, so there is nothing to undo on these paths.
        if (genusIsA(editing->genus, genus::MetaDerivative)) {
            alertError(kResultDerivativeNotEditable, 0);
            return 1;
        }
        if (genusIsA(editing->genus, genus::DataFunction) || expressionData(editing).data != nullptr) {
            alertError(kResultDataFunctionNotEditable, 0);
            return 1;
        }
        const ExpressionData& data = expressionData(editing);
        // Reserves capacity only: 10 tokens reserve 256 places and 300 reserve 320. The row length
        // given to the editor still comes from the vector's size.
        start.reserve(static_cast<std::size_t>(std::max(kEditRoom, data.tokens.count + 20)));
        start.assign(data.tokens.tokens, data.tokens.tokens + data.tokens.count);
        begin.row.form = data.tokens.form;
        begin.notation = data.notation;
        begin.functionName = std::u16string(getObjectLabel(editing, 1));
        begin.keptPrecision = data.measure.precision;
        // The parents must come first and in their own order. The stored tokens refer to them by
        // index, so reference 2 in the old row has to find the same object at index 2 of this
        // list. Further candidates are appended behind them.
        for (GObj* parent : listPointers<GObj>(editing->parents)) {
            outcome.references.push_back(parent);
        }
        outcome.editing = editing;
    } else if ((mode & kCalcModeFunction) != 0) {
        begin.row.form = polarSystemChosen() ? kFormROfTheta : kFormYOfX;
        // The notation last used for a function. It is stored again below only when a function
        // command succeeds.
        begin.notation = state.calcSettings.notation;
        // The preview names the function as it will be labelled: f(x) =.
        begin.functionName = peekAutoLabel(kFunctionLabelSequence);
    } else {
        begin.row.form = kFormPlainCalculation;
    }
    // The selected values and functions follow the edited object's parents:
    // the menus offer them. The edited object and what depends on it cannot
    // be used.
    std::vector<GObj*> selected;
    // The chain can end in null or in the kUnlinked marker, so both are tested before the next
    // object is read.
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected) {
        selected.push_back(obj);
    }
    // Walks the collected selection backwards, so the object at the end of the selection chain is
    // offered first.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        GObj* obj = *it;
        if (!genusIsA(obj->genus, genus::UniMeasure) && !genusIsA(obj->genus, genus::Function)) continue;
        if (outcome.editing != nullptr && (obj == outcome.editing || isAncestor(obj, outcome.editing))) continue;
        // Each object is to hold a single index. A parent that is also selected keeps the place it
        // already has.
        if (std::find(outcome.references.begin(), outcome.references.end(), obj) != outcome.references.end()) continue;
        outcome.references.push_back(obj);
    }
    // The sketch's parameters are offered too, so that one can be typed by
    // its name or chosen from the Values menu without finding it first.
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        // Preview objects are left out, and so is the parameter being edited.
        if (!isParameterKind(obj) || obj->preview != 0 || obj == outcome.editing) continue;
        if (std::find(outcome.references.begin(), outcome.references.end(), obj) != outcome.references.end()) continue;
        outcome.references.push_back(obj);
    }
    // Set only now that the vector is complete. beginCalcEdit copies the tokens into its own
    // cells, so the vector is not needed by the editor afterwards.
    begin.row.count = static_cast<std::int32_t>(start.size());
    begin.row.tokens = start.data();
    begin.references = &outcome.references;
    if (!beginCalcEdit(begin)) {
        return kResultOutOfMemory;
    }
    // Starts empty, so that what is destroyed or recorded later was made during this run. The
    // edited object is set before the dialog opens because calcPickObject reads it to refuse
    // cycles.
    state.calcMade.clear();
    state.calcEditing = outcome.editing;
    state.calcPick = calcPickHandler;
    CalculatorDialogs* dialogs = calculatorDialogs();
    const bool ok = dialogs != nullptr && dialogs->runCalculator(titleItemOf(mode));
    // Has to be read before endCalcEdit, which resets the editor and its notation with it.
    outcome.notation = calcNotation();
    CalcTokens row;
    // Called after Cancel too, as it releases the editor's cells. On success the references are
    // replaced by the editor's list, which may have grown through picks and new parameters.
    const bool written = endCalcEdit(ok, &row, &outcome.references);
    state.calcPick = nullptr;
    state.calcEditing = nullptr;
    int result = 1;
    if (written) {
        outcome.row = row;
        result = finishCalculation(outcome);
        // Takes back the row that finishCalculation worked on, so that the free below gets the
        // current token pointer.
        row = outcome.row;
        if (result == 0 && isFunctionForm(row.form)) {
            state.calcSettings.notation = outcome.notation;
        }
    }
    freeWithReserve(row.tokens);
    // Covers Cancel, a refused row and a failed creation alike. The made objects are destroyed
    // first, and then the counters go back, so the next object can be given the same labels.
    if (result != 0) {
        destroyMadeObjects();
        state.calcSettings = saved;
        sketch->labelCounters = savedLabelCounters;
    }
    state.calcMade.clear();
    return result;
}

std::int32_t newParameterCommand(std::int32_t) {
    // The argument is ignored: this command is the handler with the parameter bit alone.
    return OnCalculate(kCalcModeParameter);
}

}  // namespace trellion
