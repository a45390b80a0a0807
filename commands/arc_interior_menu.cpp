/*
 * Swaps a command entry's menu item for a popup of two items and back, and runs the command behind
 * a reported menu id. The shared menu state remembers the popup, its menu, position and entry; a
 * nonzero arcPopup means the swap is in force. Showing and restoring keep those fields in step,
 * and runMenuCommand reads them to decide whether an id means an arc program or an ordinary entry.
 */
#include "commands/arc_interior_menu.h"

#include <string>

#include "commands/command_entries.h"
#include "commands/command_execution.h"
#include "commands/commands_state.h"
#include "commands/menu_bar_host.h"
#include "commands/menu_command.h"
#include "core/string_groups.h"

namespace trellion {

namespace {

MenuState& M() {
    return commandsState().menus;
}

constexpr int kInteriorRow = 9;
constexpr int kSectorWord = 57;   // + 1: plural
constexpr int kSegmentWord = 59;  // + 1: plural

std::u16string word(int item) {
    return std::u16string(groupStringView(kMenuWordGroup, item));
}

// True means the program was started; its own result code is dropped.
bool runArcProgram(std::int32_t program) {
    const auto run = commandServices().runConstructionProgram;
    if (run == nullptr || prepareCommandRun(kInteriorRow) == 0) {
        return false;
    }
    run(program);
    return true;
}

}  // namespace

void showArcInteriorSubmenu(int entry, bool plural) {
    MenuBarHost* host = M().host;
    const CommandEntry* item = commandEntryAt(entry);
    if (host == nullptr || item == nullptr) {
        return;
    }
    // The state holds one swapped entry, so another entry's item is put back before its fields are
    // overwritten.
    if (M().arcPopup != 0 && M().arcEntry != entry) {
        restoreArcInteriorItem();
    }
    const std::uintptr_t menu = item->placement.menu;
    const int position = item->placement.position;
    if (position >= host->itemCount(menu)) {
        return;
    }
    const MenuItem current = host->itemAt(menu, position);
    // An existing popup is emptied, last item first so the indexes hold, and refilled by the
    // inserts below.
    if (current.kind == MenuItemKind::Submenu && current.submenu == M().arcPopup) {
        // Already the submenu: only the texts follow the count.
        host->removeItem(M().arcPopup, 1);
        host->removeItem(M().arcPopup, 0);
    } else {
        M().arcPopup = host->newPopup();
        M().arcMenu = menu;
        M().arcPosition = static_cast<std::uint16_t>(position);
        M().arcEntry = entry;
        host->removeItem(menu, position);
        host->insertItem(menu, position,
                         {.kind = MenuItemKind::Submenu, .text = current.text, .submenu = M().arcPopup});
    }
    // The sector item keeps the entry's own id, so its shortcut text is still found.
    const std::int32_t id = kFirstCommandEntryId + entry;
    const int extra = plural ? 1 : 0;
    host->insertItem(M().arcPopup, 0,
                     {.kind = MenuItemKind::Command,
                      .id = id,
                      .text = word(kSectorWord + extra) + shortcutTextFor(M().shortcuts, id, false)});
    host->insertItem(M().arcPopup, 1,
                     {.kind = MenuItemKind::Command, .id = kArcSegmentItemId, .text = word(kSegmentWord + extra)});
}

void restoreArcInteriorItem() {
    MenuBarHost* host = M().host;
    if (host == nullptr || M().arcPopup == 0) {
        return;
    }
    const std::uintptr_t menu = M().arcMenu;
    const int position = M().arcPosition;
    // If the menu has become too short, only the popup and the state are cleared.
    if (position < host->itemCount(menu)) {
        const MenuItem submenu = host->itemAt(menu, position);
        host->removeItem(menu, position);
        host->insertItem(menu, position,
                         {.kind = MenuItemKind::Command,
                          .id = kFirstCommandEntryId + M().arcEntry,
                          .text = submenu.text,
                          .enabled = submenu.enabled});
    }
    // The popup is destroyed only after the item that refers to it has been taken out.
    host->destroyPopup(M().arcPopup);
    M().arcPopup = 0;
    M().arcEntry = -1;
}

bool runMenuCommand(std::int32_t id) {
    if (id == kArcSegmentItemId) {
        return M().arcPopup != 0 && runArcProgram(kArcSegmentProgram);
    }
    if (id < kFirstCommandEntryId || id > kLastCommandEntryId) {
        return false;
    }
    const int entry = id - kFirstCommandEntryId;
    // This must come before the ordinary lookup, which would run the entry's own command instead
    // of the sector program.
    if (M().arcPopup != 0 && entry == M().arcEntry) {
        return runArcProgram(kArcSectorProgram);
    }
    if (commandEntryAt(entry) == nullptr) {
        return false;
    }
    runMenuCommandEntry(entry);
    return true;
}

}  // namespace trellion
