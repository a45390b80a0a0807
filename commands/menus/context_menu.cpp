/*
 * Builds the sketch's context menu from the items of the menu bar and a hidden menu of extra rows,
 * and keeps the colour menu's marks and enabled states. Showing the menu runs in a fixed order:
 * refresh the command states, collect the sources, lay them out, copy them into a new pop-up,
 * place and track it, run the choice, then clean up. Layout and placement work on plain values
 * without a menu host. The copies have command entries of their own, which last until the chosen
 * command has run.
 */
#include "commands/menus/context_menu.h"

#include <algorithm>

#include "commands/command_services.h"
#include "commands/rows/run_menu_command.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_rows.h"
#include "commands/commands_state.h"
#include "commands/menus/menu_bar_host.h"
#include "commands/menus/menu_builder.h"
#include "core/text/string_groups.h"

namespace trellion {

namespace {

MenuState& M() {
    return commandsState().menus;
}

constexpr int kColorTitle = 19;
constexpr std::int32_t kPreferencesRow = 80;
constexpr std::int32_t kPropertiesRow = 81;
constexpr std::int32_t kFirstArrowHeadRow = 140;
constexpr std::int32_t kLastArrowHeadRow = 143;
constexpr std::int32_t kBackgroundArgumentBit = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kObjectsArgumentBit = 0x40000000;

// A source shows when its row's flags name the context asked for. With kRowContextFromArgument,
// the top two bits of the entry's argument can admit it instead. Disabled sources and unknown rows
// never show.
bool belongs(const ContextSource& source, bool background, bool objects) {
    const CommandRow* row = commandRow(source.row);
    if (!source.enabled || row == nullptr) {
        return false;
    }
    if ((background && (row->flags & kRowBackgroundContext) != 0) ||
        (objects && (row->flags & kRowObjectContext) != 0)) {
        return true;
    }
    return (row->flags & kRowContextFromArgument) != 0 &&
           ((background && (source.argument & kBackgroundArgumentBit) != 0) ||
            (objects && (source.argument & kObjectsArgumentBit) != 0));
}

// The anchor is the item that should open under the pointer. Of the arrow head rows, 140 to 143,
// only a checked one qualifies.
bool isAnchor(const ContextSource& source) {
    return source.row == kPreferencesRow || source.row == kPropertiesRow ||
           (source.row >= kFirstArrowHeadRow && source.row <= kLastArrowHeadRow && source.checked);
}

// A separator follows these rows even when the next item comes from the same menu.
bool endsGroup(std::int32_t row) {
    return row == 93 || row == 143;
}

// The command items of a menu and its submenus, in menu order.
void collectSources(MenuBarHost& host, std::uintptr_t menu, std::vector<ContextSource>& out, int depth) {
    // Callers start at depth 1; the limit ends the recursion.
    if (depth > kMaxMenuDepth) {
        return;
    }
    const int count = host.itemCount(menu);
    for (int i = 0; i < count; ++i) {
        const MenuItem item = host.itemAt(menu, i);
        if (item.kind == MenuItemKind::Submenu) {
            collectSources(host, item.submenu, out, depth + 1);
            continue;
        }
        // Items outside the command entry range, such as separators, have no entry to copy and are
        // left out.
        if (item.kind != MenuItemKind::Command || item.id < kFirstCommandEntryId ||
            item.id > kLastCommandEntryId) {
            continue;
        }
        const int index = item.id - kFirstCommandEntryId;
        const CommandEntry* entry = commandEntryAt(index);
        if (entry == nullptr) {
            continue;
        }
        // The text and check mark come from the menu item as it now stands, the rest from its
        // command entry.
        out.push_back({.menu = menu,
                       .inColorMenu = menu == M().colorMenu,
                       .row = entry->row,
                       .entry = index,
                       .enabled = entry->enabled != 0,
                       .checked = item.checked,
                       .argument = entry->argument,
                       .text = item.text});
    }
}

void buildContextOnlyMenu(MenuBarHost& host) {
    // Built once and kept, so later calls return here.
    if (M().contextOnlyMenu != 0) {
        return;
    }
    M().contextOnlyMenu = host.newPopup();
    int position = 0;
    for (const std::int32_t row : kContextOnlyRows) {
        int entry = getCommandEntry(row);
        if (entry < 0) {
            entry = newCommandEntry({.kind = 0, .menu = M().contextOnlyMenu,
                                     .position = static_cast<std::uint16_t>(position)},
                                    row);
        }
        // The position moves on only with an inserted item, so a skipped row leaves no gap.
        if (entry < 0 || entry >= kMaxMenuEntries) {
            continue;
        }
        host.insertItem(M().contextOnlyMenu, position++,
                        {.kind = MenuItemKind::Command, .id = kFirstCommandEntryId + entry});
    }
}

// A copy of a source item in the pop-up, with its own entry that keeps the
// source's evaluated state.
bool copyItem(MenuBarHost& host, std::uintptr_t popup, int position, const ContextSource& source,
              std::vector<int>& made) {
    const int entry = newCommandEntry({.kind = 0, .menu = popup, .position = static_cast<std::uint16_t>(position)},
                                      source.row);
    // An entry beyond the menu's range cannot be given an item id, so it is released again and the
    // caller keeps its position.
    if (entry < 0 || entry >= kMaxMenuEntries) {
        if (entry >= 0) {
            releaseCommandEntry(entry);
        }
        return false;
    }
    // Listed so that the caller can release the entry after the menu closes.
    made.push_back(entry);
    if (const CommandEntry* from = commandEntryAt(source.entry)) {
        CommandEntry* to = commandEntryAt(entry);
        to->handler = from->handler;
        to->argument = from->argument;
        to->text = from->text;
        to->state = from->state;
        to->enabled = from->enabled;
    }
    host.insertItem(popup, position,
                    {.kind = MenuItemKind::Command, .id = kFirstCommandEntryId + entry, .text = source.text});
    return true;
}

}  // namespace

int contextItemHeight(int textHeight) {
    return textHeight + 5;
}

// A text height of 15 gives 21 / 3 + 1 = 8 here, against 20 for an item.
int contextSeparatorHeight(int textHeight) {
    return (textHeight + 6) / 3 + 1;
}

// With text height 15, two items from one menu and then Preferences from another give 20 + 20 + 8
// = 48 before the third item. Its anchor offset is 48 + 10 = 58 and the full height 68.
ContextMenuLayout layoutContextMenu(std::span<const ContextSource> sources, bool background,
                                    bool objects, int textHeight) {
    ContextMenuLayout layout;
    int anchor = -1;
    // The first match wins, and it must itself belong to the menu, since a source left out has no
    // place to anchor to.
    for (std::size_t i = 0; i < sources.size() && anchor < 0; ++i) {
        if (belongs(sources[i], background, objects) && isAnchor(sources[i])) {
            anchor = static_cast<int>(i);
        }
    }
    const int itemHeight = contextItemHeight(textHeight);
    const int separatorHeight = contextSeparatorHeight(textHeight);
    std::uintptr_t previousMenu = 0;
    bool groupEnded = false;
    int colorItem = -1;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ContextSource& source = sources[i];
        if (!belongs(source, background, objects)) {
            continue;
        }
        const int index = static_cast<int>(i);
        // Later colour sources join the submenu made for the first one. They add no height and
        // leave previousMenu alone, so they cause no separator.
        if (objects && source.inColorMenu && colorItem >= 0) {
            layout.items[static_cast<std::size_t>(colorItem)].colorSources.push_back(index);
            continue;
        }
        // An item always follows the separator, and the first item gets none, so the menu never
        // starts or ends with one or shows two in a row.
        if (!layout.items.empty() && (source.menu != previousMenu || groupEnded)) {
            layout.items.push_back({.kind = ContextMenuItem::Separator});
            layout.height += separatorHeight;
        }
        previousMenu = source.menu;
        groupEnded = endsGroup(source.row);
        if (objects && source.inColorMenu) {
            colorItem = static_cast<int>(layout.items.size());
            layout.items.push_back({.kind = ContextMenuItem::ColorSubmenu, .colorSources = {index}});
        } else {
            if (index == anchor) {
                layout.anchorOffset = layout.height + itemHeight / 2;
            }
            layout.items.push_back({.kind = ContextMenuItem::Command, .source = index});
        }
        layout.height += itemHeight;
    }
    return layout;
}

