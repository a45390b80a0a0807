/*
 * Builds the menus from a binary description through the menu host, and takes them down again. An
 * install loads the fixed bar menus once, drops the menus built before, reserves command entries
 * and then lets a recursive reader create one menu per nested record. Items and pop-ups go into a
 * shared list as they are inserted, and removal walks that list backwards, so recorded positions
 * need no adjusting. Shortcuts gathered along the way become the accelerators once the whole tree
 * has been read. A host must be set first, and a failed read takes down whatever was built so far.
 */
#include "commands/menus/menu_builder.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "commands/transform/custom_transform_commands.h"
#include "commands/menus/arc_interior_menu.h"
#include "commands/rows/command_entries.h"
#include "commands/command_services.h"
#include "commands/commands_state.h"
#include "commands/menus/menu_bar_host.h"
#include "commands/menus/font_menu_items.h"
#include "commands/menus/menu_item_codes.h"
#include "core/text/string_groups.h"
#include "core/encodings/text_encoding.h"
#include "resources/default_menus.h"

namespace trellion {

namespace {

MenuState& M() {
    return commandsState().menus;
}

// Items of the menu-title group.
namespace title {
// Zero-based places in the title group. Title codes in a description are one higher, so code 2
// names item 1, Edit.
constexpr int File = 0;
constexpr int Edit = 1;
constexpr int Display = 3;
constexpr int Window = 10;
constexpr int Help = 11;
constexpr int Text = 12;
}  // namespace title
constexpr int kTitleCodeCount = 22;
constexpr int kFirstTextItemWord = 61;
constexpr int kTextItemCount = 5;
// Bold, Italic, Underline, Increase Size and Decrease Size.
constexpr std::array<std::int32_t, kTextItemCount> kTextItemIds = {32882, 32884, 32883, 32892, 32893};
// Follows the five text item words, 61 to 65.
constexpr int kFontMenuWord = 66;
constexpr std::uint16_t kColorMenuTag = 260;
constexpr std::size_t kMaxNameBytes = 255;

constexpr int kTextStyleRow = 98;
constexpr int kTextPaletteRow = 99;
constexpr int kCustomTransformRow = 138;
constexpr int kFirstCollectionRow = 17;
constexpr int kSecondCollectionRow = 18;

// Written as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue. The place in the table is also
// the offset of the item's id from kFirstColorItemId, so reordering it changes what an id means.
constexpr std::array<std::uint32_t, kColorItemCount> kStandardColors = {
    0x000000, 0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF,
    0xD9668A, 0x800080, 0x008000, 0x800000, 0x000080, 0x4A85C0, 0xC0C0C0, 0x808080,
};

// A window on the description: reads stop at `end`, the end of the record
// being read.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    // Reads and skips keep `at` at or below `end`; the unsigned subtraction `end - at` relies on
    // that.
    std::size_t end = 0;

