#include "commands/menus/font_menu_items.h"

#include <string>
#include <vector>

#include "commands/menus/menu_bar_host.h"
#include "draw/text/font_list.h"
#include "draw/text/font_menu.h"
#include "draw/text/font_state.h"

namespace trellion {

namespace {

// The font module's menu interface over a pop-up of the menu host. The
// commands of the items are kept beside them, by position, so that the
// check mark can be moved without reading the menu back.
class HostFontMenu final : public FontMenu {
  public:
    MenuBarHost* host = nullptr;
    std::uintptr_t popup = 0;
    std::uintptr_t parent = 0;
    std::vector<int> commands;  // 0 for the title, the separator and unset items
    int checked = 0;
    // The items follow the Font item's state, so that none can be chosen
    // while the menu cannot be opened.
    bool enabled = false;

    int itemCount() override { return static_cast<int>(commands.size()); }

    void appendItem(std::u16string_view text, int command) override {
        host->insertItem(popup, itemCount(),
                         {.kind = MenuItemKind::Command, .id = command, .text = std::u16string(text),
                          .enabled = enabled});
        commands.push_back(command);
    }

    void insertItem(int position, std::u16string_view text, int command, bool disabled,
                    bool separator) override {
        if (position < 0 || position > itemCount()) return;
        if (separator) {
            host->insertItem(popup, position, {.kind = MenuItemKind::Separator});
        } else {
            host->insertItem(popup, position,
                             {.kind = MenuItemKind::Command, .id = command, .text = std::u16string(text),
                              .enabled = enabled && !disabled});
        }
        commands.insert(commands.begin() + position, separator || disabled ? 0 : command);
    }

    // An item's command cannot be changed in place: the item is made anew.
    void setItem(int position, std::u16string_view text, int command) override {
        if (position < 0 || position >= itemCount()) return;
        host->removeItem(popup, position);
        host->insertItem(popup, position,
                         {.kind = MenuItemKind::Command, .id = command, .text = std::u16string(text),
                          .enabled = enabled});
        commands[static_cast<std::size_t>(position)] = command;
    }
};

HostFontMenu& built() {
    static HostFontMenu menu;
    return menu;
}

bool ours() {
    return built().popup != 0 && fontState().menu.menu == &built();
}

}  // namespace

std::uintptr_t newFontMenu(MenuBarHost& host, std::uintptr_t parent) {
    HostFontMenu& menu = built();
    if (ours()) fontState().menu = {};
    menu.host = &host;
    menu.parent = parent;
    menu.popup = host.newPopup();
    menu.commands.clear();
    menu.checked = 0;
    appendFontMenuItems(&menu, nullptr, 0);
    return menu.popup;
}

void forgetFontMenu(std::uintptr_t popup) {
    HostFontMenu& menu = built();
    if (popup == 0 || menu.popup != popup) return;
    if (ours()) fontState().menu = {};
    menu = HostFontMenu{};
}

std::uintptr_t fontMenu() {
    return built().popup;
}

void enableFontMenu(bool enabled) {
    HostFontMenu& menu = built();
    if (menu.popup == 0) return;
    const int count = menu.host->itemCount(menu.parent);
    for (int i = 0; i < count; ++i) {
        const MenuItem item = menu.host->itemAt(menu.parent, i);
        if (item.kind == MenuItemKind::Submenu && item.submenu == menu.popup) {
            menu.host->setItemState(menu.parent, static_cast<std::uint16_t>(i), enabled, false);
            break;
        }
    }
    if (enabled == menu.enabled) return;
    menu.enabled = enabled;
    for (std::size_t i = 0; i < menu.commands.size(); ++i) {
        const int command = menu.commands[i];
        if (command != 0)
            menu.host->setItemState(menu.popup, static_cast<std::uint16_t>(i), enabled, command == menu.checked);
    }
}

void rebuildFontMenuRecents() {
    if (ours()) rebuildRecentFontsMenu();
}

void markFontMenu(const MfsTextStyle* style) {
    HostFontMenu& menu = built();
    if (menu.popup == 0) return;
    // Font id n is list entry n - 1, whose item has command 32898 + n.
    int wanted = 0;
    if (style != nullptr && style->font >= 2 && fontEntryAt(style->font - 1) != nullptr)
        wanted = kFirstFontCommand - 2 + style->font;
    for (std::size_t i = 0; i < menu.commands.size(); ++i) {
        const int command = menu.commands[i];
        if (command != 0 && (command == wanted || command == menu.checked))
            menu.host->setItemState(menu.popup, static_cast<std::uint16_t>(i), menu.enabled, command == wanted);
    }
    menu.checked = wanted;
}

}  // namespace trellion