// A pointer at y 300 with an anchor offset of 58 puts the top at 242, so that the middle of the
// anchor item lies at the pointer. A menu that would pass the bottom margin moves up, and one
// without room above starts at 0; both also shift sideways.
MenuPoint placeContextMenu(MenuPoint pointer, int anchorOffset, int height, int workAreaBottom) {
    MenuPoint at{pointer.x - 1, pointer.y};
    // The layout gives a negative offset when there is no anchor, and the menu then starts at the
    // pointer's height.
    const int offset = anchorOffset < 0 ? 0 : anchorOffset;
    if (offset < pointer.y) {
        at.y = pointer.y - offset;
        if (at.y + height > workAreaBottom - kContextMenuMargin) {
            at.y = workAreaBottom - kContextMenuMargin - height;
            at.x += kContextMenuShift;
        }
    } else {
        at.y = 0;
        at.x += kContextMenuShift;
    }
    return at;
}

void showSketchContextMenu(bool background, bool objects, MenuPoint pointer) {
    MenuBarHost* host = M().host;
    if (host == nullptr) {
        return;
    }
    // The extra rows need their entries before the flush, since the sources collected below read
    // the enabled flags.
    buildContextOnlyMenu(*host);
    flushCommandStates();
    std::vector<ContextSource> sources;
    const std::uintptr_t bar = host->menuBar();
    const int menus = host->itemCount(bar);
    for (int i = 0; i < menus; ++i) {
        const MenuItem menu = host->itemAt(bar, i);
        if (menu.kind == MenuItemKind::Submenu) {
            collectSources(*host, menu.submenu, sources, 1);
        }
    }
    collectSources(*host, M().contextOnlyMenu, sources, 1);
    const ContextMenuLayout layout = layoutContextMenu(sources, background, objects, host->menuTextHeight());
    if (layout.items.empty()) {
        return;
    }
    const std::uintptr_t popup = host->newPopup();
    std::vector<std::uintptr_t> popups{popup};
    std::vector<int> made;
    int position = 0;
    for (const ContextMenuItem& item : layout.items) {
        if (item.kind == ContextMenuItem::Separator) {
            host->insertItem(popup, position++, {.kind = MenuItemKind::Separator});
        } else if (item.kind == ContextMenuItem::Command) {
            // A source that could not be copied takes no position, so the items after it close up.
            if (copyItem(*host, popup, position, sources[static_cast<std::size_t>(item.source)], made)) {
                ++position;
            }
        } else {
            const std::uintptr_t colors = host->newPopup();
            popups.push_back(colors);
            // All the standard colours follow the enabled state of the first item in the bar's
            // colour menu.
            const bool enabled = M().colorMenu != 0 && host->itemCount(M().colorMenu) > 0 &&
                                 host->itemAt(M().colorMenu, 0).enabled;
            int at = 0;
            for (int c = 0; c < kColorItemCount; ++c) {
                host->insertItem(colors, at++,
                                 {.kind = MenuItemKind::Command,
                                  .id = kFirstColorItemId + c,
                                  .ownerDrawn = true,
                                  .color = standardMenuColor(c),
                                  .enabled = enabled});
            }
            // The collected command rows come after the standard colours, numbered on from them.
            for (const int source : item.colorSources) {
                if (copyItem(*host, colors, at, sources[static_cast<std::size_t>(source)], made)) {
                    ++at;
                }
            }
            host->insertItem(popup, position++,
                             {.kind = MenuItemKind::Submenu,
                              .text = std::u16string(groupStringView(kMenuTitleGroup, kColorTitle)),
                              .submenu = colors});
        }
    }
    const MenuPoint at = placeContextMenu(pointer, layout.anchorOffset, layout.height,
                                          host->workAreaBottom(pointer.x, pointer.y));
    const std::int32_t chosen = host->trackPopup(popup, at.x, at.y);
    // The chosen command runs while its entry still holds the state it was
    // offered with.
    if (chosen != 0) {
        runMenuCommand(chosen);
    }
    // The submenus go before the pop-up that holds them, and the copied entries are released only
    // after the pop-ups are gone.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        host->destroyPopup(*it);
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        releaseCommandEntry(*it);
    }
}

