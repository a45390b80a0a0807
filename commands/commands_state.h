// The command system's module state: one record, reset in one place
// (resetCommandsState, run by the command layer's start-up and shut-down).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "commands/command_services.h"
#include "commands/constructions/locus_check.h"
#include "commands/edit/blink_objects.h"
#include "commands/edit/clipboard_commands.h"
#include "commands/edit/clipboard_state.h"
#include "commands/edit/edit_services.h"
#include "commands/handlers/handler_services.h"
#include "commands/menus/menu_state.h"
#include "commands/motion_controller/motion_controller_states.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/command_rows.h"
#include "commands/state_programs/selection_census.h"
#include "commands/state_programs/state_programs.h"
#include "commands/undo/undo_state.h"
#include "core/alerts/status_prompt.h"
#include "core/tasks/task_list.h"

namespace trellion {

class MenuHost;

struct CommandsState {
    // Entries: one growable array with index links; the free list and the
    // group chains are one-based.
    std::vector<CommandEntry> entries;
    std::uint16_t freeHead = 0;
    std::array<std::uint16_t, kCommandStateGroupCount> groupHeads{};
    std::array<std::int32_t, kCommandRowCount> rowCache{};
    std::uint32_t dirtyMask = 0;
    TaskRecord refreshTask;
    // Set by the menu installer: the next write rewrites the text in full.
    bool forceTextWrite = false;

    bool shiftMenuMode = false;
    SelectionCensus census;
    // Set by every change that marks a group reading the census, so that one
    // census serves every group of a refresh.
    bool censusStale = true;
    StatusPromptProvider summaryPrompt{};
    // Counts the selections the summary was made for: its prompt's key.
    std::uintptr_t summaryGeneration = 0;
    EncodedStatePrograms programs;
    CommandHandlerTable handlers{};
    CommandHandlerNeeds handlerNeeds{};
    CommandServices services{};
    CommandHandlerState handlerState;
    MenuHost* menuHost = nullptr;
    UndoState undo;
    MenuState menus;
    LocusCheckState locusCheck;
    MotionControllerStates motionController;
    ClipboardState clipboard;
    PasteAnchor pasteAnchor;
    BlinkRun blink;
    EditServices edit;
};

CommandsState& commandsState();
// Back to the state of a fresh start (entries freed, programs not encoded).
void resetCommandsState();

void setMenuHost(MenuHost* host);

}  // namespace trellion
