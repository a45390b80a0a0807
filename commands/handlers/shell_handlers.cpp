// The handlers whose work is the shell's (the frame's file and print
// commands, closing a window, the palettes and bars, the collection dialog)
// and Quit. A slot whose shell work is missing stays empty, so its item is
// disabled rather than doing nothing.
#include "actions/buttons/button_press.h"
#include "commands/commands_state.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/online_collection.h"
#include "commands/rows/command_entries.h"
#include "commands/undo/text_style_undo.h"
#include "commands/command_services.h"
#include "core/hooks/hook_tables.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "document/engine_startup.h"
#include "draw/render/view_redraw.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {

CommandHandlerServices& services() {
    return commandHandlerServices();
}

void endToolPlayback() {
    if (services().toolPlaybackRunning != nullptr && services().toolPlaybackRunning() &&
        services().stopToolPlayback != nullptr) {
        services().stopToolPlayback();
    }
}

bool frameHas(std::int32_t id) {
    return services().frameCommand != nullptr && services().hasFrameCommand != nullptr &&
           services().hasFrameCommand(id);
}

// A frame command the frame lacks beeps; the items that would send one are
// disabled by the handler's need, so only a stale entry gets here.
std::int32_t frame(std::int32_t id) {
    if (!frameHas(id)) {
        if (services().beep != nullptr) {
            services().beep();
        }
        return 1;
    }
    services().frameCommand(id);
    return 0;
}

std::int32_t openCommand(std::int32_t) {
    endToolPlayback();
    return frame(frame_command::Open);
}

std::int32_t newSketchCommand(std::int32_t) {
    endToolPlayback();
    return frame(frame_command::New);
}

// 0 save, 1 save as, 2 save as a web page.
constexpr std::int32_t kSaveFrameCommands[] = {frame_command::Save, frame_command::SaveAs,
                                               frame_command::SaveAsHtml};

std::int32_t saveCommand(std::int32_t argument) {
    const std::int32_t which = argument & 3;
    return which < 3 ? frame(kSaveFrameCommands[which]) : 1;
}

// The Save slot serves three frame commands: Save As and Save as a web page
// are enabled only when the frame carries out theirs.
bool saveFormatInstalled(std::int32_t argument) {
    const std::int32_t which = argument & 3;
    return which < 3 && frameHas(kSaveFrameCommands[which]);
}

// Print, Print Preview and Page Setup reach the frame through the drawing
// layer's printing commands, as the Script View's Page Setup does.
std::int32_t sendPrinting(std::int32_t id, void (*send)()) {
    if (!frameHas(id)) {
        return frame(id);
    }
    send();
    return 0;
}

std::int32_t printCommand(std::int32_t) {
    return sendPrinting(frame_command::Print, printSketch);
}
std::int32_t printPreviewCommand(std::int32_t) {
    return sendPrinting(frame_command::PrintPreview, printPreview);
}
std::int32_t pageSetupCommand(std::int32_t) {
    return sendPrinting(frame_command::PageSetup, printSetup);
}

std::int32_t closeCommand(std::int32_t) {
    services().closeActiveWindow();
    return 0;
}

std::int32_t toolboxCommand(std::int32_t show) {
    services().setToolPaletteVisible((show & 1) != 0);
    invalidateCommandGroups(commandGroupBit(9));
    return 0;
}

std::int32_t textPaletteCommand(std::int32_t show) {
    invalidateCommandGroups(commandGroupBit(15));
    services().setTextPaletteVisible((show & 1) != 0);
    return 0;
}

