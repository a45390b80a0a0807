/*
 * Runs commands given as a menu entry index or as a row number from a key. runCommandRow finds the
 * row's entry, ends the active modes, checks that the entry is enabled and hands over to
 * runCommandEntry. That commits a text being edited, passes prepareCommandRun and calls the
 * handler with the argument, both read from the entry, where evaluation left them. Pointers to
 * entries do not outlive the steps that may change the table, so the entry is fetched again by
 * index.
 */
#include "commands/rows/command_execution.h"

#include <array>
#include <utility>

#include "commands/commands_state.h"
#include "commands/edit/blink_objects.h"
#include "commands/labels/label_undo_scope.h"
#include "commands/rows/command_entries.h"
#include "compute/sampling/sample_runs/stopped_change.h"
#include "core/alerts/alerts.h"
#include "core/text/string_groups.h"
#include "model/order/point_glide.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

constexpr int kHelpReferenceItem = 1;
// Modes a key command leaves running: motions, paused motions, text editing
// and balloons.
constexpr std::uint32_t kModesKeptByKeys =
    kModeMotionsRunning | kModeMotionsPaused | kModeTextEdit | kModeBalloons;

constexpr std::array<std::pair<int, int>, 11> kAppCommandRows = {{
    {27, kHelpCommandRow},
    {29, command_row::NewSketch},
    {30, command_row::Open},
    {31, command_row::Close},
    {32, command_row::Save},
    {33, command_row::Print},
    {34, command_row::Undo},
    {35, command_row::Redo},
    {36, command_row::Copy},
    {37, command_row::Cut},
    {38, command_row::Paste},
}};

std::uint32_t activeModes() {
    const auto modes = commandServices().activeModes;
    return modes != nullptr ? modes() : 0;
}

}  // namespace

void runCommandEntry(int index) {
    const CommandEntry* entry = commandEntryAt(index);
    if (entry == nullptr) {
        return;
    }
    // A blink still showing ends first: its objects reach their new state
    // before another command sees them.
    finishBlink();
    // Finishing the blink can change the entries, so the pointer taken above is not used past this
    // point.
    entry = commandEntryAt(index);
    if (entry == nullptr) {
        return;
    }
    const int row = entry->row;
    const CommandServices& services = commandServices();
    // The text is committed before the pre-check, so a command refused there has still ended the
    // edit.
    if ((commandRow(row)->flags & kRowKeepsTextEdit) == 0 && (activeModes() & kModeTextEdit) != 0 &&
        services.commitTextEdit != nullptr) {
        CurrentSketchScope scope(frontSketch());
        services.commitTextEdit();
    }
    if (prepareCommandRun(row) == 0) {
        return;
    }
    // The handler may release entries; take what it needs first.
    entry = commandEntryAt(index);
    if (entry == nullptr) {
        return;
    }
    // An empty slot gives null, and the command then ends without effect.
    if (const CommandHandler handler = commandHandler(entry->handler)) {
        // Escape during the work the command starts takes it back.
        const StoppedChangeWatch stopped(frontSketch());
        handler(entry->argument);
    }
}

int prepareCommandRun(int row) {
    const CommandRow* record = commandRow(row);
    if (record == nullptr) {
        return 0;
    }
    // Tested before the tracking below, so a refusal for memory leaves a running tracker
    // untouched.
    if ((record->flags & kRowRunsWithoutReserve) == 0 && checkMemoryReserve() != 0) {
        return 0;
    }
    const CommandServices& services = commandServices();
    const std::int32_t mode =
        services.trackingMode != nullptr ? services.trackingMode() : kTrackingIdle;
    // A callback tracker can be ended from here and the command goes on; another tracking mode
    // refuses it. With no trackingMode service the pointer counts as idle.
    if ((record->flags & kRowRunsWhileTracking) == 0) {
        if (mode == kTrackingCallback) {
            if (services.endCallbackTracker != nullptr) {
                services.endCallbackTracker();
            }
        } else if (mode != kTrackingIdle) {
            return 0;
        }
    }
    finishPointGlide();
    return 1;
}

void endModesBeforeCommand(std::uint32_t keep) {
    if (commandServices().endActiveModes != nullptr) {
        commandServices().endActiveModes(keep);
    }
    finishPointGlide();
}

bool runCommandRow(int row) {
    const CommandServices& services = commandServices();
    // The help row lies outside the table and has no entry, so it is handled before the lookup. It
    // reports true even when no openLocation service is installed.
    if (row == kHelpCommandRow) {
        if (services.openLocation != nullptr) {
            services.openLocation(
                std::u16string(groupStringView(kHelpLocationGroup, kHelpReferenceItem)));
        }
        return true;
    }
    const int entry = getCommandEntry(row);
    if (entry < 0) {
        return false;
    }
    CurrentSketchScope scope(frontSketch());
    // The modes end before the enabled test, so a false result below does not mean that nothing
    // changed.
    endModesBeforeCommand(kModesKeptByKeys);
    if (!isCommandEntryEnabled(entry) || prepareCommandRun(row) == 0) {
        return false;
    }
    {
        // The inner block closes the label scope before the views refresh.
        LabelUndoScope labels;
        runCommandEntry(entry);
    }
    if (services.refreshFrontViews != nullptr) {
        services.refreshFrontViews();
    }
    return true;
}

void setShiftMenuMode(bool on) {
    CommandsState& state = commandsState();
    if (state.shiftMenuMode == on) {
        return;
    }
    state.shiftMenuMode = on;
    // These groups are marked dirty because texts and arguments of some rows depend on Shift; an
    // unchanged mode returns above and costs no evaluation.
    for (int group : {6, 7, 3, 12, 5}) {
        invalidateCommandGroup(group);
    }
}

bool shiftMenuMode() {
    return commandsState().shiftMenuMode;
}

int commandRowForKey(int code) {
    for (const auto& [appCommand, row] : kAppCommandRows) {
        if (appCommand == code) {
            return row;
        }
    }
    return -1;
}

int commandRowForAppCommand(std::int32_t packed) {
    // The unsigned cast keeps the sign bit out of the shift, and the mask drops bits 28 to 31. For
    // example 0x801D0005 gives 0x801D, then 0x01D, which is 29 and so row 24, NewSketch.
    return commandRowForKey(static_cast<int>((static_cast<std::uint32_t>(packed) >> 16) & 0xFFFu));
}

}  // namespace trellion
