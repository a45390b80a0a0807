// Menus built from packed descriptions: the built-in one, hand-made ones that
// show the separator and reuse rules, and damaged ones from documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "commands/rows/command_execution.h"
#include "commands/menus/font_menu_items.h"
#include "commands/menus/menu_item_codes.h"
#include "commands/menus/shortcuts.h"
#include "document/open_document/page_switching.h"
#include "menus_fixture.h"
#include "draw/text/font_list.h"
#include "draw/text/recent_fonts.h"
#include "resources/default_menus.h"
#include "support/fixed_font_source.h"

namespace trellion::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// One menu record: its name, title codes (the 0 is added) and items (each
// a code, or a nested record after a 1).
Bytes menuRecord(const std::string& name, const std::vector<unsigned>& titles, const std::vector<Bytes>& items) {
    Bytes body;
    put16(body, static_cast<unsigned>(items.size()));
    body.insert(body.end(), 4, 0);
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    if (name.size() % 2 == 0) {
        body.push_back(0);
    }
    for (const unsigned code : titles) {
        put16(body, code);
    }
    put16(body, 0);
    for (const Bytes& item : items) {
        body.insert(body.end(), item.begin(), item.end());
    }
    Bytes out;
    put16(out, static_cast<unsigned>(body.size() + 2));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
Bytes code(unsigned value) {
    Bytes out;
    put16(out, value);
    return out;
}
Bytes row(int r) {
    for (int c = 0; c < kMenuItemCodeCount; ++c) {
        if (menuItemCodeRow(c) == r) {
            return code(0x8000u + static_cast<unsigned>(c));
        }
    }
    ADD_FAILURE() << "row " << r << " has no code";
    return {};
}
Bytes submenu(const Bytes& record) {
    Bytes out = code(1);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}
const Bytes kSeparator = code(0);

Bytes description(unsigned records, unsigned items, const Bytes& root, int checkDelta = 0) {
    Bytes out;
    put16(out, 0);
    put16(out, records);
    put16(out, items);
    out.insert(out.end(), root.begin(), root.end());
    put16(out, records + items + static_cast<unsigned>(checkDelta));
    return out;
}

// Installs a copy of exactly the description's length.
int install(const Bytes& bytes) {
    std::vector<std::uint8_t> exact(bytes);
    exact.shrink_to_fit();
    return installMenuDescription(exact);
}

// Items of the menus that run command entries.
int entryItems(FakeMenuBar& bar, std::uintptr_t menu = FakeMenuBar::kBar) {
    int count = 0;
    for (const MenuItem& item : bar.items(menu)) {
        if (item.kind == MenuItemKind::Submenu) {
            count += entryItems(bar, item.submenu);
        } else if (item.kind == MenuItemKind::Command && item.id >= kFirstCommandEntryId &&
                   item.id <= kLastCommandEntryId) {
            ++count;
        }
    }
    return count;
}

TEST(MenuItemCodes, EveryRowButTheContextOnesHasExactlyOneCode) {
    std::multiset<int> rows;
    for (int c = 0; c < kMenuItemCodeCount; ++c) {
        rows.insert(menuItemCodeRow(c));
    }
    EXPECT_EQ(rows.count(kNoCommandRow), 3u);
    for (const int c : {84, 85, 86}) {
        EXPECT_EQ(menuItemCodeRow(c), kNoCommandRow);
    }
    for (int r = 0; r < 149; ++r) {
        EXPECT_EQ(rows.count(r), r >= 140 && r <= 145 ? 0u : 1u) << "row " << r;
    }
    EXPECT_EQ(menuItemCodeRow(17), 19);
    EXPECT_EQ(menuItemCodeRow(145), 18);
    EXPECT_EQ(menuItemCodeRow(146), kNoCommandRow);
    EXPECT_EQ(menuItemCodeRow(-1), kNoCommandRow);
}

TEST(DefaultMenus, HeaderCountsAndCheckValue) {
    const auto bytes = resources::defaultMenuDescription();
    ASSERT_GT(bytes.size(), 8u);
    auto at = [&](std::size_t i) { return bytes[i] | bytes[i + 1] << 8; };
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(2), 13);
    EXPECT_EQ(at(4), 177);
    EXPECT_EQ(at(bytes.size() - 2), 190);
    EXPECT_EQ(at(6), static_cast<int>(bytes.size()) - 8);  // the root record spans the rest
}

