/*
 * Connects the engine's requests for value dialogs to the Qt dialogs that answer them.
 * installValueDialogs registers three long-lived objects and several callbacks, and the engine's
 * calls then arrive at the methods here. Each method pauses the active dialog, builds its own on
 * the stack and runs it modally. Where the dialog works on converted records, the results are
 * copied back only after OK; the plot dialogs get the engine's record itself.
 */
#include "dialogs/value_dialogs/value_dialogs_install.h"

#include "commands/edit/colour_by_value_command.h"
#include "commands/handlers/command_handler_list.h"
#include "compute/calculator/calc_editor.h"
#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/value_dialogs/calc_line_font.h"
#include "dialogs/value_dialogs/colour_by_value_dialog.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "dialogs/value_dialogs/plot_dialogs.h"
#include "dialogs/value_dialogs/plot_table_dialog.h"
#include "dialogs/value_dialogs/table_data_dialogs.h"
#include "dialogs/value_dialogs/value_dialog_picking.h"
#include "shell/app/string_group_text.h"

namespace trellion {

namespace {

// The titles of the calculator's dialogs.
constexpr int kCalculatorTitleGroup = 17;

// The engine is given the addresses of these objects, so they have static lifetime and hold no
// state of a single run.
QtCalculatorDialogs calculatorDialogsOfProgram;
QtTableDialogs tableDialogsOfProgram;
QtGraphDialogs graphDialogsOfProgram;

// A dialog that picks in the sketch leaves no highlighted target behind.
struct PickingDialogRun {
    PickingDialogRun() = default;
    PickingDialogRun(const PickingDialogRun&) = delete;
    PickingDialogRun& operator=(const PickingDialogRun&) = delete;
    // Locals go in reverse order, so a dialog declared after this object is already destroyed when
    // the picking ends, whichever way the method returns. Copying is disabled because each copy
    // would end the picking once more. Picking begun by something else is left alone.
    ~PickingDialogRun() { endValueDialogPicking(); }
};

// The colouring dialog on the command's remembered choice.
bool runColourByValue(ColorByValueChoice& choice, bool threeValues) {
    // Starts from the default options and replaces only their values: 0 is the colour mode, 1 the
    // repeat mode, 2 and 3 the ends of the range. Whatever else the options hold stays at its
    // default.
    ColorizeOptions options = defaultColorizeOptions();
    options[0].value = std::int32_t{choice.colourMode};
    options[1].value = std::int32_t{choice.repeatMode};
    options[2].value = choice.from;
    options[3].value = choice.to;
    // Cancelling returns before anything is copied, so the remembered choice stays as it was.
    if (!runColorizeDialog(options, threeValues)) return false;
    choice.colourMode = options[0].integer();
    choice.repeatMode = options[1].integer();
    choice.from = options[2].real();
    choice.to = options[3].real();
    return true;
}

}  // namespace

bool QtCalculatorDialogs::runCalculator(int titleItem) {
    const ActiveDialogPause pause;
    const PickingDialogRun picking;
    // Declared before the dialog so that the line services are in place while it is built, run and
    // destroyed.
    const CalcLineServicesScope lineServices;
    CCalcDialog dialog(titleItem);
    return dialog.doModal() == dialog_result::Ok;
}

bool QtCalculatorDialogs::enterParameterValue(ParameterEntry& entry) {
    const ActiveDialogPause pause;
    // The title is looked up by the entry's item number. The records must be declared before the
    // dialog, which is built on them.
    ParameterRecords records =
        parameterRecordsOf(entry, groupText(kCalculatorTitleGroup, entry.titleItem), entry.unitChoice, false);
    ParameterDlg dialog(records);
    if (dialog.doModal() != dialog_result::Ok) return false;
    readParameterRecords(records, entry);
    return true;
}

void QtGraphDialogs::plotPoints(PlotPointsRecord& record, const PlotPointsApply& apply) {
    const ActiveDialogPause pause;
    const PickingDialogRun picking;
    // Capturing apply by reference is enough because the dialog is gone before this method
    // returns. The untyped pointer must be the PlotPointsRecord for the cast to hold.
    CPlotPoint dialog(record, [&apply](void* data) { return apply(*static_cast<PlotPointsRecord*>(data)); });
    // The result is dropped: this method reports nothing to its caller, and points are delivered
    // through apply.
    dialog.doModal();
}

bool QtGraphDialogs::plotValue(PlotValueRecord& record) {
    const ActiveDialogPause pause;
    const PickingDialogRun picking;
    CPlotValue dialog(record);
    // The dialog was given the caller's record, so there is nothing to copy back; plotCurve works
    // the same way.
    return dialog.doModal() == dialog_result::Ok;
}

bool QtGraphDialogs::plotCurve(PlotCurveRecord& record) {
    const ActiveDialogPause pause;
    const PickingDialogRun picking;
    CPlotCurve dialog(record);
    return dialog.doModal() == dialog_result::Ok;
}

bool QtTableDialogs::addTableData(TableAddRecord& record) {
    const ActiveDialogPause pause;
    // A working copy that the dialog refers to; the engine's record is written only after OK.
    TableAddRecords records = tableAddRecordsOf(record);
    TableAddDlg dialog(records);
    if (dialog.doModal() != dialog_result::Ok) return false;
    readTableAddRecords(records, record);
    return true;
}

bool QtTableDialogs::removeTableData(TableRemoveRecord& record) {
    const ActiveDialogPause pause;
    // One radio record stands for the flag: all = true becomes index 1, and index 1 becomes true
    // again after OK.
    ControlRecord choice;
    choice.type = record_type::RadioGroup;
    choice.value = std::int32_t{record.all ? 1 : 0};
    choice.maximum = 1;
    TableRemoveDlg dialog(choice);
    if (dialog.doModal() != dialog_result::Ok) return false;
    record.all = choice.integer() == 1;
    return true;
}

bool QtTableDialogs::plotTableData(PlotTableRecord& record) {
    const ActiveDialogPause pause;
    CPlotData dialog(record);
    return dialog.doModal() == dialog_result::Ok;
}

void installValueDialogs() {
    installCalcEditorServices();
    setCalculatorDialogs(&calculatorDialogsOfProgram);
    setTableDialogs(&tableDialogsOfProgram);
    setGraphDialogs(&graphDialogsOfProgram);
    installTableCommandHandlers();
    installValueDialogPicking();
    setColorByValueDialog(runColourByValue);
}

// Puts null pointers and empty callbacks in place of the registered dialogs, so from here until
// another install the engine has no value dialog to call.
void removeValueDialogs() {
    removeValueDialogPicking();
    setColorByValueDialog({});
    setCalcEditorServices({});
    setCalculatorDialogs(nullptr);
    setTableDialogs(nullptr);
    setGraphDialogs(nullptr);
}

}  // namespace trellion
