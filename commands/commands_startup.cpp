#include "commands/transform/custom_transforms.h"
#include "commands/commands_startup.h"

#include "document/printing/print_mode.h"

#include <functional>
#include <utility>
#include <vector>

#include "actions/actions_startup.h"
#include "actions/actions_state.h"
#include "actions/buttons/button_services.h"
#include "actions/pictures/images/builtin_bitmaps.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/commands_state.h"
#include "commands/edit/blink_objects.h"
#include "commands/constructions/construction_programs.h"
#include "commands/edit/color_selection.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/planned_batch.h"
#include "commands/keyboard_services.h"
#include "commands/menus/menu_builder.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "commands/undo/table_entries_undo.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "commands/undo/undo_redo_command.h"
#include "commands/handlers/delete_command.h"
#include "compute/calculator/calc_commands.h"
#include "compute/coordinates/plotted_points.h"
#include "compute/tables/table_commands.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_entries.h"
#include "draw/text/recent_fonts.h"
#include "draw/render/view_redraw.h"
#include "document/open_document/document_record.h"
#include "document/engine_startup.h"
#include "document/open_document/page_switching.h"
#include "interact/active_modes.h"
#include "interact/interact_services.h"
#include "interact/interact_startup.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/mathtext_state.h"
#include "interact/tools/tool_folder.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

// The Undo and Redo rows' evaluator, over the current sketch's list.
bool evaluateUndoRedo(std::uint16_t parameter, EvaluatedState* out) {
    const UndoRowState row = evalUndoRedoRow(parameter, commandsState().shiftMenuMode);
    *out = {.text = static_cast<std::uint16_t>(row.text),
            .state = static_cast<std::uint16_t>(row.state),
            .handler = static_cast<std::uint16_t>(row.handler),
            .argument = row.argument};
    return row.enabled;
}

std::u16string undoMenuText(int redo) {
    return formatUndoMenuText(currentSketch(), redo != 0 ? kRedoNamedText : kUndoNamedText,
                              redo != 0 ? 1 : 0);
}

// Menu commands pass no form values; the result is ignored by the caller.
// Midpoints, intersections and the other points a program makes are new
// points as much as those the Point tool makes.
std::int32_t runProgramAt(std::int32_t offset) {
    if (runConstructionProgram(nullptr, offset) != nullptr) {
        labelNewPoints();
    }
    return 0;
}

std::int32_t undoRedo(std::int32_t argument) {
    OnUndoRedo(argument);
    return 0;
}

// A document's own menus, or the built-in ones for no block.
int installMenus(const std::uint8_t* block, std::uint32_t size) {
    if (block == nullptr) {
        return installDefaultMenus();
    }
    return installMenuDescription({block, size});
}

// The undo list and the construction programs, for the command rows.
void installUndoCommandServices(CommandServices& services) {
    services.evaluateUndoRedo = evaluateUndoRedo;
    services.undoMenuText = undoMenuText;
    services.runConstructionProgram = runProgramAt;
    services.undoRedo = undoRedo;
}

}  // namespace

void registerCommandLayer() {
    setUpperLayerEntries({.startUp = startUpCommands, .shutDown = shutDownCommands});
    // Start-up scans the tool folder without a summary; a test's hook stays.
    EngineStartHooks hooks = engineStartHooks();
    if (hooks.startToolFolderScan == nullptr) {
        hooks.startToolFolderScan = [] { startToolFolderScan(false); };
    }
    // Start-up, and every print once its pages are out, leave print mode.
    if (hooks.leavePrintMode == nullptr) {
        hooks.leavePrintMode = [] { setPrintScale(nullptr); };
    }
    // The button pictures go before the image table they live in.
    if (hooks.releaseBuiltinBitmaps == nullptr) {
        hooks.releaseBuiltinBitmaps = releaseBuiltinBitmaps;
    }
    setEngineStartHooks(hooks);
}

int startUpEngineWithCommands() {
    registerCommandLayer();
    return startUpEngine();
}

namespace {

// What commands ask of the open text edit and of the pointer: the edit's
// style and clipboard rows while a caption is edited, a command ending the
// edit or an armed tracker first, and the front views brought up to date
// after a command.
void installTextEditCommandServices(CommandServices& services) {
    services.commitTextEdit = commitInPlaceEdit;
    // Style commands reach the edit only while a caption (not a value) is edited.
    services.textEditHasTarget = [] {
        return isTextEditActive() && inPlaceEdit().editor != nullptr && inPlaceEdit().textMode == 1;
    };
    services.textEditHasSelection = [] {
        const MfsEditSession* editor = isTextEditActive() ? inPlaceEdit().editor : nullptr;
        return editor != nullptr && editor->start != editor->end;
    };
    services.trackingMode = [] { return std::int32_t{pointerState().trackingMode}; };
    services.endCallbackTracker = [] {
        CurrentSketchScope scope(frontSketch());
        endTrackingCallback(nullptr);
    };
    services.refreshFrontViews = [] {
        if (Sketch* front = frontSketch()) {
            CurrentSketchScope scope(front);
            requestViewRedraw(true);
        }
    };
}

}  // namespace