    bool u16(std::uint16_t* value) {
        // Words are little-endian: bytes 34 12 (hex) give 0x1234. A failed read moves nothing and
        // leaves the value as it was.
        if (end - at < 2) {
            return false;
        }
        *value = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return true;
    }
    bool skip(std::size_t count) {
        // Comparing with what remains, instead of adding to `at` first, keeps a large count from
        // wrapping around.
        if (end - at < count) {
            return false;
        }
        at += count;
        return true;
    }
};

// One instance is passed through the whole recursion, so a flag set in a deep submenu reaches
// installMenuDescription.
struct BuildContext {
    bool unrecognised = false;
    bool textControls = false;
};

struct BuiltMenu {
    std::uintptr_t menu = 0;
    // Set when the submenu was already in its parent; the caller then neither inserts nor records
    // it.
    bool reused = false;
    std::u16string title;
};

MenuBarHost& host() {
    // Needs a host: the entry points check for null before anything here is reached.
    return *M().host;
}

// The order of calls matters, because clearBuiltMenus undoes the records from the last to the
// first. The item is an id for a command, a handle for a submenu and 0 for a separator.
void record(std::uintptr_t item, std::uintptr_t menu, int row, int position, std::uint16_t flags) {
    M().built.push_back({.item = item,
                         .menu = menu,
                         .row = row,
                         .position = static_cast<std::uint16_t>(position),
                         .flags = flags});
}

std::uintptr_t popupWithSeparator() {
    const std::uintptr_t popup = host().newPopup();
    // A placeholder: buildMenu removes it when a first-level menu holds nothing else.
    host().insertItem(popup, 0, {.kind = MenuItemKind::Separator});
    return popup;
}

// The five fixed menus are not recorded, so clearBuiltMenus leaves them on the bar. Descriptions
// add to them by using the same title, which findSubmenu matches.
void loadMenuBar() {
    if (M().barLoaded) {
        return;
    }
    const std::uintptr_t bar = host().menuBar();
    int position = 0;
    for (const int name : {title::File, title::Edit, title::Display}) {
        host().insertItem(bar, position++,
                          {.kind = MenuItemKind::Submenu,
                           .text = std::u16string(groupStringView(kMenuTitleGroup, name)),
                           .submenu = popupWithSeparator()});
    }
    for (const int name : {title::Window, title::Help}) {
        host().insertItem(bar, position++,
                          {.kind = MenuItemKind::Submenu,
                           .text = std::u16string(groupStringView(kMenuTitleGroup, name)),
                           .submenu = host().newPopup()});
    }
    M().barLoaded = true;
}

void addColorItems(std::uintptr_t popup) {
    for (int i = 0; i < kColorItemCount; ++i) {
        host().insertItem(popup, i,
                          {.kind = MenuItemKind::Command,
                           .id = kFirstColorItemId + i,
                           .ownerDrawn = true,
                           .color = kStandardColors[static_cast<std::size_t>(i)],
                           // Choosing one would do nothing until a colour command is installed.
                           .enabled = commandServices().colorSelection != nullptr});
    }
}

std::u16string decodeName(const std::uint8_t* bytes, std::size_t count) {
    // One UTF-16 unit per byte is set aside, and the string is cut to the converted length
    // afterwards.
    std::u16string name(count, u'\0');
    int lossy = 0;
    const int made = multiByteToWide(name.data(), static_cast<int>(count), kSystemAnsiCodePage,
                                     reinterpret_cast<const char*>(bytes),
                                     static_cast<int>(count), &lossy);
    if (made <= 0 && count > 0) {
        for (std::size_t i = 0; i < count; ++i) {
            name[i] = bytes[i];  // Latin-1 when the code page cannot be converted
        }
        return name;
    }
    name.resize(static_cast<std::size_t>(made > 0 ? made : 0));
    return name;
}

// Matches on the shown text and takes the first hit, so two records with the same name under one
// parent fill the same menu.
std::uintptr_t findSubmenu(std::uintptr_t parent, const std::u16string& text) {
    const int count = host().itemCount(parent);
    for (int i = 0; i < count; ++i) {
        const MenuItem item = host().itemAt(parent, i);
        if (item.kind == MenuItemKind::Submenu && item.text == text) {
            return item.submenu;
        }
    }
    return 0;
}

bool collectionRowConfigured(int row) {
    const auto configured = M().onlineLocationConfigured;
    // Without a callback, both collection rows count as configured.
    return configured == nullptr || configured(row);
}

// A command item's entry and menu item; false when no entry can be had.
bool insertCommand(std::uintptr_t menu, int position, int row, int placementKind) {
    const int entry = newCommandEntry({.kind = placementKind, .menu = menu,
                                       .position = static_cast<std::uint16_t>(position)},
                                      row);
    if (entry < 0 || entry >= kMaxMenuEntries) {
        return false;
    }
    // The id is derived from the entry's index, so the entry must be had before the item can be
    // inserted.
    const std::int32_t id = kFirstCommandEntryId + entry;
    std::u16string label = u"X#0";
    if (const char16_t key = defaultShortcutKey(row)) {
        label += addShortcutRecords(M().shortcuts, id, row, key);
    }
    host().insertItem(menu, position, {.kind = MenuItemKind::Command, .id = id, .text = label});
    record(static_cast<std::uintptr_t>(id), menu, row, position, 0);
    return true;
}

// The Text submenu: the Text Style item at its top, the style commands, and
// the Font menu at its end. The items are no command entries; their states
// are set before the menu shows.
bool insertTextSubmenu(std::uintptr_t menu, int position) {
    const std::uintptr_t popup = host().newPopup();
    for (int i = 0; i < kTextItemCount; ++i) {
        host().insertItem(popup, i,
                          {.kind = MenuItemKind::Command,
                           .id = kTextItemIds[static_cast<std::size_t>(i)],
                           .text = std::u16string(groupStringView(kMenuWordGroup, kFirstTextItemWord + i)),
                           .enabled = false});
    }
    const std::uintptr_t fonts = newFontMenu(host(), popup);
    host().insertItem(popup, kTextItemCount,
                      {.kind = MenuItemKind::Submenu,
                       .text = std::u16string(groupStringView(kMenuWordGroup, kFontMenuWord)),
                       .submenu = fonts,
                       .enabled = false});
    host().insertItem(menu, position,
                      {.kind = MenuItemKind::Submenu,
                       .text = std::u16string(groupStringView(kMenuTitleGroup, title::Text)),
                       .submenu = popup});
    // Recorded before its contents, unlike the submenus of buildMenu, so here the contents are
    // taken out first. The five style items have no records and go with the pop-up.
    record(popup, menu, kTextStyleRow, position, kBuiltSubmenu);
    // Taken out before the Text submenu, after the Text Style item.
    record(fonts, popup, -1, kTextItemCount, kBuiltSubmenu);
    M().textMenu = popup;
    // Inserting at 0 moves the Font submenu from 5 to 6. Removal takes this item out first, which
    // brings Font back to its recorded position 5.
    return insertCommand(popup, 0, kTextStyleRow, 2);
}

// Reads one record: length, item count, four unused bytes, name, title codes ending in 0, then the
// items, where a submenu's record stands inline after its code. False means malformed data or no
// entry to be had; the caller must then drop the menus, as the pieces already made are only
// recorded, not undone.
bool buildMenu(Reader& reader, int level, std::uintptr_t parent, BuildContext& context,
               BuiltMenu& out) {
    const std::size_t start = reader.at;
    std::uint16_t length = 0;
    std::uint16_t count = 0;
    // The length includes its own two bytes. A record of length 20 at offset 6 ends at 26, so
    // after the length is read at least 18 bytes must remain. Testing for less than 2 first keeps
    // the subtraction from wrapping.
    if (!reader.u16(&length) || length < 2 || length - 2u > reader.end - reader.at) {
        return false;
    }
    // Nested records are read through this narrower reader, so a submenu cannot run past the
    // record that holds it.
    Reader in{reader.bytes, reader.at, start + length};
    if (!in.u16(&count) || !in.skip(4)) {
        return false;
    }
    // The name: bytes up to a zero byte, its field padded to an even length.
    std::size_t nameLength = 0;
    while (in.at + nameLength < in.end && in.bytes[in.at + nameLength] != 0) {
        if (++nameLength > kMaxNameBytes) {
            return false;
        }
    }
    // The name ran to the end of the record without its zero byte.
    if (in.at + nameLength >= in.end) {
        return false;
    }
    std::u16string name = decodeName(&in.bytes[in.at], nameLength);
    // Skips the name, its zero byte and the padding: a name of 4 bytes takes 4 + 1 + 1 = 6, one of
    // 3 takes 3 + 1 = 4.
    if (!in.skip(nameLength + 1 + (nameLength % 2 == 0 ? 1 : 0))) {
        return false;
    }
    bool colorMenu = false;
    // Codes 1 to 22 replace the name, the last one winning; 23 to 255 are passed over; higher ones
    // carry a block with its length in front, which is skipped. Of those only the tag 260 has an
    // effect.
    for (std::uint16_t code = 0;;) {
        if (!in.u16(&code)) {
            return false;
        }
        if (code == 0) {
            break;
        }
        if (code <= kTitleCodeCount) {
            name = groupStringView(kMenuTitleGroup, code - 1);
        } else if (code > 255) {
            std::uint16_t blockLength = 0;
            if (!in.u16(&blockLength) || !in.skip(blockLength)) {
                return false;
            }
            colorMenu = colorMenu || code == kColorMenuTag;
        }
    }

    // A pop-up made here that does not end up in its parent is still recorded,
    // so that taking the menus down destroys it and forgets it as the colour
    // menu: no handle outlives the pop-up it names.
    struct LoosePopup {
        std::uintptr_t popup = 0;
        ~LoosePopup() {
            if (popup == 0) {
                return;
            }
            // An exception leaving a destructor would end the program. If the record cannot be
            // stored, the pop-up is therefore destroyed at once, after the colour menu handle that
            // may name it is cleared.
            try {
                record(popup, 0, -1, 0, kBuiltSubmenu | kBuiltLoose);
            } catch (const std::bad_alloc&) {
                if (M().colorMenu == popup) {
                    M().colorMenu = 0;
                }
                host().destroyPopup(popup);
            }
        }
    } loose;
    std::uintptr_t menu = parent;
    // The outermost record stands for the bar itself, so its name is read but not shown.
    if (level == 0) {
        menu = host().menuBar();
    } else if (const std::uintptr_t existing = findSubmenu(parent, name)) {
        menu = existing;
        out.reused = true;
    } else {
        menu = host().newPopup();
        loose.popup = menu;
        // The colour items come first and any described items follow them. They are not recorded,
        // since they go with the pop-up. The tag has no effect on a menu that already existed.
        if (colorMenu) {
            addColorItems(menu);
            if (M().colorMenuCopy != 0) {
                host().destroyPopup(M().colorMenuCopy);
            }
            // The copy is a separate pop-up without a record: it outlives clearBuiltMenus and goes
            // when another colour menu is built or the menus are released.
            M().colorMenuCopy = host().newPopup();
            addColorItems(M().colorMenuCopy);
            M().colorMenu = menu;
        }
    }
    out.menu = menu;
    out.title = name;
    if (level == 1 && host().itemCount(menu) == 1 &&
        host().itemAt(menu, 0).kind == MenuItemKind::Separator) {
        host().removeItem(menu, 0);
    }

    // Below the bar, items are appended: a reused menu that holds 3 items gets its next one at
    // position 3.
    int position = level == 0 ? kFirstBuiltBarPosition : host().itemCount(menu);
    int added = 0;
    bool lastWasSeparator = false;
    for (int i = 0; i < count; ++i) {
        std::uint16_t code = 0;
        if (!in.u16(&code)) {
            return false;
        }
        if (code == 0) {
            // Drops leading and repeated separators: the sequence separator, A, separator,
            // separator, B yields A, separator, B. A trailing one is kept.
            if (added > 0 && !lastWasSeparator) {
                host().insertItem(menu, position, {.kind = MenuItemKind::Separator});
                record(0, menu, -1, position++, 0);
                ++added;
                lastWasSeparator = true;
            }
        } else if (code == 1) {
            // Checked before descending, so nested data cannot drive the recursion deeper than the
            // limit.
            if (level + 1 > kMaxMenuDepth) {
                return false;
            }
            BuiltMenu sub;
            if (!buildMenu(in, level + 1, menu, context, sub)) {
                return false;
            }
            if (!sub.reused) {
                host().insertItem(menu, position,
                                  {.kind = MenuItemKind::Submenu, .text = sub.title, .submenu = sub.menu});
                record(sub.menu, menu, -1, position++, kBuiltSubmenu);
            }
            // A reused submenu counts as added although the position stays, so a separator after
            // it is kept.
            ++added;
            lastWasSeparator = false;
        } else if ((code & 0x8000) != 0) {
            // The high bit marks a command; the low 15 bits are the code looked up, so 0x8005
            // looks up 5.
            const int row = menuItemCodeRow(code & 0x7FFF);
            if (row == kNoCommandRow ||
                ((row == kFirstCollectionRow || row == kSecondCollectionRow) && !collectionRowConfigured(row))) {
                context.unrecognised = true;
                // The separator flag is left alone, so separators on both sides of a skipped item
                // collapse into one.
                continue;
            }
            if (row == kCustomTransformRow) {
                // Marks where the custom transformation items go.
                if (newCommandEntry({.kind = 0, .menu = menu, .position = static_cast<std::uint16_t>(position)},
                                    row) < 0) {
                    return false;
                }
                // The entry keeps the position but no item is inserted, so the next item takes the
                // same position.
                continue;
            }
            const bool placed = row == kTextStyleRow ? insertTextSubmenu(menu, position)
                                                     : insertCommand(menu, position, row, 0);
            if (!placed) {
                return false;
            }
            ++position;
            ++added;
            lastWasSeparator = false;
            context.textControls = context.textControls || row == kTextStyleRow || row == kTextPaletteRow;
        } else {
            // Codes 2 to 0x7FFF are taken to have no data after them: reading goes on with the
            // next word.
            context.unrecognised = true;
        }
    }
    // The parent goes on after the whole record, even when bytes at its end were not read.
    reader.at = in.end;
    loose.popup = 0;  // the caller inserts it and records it
    return true;
}

void dropMenus() {
    // The items go before the entries, because their ids are derived from those entries.
    clearBuiltMenus();
    freeCommandEntries();
    M().shortcuts.clear();
    if (M().host != nullptr) {
        M().host->setAccelerators({});
    }
}

}  // namespace

