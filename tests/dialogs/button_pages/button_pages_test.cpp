// The action-button pages on a sheet: the Link page's menus (each page shown
// while browsing, without history), titles and "(Missing)"; the Scroll
// page's one group; the texts of the templates; and the Animate page, which
// edits a copy of the entries and shows the controls its target allows.
// Before Qt, whose "slots" would stand in a motion record's field name.
#include "actions/entries/entry_targets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "actions/entries/animation_entry.h"
#include "actions/entries/animation_page.h"
#include "../button_page_fixture.h"
#include "compute/parameters/parameters.h"
#include "dialogs/button_pages/animation_page.h"
#include "dialogs/button_pages/animation_page_records.h"
#include "dialogs/button_pages/button_page_templates.h"
#include "dialogs/properties/prop_dlg.h"
#include "dialogs/properties/property_records.h"
#include "dialogs/button_pages/link_button_page.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/genus.h"
#include "model/geometry/packed_real.h"
#include "shell/menus/menu_button.h"

namespace trellion::testing {
namespace {

// Separators and disabled items are left out, so a list compared with this result holds just what
// a user could choose, in menu order.
QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->isEnabled())
            texts << item->text();
    return texts;
}


// The Properties sheet loaded for a button as the engine opens it, on the
// button's own page; finishing stores or reverts the records.
bool loadForSheet(GObj* button, int row) {
    // Set ahead of the load, so that the sheet's state already names the current sketch when the
    // button's records are made.
    propertiesState().sketch = currentSketch();
    return loadPropertyRecords(button, row);
}

// The constructor loads the property records and finish() releases them; there is no destructor to
// do it. A test therefore closes the sheet with accept() or reject() and then calls finish()
// itself, with the matching flag.
class ButtonSheet : public CPropDlg {
  public:
    // The comma expression loads the records while the base class's argument is being worked out,
    // which is before CPropDlg is constructed. A call in the constructor's body would come too
    // late for that. The load's own result is dropped and the base receives false.
    ButtonSheet(GObj* button, int row) : CPropDlg((loadForSheet(button, row), false)), row_(row) {}
    VQDPropPage* ownPage() const { return pageOfRow(row_); }
    void finish(bool commit) {
        // Storing or reverting needs the records, so they are freed second.
        finishPropertyRecords(commit);
        freePropertyRecords();
    }

  private:
    int row_;
};

using ButtonPagesTest = ButtonPageTest;