// The style of the text being edited, else what the selected objects share:
// a field on which they differ is 0 (mixed).
MfsTextStyle selectionStyleWithMixedFields() {
    MfsTextStyle style{};
    if (getSelectionTextStyle(&style)) return style;
    const Sketch* sketch = currentSketch();
    const GObj* first = sketch != nullptr ? sketch->firstSelected : nullptr;
    if (first == nullptr) return style;
    style = first->labelStyle;
    for (const GObj* obj = first->nextSelected; obj != nullptr; obj = obj->nextSelected) {
        const std::int16_t* other = &obj->labelStyle.font;
        std::int16_t* mine = &style.font;
        for (int field = 0; field < 11; ++field)
            if (mine[field] != other[field]) mine[field] = 0;
    }
    return style;
}

// Text Style: the dialog on the selection's style, applied on OK; in Shift
// mode the change stays on the selection.
std::int32_t textStyleCommand(std::int32_t argument) {
    Sketch* front = frontSketch();
    const auto run = commandServices().runTextStyleDialog;
    if (front == nullptr || run == nullptr) return 0;
    MfsTextStyle style{};
    {
        CurrentSketchScope scope(front);
        style = selectionStyleWithMixedFields();
    }
    if (!run(&style)) return 0;
    CurrentSketchScope scope(front);
    applySelectionTextStyleWithUndo(style, (argument & 1) == 0);
    return 0;
}

std::int32_t motionControllerCommand(std::int32_t show) {
    services().setMotionControllerVisible((show & 1) != 0);
    invalidateCommandGroups(commandGroupBit(8));
    // The bar shows its states at once, not at the next idle moment.
    flushCommandStates();
    return 0;
}

}  // namespace

CommandHandlerState& commandHandlerState() {
    return commandsState().handlerState;
}

CommandHandlerServices& commandHandlerServices() {
    return commandsState().handlerState.services;
}
TRELLION_HOOK_TABLE(CommandHandlerServices, commandHandlerServices())

std::int32_t quitCommand(std::int32_t) {
    endToolPlayback();
    requestQuit(0);
    return 0;
}

void installShellCommandHandlers(const CommandHandlerServices& installed) {
    services() = installed;
    // Escape stops the front sketch's sounds and motions through the
    // engine's own roads unless the shell gives others.
    if (services().stopAllMotions == nullptr) {
        services().stopAllMotions = [] { stopAnimationCommand(0); };
    }
    if (services().stopSoundButtons == nullptr) {
        services().stopSoundButtons = [] { return stopSoundButtons(); };
    }
    const auto fill = [](int slot, bool present, CommandHandler handler) {
        setCommandHandler(slot, present ? handler : nullptr);
    };
    fill(handler_slot::Open, frameHas(frame_command::Open), openCommand);
    fill(handler_slot::NewSketch, frameHas(frame_command::New), newSketchCommand);
    fill(handler_slot::Save, frameHas(frame_command::Save), saveCommand);
    setCommandHandlerNeed(handler_slot::Save, saveFormatInstalled);
    fill(handler_slot::Print, frameHas(frame_command::Print), printCommand);
    fill(handler_slot::PrintPreview, frameHas(frame_command::PrintPreview), printPreviewCommand);
    fill(handler_slot::PageSetup, frameHas(frame_command::PageSetup), pageSetupCommand);
    fill(handler_slot::Close, installed.closeActiveWindow != nullptr, closeCommand);
    fill(handler_slot::Toolbox, installed.setToolPaletteVisible != nullptr, toolboxCommand);
    fill(handler_slot::TextPalette, installed.setTextPaletteVisible != nullptr, textPaletteCommand);
    fill(handler_slot::TextStyle, commandServices().runTextStyleDialog != nullptr, textStyleCommand);
    fill(handler_slot::MotionController, installed.setMotionControllerVisible != nullptr,
         motionControllerCommand);
    fill(handler_slot::OnlineCollection,
         installed.askCollectionCode != nullptr && installed.resolveDocumentUrl != nullptr,
         onlineCollectionCommand);
    setCommandHandlerNeed(handler_slot::OnlineCollection, onlineCollectionAvailable);
    invalidateCommandGroups(kAllCommandGroups);
}

}  // namespace trellion
