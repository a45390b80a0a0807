// An in-memory menu bar: menus are numbered handles holding item vectors.
// It records the accelerators, and answers a context menu with whatever
// `choose` picks from the pop-up it is shown.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/menus/menu_bar_host.h"
#include "commands/menus/shortcuts.h"

namespace trellion::testing {

// Keeps the menus, the bar included, in one flat map from handle to item list; a submenu item
// holds only the handle of its own list. Calls from the menu code change these lists, and tests
// read them back through the same lookups. Those lookups, items() and at(), report an unknown
// handle or position as a test failure and still return something usable, so the test runs on to
// its other checks.
class FakeMenuBar : public MenuBarHost {
  public:
    // Kind, id and submenu handle stay as inserted; a write replaces only text, enabled and
    // checked.
    void setItem(std::uintptr_t menu, std::uint16_t position, const MenuItemWrite& write) override {
        MenuItem& item = at(menu, position);
        item.text = write.text;
        item.enabled = write.enabled;
        item.checked = write.checked;
    }
    void setItemState(std::uintptr_t menu, std::uint16_t position, bool enabled, bool checked) override {
        MenuItem& item = at(menu, position);
        item.enabled = enabled;
        item.checked = checked;
    }
    void setTextStyleControlEnabled(bool) override {}
    void setCustomTransformItemsEnabled(bool) override {}

    std::uintptr_t menuBar() override { return kBar; }
    // Handles count up from 2 and are not reused, so a call with a destroyed pop-up's handle
    // cannot reach a newer menu by chance.
    std::uintptr_t newPopup() override {
        menus[next] = {};
        return next++;
    }
    // Erases this one list only. Pop-ups nested in it stay in the map until they are destroyed
    // themselves, which lets tests find leftovers by counting menus.
    void destroyPopup(std::uintptr_t popup) override {
        EXPECT_EQ(menus.erase(popup), 1u) << "destroyed twice: " << popup;
    }
    int itemCount(std::uintptr_t menu) override { return static_cast<int>(items(menu).size()); }
    MenuItem itemAt(std::uintptr_t menu, int position) override { return at(menu, position); }
    void insertItem(std::uintptr_t menu, int position, const MenuItem& item) override {
        auto& list = items(menu);
        EXPECT_LE(static_cast<std::size_t>(position), list.size());
        list.insert(list.begin() + std::min<std::ptrdiff_t>(position, static_cast<std::ptrdiff_t>(list.size())), item);
    }
    void removeItem(std::uintptr_t menu, int position) override {
        auto& list = items(menu);
        // The assertion returns from the function on failure, so the erase below is not reached
        // with a bad position.
        ASSERT_LT(static_cast<std::size_t>(position), list.size());
        list.erase(list.begin() + position);
    }
    void setAccelerators(std::span<const Accelerator> table) override {
        accelerators.assign(table.begin(), table.end());
    }
    std::int32_t trackPopup(std::uintptr_t popup, int x, int y) override {
        shownAt = {x, y};
        // Copied before `choose` runs, so the items can still be checked after the pop-up is
        // changed or destroyed.
        shown = items(popup);
        return choose ? choose(popup) : 0;
    }
    int menuTextHeight() override { return 16; }
    int workAreaBottom(int, int) override { return 768; }

    std::vector<MenuItem>& items(std::uintptr_t menu) {
        auto found = menus.find(menu);
        EXPECT_NE(found, menus.end()) << "no menu " << menu;
        // An unknown handle gets a new empty list here, after the failure is reported.
        return menus[menu];
    }
    MenuItem& at(std::uintptr_t menu, int position) {
        auto& list = items(menu);
        // The cast turns a negative position into a huge one, so this one comparison covers both
        // ends.
        if (static_cast<std::size_t>(position) >= list.size()) {
            ADD_FAILURE() << "no item " << position << " in menu " << menu;
            static MenuItem none;
            return none;
        }
        return list[static_cast<std::size_t>(position)];
    }
    // The submenu of the bar whose title is `title`, or 0.
    std::uintptr_t barMenu(std::u16string_view title) {
        for (const MenuItem& item : items(kBar)) {
            if (item.kind == MenuItemKind::Submenu && item.text == title) {
                return item.submenu;
            }
        }
        return 0;
    }
    std::vector<std::u16string> titles(std::uintptr_t menu) {
        std::vector<std::u16string> out;
        for (const MenuItem& item : items(menu)) {
            out.push_back(item.kind == MenuItemKind::Separator ? u"|" : item.text);
        }
        return out;
    }

    static constexpr std::uintptr_t kBar = 1;
    std::map<std::uintptr_t, std::vector<MenuItem>> menus{{kBar, {}}};
    std::uintptr_t next = 2;
    std::vector<Accelerator> accelerators;
    std::function<std::int32_t(std::uintptr_t)> choose;
    std::pair<int, int> shownAt{};
    std::vector<MenuItem> shown;
};

}  // namespace trellion::testing
