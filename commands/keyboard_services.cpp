/*
 * Fills the keyboard-facing slots of the interact services with command functions, so that key
 * handling reaches them through function pointers. Most slots take a function as it is; deletion
 * goes through a check that holds the key to the same conditions as the menu. The slots must be
 * installed before a key can use them.
 */
#include "commands/keyboard_services.h"

#include "commands/handlers/delete_command.h"
#include "commands/handlers/special_keys.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "compute/iteration/iteration.h"
#include "compute/sampling/edits/sampler_resolution.h"
#include "interact/interact_services.h"
#include "interact/keyboard/keyboard_commands.h"

namespace trellion {

namespace {

constexpr int kDeleteRow = 32;
constexpr int kClearRow = 114;

// Backspace and Delete run Delete only while its menu row (or Clear's)
// would: enabled now and passing the pre-check.
bool deleteFromKeyboard() {
    // The enabled flags read below are current only after this flush.
    flushCommandStates();
    // Either row is enough, with Delete tried first. A row without an entry is skipped, and the
    // pre-check runs only for an enabled one.
    for (const int row : {kDeleteRow, kClearRow}) {
        const int entry = getCommandEntry(row);
        if (entry >= 0 && isCommandEntryEnabled(entry) && prepareCommandRun(row) != 0) {
            deleteSelection();
            return true;
        }
    }
    return false;
}

}  // namespace

void installKeyboardCommandServices() {
    // Page steps reach goToRelativePage as plain numbers without translation, so both sets must
    // agree or the build stops.
    static_assert(page_step::Next == kNextPage && page_step::Previous == kPreviousPage &&
                  page_step::Last == kLastPage && page_step::First == kFirstPage);
    InteractServices& services = interactServices();
    services.escapeKey = onEscapeKey;
    services.deleteSelection = deleteFromKeyboard;
    services.goToPage = goToRelativePage;
    services.scaleSamplerCount = changeSamplerResolution;
    services.changeIterationDepth = changeIterationDepth;
}

}  // namespace trellion
