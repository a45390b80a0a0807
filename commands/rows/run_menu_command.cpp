/*
 * Sorts a menu id by range, trying colour items first, then the arc-interior items, then command
 * entries, whose index is the id minus kFirstCommandEntryId. Colour items and entries both flush
 * pending command states and then work inside a CurrentSketchScope on the front sketch. A true
 * result means the id was taken, not that something changed: an entry without a runnable handler
 * and a colour chosen with no sketch both return true.
 */
#include "commands/rows/run_menu_command.h"

#include "commands/command_services.h"
#include "commands/edit/blink_objects.h"
#include "commands/labels/label_undo_scope.h"
#include "commands/menus/arc_interior_menu.h"
#include "commands/menus/menu_builder.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/command_rows.h"
#include "draw/render/view_redraw.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::uint32_t kModesKeptByMenuCommands =
    kModeMotionsRunning | kModeMotionsPaused | kModeTextEdit | kModeBalloons;

bool hasHandler(int entry) {
    const CommandEntry* record = commandEntryAt(entry);
    return record != nullptr && commandHandlerCanRun(record->handler, record->argument);
}

bool runArcInteriorProgram(std::int32_t program) {
    // The service is tested first, so prepareCommandRun is not called when there is no program
    // runner to follow it.
    const auto run = commandServices().runConstructionProgram;
    if (run == nullptr || prepareCommandRun(command_row::Interior) == 0) {
        return false;
    }
    run(program);
    return true;
}

void runEntry(int entry) {
    flushCommandStates();
    if (!hasHandler(entry))
        return;
    CurrentSketchScope scope(frontSketch());
    endModesBeforeCommand(kModesKeptByMenuCommands);
    flushCommandStates();
    if (hasHandler(entry)) {
        // As from a key: the step keeps the names and counters it advanced.
        LabelUndoScope labels;
        runCommandEntry(entry);
    }
    // Asked only after the handler has finished, so it sees what the command invalidated. An empty
    // rectangle, or one whose right edge lies left of its left edge, requests nothing.
    if (Sketch* sketch = currentSketch(); sketch != nullptr &&
                                          sketch->invalidRect != kEmptyRect16 &&
                                          sketch->invalidRect.right >= sketch->invalidRect.left)
        requestViewRedraw(false);
}

// The colour menu's items are no command entries: each colours the selection.
bool runColorItem(int index) {
    const auto color = commandServices().colorSelection;
    if (color == nullptr) {
        return false;
    }
    flushCommandStates();
    CurrentSketchScope scope(frontSketch());
    if (currentSketch() == nullptr) {
        return true;
    }
    finishBlink();
    color(standardMenuColor(index));
    return true;
}

}  // namespace

bool runMenuCommand(std::int32_t id) {
    // This range excludes its upper end, while the entry range below includes kLastCommandEntryId.
    if (id >= kFirstColorItemId && id < kFirstColorItemId + kColorItemCount) {
        return runColorItem(id - kFirstColorItemId);
    }
    if (const std::int32_t program = arcInteriorProgramForId(id); program >= 0) {
        return runArcInteriorProgram(program);
    }
    if (id < kFirstCommandEntryId || id > kLastCommandEntryId) {
        return false;
    }
    const int entry = id - kFirstCommandEntryId;
    if (commandEntryAt(entry) == nullptr) {
        return false;
    }
    runEntry(entry);
    return true;
}

}  // namespace trellion
