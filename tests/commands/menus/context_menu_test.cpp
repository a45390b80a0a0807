// The context menu's layout and placement, showing and carrying it out, the
// colour menu's check marks and the arc-interior submenu.
#include <gtest/gtest.h>

#include <vector>

#include "commands/menus/arc_interior_menu.h"
#include "commands/rows/run_menu_command.h"
#include "commands/rows/command_handlers.h"
#include "commands/command_services.h"
#include "commands/menus/context_menu.h"
#include "commands/menus/menu_builder.h"
#include "menus_fixture.h"
#include "model/constraints/constraint.h"

namespace trellion::testing {
namespace {

using Kind = ContextMenuItem::Kind;

ContextSource source(std::uintptr_t menu, int row, bool enabled = true, std::int32_t argument = 0,
                     bool color = false) {
    return {.menu = menu, .inColorMenu = color, .row = row, .enabled = enabled, .argument = argument};
}

const std::vector<ContextSource> kSources = {
    source(10, 22),                             // 0 Hide: objects
    source(10, 81),                             // 1 Properties: objects, the anchor
    source(10, 1),                              // 2 Midpoint: neither
    source(11, 93),                             // 3 Thick: objects, ends its group
    source(11, 14),                             // 4 Mark: objects
    source(11, 29, false),                      // 5 disabled
    source(12, 104, true, 0, true),             // 6 Other colour: objects
    source(12, 103, true, 0, true),             // 7 Parametric colour: neither
    source(13, 28, true, 0x40000000),           // 8 objects by its argument
    source(13, 45, true, static_cast<std::int32_t>(0x80000000u)),  // 9 background by its argument
    source(14, 80),                             // 10 Preferences: background, the anchor
};

std::vector<Kind> kinds(const ContextMenuLayout& layout) {
    std::vector<Kind> out;
    for (const ContextMenuItem& item : layout.items) {
        out.push_back(item.kind);
    }
    return out;
}

TEST(ContextMenuLayout, ObjectsItemsGroupedByTheirMenus) {
    EXPECT_EQ(contextItemHeight(16), 21);
    EXPECT_EQ(contextSeparatorHeight(16), 8);
    const ContextMenuLayout layout = layoutContextMenu(kSources, false, true, 16);
    const std::vector<Kind> expected = {Kind::Command, Kind::Command,   Kind::Separator, Kind::Command,
                                        Kind::Separator, Kind::Command, Kind::Separator, Kind::ColorSubmenu,
                                        Kind::Separator, Kind::Command};
    EXPECT_EQ(kinds(layout), expected);
    EXPECT_EQ(layout.items[9].source, 8);
    EXPECT_EQ(layout.items[7].colorSources, (std::vector<int>{6}));
    EXPECT_EQ(layout.height, 6 * 21 + 4 * 8);
    EXPECT_EQ(layout.anchorOffset, 21 + 10);

    const ContextMenuLayout background = layoutContextMenu(kSources, true, false, 16);
    EXPECT_EQ(kinds(background), (std::vector<Kind>{Kind::Command, Kind::Separator, Kind::Command}));
    EXPECT_EQ(background.anchorOffset, 21 + 8 + 10);
    EXPECT_TRUE(layoutContextMenu(kSources, false, false, 16).items.empty());
}

TEST(ContextMenuLayout, PlacementKeepsTheAnchorUnderThePointer) {
    const struct {
        MenuPoint pointer;
        int anchor;
        MenuPoint expected;
    } cases[] = {
        {{300, 400}, 31, {299, 369}},   // the anchor's centre under the pointer
        {{300, 700}, 31, {320, 605}},   // would reach the bottom: up to 5 px above it, and right
        {{300, 700}, -1, {320, 605}},   // no anchor: the top at the pointer, same rule
        {{300, 400}, -1, {299, 400}},
        {{300, 20}, 31, {320, 0}},      // no room above
        {{300, 31}, 31, {320, 0}},
    };
    for (const auto& c : cases) {
        const MenuPoint at = placeContextMenu(c.pointer, c.anchor, 158, 768);
        EXPECT_EQ(at.x, c.expected.x) << c.pointer.x << "," << c.pointer.y << " anchor " << c.anchor;
        EXPECT_EQ(at.y, c.expected.y) << c.pointer.x << "," << c.pointer.y << " anchor " << c.anchor;
    }
}

std::vector<std::int32_t> hideCalls;
bool entryLiveDuringRun = false;

TEST_F(MenusTest, TheChosenCommandRunsBeforeItsEntryIsReleased) {
    ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
    selectOnly({freePointInSketch(10, 10)});
    hideCalls.clear();
    static std::int32_t chosen = 0;
    setCommandHandler(11, [](std::int32_t argument) -> std::int32_t {
        hideCalls.push_back(argument);
        const CommandEntry* entry = commandEntryAt(chosen - kFirstCommandEntryId);
        entryLiveDuringRun = entry != nullptr && entry->row == 22 && entry->handler == 11;
        return 0;
    });
    // Properties has no dialog yet; a stand-in handler keeps it offered.
    setCommandHandler(37, [](std::int32_t) -> std::int32_t { return 0; });
    std::uintptr_t shownPopup = 0;
    bar.choose = [&](std::uintptr_t popup) {
        shownPopup = popup;
        for (const MenuItem& item : bar.items(popup)) {
            if (item.text.starts_with(u"&Hide")) {
                chosen = item.id;
            }
        }
        return chosen;
    };
    showSketchContextMenu(false, true, {200, 300});
    ASSERT_NE(chosen, 0);
    EXPECT_EQ(hideCalls.size(), 1u);
    EXPECT_TRUE(entryLiveDuringRun);
    EXPECT_EQ(bar.menus.count(shownPopup), 0u);  // taken down after the command
    // Properties, the first item offered, is the anchor: its centre lies
    // under the pointer.
    ASSERT_FALSE(bar.shown.empty());
    EXPECT_EQ(bar.shown[0].text, u"Pr&operties…\tAlt+?");
    EXPECT_EQ(bar.shownAt, (std::pair<int, int>{199, 300 - 10}));
}

TEST_F(MenusTest, OtherIsCheckedOnlyForAColourOutsideTheStandardOnes) {
    ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
    const std::uintptr_t color = bar.items(bar.barMenu(u"&Display"))[2].submenu;
    flushCommandStates();
    const struct {
        std::int32_t color;
        bool enabled;
        bool other;
    } cases[] = {
        {0x123456, true, true}, {0x0000FF, true, false}, {0x7F0000FF, false, false},  // high byte ignored
        {-1, true, false},
    };
    commandServices().colorSelection = [](std::uint32_t) {};
    for (const auto& c : cases) {
        updateColorMenu(c.color, c.enabled);
        const auto& items = bar.items(color);
        EXPECT_EQ(items.back().text, u"&Other…");
        EXPECT_EQ(items.back().checked, c.other) << std::hex << c.color;
        for (const MenuItem& item : items) {
            EXPECT_EQ(item.enabled, c.enabled);
        }
    }
    // Without the colour command its 16 colour items would do nothing: only
    // the menu's own command items stay enabled.
    commandServices().colorSelection = nullptr;
    updateColorMenu(0x123456, true);
    const auto& items = bar.items(color);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].enabled, i >= static_cast<std::size_t>(kColorItemCount)) << "item " << i;
    }
}

