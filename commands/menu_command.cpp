/*
 * Checks that an entry has a runnable handler both before and after the active modes are ended,
 * and runs it only when both checks pass. An entry that cannot run thus ends no mode.
 */
#include "commands/menu_command.h"

#include "commands/command_entries.h"
#include "commands/command_execution.h"
#include "commands/command_handlers.h"
#include "commands/command_services.h"
#include "draw/view_redraw.h"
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

}  // namespace

void runMenuCommandEntry(int entry) {
    flushCommandStates();
    if (!hasHandler(entry)) return;
    // Opened before the modes end, so that ending them also works on the front sketch.
    CurrentSketchScope scope(frontSketch());
    if (commandServices().endActiveModes) commandServices().endActiveModes(kModesKeptByMenuCommands);
    flushCommandStates();
    if (hasHandler(entry)) runCommandEntry(entry);
    // The sketch is asked for again after the handler has run. A redraw is requested only for a
    // nonempty invalid area whose right edge is not left of its left edge.
    if (Sketch* sketch = currentSketch(); sketch != nullptr && sketch->invalidRect != kEmptyRect16 &&
                                          sketch->invalidRect.right >= sketch->invalidRect.left)
        requestViewRedraw(false);
}

}  // namespace trellion