void setMenuBarHost(MenuBarHost* menuHost) {
    if (menuHost == nullptr && M().host != nullptr) {
        // Must happen while the old host is still set, since the pop-ups are destroyed through it.
        releaseMenus();
    }
    // A Font menu of another host is no menu of this one.
    if (menuHost != M().host) {
        forgetFontMenu(fontMenu());
    }
    M().host = menuHost;
    M().barLoaded = false;
    setMenuHost(menuHost);
}

// The layout is three words, the outermost record and a check word. The earlier menus are gone
// whatever the outcome, so after a failure only the fixed menus are left on the bar.
int installMenuDescription(std::span<const std::uint8_t> description) {
    if (M().host == nullptr) {
        return kMenuMalformed;
    }
    loadMenuBar();
    Reader header{description, 0, description.size()};
    std::uint16_t version = 0;
    std::uint16_t records = 0;
    std::uint16_t items = 0;
    if (!header.u16(&version) || !header.u16(&records) || !header.u16(&items) ||
        items > kMaxMenuEntries) {
        dropMenus();
        return kMenuMalformed;
    }
    dropMenus();
    if (reserveCommandEntries(items) == 0) {
        return kMenuNoMemory;
    }
    BuildContext context;
    BuiltMenu root;
    std::uint16_t check = 0;
    // The check word follows the outermost record and holds the low 16 bits of the sum: 3 records
    // and 40 items need 43, while 65530 and 10 need 4.
    if (!buildMenu(header, 0, 0, context, root) || !header.u16(&check) ||
        check != static_cast<std::uint16_t>(records + items)) {
        dropMenus();
        return kMenuMalformed;
    }
    const std::vector<Accelerator> accelerators = buildAccelerators(M().shortcuts);
    host().setAccelerators(accelerators);
    if (context.textControls) {
        // Made once after the tree, whether the Text Style row, the palette row or both were
        // placed. It belongs to no menu.
        newCommandEntry({.kind = 1, .menu = 0, .position = 0}, kTextStyleRow);
    }
    // Skipped items do not undo the install; the result only tells the caller about them.
    return context.unrecognised ? kMenuItemsSkipped : kMenuInstalled;
}

