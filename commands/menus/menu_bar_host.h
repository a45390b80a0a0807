// What the menu builder asks of the window system: menus as opaque handles
// whose items are addressed by position. The shell implements it over its
// menu widgets, tests over an in-memory tree. Item texts keep the shortcut
// after a tab, worded by the engine.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "commands/menus/menu_host.h"

namespace trellion {

struct Accelerator;

enum class MenuItemKind : std::uint8_t { Separator, Command, Submenu };

struct MenuItem {
    MenuItemKind kind = MenuItemKind::Separator;
    std::int32_t id = 0;          // command items
    std::u16string text;          // command items and submenus
    std::uintptr_t submenu = 0;   // submenus
    bool ownerDrawn = false;      // the colour items: `color` is drawn instead of text
    std::uint32_t color = 0;      // 0x00BBGGRR
    bool enabled = true;
    bool checked = false;
};

class MenuBarHost : public MenuHost {
  public:
    // The window's menu bar (it exists from the start, empty).
    virtual std::uintptr_t menuBar() = 0;
    virtual std::uintptr_t newPopup() = 0;
    // Destroys a pop-up no menu holds any more.
    virtual void destroyPopup(std::uintptr_t popup) = 0;
    virtual int itemCount(std::uintptr_t menu) = 0;
    virtual MenuItem itemAt(std::uintptr_t menu, int position) = 0;
    virtual void insertItem(std::uintptr_t menu, int position, const MenuItem& item) = 0;
    // Takes the item out; a submenu it held stays alive.
    virtual void removeItem(std::uintptr_t menu, int position) = 0;
    virtual void setAccelerators(std::span<const Accelerator> accelerators) = 0;
    // Shows a pop-up at a screen point and answers the chosen id (0: none)
    // once it has closed.
    virtual std::int32_t trackPopup(std::uintptr_t popup, int x, int y) = 0;
    // The height of the menu font's text, and the bottom of the work area of
    // the screen under a point, for placing the context menu.
    virtual int menuTextHeight() = 0;
    virtual int workAreaBottom(int x, int y) = 0;
};

}  // namespace trellion