TEST_F(ButtonPagesTest, BrowsingThePageMenuShowsEachPageWithoutHistory) {
    // Pages are counted from 0 in this array but from 1 in the texts and in chosenPage(): pages[1]
    // is the page that chosenPage() reports as 2.
    Sketch* second = document->pages[1];
    Sketch* third = document->pages[2];
    // The title is longer than 40 characters on purpose. Its first 40 end in "tha"; the "&" is
    // doubled after the cut, so the menu text expected below has 41 characters.
    setSketchName(u"Cats & Dogs: a long, long page title that goes on", second);
    GObj* target = buttonOn(third, button_type::Hide, 2);
    {
        // The label is set while the button's own page is the current sketch. The braces end the
        // scope, so the sheet further down opens with the first page current again.
        CurrentSketchScope scope(third);
        setUserLabel(target, u"Lights & Sound", false);
    }
    GObj* link = button(button_type::LinkToPage, {});
    // A link refers to its page by pageId and to the button there by a number in buttonParam, not
    // by pointers. The 2 matches the number given to buttonOn for the target, which is how the
    // sheet finds the label "Lights & Sound".
    buttonData(link).buttonState = third->pageId;
    buttonData(link).buttonParam = 2;

    ButtonSheet sheet(link, property_row::Link);
    sheet.show();
    auto* page = dynamic_cast<PropLinkButtonPage*>(sheet.ownPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageButton()->text(), "Page 3");
    // Qt takes a single "&" in a button's text as the mark of a shortcut key, so a label's own "&"
    // has to be doubled to be drawn.
    EXPECT_EQ(page->targetButton()->text(), "Lights && Sound");

    QStringList items;
    std::vector<Sketch*> shown;
    Sketch* shownOnOpening = nullptr;
    // Replacing execMenu keeps a real popup from waiting for a user. The action returned here
    // counts as the one chosen, and the page shown on opening is noted before the first hover can
    // change it.
    page->execMenu = [&](QMenu* menu, QPoint) -> QAction* {
        items = menuTexts(menu);
        shownOnOpening = document->currentPage;
        for (QAction* item : menu->actions()) {
            // The signal is emitted by hand in place of pointer movement. The page on view is read
            // straight after, so the handler has to switch pages during the emit and not later.
            Q_EMIT menu->hovered(item);
            shown.push_back(document->currentPage);
        }
        return menu->actions().first();
    };
    // The click runs the replaced menu from start to end before it returns, so everything the
    // callback gathered can be checked from here on.
    QTest::mouseClick(page->pageButton(), Qt::LeftButton);
    // The current page is not offered; titles are cut to 40 characters and
    // show their "&".
    EXPECT_EQ(items, (QStringList{"Cats && Dogs: a long, long page title tha", "Page 3"}));
    // Opening the menu shows the page that the link already names, the third, although the first
    // page was current.
    EXPECT_EQ(shownOnOpening, third);
    EXPECT_EQ(shown, (std::vector<Sketch*>{second, third}));
    // Once the menu closes, the page from before is back, even though a different one was chosen.
    // The empty history proves that none of the switches was recorded as a visit.
    EXPECT_EQ(document->currentPage, first);
    EXPECT_EQ(document->pageHistory, nullptr);
    EXPECT_EQ(page->chosenPage(), 2);
    EXPECT_EQ(page->pageButton()->text(), "Cats && Dogs: a long, long page title tha");
    // The button chosen earlier lives on the third page, so choosing the second page must drop it.
    EXPECT_EQ(page->targetButton()->text(), "(None)");

    // The button menu of the page shows that page and highlights the button
    // under the pointer there.
    GObj* chosen = buttonOn(second, button_type::Show, 0);
    {
        CurrentSketchScope scope(second);
        setUserLabel(chosen, u"Reveal", false);
    }
    bool highlighted = false;
    page->execMenu = [&](QMenu* menu, QPoint) -> QAction* {
        items = menuTexts(menu);
        shownOnOpening = document->currentPage;
        Q_EMIT menu->hovered(menu->actions().last());
        // This has to be read while the menu is still open, since the highlight is taken off when
        // the menu closes, as checked further down.
        highlighted = (chosen->highlightBits & kHighlighted) != 0;
        return menu->actions().last();
    };
    QTest::mouseClick(page->targetButton(), Qt::LeftButton);
    EXPECT_EQ(items, (QStringList{"(None)", "Reveal"}));
    EXPECT_EQ(shownOnOpening, second);
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(chosen->highlightBits & kHighlighted, 0);
    EXPECT_EQ(document->currentPage, first);
    EXPECT_EQ(page->chosenButton(), 1);
    EXPECT_EQ(page->targetButton()->text(), "Reveal");
    // accept() closes the sheet, and finish(true) then commits the records. The button's data is
    // compared after both.
    sheet.accept();
    sheet.finish(true);
    EXPECT_EQ(buttonData(link).buttonState, second->pageId);
    EXPECT_EQ(buttonData(link).buttonParam, buttonData(chosen).linkId);
    // The button was made with 0 where the earlier target had 2. Being linked to gives it a number
    // of its own, here 1, and the link's buttonParam holds that same number.
    EXPECT_EQ(buttonData(chosen).linkId, 1);
}