int installDefaultMenus() {
    return installMenuDescription(resources::defaultMenuDescription());
}

void clearBuiltMenus() {
    clearCustomTransformItems();
    if (M().host == nullptr) {
        // Without a host nothing can be removed or destroyed, so the records are just forgotten.
        M().built.clear();
        return;
    }
    restoreArcInteriorItem();
    if (M().contextOnlyMenu != 0) {
        // Its items name entries that go with the menus.
        host().destroyPopup(M().contextOnlyMenu);
        M().contextOnlyMenu = 0;
    }
    // A submenu is recorded after its own items, so it goes first; its items
    // go with it, but the pop-ups of its submenus are destroyed one by one.
    std::vector<std::uintptr_t> destroyed;
    // Going backwards, each position is valid again when its turn comes: items put in at 3, 4 and
    // 5 leave as 5, 4 and 3.
    while (!M().built.empty()) {
        // Copied, because pop_back ends the life of the element.
        const BuiltMenuRecord built = M().built.back();
        M().built.pop_back();
        const bool inDestroyed = std::find(destroyed.begin(), destroyed.end(), built.menu) != destroyed.end();
        // Items of a destroyed menu went with it, and its handle must not be used again. A loose
        // pop-up was never put into a parent, so there is nothing to take out.
        if (!inDestroyed && (built.flags & kBuiltLoose) == 0 &&
            built.position < host().itemCount(built.menu)) {
            host().removeItem(built.menu, built.position);
        }
        // A submenu inside one destroyed already is a pop-up of its own still.
        if ((built.flags & kBuiltSubmenu) != 0) {
            if (built.item == M().colorMenu) {
                M().colorMenu = 0;
            }
            if (built.item == M().textMenu) {
                M().textMenu = 0;
            }
            // Does nothing unless this pop-up is the Font menu; it has to run before the handle
            // becomes invalid.
            forgetFontMenu(built.item);
            host().destroyPopup(built.item);
            destroyed.push_back(built.item);
        }
    }
    // Every built pop-up is gone, and the handles that named them with it.
    M().colorMenu = 0;
    M().textMenu = 0;
}

// Goes further than clearBuiltMenus: entries, shortcuts, accelerators and the colour menu copy go
// too. The fixed bar menus stay.
void releaseMenus() {
    if (M().host == nullptr) {
        return;
    }
    dropMenus();
    if (M().colorMenuCopy != 0) {
        host().destroyPopup(M().colorMenuCopy);
        M().colorMenuCopy = 0;
    }
}

std::span<const ShortcutRecord> installedShortcuts() {
    // A view of the live list, which the next install or release clears; copy it to keep it
    // longer.
    return M().shortcuts;
}

std::uintptr_t builtTextMenu() {
    return M().textMenu;
}

std::uint32_t standardMenuColor(int index) {
    // An index out of range gives 0, which is also the black at index 0, so the result alone does
    // not tell the two apart.
    return index >= 0 && index < kColorItemCount ? kStandardColors[static_cast<std::size_t>(index)] : 0;
}

}  // namespace trellion
