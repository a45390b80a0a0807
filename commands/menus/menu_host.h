// What the command system writes into built menus. The shell implements it
// over its menu widgets; tests use an in-memory fake. A placement names a
// menu by an opaque handle the menu builder chose.
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

struct MenuItemWrite {
    std::u16string text;  // complete, with the shortcut text appended
    bool enabled;
    bool checked;
};

class MenuHost {
  public:
    virtual ~MenuHost() = default;
    // Rewrites the item's text and state.
    virtual void setItem(std::uintptr_t menu, std::uint16_t position, const MenuItemWrite& item) = 0;
    // Rewrites only its enabled and checked state.
    virtual void setItemState(std::uintptr_t menu, std::uint16_t position, bool enabled,
                              bool checked) = 0;
    // The text format bar's style control (placement kind 1 and state 12).
    virtual void setTextStyleControlEnabled(bool enabled) = 0;
    // The custom transformation items, all at once (state 15).
    virtual void setCustomTransformItemsEnabled(bool enabled) = 0;
};

}  // namespace trellion