void enableColorItems(bool enabled) {
    MenuBarHost* host = M().host;
    if (host == nullptr || M().colorMenu == 0) {
        return;
    }
    const bool colorsRun = commandServices().colorSelection != nullptr;
    // Touches only the standard colours, not the command items behind them, and clears their check
    // marks.
    const int count = std::min(host->itemCount(M().colorMenu), kColorItemCount);
    for (int i = 0; i < count; ++i) {
        host->setItemState(M().colorMenu, static_cast<std::uint16_t>(i), enabled && colorsRun, false);
    }
}

void updateColorMenu(std::int32_t color, bool enabled) {
    MenuBarHost* host = M().host;
    // Kept even without a menu, because trackColorMenu saves and restores this value.
    M().color = color;
    if (host == nullptr || M().colorMenu == 0) {
        return;
    }
    // A negative colour means none. Otherwise the last item is checked when the low 24 bits match
    // no standard colour; the standard items themselves are left unchecked.
    bool other = color >= 0;
    for (int i = 0; i < kColorItemCount && other; ++i) {
        other = (static_cast<std::uint32_t>(color) & 0xFFFFFF) != standardMenuColor(i);
    }
    const int count = host->itemCount(M().colorMenu);
    const bool colorsRun = commandServices().colorSelection != nullptr;
    for (int i = 0; i < count; ++i) {
        // Items behind the standard colours do not depend on the colorSelection service.
        const bool itemEnabled = enabled && (i >= kColorItemCount || colorsRun);
        host->setItemState(M().colorMenu, static_cast<std::uint16_t>(i), itemEnabled, i == count - 1 && other);
    }
}

