// The logic of the action-button pages between a button and its records:
// the page a type has, the Hide/Show and presentation bit words, link
// targets and the ids they are given, and the address a link keeps.
#include <gtest/gtest.h>

#include <QUrl>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_press.h"
#include "actions/buttons/button_services.h"
#include "../button_page_fixture.h"
#include "model/sketch/preferences.h"
#include "shell/documents/document_url.h"
#include "shell/app/shell_state.h"

namespace trellion::testing {
namespace {

using ButtonPageRecordsTest = ButtonPageTest;

// One button serves for all the pairs and only its type is overwritten, so a different row can
// come from nothing but the type.
TEST_F(ButtonPageRecordsTest, EachTypeOpensOnItsOwnPage) {
    GObj* obj = button(button_type::Scroll, {freePointInSketch(5, 5)});
    // Pairs of a button type and its expected row. Types 0 and 1 share row 7, 5 and 6 share row
    // 10, and 8, 9, 10 and -1 all give row 1.
    const std::pair<std::int32_t, int> cases[] = {
        {0, 7},  {1, 7},  {2, 6}, {3, 8}, {4, 9},  {5, 10},
        {6, 10}, {7, 11}, {8, 1}, {9, 1}, {10, 1}, {-1, 1},
    };
    for (const auto& [type, row] : cases) {
        buttonData(obj).buttonType = type;
        EXPECT_EQ(buttonPropertiesPage(obj), row) << type;
    }
    // Puts back the type the button was made with, so it is not torn down under the -1 of the last
    // pair.
    buttonData(obj).buttonType = button_type::Scroll;
}

TEST_F(ButtonPageRecordsTest, HideShowRecordsFollowTheFlagsWordBothWays) {
    GObj* p = freePointInSketch(10, 10);
    // Record 0 is the action: 0 for Show, 1 for Hide, 2 for toggle. The toggle flag outranks the
    // type, so the Hide button with kButtonToggle loads as 2 and not 1.
    const struct {
        std::int32_t type;
        std::uint16_t flags;
        std::int32_t action, selectShown, fade;
    } loads[] = {
        {button_type::Show, 0, 0, 0, 0},
        {button_type::Hide, 0, 1, 0, 0},
        {button_type::Hide, kButtonToggle | kButtonFade, 2, 0, 1},
        {button_type::Show, kButtonSelectShown, 0, 1, 0},
    };
    for (const auto& c : loads) {
        GObj* obj = button(c.type, {p});
        // Replaces the flags the new button started with, so the load sees exactly the word of its
        // case.
        buttonData(obj).buttonFlags = c.flags;
        const std::vector<ControlRecord> records = loaded(obj, property_row::HideShow);
        EXPECT_EQ(records[0].integer(), c.action) << c.flags;
        EXPECT_EQ(records[1].integer(), c.selectShown) << c.flags;
        EXPECT_EQ(records[2].integer(), c.fade) << c.flags;
    }
    // The way back: action 0 or 1 sets the type, while 2 sets kButtonToggle. The -1 tells the loop
    // below to leave the type untested.
    const struct {
        std::int32_t action, selectShown, fade;
        std::int32_t type;
        std::uint16_t flags;
    } stores[] = {
        {0, 1, 0, button_type::Show, kButtonSelectShown},
        {1, 0, 1, button_type::Hide, kButtonFade},
        {2, 1, 1, -1, kButtonToggle | kButtonSelectShown | kButtonFade},
    };
    for (const auto& c : stores) {
        // Starting from a Hide button, the first case also shows that action 0 turns the type into
        // Show.
        GObj* obj = button(button_type::Hide, {p});
        std::vector<ControlRecord> records = loaded(obj, property_row::HideShow);
        records[0].value = c.action;
        records[1].value = c.selectShown;
        records[2].value = c.fade;
        store(obj, property_row::HideShow, records);
        EXPECT_EQ(buttonData(obj).buttonFlags, c.flags) << c.action;
        if (c.type >= 0) {
            EXPECT_EQ(buttonData(obj).buttonType, c.type) << c.action;
        }
        // The choices made last are what new buttons start with.
        EXPECT_EQ(globalPreferences().hideShowButtonOptions & 3, c.flags & 3) << c.action;
    }
}

TEST_F(ButtonPageRecordsTest, MoveAndScrollKeepTheirChoices) {
    GObj* a = freePointInSketch(10, 10);
    GObj* b = freePointInSketch(90, 10);
    GObj* move = button(button_type::Move, {a, b});
    std::vector<ControlRecord> records = loaded(move, property_row::Move);
    EXPECT_EQ(records[0].integer(), 1);
    EXPECT_EQ(records[1].integer(), 0);
    records[0].value = std::int32_t{3};
    records[1].value = std::int32_t{1};
    // The two choices land in different fields: 3 in the first record becomes kMoveInstant in the
    // flags word, and 1 in the second becomes kMoveToPressPlace in buttonParam.
    store(move, property_row::Move, records);
    EXPECT_EQ(buttonData(move).buttonFlags, kMoveInstant);
    EXPECT_EQ(buttonData(move).buttonParam, kMoveToPressPlace);
    EXPECT_EQ(loaded(move, property_row::Move)[1].integer(), 1);

    GObj* scroll = button(button_type::Scroll, {a});
    records = loaded(scroll, property_row::Scroll);
    EXPECT_EQ(records[0].integer(), 0);
    records[0].value = std::int32_t{1};
    store(scroll, property_row::Scroll, records);
    EXPECT_EQ(buttonData(scroll).buttonFlags, 1);
}

TEST_F(ButtonPageRecordsTest, PresentationsLoadTheirOrderStopRuleAndTimes) {
    GObj* p = freePointInSketch(10, 10);
    GObj* hide = button(button_type::Hide, {p});
    GObj* show = button(button_type::Show, {p});
    // The time word holds tenths, so 25 loads as 2.5. With two actions in sequence it belongs to
    // the pause instead: 20 loads as a pause of 2, and the elapsed record shows 10 and not the
    // stored time.
    const struct {
        int actions;
        std::uint16_t flags, tenths;
        std::int32_t order;
        bool orderShown;
        std::int32_t stop;
        double elapsed, pause;
    } cases[] = {
        // A single action stops with its first.
        {1, 0, 600, 0, false, 1, 60, 0},
        {1, kPresentSequentially, 25, 0, false, 1, 2.5, 0},
        {2, 0, 600, 0, true, 0, 60, 0},
        {2, 0x10, 0, 0, true, 1, 0, 0},
        {2, 0x20 | kPresentEraseTraces, 35, 0, true, 2, 3.5, 0},
        {2, kPresentSequentially, 20, 1, true, 0, 10, 2},
    };
    for (const auto& c : cases) {
        // With one action the order loads as 0 and its record is not shown, even when
        // kPresentSequentially is set.
        GObj* obj = c.actions == 1 ? button(button_type::Presentation, {hide})
                                   : button(button_type::Presentation, {hide, show});
        buttonData(obj).buttonFlags = c.flags;
        buttonData(obj).buttonParam = c.tenths;
        const std::vector<ControlRecord> records = loaded(obj, property_row::Presentation);
        SCOPED_TRACE(::testing::Message() << c.actions << " actions, flags " << c.flags);
        EXPECT_EQ(records[0].integer(), c.order);
        EXPECT_EQ((records[0].flags & kRecordShown) != 0, c.orderShown);
        EXPECT_EQ(records[3].integer(), (c.flags & kPresentEraseTraces) != 0 ? 1 : 0);
        // With two actions the stop rule comes from the flags: 0x10 gives 1, 0x20 gives 2 and
        // neither gives 0.
        EXPECT_EQ(records[4].integer(), c.stop);
        EXPECT_DOUBLE_EQ(records[5].real(), c.elapsed);
        EXPECT_DOUBLE_EQ(records[6].real(), c.pause);
    }
}

TEST_F(ButtonPageRecordsTest, PresentationsStoreTheirFlagsWordAndTimeInTenths) {
    GObj* p = freePointInSketch(10, 10);
    GObj* hide = button(button_type::Hide, {p});
    GObj* show = button(button_type::Show, {p});
    // Order 0 stores the elapsed time and order 1 the pause, both in tenths. The result is held
    // between 0 and 3000, so 400 gives 3000 and -5 gives 0. It is rounded and not cut: 0.06 is 0.6
    // tenths and is stored as 1.
    const struct {
        std::int32_t order, deselect, stopMotions, erase, stop;
        double elapsed, pause;
        std::uint16_t flags, tenths;
    } cases[] = {
        {0, 0, 0, 0, 0, 12.34, 0, 0, 123},
        {0, 1, 0, 0, 1, 400, 0, 0x10 | kPresentDeselectFirst, 3000},
        {0, 0, 1, 1, 2, -5, 0, 0x20 | kPresentStopMotions | kPresentEraseTraces, 0},
        {1, 0, 0, 0, 2, 50, 0.06, kPresentSequentially, 1},
        {1, 0, 0, 0, 0, 50, 400, kPresentSequentially, 3000},
    };
    for (const auto& c : cases) {
        GObj* obj = button(button_type::Presentation, {hide, show});
        std::vector<ControlRecord> records = loaded(obj, property_row::Presentation);
        records[0].value = c.order;
        records[1].value = c.deselect;
        records[2].value = c.stopMotions;
        records[3].value = c.erase;
        records[4].value = c.stop;
        records[5].value = c.elapsed;
        records[6].value = c.pause;
        store(obj, property_row::Presentation, records);
        // A sequence drops the stop rule: the fourth case asks for stop 2, but its flags word
        // holds nothing except kPresentSequentially.
        EXPECT_EQ(buttonData(obj).buttonFlags, c.flags) << c.elapsed << " " << c.pause;
        EXPECT_EQ(buttonData(obj).buttonParam, c.tenths) << c.elapsed << " " << c.pause;
    }
}

TEST_F(ButtonPageRecordsTest, ALinkShowsItsPageAndTheTargetsPlaceAmongThePagesButtons) {
    Sketch* second = document->pages[1];
    // The ids 4, 9 and 7 differ from the buttons' places, so a record that showed an id instead of
    // a place would fail.
    buttonOn(second, button_type::Hide, 4);
    buttonOn(second, button_type::LinkToPage, 9);
    buttonOn(second, button_type::Show, 7);
    // Page and button records count from 1, and 0 means none. Id 7 loads as 2 because only the
    // Hide button with id 4 is counted before it.
    const struct {
        Sketch* page;
        std::uint16_t target;
        std::int32_t pageRecord, buttonRecord;
    } cases[] = {
        {second, 7, 2, 2},                      // the link between them does not count
        {second, 4, 2, 1},  {second, 9, 2, 0},  // links are never targets
        {second, 0, 2, 0},  {first, 4, 0, 0},   // the page the link is on counts as missing
        {nullptr, 4, 0, 0},                     // a page that is gone
    };
    for (const auto& c : cases) {
        GObj* link = button(button_type::LinkToPage, {});
        // A link names its page by id in buttonState and its target by id in buttonParam. Here
        // 0x7FFF plays an id that no page has.
        buttonData(link).buttonState = c.page != nullptr ? c.page->pageId : 0x7FFF;
        buttonData(link).buttonParam = c.target;
        const std::vector<ControlRecord> records = loaded(link, property_row::Link);
        EXPECT_EQ(records[0].integer(), 0);
        EXPECT_EQ(records[1].integer(), c.pageRecord) << c.target;
        EXPECT_EQ(records[2].integer(), c.buttonRecord) << c.target;
        EXPECT_EQ(records[1].flags, 7);
        EXPECT_EQ(records[3].text(), u"") << "no default address names a site";
    }
}

TEST_F(ButtonPageRecordsTest, ANewTargetIdIsOneAboveTheLargestOfThePagesOtherButtons) {
    Sketch* third = document->pages[2];
    // The page holds the ids 3, 40, 0 and 5. The 40 belongs to a link and is left out, so the
    // largest is 5 and the new id is 6.
    buttonOn(third, button_type::Hide, 3);
    buttonOn(third, button_type::LinkToPage, 40);
    GObj* chosen = buttonOn(third, button_type::Show, 0);
    buttonOn(third, button_type::Scroll, 5);
    GObj* link = button(button_type::LinkToPage, {});
    std::vector<ControlRecord> records = loaded(link, property_row::Link);
    records[1].value = std::int32_t{3};
    // Place 2 is the Show button, though it is third on the page, because the link before it is
    // not counted.
    records[2].value = std::int32_t{2};
    // Storing changes two buttons: the target, whose id was still 0, gets its new id, and the link
    // takes down that id and the page's.
    store(link, property_row::Link, records);
    EXPECT_EQ(buttonData(chosen).linkId, 6);
    EXPECT_EQ(buttonData(link).buttonType, button_type::LinkToPage);
    EXPECT_EQ(buttonData(link).buttonState, third->pageId);
    EXPECT_EQ(buttonData(link).buttonParam, 6);
    EXPECT_EQ(buttonData(link).linkAddress, nullptr);
    // Alone on its page, a target gets id 1; "(None)" targets nothing.
    Sketch* second = document->pages[1];
    GObj* alone = buttonOn(second, button_type::Hide, 0);
    records[1].value = std::int32_t{2};
    records[2].value = std::int32_t{1};
    store(link, property_row::Link, records);
    EXPECT_EQ(buttonData(alone).linkId, 1);
    records[2].value = std::int32_t{0};
    store(link, property_row::Link, records);
    EXPECT_EQ(buttonData(link).buttonParam, 0);
}

// The program's own URL service answers the press; the desktop only records.
TEST_F(ButtonPageRecordsTest, AnyAddressIsKeptButOnlyWebAndMailAddressesOpen) {
    // Being static, the list can be used by the lambda without a capture. It keeps its contents
    // between runs in one process, so it is cleared first.
    static std::vector<std::u16string> opened;
    opened.clear();
    // The press runs through the real openLinkAddress, and only the final hand-over to the desktop
    // is replaced.
    buttonServices().openAddress = openLinkAddress;
    shellState().documentUrl.openOnDesktop = [](const QUrl& url) {
        opened.push_back(url.toString().toStdU16String());
        return true;
    };
    // Storing and opening are judged apart: the file address is kept exactly as typed and is
    // refused with 403 at the press.
    const struct {
        std::u16string typed;
        std::int32_t kind;
        std::int32_t type;
        bool keepsAddress;
        VqdErrTag press;
    } cases[] = {
        {u"file:///etc/passwd", 1, button_type::LinkToAddress, true, 403},
        {u"https://example.org/lesson", 1, button_type::LinkToAddress, true, 0},
        {u"", 1, button_type::LinkToAddress, true, 403},
        {u"", 0, button_type::LinkToPage, false, 0},
    };
    for (const auto& c : cases) {
        GObj* link = button(button_type::LinkToPage, {});
        std::vector<ControlRecord> records = loaded(link, property_row::Link);
        records[0].value = c.kind;
        records[3].value = c.typed;
        store(link, property_row::Link, records);
        const ButtonKindData& data = buttonData(link);
        EXPECT_EQ(data.buttonType, c.type);
        // Null and empty differ: kind 1 with no text still keeps an empty address, while a page
        // link has a null one.
        EXPECT_EQ(data.linkAddress != nullptr, c.keepsAddress);
        if (data.linkAddress != nullptr) {
            EXPECT_EQ(std::u16string(data.linkAddress), c.typed);
        }
        // The page link is not pressed, so the 0 in its entry is not compared with anything.
        if (c.type == button_type::LinkToAddress) {
            EXPECT_EQ(pressButton(link, nullptr), c.press);
        }
    }
    // The single entry shows that the refused addresses were stopped before they reached the
    // desktop hook.
    EXPECT_EQ(opened, std::vector<std::u16string>{u"https://example.org/lesson"});
    // Both hooks live outside the test body, so they are emptied again for whatever runs next.
    buttonServices().openAddress = nullptr;
    shellState().documentUrl.openOnDesktop = nullptr;
}

}  // namespace
}  // namespace trellion::testing
