/*
 * Swaps one menu item between a plain command and a submenu with a sector and a segment item, and
 * maps the chosen id to a construction program. The shared menu state remembers the pop-up, its
 * menu, position and entry; a nonzero pop-up means that the submenu is in place. Showing it again
 * only renews the texts, and restoring uses the remembered place to put the plain item back.
 */
#include "commands/menus/arc_interior_menu.h"

#include <string>

#include "commands/commands_state.h"
#include "commands/menus/menu_bar_host.h"
#include "commands/rows/command_entries.h"
#include "core/text/string_groups.h"

namespace trellion {

namespace {

MenuState& M() {
    return commandsState().menus;
}

constexpr int kSectorWord = 57;   // + 1: plural
constexpr int kSegmentWord = 59;  // + 1: plural

std::u16string word(int item) {
    return std::u16string(groupStringView(kMenuWordGroup, item));
}

}  // namespace

void showArcInteriorSubmenu(int entry, bool plural) {
    MenuBarHost* host = M().host;
    const CommandEntry* item = commandEntryAt(entry);
    if (host == nullptr || item == nullptr) {
        return;
    }
    // The state has room for one submenu, so one shown for another entry is turned back first.
    if (M().arcPopup != 0 && M().arcEntry != entry) {
        restoreArcInteriorItem();
    }
    const std::uintptr_t menu = item->placement.menu;
    const int position = item->placement.position;
    if (position >= host->itemCount(menu)) {
        return;
    }
    const MenuItem current = host->itemAt(menu, position);
    if (current.kind == MenuItemKind::Submenu && current.submenu == M().arcPopup) {
        // Already the submenu: only the texts follow the count.
        host->removeItem(M().arcPopup, 1);
        // Item 1 went first, so this position was still right; both are inserted anew below.
        host->removeItem(M().arcPopup, 0);
    } else {
        M().arcPopup = host->newPopup();
        M().arcMenu = menu;
        M().arcPosition = static_cast<std::uint16_t>(position);
        M().arcEntry = entry;
        // The old item was copied above, so its text lives on as the submenu's title.
        host->removeItem(menu, position);
        host->insertItem(
            menu, position,
            {.kind = MenuItemKind::Submenu, .text = current.text, .submenu = M().arcPopup});
    }
    // The sector item keeps the entry's own id and so its shortcut text; the segment item has an
    // id of its own.
    const std::int32_t id = kFirstCommandEntryId + entry;
    // Selects the plural word, as in 57 + 1 = 58 for sectors.
    const int extra = plural ? 1 : 0;
    host->insertItem(
        M().arcPopup, 0,
        {.kind = MenuItemKind::Command,
         .id = id,
         .text = word(kSectorWord + extra) + shortcutTextFor(M().shortcuts, id, false)});
    host->insertItem(M().arcPopup, 1,
                     {.kind = MenuItemKind::Command,
                      .id = kArcSegmentItemId,
                      .text = word(kSegmentWord + extra)});
}

void restoreArcInteriorItem() {
    MenuBarHost* host = M().host;
    if (host == nullptr || M().arcPopup == 0) {
        return;
    }
    const std::uintptr_t menu = M().arcMenu;
    const int position = M().arcPosition;
    // If the menu has become too short for the remembered position, the item is left alone, but
    // the pop-up is still destroyed and the state cleared.
    if (position < host->itemCount(menu)) {
        const MenuItem submenu = host->itemAt(menu, position);
        host->removeItem(menu, position);
        host->insertItem(menu, position,
                         {.kind = MenuItemKind::Command,
                          .id = kFirstCommandEntryId + M().arcEntry,
                          .text = submenu.text,
                          .enabled = submenu.enabled});
    }
    // The pop-up goes only after its item has left the menu, and the zero below marks the submenu
    // as gone.
    host->destroyPopup(M().arcPopup);
    M().arcPopup = 0;
    M().arcEntry = -1;
}

std::int32_t arcInteriorProgramForId(std::int32_t id) {
    // While the plain item is shown, even the entry's own id gives -1, so it is not taken for the
    // sector item.
    if (M().arcPopup == 0) {
        return -1;
    }
    if (id == kArcSegmentItemId) {
        return kArcSegmentProgram;
    }
    return id == kFirstCommandEntryId + M().arcEntry ? kArcSectorProgram : -1;
}

}  // namespace trellion