TEST_F(ButtonPagesTest, ALinkToTheCurrentPageShowsMissingAndOffersIt) {
    GObj* link = button(button_type::LinkToPage, {});
    // The link points at the page it stands on, which is no valid destination, so the sheet treats
    // the page as missing.
    buttonData(link).buttonState = first->pageId;
    ButtonSheet sheet(link, property_row::Link);
    sheet.show();
    auto* page = dynamic_cast<PropLinkButtonPage*>(sheet.ownPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageButton()->text(), "(Missing)");
    QStringList items;
    page->execMenu = [&](QMenu* menu, QPoint) -> QAction* {
        items = menuTexts(menu);
        // A null action stands for a menu closed without a choice, so what the link held before
        // must remain.
        return nullptr;
    };
    QTest::mouseClick(page->pageButton(), Qt::LeftButton);
    // menuTexts drops disabled items, so "(Missing)" appearing here means it can be chosen. The
    // link's own page is still not listed as "Page 1".
    EXPECT_EQ(items, (QStringList{"(Missing)", "Page 2", "Page 3"}));
    // Page numbers start at 1, which leaves 0 to mean that no existing page is chosen.
    EXPECT_EQ(page->chosenPage(), 0);
    sheet.reject();
    sheet.finish(false);
}

TEST_F(ButtonPagesTest, TypingAnAddressMakesThePageLinkAnAddressLinkOnOK) {
    GObj* link = button(button_type::LinkToPage, {});
    ButtonSheet sheet(link, property_row::Link);
    sheet.show();
    auto* edit = qobject_cast<QLineEdit*>(dialogControl(sheet.ownPage(), 1153));
    ASSERT_NE(edit, nullptr);
    // These two are the "&Page:" and "&URL:" choices, whose texts are checked in the template test
    // below.
    auto* toPage = qobject_cast<QAbstractButton*>(dialogControl(sheet.ownPage(), 1203));
    auto* toAddress = qobject_cast<QAbstractButton*>(dialogControl(sheet.ownPage(), 1204));
    EXPECT_TRUE(toPage->isChecked());
    EXPECT_FALSE(edit->isEnabled());
    // The field is disabled while the link goes to a page, and a disabled Qt widget ignores key
    // events. It is enabled by hand so that the typing reaches it.
    edit->setEnabled(true);
    QTest::keyClicks(edit, "mailto:class@example.org");
    // Typing alone moves the choice from page to address; neither choice was clicked.
    EXPECT_TRUE(toAddress->isChecked());
    EXPECT_FALSE(toPage->isChecked());
    EXPECT_FALSE(dialogControl(sheet.ownPage(), 1213)->isEnabled());
    sheet.accept();
    sheet.finish(true);
    // The button began as LinkToPage. The commit changes its type as well as storing the address.
    EXPECT_EQ(buttonData(link).buttonType, button_type::LinkToAddress);
    EXPECT_EQ(std::u16string(buttonData(link).linkAddress), u"mailto:class@example.org");
}

TEST_F(ButtonPagesTest, TheScrollPagesGroupIsOneWidgetThatFitsTheSheet) {
    GObj* scroll = button(button_type::Scroll, {freePointInSketch(10, 10)});
    ButtonSheet sheet(scroll, property_row::Scroll);
    sheet.show();
    int withId = 0;
    // findChildren goes through all levels below the page, so a nested widget counts too. A frame
    // and a caption made as two widgets with the same id would give 2.
    for (QWidget* child : sheet.ownPage()->findChildren<QWidget*>())
        if (controlIdOf(child) == kScrollGroupId)
            ++withId;
    EXPECT_EQ(withId, 1);
    auto* group = qobject_cast<QGroupBox*>(dialogControl(sheet.ownPage(), kScrollGroupId));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Scroll Point To:");
    EXPECT_EQ(sheet.ownPage()->extentControlId(), kScrollGroupId);
    sheet.reject();
    sheet.finish(false);
}

