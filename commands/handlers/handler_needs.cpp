// Handlers whose work ends in a dialog of the layers above: the calculator
// (Calculate, the functions, Edit Definition, New Parameter), the Plot Points,
// Plot Value and Plot Curve dialogs and the Iterate dialog. Without the dialog
// installed the command could only cancel itself, so its items stay disabled.
#include "commands/commands_state.h"
#include "commands/edit/colour_by_value_command.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/labels/label_multiple.h"
#include "commands/transform/custom_transform_commands.h"
#include "commands/transform/transform_command.h"
#include "compute/calculator/calc_commands.h"
#include "compute/coordinates/graph_dialogs.h"
#include "compute/iteration/iterate_command.h"
#include "core/alerts/alert_presenter.h"
#include "document/clipboard/clipboard_platform.h"
#include "interact/interact_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

bool calculatorInstalled(std::int32_t) {
    return calculatorDialogs() != nullptr;
}

bool graphDialogsInstalled(std::int32_t) {
    return graphDialogs() != nullptr;
}

// Reflect runs without a dialog.
bool transformDialogsInstalled(std::int32_t type) {
    return type == 3 || transformDialogs() != nullptr;
}

bool customTransformDialogsInstalled(std::int32_t) {
    return customTransformDialogs() != nullptr;
}

// Resetting the labels asks through the alert presenter; one object needs the
// Properties sheet, several the Label Multiple Objects dialog.
bool labelMultipleInstalled(std::int32_t) {
    const Sketch* sketch = currentSketch() != nullptr ? currentSketch() : frontSketch();
    if (sketch == nullptr)
        return false;
    if (sketch->firstSelected == nullptr)
        return alertPresenter() != nullptr;
    if (sketch->firstSelected->nextSelected == nullptr) return interactServices().openProperties != nullptr;
    return labelMultipleDialogs() != nullptr;
}

bool iterateDialogInstalled(std::int32_t) {
    return iterateDialogs() != nullptr;
}

// Mode 2 makes the locus through the Properties sheet.
bool locusSheetInstalled(std::int32_t mode) {
    return (mode & 0xFF) != 2 || interactServices().openProperties != nullptr;
}

bool colorPickerInstalled(std::int32_t) {
    return editServices().chooseColor != nullptr;
}

bool colourByValueDialogInstalled(std::int32_t) {
    return colorByValueDialogInstalled();
}

bool clipboardInstalled(std::int32_t) {
    return clipboardPlatform().place != nullptr && clipboardPlatform().read != nullptr;
}

}  // namespace

void fillEngineCommandHandlerNeeds(CommandHandlerNeeds& needs) {
    using namespace handler_slot;
    needs[Calculator] = calculatorInstalled;
    needs[NewParameter] = calculatorInstalled;
    needs[PlotValue] = graphDialogsInstalled;
    needs[PlotPoints] = graphDialogsInstalled;
    needs[PlotParametricCurve] = graphDialogsInstalled;
    needs[Locus] = locusSheetInstalled;
    needs[Iterate] = iterateDialogInstalled;
    needs[Transform] = transformDialogsInstalled;
    needs[DefineCustomTransform] = customTransformDialogsInstalled;
    needs[EditCustomTransforms] = customTransformDialogsInstalled;
    needs[Label] = labelMultipleInstalled;
    needs[ColourOther] = colorPickerInstalled;
    needs[ColourByValue] = colourByValueDialogInstalled;
    needs[Cut] = clipboardInstalled;
    needs[Copy] = clipboardInstalled;
    needs[Paste] = clipboardInstalled;
}

}  // namespace trellion