void startUpCommands() {
    resetCommandsState();
    CommandsState& state = commandsState();
    state.programs = encodeStatePrograms(kStateProgramSources);
    state.handlers = defaultCommandHandlers();
    state.handlerNeeds = defaultCommandHandlerNeeds();
    modelServices().markCommandGroupsDirty = invalidateCommandGroups;
    startUpActions();
    // Buttons and the crop blink on the same task as Hide does.
    buttonServices().blinkObjects = [](GObj* const* objects, int count, int style, bool halved,
                                       std::function<void()> then) {
        blinkObjects(style, std::vector<GObj*>(objects, objects + count), halved, std::move(then));
    };
    state.services.activeModes = currentActiveModes;
    state.services.endActiveModes = endActiveModesExcept;
    state.services.runningMotionCount = [] { return actionsState().runningMotions; };
    state.undo.programs = {.chooseCoordSys = sketchCoordSysForForm, .valuePlottable = valuePlottableOnPath};
    // An emptied caption leaves the sketch as Delete would take it.
    mathTextState().inPlaceEditServices.deleteSelection = deleteSelection;
    installUndoServices();
    installUndoCommandServices(state.services);
    state.services.colorSelection = [](std::uint32_t color) { colorSelection(color, shiftMenuMode()); };
    installTextEditCommandServices(state.services);
    startUpInteraction();
    installCustomTransformRecords();
    InteractServices& interact = interactServices();
    // The prompt asks between refreshes: a stale census is taken again.
    interact.selectionSummary = [](GenusId* common, bool* plural, bool* calculations) {
        if (getSelectionSummary(common, plural, calculations)) {
            return true;
        }
        computeSelectionCensus();
        return getSelectionSummary(common, plural, calculations);
    };
    interact.showToolHint = showToolHint;
    interact.flushCommandStates = flushCommandStates;
    interact.joinUndoRecordsSince = joinUndoRecordsSince;
    // A double click on a calculation or a function opens it in the calculator;
    // on a parameter, the value-entry dialog.
    interact.openCalculator = [](GObj*, bool function) {
        OnCalculate(kCalcModeEdit | (function ? kCalcModeFunction : 0));
    };
    interact.editParameterValue = [](GObj* parameter) { editParameterValue(parameter); };
    // A double click or an arrow key on a table is an undoable change, as the
    // menu's Add and Remove Table Data are.
    interact.addTableEntry = [](GObj* table) { changeTableEntriesWithUndo(table, addTableEntryNow); };
    interact.removeLastTableEntry = [](GObj* table) {
        changeTableEntriesWithUndo(table, [](GObj* t) { return removeLastTableEntry(t) != 0; });
    };
    interact.tableEntryCount = [](GObj* table) { return tableData(table).rowCount; };
    // The sketch's keyboard commands.
    installKeyboardCommandServices();
    modelServices().defaultObjectStyle = applyDefaultObjectStyle;
    // The document layer and the tool records mark command groups through
    // the same table as everything else (a tool edit refreshes the tool group).
    DocumentShellServices documents = documentShellServices();
    documents.invalidateCommandGroup = invalidateCommandGroup;
    setDocumentShellServices(documents);
    PageSwitchServices pages = pageSwitchServices();
    pages.installMenuDescription = installMenus;
    setPageSwitchServices(pages);
    // A hook set before start-up (a test's seam) stays.
    EngineStartHooks hooks = engineStartHooks();
    if (hooks.releaseMenus == nullptr) {
        hooks.releaseMenus = releaseMenus;
        setEngineStartHooks(hooks);
    }
    // The listeners of the recent fonts (the text format bar's among them).
    if (hooks.closeRecentFontListeners == nullptr) {
        hooks.closeRecentFontListeners = freeRegisteredCallbacks;
        setEngineStartHooks(hooks);
    }
}

void shutDownCommands() {
    freeToolFolderTools();
    releaseMenus();
    shutDownInteraction();
    shutDownActions();
    resetCommandsState();
}

}  // namespace trellion