TEST_F(ButtonPagesTest, TheTemplatesCarryTheirTexts) {
    // A control id means something only together with its row: 1266 is "Always &Show Objects" in
    // row 7, "&Follow Moving Destination" in row 8 and "Last Action Stops" in row 11. Each case
    // therefore names both.
    const struct {
        int row, id;
        const char* text;
    } cases[] = {
        {7, 1266, "Always &Show Objects"},
        {7, 1267, "Always &Hide Objects"},
        {7, 1268, "&Toggle Between Hide and Show"},
        {7, 1129, "Select &Objects After Showing"},
        {7, 1159, "&Fade Objects In or Out"},
        {8, 1266, "&Follow Moving Destination"},
        {8, 1267, "&Move Toward Initial Destination"},
        {9, 1145, "&Top-left of Window"},
        {9, 1146, "&Center of Window"},
        {10, 1203, "&Page:"},
        {10, 1204, "&URL:"},
        {10, 1212, "(This document has only one page.)"},
        {11, 1305, "Simultaneously"},
        {11, 1306, "Sequentially"},
        {11, 1160, "Deselect All Objects"},
        {11, 1159, "Stop Any Motions"},
        {11, 1161, "Erase Any Traces"},
        {11, 1266, "Last Action Stops"},
        {11, 1267, "First Action Stops"},
        {11, 1268, "Elapsed Time"},
        {11, 1337, "This button presents a single action."},
        {6, 1329, "&Direction:"},
        {6, 1133, "Once Only"},
        {6, 1310, "Continuously"},
        {6, 1311, "Discretely"},
        {6, 1324, "Change Value"},
        {6, 1312, "By:"},
        {6, 1314, "units per"},
        {6, 1327, "units each"},
        {6, 1326, "To New Value Once Every"},
        {6, 1325, "sec"},
        {6, 1316, "Domain:"},
        {6, 1318, "to"},
        {6, 1321, "&Speed:"},
        {6, 1309, "Randomly Within Domain"},
        {6, 1328, "This independent point animates freely in the plane."},
        {6, 1331, "This unit point animates along its axis."},
        {6, 1332, "This dependent point animates its parents."},
    };
    for (const auto& c : cases) {
        const auto& controls = buttonPageTemplate(c.row).controls;
        const auto found =
            std::find_if(controls.begin(), controls.end(),
                         [&](const TemplateControl& each) { return each.id == c.id; });
        // This is fatal because the next line dereferences the iterator. The row and id in the
        // message tell which case of the table failed.
        ASSERT_NE(found, controls.end()) << c.row << " " << c.id;
        EXPECT_EQ(found->text, QString::fromUtf8(c.text)) << c.row << " " << c.id;
    }
    EXPECT_EQ(buttonPageTemplate(6).caption, "Animate");
    EXPECT_EQ(buttonPageTemplate(11).caption, "Presentation");
}

TEST_F(ButtonPagesTest, APresentationOfOneActionShowsItsNoteAndNoOrder) {
    GObj* p = freePointInSketch(10, 10);
    GObj* hide = button(button_type::Hide, {p});
    GObj* once = button(button_type::Presentation, {hide});
    ButtonSheet sheet(once, property_row::Presentation);
    sheet.show();
    QWidget* page = sheet.ownPage();
    EXPECT_TRUE(dialogControl(page, 1337)->isVisible());
    EXPECT_FALSE(dialogControl(page, 1305)->isVisible());
    // With one action there is no last action apart from the first, so "Last Action Stops" is
    // disabled and "First Action Stops" is the checked choice.
    EXPECT_FALSE(dialogControl(page, 1266)->isEnabled());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialogControl(page, 1267))->isChecked());
    // Elapsed Time shows its field.
    EXPECT_FALSE(dialogControl(page, 1252)->isVisible());
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(page, 1268)), Qt::LeftButton);
    EXPECT_TRUE(dialogControl(page, 1252)->isVisible());
    auto* seconds = qobject_cast<QLineEdit*>(dialogControl(page, 1252));
    // With the old text selected, the first key replaces it; otherwise the digits would be added
    // to the number already there.
    seconds->selectAll();
    QTest::keyClicks(seconds, "400");
    sheet.accept();
    sheet.finish(true);
    EXPECT_EQ(buttonData(once).buttonFlags, 0x20);
    // The stored number is not the typed one. 400 comes back as 3000, which is also less than ten
    // times 400, so a change to the field's unit or upper limit shows up here.
    EXPECT_EQ(buttonData(once).buttonParam, 3000);
}