TEST_F(MenusTest, TheDefaultMenusFillTheBarBeforeWindowAndHelp) {
    ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
    EXPECT_EQ(bar.titles(FakeMenuBar::kBar),
              (std::vector<std::u16string>{u"&File", u"&Edit", u"&Display", u"&Construct", u"&Transform",
                                           u"&Measure", u"&Number", u"&Graph", u"&Window", u"&Help"}));
    EXPECT_GE(commandEntryCapacity(), 177);
    // 128 command items: 127 menu items and the place of the custom
    // transformations.
    EXPECT_EQ(entryItems(bar), 127);

    flushCommandStates();
    const auto display = bar.titles(bar.barMenu(u"&Display"));
    ASSERT_GE(display.size(), 5u);
    EXPECT_EQ((std::vector<std::u16string>(display.begin(), display.begin() + 4)),
              (std::vector<std::u16string>{u"&Point Style", u"Li&ne Style", u"&Color", u"Te&xt"}));
    // The colour menu: 16 colour items, then its first code (a separator) is
    // dropped.
    const std::uintptr_t color = bar.items(bar.barMenu(u"&Display"))[2].submenu;
    const auto& colors = bar.items(color);
    ASSERT_EQ(colors.size(), 18u);
    EXPECT_TRUE(colors[15].ownerDrawn);
    EXPECT_EQ(colors[15].id, kFirstColorItemId + 15);
    EXPECT_EQ(colors[16].text, u"&Parametric…");
    EXPECT_EQ(colors[17].text, u"&Other…");

    // A second install replaces everything: the same bar, the same count.
    ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
    EXPECT_EQ(bar.items(FakeMenuBar::kBar).size(), 10u);
    EXPECT_EQ(entryItems(bar), 127);
}

// The Text submenu: Text Style, the five style commands (disabled until the
// program sets their states) and the Font menu, one item per face after the
// first, its items enabled with it. Installing again leaves no pop-up of the
// first install behind, and the font module lists the recent fonts in the
// new Font menu, not in the destroyed one.
TEST_F(MenusTest, TheTextSubmenuCarriesTheStyleCommandsAndTheFontMenu) {
    FixedFontSource fonts;
    fonts.faces = {{u"Tahoma"}, {u"Symbol"}, {u"Arial"}};
    startFontList(&fonts);
    const auto textMenu = [this] {
        const std::uintptr_t display = bar.barMenu(u"&Display");
        for (const MenuItem& item : bar.items(display))
            if (item.kind == MenuItemKind::Submenu && item.text == u"Te&xt") return item.submenu;
        return std::uintptr_t{0};
    };
    std::size_t menus[2] = {};
    for (int install = 0; install < 2; ++install) {
        ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
        menus[install] = bar.menus.size();
        const std::uintptr_t text = textMenu();
        ASSERT_NE(text, 0u);
        EXPECT_EQ(builtTextMenu(), text);
        const std::vector<MenuItem>& items = bar.items(text);
        ASSERT_EQ(items.size(), 7u);
        EXPECT_EQ(items[0].id, idOf(98));
        const std::int32_t ids[] = {32882, 32884, 32883, 32892, 32893};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(items[i + 1].id, ids[i]);
            EXPECT_FALSE(items[i + 1].enabled);
        }
        ASSERT_EQ(items[6].kind, MenuItemKind::Submenu);
        EXPECT_EQ(items[6].text, u"&Font");
        EXPECT_FALSE(items[6].enabled);
        EXPECT_EQ(items[6].submenu, fontMenu());
        const std::vector<MenuItem>& faces = bar.items(fontMenu());
        ASSERT_EQ(static_cast<int>(faces.size()), fontListCount() - 1);
        for (int i = 0; i < static_cast<int>(faces.size()); ++i) {
            EXPECT_EQ(faces[static_cast<std::size_t>(i)].id, 32900 + i);
            EXPECT_EQ(faces[static_cast<std::size_t>(i)].text, fontEntryAt(i + 1)->face);
            EXPECT_FALSE(faces[static_cast<std::size_t>(i)].enabled) << "as the Font item";
        }
    }
    enableFontMenu(true);
    EXPECT_TRUE(bar.items(textMenu())[6].enabled);
    for (const MenuItem& item : bar.items(fontMenu())) EXPECT_TRUE(item.enabled);
    EXPECT_EQ(menus[1], menus[0]) << "the first install's pop-ups are gone, nested ones too";
    const int arial = findFontInList(u"Arial");
    touchRecentFont(static_cast<std::uint32_t>(arial), static_cast<std::uint32_t>(arial), u"Arial");
    rebuildFontMenuRecents();
    EXPECT_EQ(bar.titles(fontMenu()).front(), u"Recent Fonts");
    EXPECT_EQ(bar.items(fontMenu())[1].id, 32899 + arial);

    // The item of a style's font is checked, and only that one.
    MfsTextStyle style{};
    style.font = static_cast<std::int16_t>(arial + 1);
    markFontMenu(&style);
    for (const MenuItem& item : bar.items(fontMenu()))
        EXPECT_EQ(item.checked, item.id == 32899 + arial) << std::string(item.text.begin(), item.text.end());
    markFontMenu(nullptr);
    for (const MenuItem& item : bar.items(fontMenu())) EXPECT_FALSE(item.checked);

    clearBuiltMenus();
    EXPECT_EQ(fontMenu(), 0u);
    EXPECT_EQ(builtTextMenu(), 0u);
    // The bar, its five own menus and the colour menu's copy are left.
    EXPECT_EQ(bar.menus.size(), 7u);
    rebuildFontMenuRecents();  // no menu to list them in: nothing happens
}

