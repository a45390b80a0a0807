// Feeds arbitrary bytes to the menu builder as a document's own menu
// description, into an in-memory menu bar that checks every position the
// builder names; the built menus are then taken down again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "commands/commands_startup.h"
#include "commands/menus/menu_bar_host.h"
#include "commands/menus/menu_builder.h"
#include "commands/rows/command_entries.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

// Runs the menu builder against a menu bar held in memory, where a menu is a vector of items found
// by its handle. Handle 1 is the bar itself and exists from the start; popups take numbers from 2
// upwards that are not reused, so a handle used after destroyPopup is caught as unknown. Calls
// that look up a menu or an item abort when the handle or position does not exist. The fuzz entry
// installs a fresh bar as the host for one input and removes it before returning.
class CheckingMenuBar : public MenuBarHost {
  public:
    void setItem(std::uintptr_t menu, std::uint16_t position, const MenuItemWrite& write) override {
        at(menu, position).text = write.text;
    }
    void setItemState(std::uintptr_t menu, std::uint16_t position, bool enabled, bool) override {
        at(menu, position).enabled = enabled;
    }
    void setTextStyleControlEnabled(bool) override {}
    void setCustomTransformItemsEnabled(bool) override {}
    std::uintptr_t menuBar() override { return 1; }
    std::uintptr_t newPopup() override {
        menus[next] = {};
        return next++;
    }
    // Removes just the named menu; popups belonging to its items keep their entries until they are
    // destroyed by their own handles.
    void destroyPopup(std::uintptr_t popup) override {
        if (menus.erase(popup) != 1) {
            std::abort();
        }
    }
    int itemCount(std::uintptr_t menu) override { return static_cast<int>(items(menu).size()); }
    MenuItem itemAt(std::uintptr_t menu, int position) override { return at(menu, position); }
    void insertItem(std::uintptr_t menu, int position, const MenuItem& item) override {
        auto& list = items(menu);
        // A position equal to the size is allowed and appends: with three items, 3 is accepted and
        // 4 aborts.
        if (position < 0 || static_cast<std::size_t>(position) > list.size()) {
            std::abort();
        }
        list.insert(list.begin() + position, item);
    }
    void removeItem(std::uintptr_t menu, int position) override {
        auto& list = items(menu);
        // Unlike insertion, removal needs an existing item, so an empty menu refuses even position
        // 0.
        if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
            std::abort();
        }
        list.erase(list.begin() + position);
    }
    void setAccelerators(std::span<const Accelerator>) override {}
    std::int32_t trackPopup(std::uintptr_t, int, int) override { return 0; }
    int menuTextHeight() override { return 16; }
    int workAreaBottom(int, int) override { return 768; }

  private:
    std::vector<MenuItem>& items(std::uintptr_t menu) {
        auto found = menus.find(menu);
        if (found == menus.end()) {
            std::abort();
        }
        return found->second;
    }
    // The reference holds only until an item is inserted into or removed from the same menu, as
    // the vector may then move its items.
    MenuItem& at(std::uintptr_t menu, int position) {
        auto& list = items(menu);
        if (position < 0 || static_cast<std::size_t>(position) >= list.size()) {
            std::abort();
        }
        return list[static_cast<std::size_t>(position)];
    }
    std::map<std::uintptr_t, std::vector<MenuItem>> menus{{1, {}}};
    std::uintptr_t next = 2;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    startEngineTextOnce();
    // The command layer as the engine's start-up leaves it: state programs
    // encoded, so every row evaluates as in the program.
    static const bool commandsStarted = (startUpCommands(), true);
    (void)commandsStarted;
    CheckingMenuBar bar;
    setMenuBarHost(&bar);
    const std::vector<std::uint8_t> exact(data, data + size);
    const int result = installMenuDescription(exact);
    // Skipped items, a malformed description and lack of memory are accepted outcomes; a code
    // outside these four aborts.
    if (result != kMenuInstalled && result != kMenuItemsSkipped && result != kMenuMalformed &&
        result != kMenuNoMemory) {
        std::abort();
    }
    // Runs while bar is still the host, so that state changes pass through its position checks.
    flushCommandStates();
    // bar is a local of this call, so the host pointer must be cleared before it goes out of
    // scope.
    setMenuBarHost(nullptr);
    freeCommandEntries();
    return 0;
}