// Builds one Animate button with three kinds of target: a point on a segment, a point on a circle
// and a parameter. They differ in their direction names and in the controls they allow, so moving
// between their lines exercises the page.
class AnimatePageTest : public ButtonPageTest {
  protected:
    void SetUp() override {
        // The base class comes first, because the helpers below build their objects in the
        // document it prepares.
        ButtonPageTest::SetUp();
        GObj* a = freePointInSketch(100, 100);
        GObj* b = freePointInSketch(300, 100);
        GObj* segment = constructInSketch(constraint::Segment, {a, b});
        onSegment = constructInSketch(constraint::PointOnPath, {segment});
        GObj* c = freePointInSketch(200, 200);
        GObj* d = freePointInSketch(300, 200);
        GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {c, d});
        onCircle = constructInSketch(constraint::PointOnPath, {circle});
        parameter = newParameterFromValue(2);
        // The genus is set before the default animation is asked for, so the object is already a
        // scalar parameter at that point.
        parameter->genus = genus::ScalarParameter;
        defaultParameterAnimation(parameter, -1);
        GObj* selection[] = {onSegment, onCircle, parameter};
        ListRef parents = 0;
        ListRef entries = 0;
        // The 1 reports success and is no count, since three objects go in. A fatal failure in
        // SetUp makes GoogleTest skip the test body, so the tests can use animate without checking
        // it.
        ASSERT_EQ(newAnimationEntries(selection, &parents, &entries), 1);
        animate = createActionButton(button_type::Animate, parents, entries, nullptr, false);
        ASSERT_NE(animate, nullptr);
    }
    std::vector<AnimationEntry> entries() const {
        // Decoded anew from the button at each call and returned by value. A vector taken before a
        // sheet opens therefore keeps the old entries for comparison.
        return animationEntriesOf(animate->constructionData);
    }
    // The target's line in the page's list.
    int rowOf(const GObj* target) const {
        // The page's lines and the entries follow the order of the button's parents, so this one
        // index serves for both. It is -1 for an object that is no target; callers that convert it
        // to an unsigned index pass targets from SetUp.
        int count = 0;
        listCount(animate->parents, &count);
        for (int i = 0; i < count; ++i)
            if (listPointer<GObj>(animate->parents, i) == target)
                return i;
        return -1;
    }

    GObj* onSegment = nullptr;
    GObj* onCircle = nullptr;
    GObj* parameter = nullptr;
    GObj* animate = nullptr;
};

TEST_F(AnimatePageTest, EachTargetHasItsLineItsDirectionsAndItsHighlight) {
    ButtonSheet sheet(animate, property_row::Animate);
    sheet.show();
    auto* page = dynamic_cast<PropAnimationPage*>(sheet.ownPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->targetList()->count(), 3);
    // The first two directions depend on the kind of target, while the last two are the same for
    // all three.
    const struct {
        GObj* target;
        QStringList directions;
    } cases[] = {
        {onSegment, {"forward", "backward", "bidirectional", "random"}},
        {onCircle, {"counter-clockwise", "clockwise", "bidirectional", "random"}},
        {parameter, {"increasing", "decreasing", "bidirectional", "random"}},
    };
    for (const auto& c : cases) {
        const int row = rowOf(c.target);
        page->targetList()->setCurrentRow(row);
        // A new menu for each target keeps the items of one from mixing with those of the next.
        QMenu menu;
        page->directionButton()->fillMenu(&menu);
        EXPECT_EQ(menuTexts(&menu), c.directions) << row;
        EXPECT_NE(c.target->highlightBits & kHighlighted, 0) << row;
        // Selecting a line must also take the highlight off the line before it, so the two other
        // targets are checked each time.
        for (const auto& other : cases) {
            if (other.target != c.target) {
                EXPECT_EQ(other.target->highlightBits & kHighlighted, 0) << row;
            }
        }
    }
    // The parameter shows its change and domain, not the speed.
    page->targetList()->setCurrentRow(rowOf(parameter));
    EXPECT_TRUE(dialogControl(page, 1324)->isVisible());
    EXPECT_FALSE(dialogControl(page, 1320)->isVisible());
    // The control that sets the page's extent follows the target: for a parameter it is the group
    // with the change and domain.
    EXPECT_EQ(page->extentControlId(), 1324);
    sheet.reject();
    sheet.finish(false);
    EXPECT_EQ(parameter->highlightBits & kHighlighted, 0);
}