TEST_F(MenusTest, ShortcutTextsUseTheirOwnWording) {
    ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
    const struct {
        int row;
        const char16_t* text;
    } cases[] = {
        {1, u"&Midpoint\tCtrl+M"},           {2, u"&Intersection\tShift+Ctrl+I"},
        {30, u"&Increase Speed\tAlt+]"},     {49, u"Select Pare&nts\tAlt+Up"},
        {50, u"Select C&hildren\tAlt+Down"}, {25, u"&Undo\tCtrl+Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemOf(c.row).text, c.text) << "row " << c.row;
    }
    EXPECT_TRUE(itemOf(114).text.ends_with(u"\tDel"));
}

TEST_F(MenusTest, UndoReadsUndoAllWithShiftAndBothKeysReachIt) {
    ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
    const std::int32_t undo = idOf(25);
    int reaching = 0;
    for (const Accelerator& key : bar.accelerators) {
        if (key.key == u'Z' && key.ctrl && !key.alt) {
            EXPECT_EQ(key.menuId, undo);
            ++reaching;
        }
    }
    EXPECT_EQ(reaching, 2);  // Ctrl+Z and Shift+Ctrl+Z
    setShiftMenuMode(true);
    EXPECT_EQ(itemOf(25).text, u"&Undo All\tShift+Ctrl+Z");
    setShiftMenuMode(false);
    EXPECT_EQ(itemOf(25).text, u"&Undo\tCtrl+Z");
    // Keys the accelerators leave to the key filter.
    const auto& records = commandsState().menus.shortcuts;
    EXPECT_EQ(findCommandForKey(records, u']'), idOf(30));
    EXPECT_EQ(findCommandForLetter(records, u'I', true), idOf(2));
    EXPECT_EQ(findCommandForLetter(records, u'M', false), idOf(1));
    EXPECT_EQ(findCommandForLetter(records, u'M', true), 0);
}

TEST_F(MenusTest, SeparatorsCollapseAndMenusAreReusedByTitle) {
    // A new menu "Extra": leading, doubled and trailing separators; and the
    // File menu reused by its title, its lone separator dropped.
    const Bytes extra = menuRecord("Extra", {}, {kSeparator, row(1), kSeparator, kSeparator, row(2), kSeparator});
    const Bytes file = menuRecord("File", {1}, {row(24)});
    const Bytes root = menuRecord("?", {}, {submenu(file), submenu(extra)});
    ASSERT_EQ(install(description(2, 8, root)), kMenuInstalled);
    flushCommandStates();
    EXPECT_EQ(bar.titles(FakeMenuBar::kBar),
              (std::vector<std::u16string>{u"&File", u"&Edit", u"&Display", u"Extra", u"&Window", u"&Help"}));
    EXPECT_EQ(bar.titles(bar.barMenu(u"Extra")),
              (std::vector<std::u16string>{u"&Midpoint\tCtrl+M", u"|", u"&Intersection\tShift+Ctrl+I", u"|"}));
    EXPECT_EQ(bar.titles(bar.barMenu(u"&File")), (std::vector<std::u16string>{u"&New Sketch\tCtrl+N"}));
    // The Edit menu was not named: it keeps its separator.
    EXPECT_EQ(bar.titles(bar.barMenu(u"&Edit")), (std::vector<std::u16string>{u"|"}));
}

TEST_F(MenusTest, UnknownItemsAreSkippedAndReported) {
    const Bytes menu = menuRecord("M", {}, {code(0x8000 + 84), code(0x8000 + 146), code(0x2005), code(7), row(3)});
    ASSERT_EQ(install(description(1, 5, menuRecord("?", {}, {submenu(menu)}))), kMenuItemsSkipped);
    flushCommandStates();
    EXPECT_EQ(bar.titles(bar.barMenu(u"M")), (std::vector<std::u16string>{u"&Segment\tCtrl+L"}));
}

// What a document may carry: each is refused with 4 and leaves the bare bar.
TEST_F(MenusTest, DamagedDescriptionsLeaveTheBareBar) {
    const Bytes good = menuRecord("?", {}, {submenu(menuRecord("M", {}, {row(1)}))});
    Bytes deep = menuRecord("D", {}, {row(1)});
    for (int level = 0; level < kMaxMenuDepth + 1; ++level) {
        deep = menuRecord("D", {}, {submenu(deep)});
    }
    Bytes longName = menuRecord(std::string(300, 'n'), {}, {});
    Bytes unterminated = menuRecord("abc", {}, {});
    unterminated.resize(unterminated.size() - 4);  // cut before the name's end
    unterminated[0] = static_cast<std::uint8_t>(unterminated.size());
    Bytes pastTag = menuRecord("T", {300, 500}, {});  // a block of 500 bytes in a short record
    Bytes overlong = menuRecord("M", {}, {row(1)});
    overlong[0] = 200;  // longer than the description
    Bytes manyItems = menuRecord("M", {}, {row(1)});
    manyItems[2] = 50;  // 50 items in a record holding one
    Bytes truncated = description(1, 1, good);
    truncated.resize(truncated.size() - 5);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"check value off by one", description(1, 1, good, 1)},
        {"too many entries", description(1, 8193, good, 0)},
        {"nested too deep", description(11, 11, menuRecord("?", {}, {submenu(deep)}))},
        {"name over 255 bytes", description(1, 1, menuRecord("?", {}, {submenu(longName)}))},
        {"name without its zero", description(1, 1, menuRecord("?", {}, {submenu(unterminated)}))},
        {"tagged block past the record", description(1, 1, menuRecord("?", {}, {submenu(pastTag)}))},
        {"record past the end", description(1, 1, menuRecord("?", {}, {submenu(overlong)}))},
        {"more items than bytes", description(1, 1, menuRecord("?", {}, {submenu(manyItems)}))},
        {"cut short", truncated},
        {"header only", Bytes{0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
        EXPECT_EQ(install(c.bytes), kMenuMalformed) << c.what;
        EXPECT_EQ(bar.titles(FakeMenuBar::kBar).size(), 5u) << c.what;
        EXPECT_EQ(entryItems(bar), 0) << c.what;
        EXPECT_EQ(getCommandEntry(1), -1) << c.what;
        EXPECT_TRUE(bar.accelerators.empty()) << c.what;
    }
}

// A colour menu whose record fails after its pop-up is made: the pop-up goes
// with the rest, and no later bar is asked about it when the colour items
// are refreshed (row 28 refreshes them).
TEST_F(MenusTest, AColourMenuThatFailsToBuildLeavesNoHandleBehind) {
    Bytes colors = menuRecord("Colors", {260, 0}, {row(1)});
    colors[2] = 50;  // 50 items in a record holding one
    ASSERT_EQ(install(description(2, 1, menuRecord("?", {}, {submenu(colors)}))), kMenuMalformed);
    EXPECT_EQ(bar.menus.size(), 7u) << "the bar, its five own menus and the colour menu's copy";
    EXPECT_EQ(commandsState().menus.colorMenu, 0u);

    setMenuBarHost(nullptr);
    {
        FakeMenuBar later;
        setMenuBarHost(&later);
        const Bytes plain = menuRecord("?", {}, {submenu(menuRecord("M", {}, {row(28)}))});
        ASSERT_EQ(install(description(2, 1, plain)), kMenuInstalled);
        flushCommandStates();
        setMenuBarHost(nullptr);
    }
    setMenuBarHost(&bar);
}

TEST_F(MenusTest, StartUpInstallsMenusForDocuments) {
    const auto install = pageSwitchServices().installMenuDescription;
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install(nullptr, 0), kMenuInstalled);
    EXPECT_EQ(bar.items(FakeMenuBar::kBar).size(), 10u);
    const Bytes own = description(1, 1, menuRecord("?", {}, {submenu(menuRecord("Own", {}, {row(1)}))}));
    EXPECT_EQ(install(own.data(), static_cast<std::uint32_t>(own.size())), kMenuInstalled);
    EXPECT_EQ(bar.items(FakeMenuBar::kBar).size(), 6u);
}

}  // namespace
}  // namespace trellion::testing