// Borrows the bar's own colour menu as a pop-up, so the stored colour and the enabled states are
// saved first and put back after the choice. Without a menu or items it returns 0, the value that
// also stands for no choice.
std::int32_t trackColorMenu(std::int32_t color, MenuPoint at) {
    MenuBarHost* host = M().host;
    if (host == nullptr || M().colorMenu == 0 || host->itemCount(M().colorMenu) == 0) {
        return 0;
    }
    const std::int32_t savedColor = M().color;
    std::vector<bool> savedEnabled;
    for (int i = 0; i < host->itemCount(M().colorMenu); ++i) {
        savedEnabled.push_back(host->itemAt(M().colorMenu, i).enabled);
    }
    updateColorMenu(color, true);
    // The text colours are chosen here even where the selection's colouring is not.
    for (int i = 0; i < host->itemCount(M().colorMenu); ++i) {
        host->setItemState(M().colorMenu, static_cast<std::uint16_t>(i), true, host->itemAt(M().colorMenu, i).checked);
    }
    const std::int32_t chosen = host->trackPopup(M().colorMenu, at.x, at.y);
    // This brings back the colour and its check mark; the enabled states it sets are replaced by
    // the saved ones in the loop below.
    updateColorMenu(savedColor, true);
    // The smaller count keeps the loop inside both the menu and the saved list.
    const int count = std::min(host->itemCount(M().colorMenu), static_cast<int>(savedEnabled.size()));
    for (int i = 0; i < count; ++i) {
        host->setItemState(M().colorMenu, static_cast<std::uint16_t>(i), savedEnabled[static_cast<std::size_t>(i)],
                           host->itemAt(M().colorMenu, i).checked);
    }
    return chosen;
}

}  // namespace trellion