TEST_F(AnimatePageTest, OtherSpeedPutsTheCaretInTheSpeedFieldWithItsTextSelected) {
    ButtonSheet sheet(animate, property_row::Animate);
    sheet.show();
    // A widget has focus in Qt only while its window is the active one, so without this the
    // hasFocus() check below could fail even if the page set the focus correctly.
    QApplication::setActiveWindow(&sheet);
    auto* page = dynamic_cast<PropAnimationPage*>(sheet.ownPage());
    auto* field = qobject_cast<QLineEdit*>(dialogControl(page, 1323));
    page->targetList()->setCurrentRow(rowOf(onSegment));
    EXPECT_FALSE(field->isVisible());
    QMenu menu;
    page->speedButton()->fillMenu(&menu);
    EXPECT_EQ(menuTexts(&menu), (QStringList{"slow", "medium", "fast", "other…"}));
    // Menu commands are numbered from the first command in the order of the items, so adding the
    // choice's index acts like picking that item.
    page->onCommand(kSpeedMenuFirstCommand + kSpeedChoiceOther);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    // Without this check, an empty field would pass the next comparison, since its selected text
    // is empty too.
    EXPECT_FALSE(field->text().isEmpty());
    EXPECT_EQ(field->selectedText(), field->text());
    EXPECT_EQ(page->speedButton()->text(), "other…");
    sheet.reject();
    sheet.finish(false);
}

TEST_F(AnimatePageTest, CancelLeavesTheEntriesAndOKReplacesThem) {
    const std::vector<AnimationEntry> before = entries();
    // Cancel goes first: if it leaves the entries alone, the OK round starts from the same state
    // and can be compared with the same earlier copy.
    for (const bool ok : {false, true}) {
        ButtonSheet sheet(animate, property_row::Animate);
        sheet.show();
        auto* page = dynamic_cast<PropAnimationPage*>(sheet.ownPage());
        page->targetList()->setCurrentRow(rowOf(onSegment));
        // Index 2 is "fast" in the list slow, medium, fast, other. The direction's constant serves
        // as the offset in its menu in the same way.
        page->onCommand(kSpeedMenuFirstCommand + 2);
        page->onCommand(kDirectionMenuFirstCommand + kEntryBackAndForth);
        if (ok) {
            sheet.accept();
        } else {
            sheet.reject();
        }
        sheet.finish(ok);
        const std::vector<AnimationEntry> after = entries();
        // The indexes below come from the list of targets, so the two vectors must be equally long
        // before they are used.
        ASSERT_EQ(after.size(), before.size());
        const auto edited = static_cast<std::size_t>(rowOf(onSegment));
        const auto other = static_cast<std::size_t>(rowOf(parameter));
        EXPECT_EQ(speedIndexOf(after[edited].speed), ok ? 2 : speedIndexOf(before[edited].speed))
            << ok;
        EXPECT_EQ(entryDirection(after[edited]),
                  ok ? kEntryBackAndForth : entryDirection(before[edited]))
            << ok;
        EXPECT_EQ(after[other].flags, before[other].flags) << "the other targets keep theirs";
    }
}

// A target's line names it as the sketch draws its label: c₁, not c[1].
TEST_F(AnimatePageTest, ALineNamesItsTargetWithItsSubscript) {
    // The label is set before the sheet exists, so the line is already built with it.
    setUserLabel(onCircle, u"c[1]", false);
    ButtonSheet sheet(animate, property_row::Animate);
    sheet.show();
    auto* page = dynamic_cast<PropAnimationPage*>(sheet.ownPage());
    ASSERT_NE(page, nullptr);
    const QString line = page->targetList()->item(rowOf(onCircle))->text();
    EXPECT_TRUE(line.contains(QString::fromUtf16(u"c\u2081"))) << line.toStdString();
    EXPECT_FALSE(line.contains("[")) << line.toStdString();
}