TEST_F(MenusTest, EachArcInteriorItemRunsItsOwnProgram) {
    ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
    GObj* arc = constructInSketch(constraint::Arc3Points,
                                  {freePointInSketch(0, 0), freePointInSketch(50, 40), freePointInSketch(100, 0)});
    ASSERT_NE(arc, nullptr);
    selectOnly({arc});
    const MenuItem item = itemOf(9);
    ASSERT_EQ(item.kind, MenuItemKind::Submenu);
    EXPECT_EQ(item.text, u"Arc I&nterior");
    const auto& choices = bar.items(item.submenu);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].text, u"Arc Sec&tor\tCtrl+P");
    EXPECT_EQ(choices[0].id, idOf(9));
    EXPECT_EQ(choices[1].text, u"Arc Seg&ment");
    EXPECT_EQ(choices[1].id, kArcSegmentItemId);

    const auto builtLast = [&] { return sketch->lastObject->constraint; };
    ASSERT_TRUE(runMenuCommand(idOf(9)));
    EXPECT_EQ(builtLast(), constraint::ArcSector);
    selectOnly({arc});
    ASSERT_TRUE(runMenuCommand(kArcSegmentItemId));
    EXPECT_EQ(builtLast(), constraint::ArcSegment);

    // Nothing selected: the plain item again, with its own id.
    deselectAll();
    const MenuItem plain = itemOf(9);
    EXPECT_EQ(plain.kind, MenuItemKind::Command);
    EXPECT_EQ(plain.id, idOf(9));
    EXPECT_FALSE(runMenuCommand(kArcSegmentItemId));
}

}  // namespace
}  // namespace trellion::testing