TEST_F(AnimatePageTest, TypingADomainAppliesAtOnceAndOKKeepsIt) {
    ButtonSheet sheet(animate, property_row::Animate);
    sheet.show();
    auto* page = dynamic_cast<PropAnimationPage*>(sheet.ownPage());
    const int row = rowOf(parameter);
    page->targetList()->setCurrentRow(row);
    const QString before = page->targetList()->item(row)->text();
    auto* low = qobject_cast<QLineEdit*>(dialogControl(page, 1317));
    ASSERT_TRUE(low != nullptr && low->isVisible());
    low->selectAll();
    // The keys arrive one at a time, so after "-" the field holds something that is not yet a
    // number. That state must raise no alert, and after "7" the line must already differ, before
    // OK is pressed.
    QTest::keyClicks(low, "-7");
    EXPECT_NE(page->targetList()->item(row)->text(), before);
    EXPECT_EQ(alertMessages().size(), 0u) << "a half-typed number waits quietly";
    sheet.accept();
    sheet.finish(true);
    // The entry keeps its bounds in packed form, so the value is decoded before it is compared.
    EXPECT_EQ(decodePackedReal(entries()[static_cast<std::size_t>(row)].low), -7);
}

// Needs no document or widget: visibility is worked out from the records alone, so this is a plain
// TEST.
TEST(AnimationPageControls, TheStaticsFollowTheSelectedTargetsControls) {
    namespace ctl = animation_control;
    const struct {
        std::uint32_t controls;
        bool changeShown;
        std::int32_t change;
        int id;
        bool shown;
    } cases[] = {
        {ctl::ForwardBackward, false, 0, 1329, true}, {ctl::TurningDirection, false, 0, 1330, true},
        {ctl::SpeedMenu, false, 0, 1329, false},      {ctl::SpeedMenu, false, 0, 1320, true},
        {ctl::SpeedMenu, false, 0, 1321, true},       {ctl::Once, false, 0, 1133, true},
        {ctl::Domain, false, 0, 1324, true},          {ctl::Domain, false, 0, 1316, true},
        {ctl::Domain, false, 0, 1318, true},          {ctl::UnitsPer, true, 0, 1312, true},
        {ctl::SecondsOnly, false, 0, 1312, false},    {ctl::UnitsPer, true, 0, 1314, true},
        {ctl::UnitsEach, true, 1, 1314, false},       {ctl::UnitsEach, true, 1, 1327, true},
        {ctl::UnitsPer, true, 0, 1327, false},        {ctl::SecondsOnly, false, 0, 1314, false},
        {ctl::SecondsOnly, false, 0, 1327, false},    {ctl::SecondsOnly, false, 0, 1326, true},
        {ctl::SecondsOnly, false, 0, 1325, true},     {ctl::UnitsEach, true, 1, 1325, true},
        {ctl::SecondsOnly, false, 0, 1309, true},     {ctl::RandomOnceNote, false, 0, 1309, true},
        {ctl::FreePointNote, false, 0, 1328, true},   {ctl::UnitPointNote, false, 0, 1331, true},
        {ctl::OtherPointNote, false, 0, 1332, true},  {ctl::FreePointNote, false, 0, 1332, false},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh defaults, so no flag or value is carried over from the one
        // before.
        std::vector<ControlRecord> records = animationPageDefaults();
        records[animation_record::Controls].value = static_cast<std::int32_t>(c.controls);
        records[animation_record::ChangeMode].value = c.change;
        // For an id, the outcome can depend on the change mode as well as on the controls.
        // UnitsPer with mode 0 shows 1314, "units per", and hides 1327, "units each"; UnitsEach
        // with mode 1 does the opposite.
        records[animation_record::ChangeMode].flags = c.changeShown ? 3 : 0;
        EXPECT_EQ(animationControlShown(c.id, records.data()), c.shown)
            << c.id << " for " << std::hex << c.controls;
    }
}

}  // namespace
}  // namespace trellion::testing
