// The Text Palette: its size and font tables, and the bar in the program's
// window acting on a selected caption (size, font, Bold, colour, the Shift
// rule), shown and hidden by its menu item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <set>
#include <string_view>
#include <vector>

#include "commands/rows/command_entries.h"
#include "commands/command_services.h"
#include "commands/undo/undo_list.h"
#include "compute/calculations/expression_object.h"
#include "compute/measurements/measure_caption.h"
#include "compute/parameters/parameters.h"
#include "document/engine_startup.h"
#include "core/tasks/task_list.h"
#include "interact/interact_state.h"
#include "draw/text/font_list.h"
#include "draw/text/font_state.h"
#include "draw/text/recent_fonts.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/carets/mfs_caret.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "../../selected_caption_fixture.h"
#include "shell/app/art.h"
#include "shell/bars/text/format_bar.h"
#include "shell/bars/text/format_bar_tables.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/menu_button.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/bars/text/notation_bar.h"
#include "shell/view/sketch_view.h"
#include "shell/menus/text_style_commands.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "../../shell_test_support.h"
#include "support/saved_page.h"

namespace trellion {
namespace {

// Sizes are counted in twentieths of a point: "12" is 12 × 20 = 240 and 10.5 is 210. The product
// is cut, not rounded, so 10.99 (219.8) gives 219. Blanks around the number are ignored, a
// negative number reads as 0, and "1e9", whose product would not fit a 32-bit int, is expected as
// 1000000000.
TEST(FormatBarTables, SizesAreReadInTwentiethsAndWrittenInHalfPoints) {
    struct Read {
        const char* text;
        int twentieths;
        int message;
    };
    // The accepted range is 20 to 32760 twentieths, 1 to 1638 points, ends included: 19 and 32762
    // both get message 215. An empty or blank field has its own value and message 0, so the caller
    // can tell it from junk, which gets 214.
    const Read reads[] = {
        {"", kSizeEmpty, 0},          {" \t", kSizeEmpty, 0},       {"12", 240, 0},
        {" 10.5\t", 210, 0},          {"12a", kSizeJunk, 214},      {"-3", 0, 215},
        {"0", 0, 215},                {"0.95", 19, 215},            {"1", 20, 0},
        {"1638", 32760, 0},           {"1638.1", 32762, 215},       {"1e9", 1000000000, 215},
        {"10.99", 219, 0},
    };
    for (const Read& read : reads) {
        // The message is checked from the table's expected value and not from what parseSize
        // returned, so a fault in the parsing does not also show up as a wrong message.
        EXPECT_EQ(parseSize(QString::fromLatin1(read.text)), read.twentieths) << read.text;
        EXPECT_EQ(sizeMessage(read.twentieths), read.message) << read.text;
    }
    // Writing rounds to the nearest half point, that is to a multiple of 10 twentieths: 204 goes
    // down to 200 ("10"), 206 up to 210 ("10.5"), and the tie 235 up to 240 ("12"). A size of -1
    // writes an empty field, while 0 is still written as a number.
    const std::pair<int, const char*> writes[] = {
        {200, "10"}, {210, "10.5"}, {204, "10"}, {206, "10.5"}, {-1, ""}, {235, "12"}, {0, "0"}};
    for (const auto& [twentieths, text] : writes)
        EXPECT_EQ(formatPointSize(twentieths).toStdString(), text) << twentieths;
    EXPECT_EQ(sizeMessageText(214).toStdString(), "This is not a valid number.");
    EXPECT_EQ(sizeMessageText(215).toStdString(), "The number must be between 1 and 1638.");
}

// The standard colours belong to the 16 commands from 32859 to 32874. The numbers just outside,
// 32858 and 32875, must be refused, because the bar sends a command that is not a standard colour
// to the colour dialog.
TEST(FormatBarTables, ColourCommandsTakeTheStandardColours) {
    ColorRef colour = 0;
    EXPECT_TRUE(standardColourOfCommand(32859, &colour));
    EXPECT_EQ(colour, makeColorRef(0, 0, 0));
    EXPECT_TRUE(standardColourOfCommand(32860, &colour));
    EXPECT_EQ(colour, makeColorRef(255, 0, 0));
    EXPECT_TRUE(standardColourOfCommand(32874, &colour));
    EXPECT_EQ(colour, makeColorRef(128, 128, 128));
    EXPECT_FALSE(standardColourOfCommand(32875, &colour));
    EXPECT_FALSE(standardColourOfCommand(32858, &colour));
}

TEST(TextStyleCommands, RecordsAndChecks) {
    namespace id = text_style_command;
    // bold, italic, underline and size of the current style; what a command lays over it.
    const MfsTextStyle current{.size = 12, .bold = 2, .italic = 0, .underline = 1};
    // The four style fields are the record the command is expected to lay over the current style,
    // where 0 leaves a property as it is, 1 turns it off and 2 turns it on. The checked field is
    // the state of the command's menu item for that current style.
    struct Case {
        int command;
        std::int16_t size, bold, italic, underline;
        int step;
        bool checked;
    };
    // A toggle gives 1 only when the property is 2 now; both 0 and 1 count as off and give 2. So
    // Bold yields 1 here, while Italic (0) and Underline (1) both yield 2. The size command for 12
    // is checked because the current size is 12.
    const Case cases[] = {
        {id::Plain, 0, 1, 1, 1, 0, false},
        {id::Bold, 0, 1, 0, 0, 0, true},       // 2 → 1
        {id::Italic, 0, 0, 2, 0, 0, false},    // unset → 2
        {id::Underline, 0, 0, 0, 2, 0, false}, // 1 → 2
        {32885, 0, 0, 0, 0, 0, false},         // in the range, does nothing
        {id::FirstSize, 9, 0, 0, 0, 0, false},
        {32888, 12, 0, 0, 0, 0, true},
        {id::LastSize, 24, 0, 0, 0, 0, false},
        {id::Increase, 0, 0, 0, 0, 1, false},
        {id::Decrease, 0, 0, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        MfsTextStyle record{};
        // The starting 7 is a value no command gives, so the comparison with 0 below also proves
        // that commands without a size step write the step and do not leave it untouched.
        int step = 7;
        ASSERT_TRUE(textStyleCommandRecord(c.command, current, &record, &step)) << c.command;
        EXPECT_EQ(record, (MfsTextStyle{.size = c.size, .bold = c.bold, .italic = c.italic, .underline = c.underline}))
            << c.command;
        EXPECT_EQ(step, c.step) << c.command;
        const TextStyleCommandState state = textStyleCommandState(c.command, &current);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.checked, c.checked) << c.command;
        // With no current style there is nothing to act on, and each of these commands must be
        // disabled, including 32885, which is enabled but does nothing when there is a style.
        EXPECT_FALSE(textStyleCommandState(c.command, nullptr).enabled);
    }
    // Plain is checked when bold, italic and underline are all 1. The style used in the table had
    // bold 2, so Plain was unchecked there.
    const MfsTextStyle plain{.bold = 1, .italic = 1, .underline = 1};
    EXPECT_TRUE(textStyleCommandState(id::Plain, &plain).checked);
    MfsTextStyle record{};
    int step = 0;
    // Numbers outside the style commands return false, which is how a caller tells them from
    // 32885, a command that is accepted with an empty record.
    EXPECT_FALSE(textStyleCommandRecord(32880, current, &record, &step));
    EXPECT_FALSE(textStyleCommandRecord(32894, current, &record, &step));
}

class FormatBarTest : public testing::SelectedCaptionTest {
  protected:
    // The base fixture opens the program and gives the sketch in placed and the caption the tests
    // work on. An ASSERT that fails in the base SetUp returns from that function only, so the
    // fatal failure has to be looked for here before app is used.
    void SetUp() override {
        SelectedCaptionTest::SetUp();
        if (HasFatalFailure())
            return;
        bar = app->formatBar();
        ASSERT_NE(bar, nullptr);
    }
    // Show/Hide Text Palette from the menu bar.
    void toggleFromMenu(const QString& text) {
        // The callers pass the item's text with its Show or Hide word, so finding the item also
        // checks that the menu agrees with the bar's present state. Command states are flushed
        // last, because the tests read visibility and enabled controls right after this call.
        QAction* item = menuBarItem(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        flushCommandStates();
    }
    // Selecting everything first makes the typed keys replace the old text. The keys pass through
    // the line edit as a user's would, including any filtering of characters, whereas setEditText
    // puts text in unfiltered. Nothing is applied yet: the caller presses Enter or calls the apply
    // method.
    void typeInto(QComboBox* combo, const QString& text) {
        combo->lineEdit()->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
    }
    // Returned by value, so a copy taken before a change can be compared with the sketch's default
    // style after it.
    MfsTextStyle captionDefault() const { return placed.sketch->prefs.textTypeStyles[kTextTexts]; }
    // The Motion Controller shown from the menu bar, and where it stands then.
    void showMotionController(CMotionBar** motion, QPoint* home) {
        // ASSERT macros need a function that returns void, hence the two out pointers. A failure
        // here ends only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE before
        // they use the results.
        QAction* show = testing::menuItemStartingWith(frame, QStringLiteral("Show &Motion Controller"));
        ASSERT_NE(show, nullptr);
        show->trigger();
        *motion = app->motionBar();
        ASSERT_TRUE((*motion)->isVisible());
        // Pending events are handled before the position is read, so that home is where the window
        // has settled and not a place it is about to leave.
        QApplication::processEvents();
        *home = (*motion)->pos();
    }
    void beginEditingTheCaption() {
        {
            // Calls that work on the current sketch are made inside a CurrentSketchScope for
            // placed.sketch. The inner braces end the scope before the command states are flushed,
            // and the same pattern is used throughout these tests.
            CurrentSketchScope scope(placed.sketch);
            ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
        }
        flushCommandStates();
    }
    // The edit ends: the text bars go and the Motion Controller comes back
    // down where it stood.
    void expectBackDownAfterTheEdit(CMotionBar* motion, QPoint home) {
        {
            CurrentSketchScope scope(placed.sketch);
            commitInPlaceEdit();
        }
        flushCommandStates();
        // The bars and the floating window are rearranged through events, so the result is polled
        // for up to two seconds. The position must equal home exactly; merely moving down some way
        // is not enough.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible() && motion->pos() == home; }, 2000))
            << "Motion Controller at " << motion->pos().x() << ',' << motion->pos().y() << ", placed at "
            << home.x() << ',' << home.y();
    }

    // Points at the bar that belongs to app and is set in SetUp. It dangles once app is reset, so
    // a test that ends the program has to clear it.
    CFormatBar* bar = nullptr;
};

// The steps build on each other: each one starts from the style the one before left on the
// caption. A new step that alters size, font or colour therefore has to go where later
// expectations do not depend on the old value.
TEST_F(FormatBarTest, TheMenuItemShowsTheBarWhichChangesTheSelectedCaption) {
    EXPECT_FALSE(bar->isVisible());
    toggleFromMenu(QStringLiteral("Show &Text Palette\tShift+Ctrl+T"));
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->controlsEnabled());
    EXPECT_TRUE(bar->fontCombo()->isEnabled());

    // Digits only; Enter applies the size and gives the focus back.
    typeInto(bar->sizeCombo(), QStringLiteral("2x4"));
    // The x typed between the digits is refused by the field, so the keys 2, x, 4 leave "24".
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("24"));
    QTest::keyClick(bar->sizeCombo()->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    // The caption's own style and the sketch's default for captions are both checked, since
    // applying a size without Shift writes to both.
    EXPECT_EQ(caption->labelStyle.size, 24);
    EXPECT_EQ(captionDefault().size, 24) << "without Shift the size becomes the default";
    // A pasted 10.5 applies 10, which the refresh then shows.
    bar->sizeCombo()->setEditText(QStringLiteral("10.5"));
    // Calling the apply method directly skips the digit filter, as pasted text would. 10.5 parses
    // to 210 twentieths, but the style keeps whole points, so 10 is stored and the field must then
    // show 10 and not the text that was entered.
    bar->applyFontSize();
    EXPECT_EQ(caption->labelStyle.size, 10);
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("10"));

    // A name found by its start only; a name found nowhere is the default face.
    typeInto(bar->fontCombo(), QStringLiteral("Sym"));
    QTest::keyClick(bar->fontCombo()->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    // A style stores a font as its index in the font list plus one, which leaves 0 to mean no font
    // given. Asking for an index above 0 also keeps Symbol distinct from the default face, whose
    // stored value is 1.
    const int symbol = findFontInList(u"Symbol");
    ASSERT_GT(symbol, 0);
    EXPECT_EQ(caption->labelStyle.font, symbol + 1);
    EXPECT_EQ(bar->lastFontName(), QStringLiteral("Symbol"));
    // Applying a font puts it at the top of the combo, followed by an empty separator row, so the
    // rows shift by two after the first recent font. Row 1 is picked below for that reason.
    EXPECT_EQ(bar->fontCombo()->itemText(0), QStringLiteral("Symbol")) << "now a recent font";
    EXPECT_TRUE(bar->fontCombo()->itemText(1).isEmpty()) << "the separator";
    // The separator brings back the last applied name and applies nothing.
    bar->fontCombo()->setCurrentIndex(1);
    // The separator's text is empty, and applying it must not be taken as a name that is found
    // nowhere, which would set the default face. Both the shown name and the caption's font have
    // to stay Symbol.
    bar->applyFontName();
    EXPECT_EQ(bar->fontCombo()->currentText(), QStringLiteral("Symbol"));
    EXPECT_EQ(caption->labelStyle.font, symbol + 1);
    typeInto(bar->fontCombo(), QStringLiteral("Nowhere"));
    bar->applyFontName();
    // 1 is index 0 plus one, the first entry of the font list, used when no name matches.
    EXPECT_EQ(caption->labelStyle.font, 1);

    // Bold toggles; a standard colour from the colour menu.
    QAction* bold = bar->commandAction(format_bar_id::Bold);
    ASSERT_NE(bold, nullptr);
    bold->trigger();
    // In a style 2 means on and 1 means off, so turning bold off leaves an explicit 1 and not the
    // 0 that means unset.
    EXPECT_EQ(caption->labelStyle.bold, 2);
    bold->trigger();
    EXPECT_EQ(caption->labelStyle.bold, 1);
    // The hook replaces the popup menu and returns the command picked from it, here the one for
    // red. The click on the button then runs the same path as a choice made by hand, without a
    // menu to wait for.
    bar->trackColourMenu = [](QPoint) { return 32860; };
    QTest::mouseClick(bar->colourMenuButton(), Qt::LeftButton);
    // Each colour channel is stored one higher than its value, so that 0 can mean unset. Red is
    // (255, 0, 0), which gives 256 in red and 1 in green.
    EXPECT_EQ(caption->labelStyle.red, 256);
    EXPECT_EQ(caption->labelStyle.green, 1);
    // Another command opens the colour dialog; cancelled, nothing changes.
    bar->chooseColour = [](ColorRef*) { return false; };
    // 33000 is outside the 16 standard colours, so the dialog hook is asked. Its false return
    // means cancelled, and the red applied before must survive.
    bar->applyColourCommand(33000);
    EXPECT_EQ(caption->labelStyle.red, 256);

    toggleFromMenu(QStringLiteral("Hide &Text Palette\tShift+Ctrl+T"));
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(FormatBarTest, ShiftLeavesTheDefaultStyleAloneAndBadSizesApplyNothing) {
    toggleFromMenu(QStringLiteral("Show &Text Palette\tShift+Ctrl+T"));
    const MfsTextStyle before = captionDefault();
    // The hook makes Shift count as held for the rest of the test. The size goes to the caption as
    // usual, but the sketch's default style must not change with it.
    bar->shiftHeld = [] { return true; };
    bar->sizeCombo()->setEditText(QStringLiteral("36"));
    bar->applyFontSize();
    EXPECT_EQ(caption->labelStyle.size, 36);
    EXPECT_EQ(captionDefault(), before);

    std::vector<QString> messages;
    // Messages are collected here and no message box opens, so the test can go on without someone
    // closing it and can count what was said.
    bar->showMessage = [&](const QString& text) { messages.push_back(text); };
    // "0" is below the range and "1639" is 32780 twentieths, above the limit of 32760, so both
    // give message 215. The empty text applies nothing and says nothing, which leaves two messages
    // from three attempts. The caption keeps its 36 each time.
    for (const char* text : {"0", "", "1639"}) {
        bar->sizeCombo()->setEditText(QString::fromLatin1(text));
        bar->applyFontSize();
        EXPECT_EQ(caption->labelStyle.size, 36) << text;
    }
    ASSERT_EQ(messages.size(), 2u) << "an empty field says nothing";
    EXPECT_EQ(messages[0], QStringLiteral("The number must be between 1 and 1638."));
    // Dropping the list after a bad size shows the last good one.
    bar->sizeCombo()->setEditText(QStringLiteral("12a"));
    // Opening the list validates the text in the field first. "12a" is junk, so message 214 comes
    // up and the field goes back to 36, the last size that was good, with the list still filled.
    bar->sizeCombo()->showPopup();
    EXPECT_EQ(messages.back(), QStringLiteral("This is not a valid number."));
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("36"));
    EXPECT_EQ(bar->sizeCombo()->count(), 11);
    bar->sizeCombo()->hidePopup();

    // Escape in the size field shows the last good size again.
    typeInto(bar->sizeCombo(), QStringLiteral("99"));
    // 99 would be a valid size, so the unchanged 36 on the caption shows that Escape drops the
    // typed text and does not apply it.
    QTest::keyClick(bar->sizeCombo()->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("36"));
    EXPECT_EQ(caption->labelStyle.size, 36);

    // Without a selection the controls empty and disable.
    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
    }
    // The bar learns of the lost selection through the command state update, so the checks on
    // empty and disabled controls have to come after this flush.
    flushCommandStates();
    EXPECT_FALSE(bar->controlsEnabled());
    EXPECT_TRUE(bar->sizeCombo()->currentText().isEmpty());
    EXPECT_FALSE(bar->swatch()->isEnabled());
}

// Each applied change is one "Change" step: undo gives back the page as it
// was before that change, byte for byte, and redo the page after it.
TEST_F(FormatBarTest, EachAppliedChangeIsOneUndoStep) {
    toggleFromMenu(QStringLiteral("Show &Text Palette\tShift+Ctrl+T"));
    // The sketch is written out as a saved page and compared as a string, so a difference in any
    // saved part is caught and not only one in the caption's style.
    const auto page = [this] { return testing::writtenPage(placed.sketch); };
    // The states are flushed first so that Undo and Redo are enabled according to the step just
    // made. The item is looked up by prefix on each call, because its full text also names the
    // step, as in "Undo Change".
    const auto choose = [this](const char* prefix) {
        flushCommandStates();
        QAction* item = testing::menuItemStartingWith(frame, QString::fromLatin1(prefix));
        ASSERT_NE(item, nullptr) << prefix;
        ASSERT_TRUE(item->isEnabled()) << prefix;
        item->trigger();
        QApplication::processEvents();
    };
    const MfsTextStyle original = caption->labelStyle;
    const MfsTextStyle originalDefault = captionDefault();
    // The pages are those before any change, then after the size, the font, Bold and the colour:
    // five pages with four steps between them. Page i is the state after step i.
    std::vector<std::string> pages{page()};
    typeInto(bar->sizeCombo(), QStringLiteral("24"));
    QTest::keyClick(bar->sizeCombo()->lineEdit(), Qt::Key_Return);
    pages.push_back(page());
    const int symbol = findFontInList(u"Symbol");
    ASSERT_GT(symbol, 0);
    typeInto(bar->fontCombo(), QStringLiteral("Symbol"));
    QTest::keyClick(bar->fontCombo()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(caption->labelStyle.font, symbol + 1);
    pages.push_back(page());
    bar->commandAction(format_bar_id::Bold)->trigger();
    pages.push_back(page());
    bar->trackColourMenu = [](QPoint) { return 32860; };
    QTest::mouseClick(bar->colourMenuButton(), Qt::LeftButton);
    pages.push_back(page());
    ASSERT_EQ(caption->labelStyle.red, 256);
    // Neighbouring pages must differ, otherwise the undo and redo comparisons below would pass
    // even if a step did nothing.
    for (std::size_t i = 1; i < pages.size(); ++i) ASSERT_NE(pages[i], pages[i - 1]) << i;
    flushCommandStates();
    QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->text().startsWith(QStringLiteral("&Undo Change"))) << undo->text().toStdString();

    // Walks back from the last page: undoing step 4 must give page 3, and so on down to page 0.
    // The index is unsigned, so the loop stops at 1 and never counts below zero.
    for (std::size_t i = pages.size() - 1; i > 0; --i) {
        choose("&Undo");
        EXPECT_EQ(page(), pages[i - 1]) << "undo to " << i - 1;
    }
    EXPECT_EQ(caption->labelStyle, original);
    // Applying without Shift also changed the sketch's default style, and one undo step has to
    // carry both changes back together.
    EXPECT_EQ(captionDefault(), originalDefault) << "the default style comes back too";
    for (std::size_t i = 1; i < pages.size(); ++i) {
        choose("&Redo");
        EXPECT_EQ(page(), pages[i]) << "redo to " << i;
    }
    EXPECT_EQ(caption->labelStyle.size, 24);
    EXPECT_EQ(caption->labelStyle.font, symbol + 1);
    EXPECT_EQ(caption->labelStyle.bold, 2);

    // The same size again changes nothing and records nothing.
    choose("&Undo");
    // The undo just before took back only the colour, so the caption still has size 24. Applying
    // 24 again is then no change, and it must not add a step, because a new step would discard the
    // colour change waiting to be redone.
    const std::string undone = page();
    bar->sizeCombo()->setEditText(QStringLiteral("24"));
    bar->applyFontSize();
    EXPECT_EQ(page(), undone);
    choose("&Redo");
    EXPECT_EQ(page(), pages.back()) << "the redo side survived an apply that changed nothing";
}

// The colour button opens the program's colour menu: a standard colour is
// applied at once, Other asks the colour dialog; the menu's states come back.
TEST_F(FormatBarTest, TheColourButtonOpensTheProgramsColourMenu) {
    toggleFromMenu(QStringLiteral("Show &Text Palette\tShift+Ctrl+T"));
    // With no hook set, the button opens the real popup, and the test has to answer it from within
    // the event loop.
    ASSERT_FALSE(bar->trackColourMenu) << "the program's own menu";
    QMenu* shown = nullptr;
    std::vector<bool> enabledBefore;
    std::vector<bool> enabledWhileOpen;
    // Picks the row at the given index, or the last row for a negative one. The answer is set up
    // before the click so that it is ready when the menu pops up. It stores the menu in shown,
    // which the test goes on reading after the menu has closed.
    const auto pick = [&](int item) {
        testing::closeWhen(frame, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                           [&, item] {
                               shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                               if (shown == nullptr) return;
                               // The lambda runs once for each pick, so the states left from an
                               // earlier opening are dropped first.
                               enabledWhileOpen.clear();
                               for (QAction* action : shown->actions()) enabledWhileOpen.push_back(action->isEnabled());
                               QAction* chosen = shown->actions().at(item < 0 ? shown->actions().size() - 1 : item);
                               // The row is made active and Return is sent to the menu, so the
                               // choice goes through the menu's own key handling and closes it as
                               // a user's choice does.
                               shown->setActiveAction(chosen);
                               QTest::keyClick(shown, Qt::Key_Return);
                           });
        QTest::mouseClick(bar->colourMenuButton(), Qt::LeftButton);
        QApplication::processEvents();
    };
    pick(2);
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(shown->actions().size(), 16) << "the 16 colours and the menu's rows";
    EXPECT_TRUE(shown->actions().back()->text().startsWith(QStringLiteral("&Other")))
        << shown->actions().back()->text().toStdString();
    // Taken after the first menu has closed. The second opening enables rows again while it is up,
    // and the comparison at the end checks that closing it puts these states back.
    for (QAction* action : shown->actions()) enabledBefore.push_back(action->isEnabled());
    // Row 2 is the colour (255, 128, 0), stored one higher in each channel as 256, 129 and 1.
    EXPECT_EQ(caption->labelStyle.red, 256);
    EXPECT_EQ(caption->labelStyle.green, 129);
    EXPECT_EQ(caption->labelStyle.blue, 1);
    // While the menu is open each of its rows must be usable. Separators are actions too, but
    // their enabled state means nothing, so they are skipped.
    for (std::size_t i = 0; i < enabledWhileOpen.size(); ++i) {
        if (!shown->actions().at(static_cast<int>(i))->isSeparator()) {
            EXPECT_TRUE(enabledWhileOpen[i]) << i;
        }
    }

    // The hook writes the chosen colour through the pointer and returns true for accepted. The
    // last row, Other, must pass that colour on: (1, 2, 3) is stored as 2, 3 and 4.
    bar->chooseColour = [](ColorRef* colour) {
        *colour = makeColorRef(1, 2, 3);
        return true;
    };
    pick(-1);
    EXPECT_EQ(caption->labelStyle.red, 2);
    EXPECT_EQ(caption->labelStyle.green, 3);
    EXPECT_EQ(caption->labelStyle.blue, 4);
    std::vector<bool> enabledAfter;
    for (QAction* action : shown->actions()) enabledAfter.push_back(action->isEnabled());
    EXPECT_EQ(enabledAfter, enabledBefore);
}

// The bar's Bold, Italic and Underline show the selection's style; sizes
// step through the standard ones; each command is one undo step.
TEST_F(FormatBarTest, StyleButtonsShowTheStyleAndSizesStep) {
    toggleFromMenu(QStringLiteral("Show &Text Palette\tShift+Ctrl+T"));
    QAction* bold = bar->commandAction(format_bar_id::Bold);
    QAction* italic = bar->commandAction(format_bar_id::Italic);
    ASSERT_TRUE(bold != nullptr && italic != nullptr);
    bold->trigger();
    EXPECT_TRUE(bold->isChecked());
    EXPECT_FALSE(italic->isChecked());
    bold->trigger();
    EXPECT_FALSE(bold->isChecked());

    runTextStyleCommand(32890, false);  // 18 points
    EXPECT_EQ(caption->labelStyle.size, 18);
    // The page is kept here because the three size commands that follow are undone together and
    // must lead back to exactly this state.
    const std::string at18 = testing::writtenPage(placed.sketch);
    // Stepping moves between the standard sizes and does not add a fixed amount: up from 18 to 24
    // and 36, then down to 24.
    runTextStyleCommand(text_style_command::Increase, false);
    EXPECT_EQ(caption->labelStyle.size, 24);
    runTextStyleCommand(text_style_command::Increase, false);
    EXPECT_EQ(caption->labelStyle.size, 36);
    runTextStyleCommand(text_style_command::Decrease, false);
    EXPECT_EQ(caption->labelStyle.size, 24);
    // Three commands were run, so three records have to be replayed. If a command recorded two
    // steps or none, the page would not match the one kept at 18 points.
    for (int i = 0; i < 3; ++i) {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(replayUndoRecord(1), 0);
    }
    {
        CurrentSketchScope scope(placed.sketch);
        EXPECT_TRUE(isSelectedGObj(*caption)) << "undo selects what it changed";
    }
    EXPECT_EQ(testing::writtenPage(placed.sketch), at18);

    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
    }
    flushCommandStates();
    EXPECT_FALSE(bold->isEnabled());
    // The command is run directly, past its disabled button, to check that it copes with an empty
    // selection itself.
    runTextStyleCommand(text_style_command::Increase, false);  // nothing to apply to
    EXPECT_EQ(caption->labelStyle.size, 18);
}

// Without recent fonts the combo has one row fewer than the font list. One recent font adds two
// rows, the font and the separator: for a list of 50 that is 49 rows, then 51.
TEST_F(FormatBarTest, TheFontListHasASeparatorOnlyAfterRecentFonts) {
    std::vector<FontComboItem> items = fontComboItems();
    ASSERT_EQ(static_cast<int>(items.size()), fontListCount() - 1);
    for (const FontComboItem& item : items) EXPECT_FALSE(item.text.isEmpty());
    const int tahoma = findFontInList(u"Tahoma");
    touchRecentFont(static_cast<std::uint32_t>(tahoma), static_cast<std::uint32_t>(tahoma), u"Tahoma");
    items = fontComboItems();
    ASSERT_EQ(static_cast<int>(items.size()), fontListCount() + 1);
    EXPECT_EQ(items[0].text, QStringLiteral("Tahoma"));
    // A row's data is the font's index in the list, without the one that a style adds. The
    // separator has 0 there and an empty text.
    EXPECT_EQ(items[0].data, tahoma);
    EXPECT_TRUE(items[1].text.isEmpty());
    EXPECT_EQ(items[1].data, 0);
    // The bar heard about it and refilled its list.
    EXPECT_EQ(bar->fontCombo()->count(), static_cast<int>(items.size()));
}

// The bar listens to the recent fonts while the program runs; its window
// goes before the engine's shut-down, which empties the list.
TEST_F(FormatBarTest, TheBarStopsHearingOfRecentFontsWhenTheProgramEnds) {
    // Counts the listeners not marked done. A listener that has stopped may still have its entry
    // in the list, so an empty result here does not mean that the list is empty.
    const auto live = [] {
        std::vector<void*> contexts;
        for (const RegisteredCallback& entry : fontState().recent.callbacks)
            if (!entry.done) contexts.push_back(entry.context);
        return contexts;
    };
    // The context of an entry is the object that listens, and while the program runs the bar is
    // the only one.
    EXPECT_EQ(live(), std::vector<void*>{bar});
    // The order matters: exitInstance first, then app is destroyed, and bar is cleared since it
    // pointed into app. Only after that is a font touched, which would call into a destroyed bar
    // if its entry were still live.
    app->exitInstance();
    app.reset();
    bar = nullptr;
    EXPECT_TRUE(live().empty());
    // A font used now tells no one (the bar is gone).
    const int tahoma = findFontInList(u"Tahoma");
    touchRecentFont(static_cast<std::uint32_t>(tahoma), static_cast<std::uint32_t>(tahoma), u"Tahoma");
    const EngineStartHooks hooks = engineStartHooks();
    ASSERT_NE(hooks.closeRecentFontListeners, nullptr);
    // This is the engine's own shut-down step, run by hand. It must remove the entries themselves,
    // including those only marked done, which is why the list is checked directly this time.
    hooks.closeRecentFontListeners();
    EXPECT_TRUE(fontState().recent.callbacks.empty());
}

TEST(NotationBar, SlotsAndWhatTheirCommandsDo) {
    EXPECT_EQ(kNotationSlots[16], 32815) << "Degrees before Pi and Congruent";
    EXPECT_EQ(kNotationSlots[17], 32813);
    EXPECT_EQ(kNotationSlots[18], 32814);
    EXPECT_EQ(kNotationSlots[19], kNotationSymbolCommand);
    // A slot holding 0 is a separator. Code that walks the slots has to skip these, as there is no
    // button for command 0.
    for (int separator : {4, 9, 14}) EXPECT_EQ(kNotationSlots[static_cast<std::size_t>(separator)], 0);
    int value = 0;
    // Two lookups share the notation commands: one gives the over mark a command stands for, the
    // other the key sent to the editor. 32804 is refused by the first and has key 21 in the
    // second. The Symbol command has no editor key either.
    EXPECT_TRUE(notationOverMark(32803, &value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(notationOverMark(32804, &value));
    const std::pair<int, int> keys[] = {{32804, 21}, {32805, 26}, {32811, 27}, {32815, 0x8B0}, {32813, 0x870}};
    for (const auto& [command, key] : keys) {
        EXPECT_TRUE(notationEditorKey(command, &value)) << command;
        EXPECT_EQ(value, key) << command;
    }
    EXPECT_FALSE(notationEditorKey(kNotationSymbolCommand, &value));
}

TEST_F(FormatBarTest, TheNotationBarPutsNotationIntoTheOpenCaption) {
    CMfsEditBar* notation = app->notationBar();
    ASSERT_NE(notation, nullptr);
    EXPECT_EQ(notation->windowTitle(), QStringLiteral("Symbolic Notation"));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Text Palette"));
    QAction* show = bar->commandAction(format_bar_id::Notation);
    EXPECT_FALSE(show->isEnabled()) << "no caption is being edited";
    EXPECT_FALSE(bar->isVisible());
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    EXPECT_TRUE(bar->isVisible()) << "a caption edit shows the Text Palette";
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    ASSERT_TRUE(notation->isVisible());
    QToolButton* pi = notation->button(32813);
    ASSERT_TRUE(pi->isEnabled());
    // With a null buffer the writer only returns the length of the markup, which is enough to tell
    // whether something was put in. The tree is fetched anew on each call from the edit that is
    // open, so this may be called only during an edit.
    const auto markup = [] { return writeMfsMarkup(inPlaceEdit().editor->tree, nullptr, nullptr); };
    const std::size_t before = markup();
    QTest::mouseClick(pi, Qt::LeftButton);
    EXPECT_GT(markup(), before) << "pi went into the caption";
    {
        CurrentSketchScope scope(placed.sketch);
        commitInPlaceEdit();
    }
    flushCommandStates();
    EXPECT_FALSE(bar->isVisible()) << "and its end hides it";
    EXPECT_FALSE(notation->isVisible()) << "the notation bar as well";
    EXPECT_FALSE(pi->isEnabled());
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    // Hiding at the end of an edit is not the same as switching the bar off: that it was on is
    // remembered, so no second trigger is needed here.
    EXPECT_TRUE(notation->isVisible()) << "the next edit brings it back";
    {
        CurrentSketchScope scope(placed.sketch);
        commitInPlaceEdit();
    }
    flushCommandStates();
    EXPECT_FALSE(notation->button(kNotationSymbolCommand)->isEnabled()) << "no symbol menu in this program";

    // The Symbol button sends its command on the press, once.
    std::vector<int> sent;
    // Commands are recorded and no longer carried out from here on, so the Symbol button can be
    // pressed although no menu exists for it.
    notation->sendCommand = [&](int command) { sent.push_back(command); };
    QToolButton* symbol = notation->button(kNotationSymbolCommand);
    // A disabled button ignores the mouse, so it is enabled by hand for the press. The command
    // must go out on the press, and the release must not send it a second time.
    symbol->setEnabled(true);
    QTest::mousePress(symbol, Qt::LeftButton);
    EXPECT_EQ(sent, std::vector<int>{kNotationSymbolCommand});
    QTest::mouseRelease(symbol, Qt::LeftButton);
    EXPECT_EQ(sent.size(), 1u);

    // Moving a bar sets its moved flag; resizing it does not.
    CMfsEditBar floating(nullptr);
    // A separate bar without a parent, so that it is a window that can be moved freely and the
    // program's own bar is left alone.
    floating.show();
    QApplication::processEvents();
    // Showing a window can itself move it, so those events are handled and the flag cleared before
    // the resize is tested.
    floating.clearMoved();
    floating.resize(floating.width() + 20, floating.height());
    QApplication::processEvents();
    EXPECT_FALSE(floating.moved());
    floating.move(floating.pos() + QPoint(15, 10));
    QApplication::processEvents();
    EXPECT_TRUE(floating.moved());
}

// Formatted text typed into a new caption as a user types it: keys on the
// sketch and the notation bar's buttons. Each case gives the editor's text
// before the edit ends, and the caption's plain text after it, where an
// empty box shows nothing.
struct TypingStep {
    const char* keys = nullptr;  // typed text
    int button = 0;              // a notation bar command
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = {};
    const char* face = nullptr;  // typed into the Text Palette's font box
};
// Each of these four helpers fills one field of a step and leaves the others at the values that
// mean nothing to do: null, 0 or Key_unknown. The loop that plays the steps tests every field
// separately, so a step made here does exactly one thing.
TypingStep typed(const char* keys) {
    return {keys, 0, Qt::Key_unknown, {}, nullptr};
}
TypingStep pressed(int command) {
    return {nullptr, command, Qt::Key_unknown, {}, nullptr};
}
TypingStep key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    return {nullptr, 0, k, modifiers, nullptr};
}
TypingStep face(const char* name) {
    return {nullptr, 0, Qt::Key_unknown, {}, name};
}

constexpr int kFractionButton = 32804;
constexpr int kRootButton = 32805;
constexpr int kExponentButton = 32806;
constexpr int kSubscriptButton = 32807;
constexpr int kParenthesesButton = 32808;

std::string plainTextOf(const MfsNode* tree) {
    // The same options go to both calls: the first, with no buffer, gives the length the string is
    // made with, and the second fills it. Different options could give a text that does not fit.
    MfsWriteOptions options;
    std::string out(writeMfsPlainText(tree, nullptr, &options), '\0');
    writeMfsPlainText(tree, out.data(), &options);
    return out;
}

// While a caption is edited the font and size boxes name the face and size
// of the text at the caret, and follow what is chosen for the next text.
TEST_F(FormatBarTest, WhileEditingTheBoxesNameTheFontAndSizeAtTheCaret) {
    toggleFromMenu(QStringLiteral("Show &Text Palette\tShift+Ctrl+T"));
    ASSERT_TRUE(bar->isVisible());
    typeInto(bar->sizeCombo(), QStringLiteral("24"));
    QTest::keyClick(bar->sizeCombo()->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    // The size is made 24 before the edit starts, so that the box can be checked during the edit
    // against a value this test has set.
    ASSERT_EQ(caption->labelStyle.size, 24);
    const QString face = bar->fontCombo()->currentText();
    ASSERT_FALSE(face.isEmpty());
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    EXPECT_EQ(bar->fontCombo()->currentText(), face) << "the caption's face";
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("24"));
    {
        CurrentSketchScope scope(placed.sketch);
        commitInPlaceEdit();
    }
    // A new caption typed into after a size is chosen for it.
    GObj* made = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
        // Creating the caption this way also opens it for typing, so no separate call to begin the
        // edit is needed. Its text is still empty, and the boxes must name a face and size even
        // so.
        ASSERT_EQ(createCaption(0, 60, 200, true, &made), 0);
    }
    flushCommandStates();
    EXPECT_FALSE(bar->fontCombo()->currentText().isEmpty()) << "a new caption names its face";
    EXPECT_FALSE(bar->sizeCombo()->currentText().isEmpty()) << "and its size";
    typeInto(bar->sizeCombo(), QStringLiteral("36"));
    QTest::keyClick(bar->sizeCombo()->lineEdit(), Qt::Key_Return);
    // The size was chosen with nothing typed yet, so it applies to the next character. The x is
    // sent to the sketch's viewport, and the box must still show 36 when read at the caret after
    // it.
    QTest::keyClicks(placed.view->viewport(), QStringLiteral("x"));
    QApplication::processEvents();
    flushCommandStates();
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("36")) << "the size the x was typed in";
    CurrentSketchScope scope(placed.sketch);
    commitInPlaceEdit();
}

// The floating Motion Controller stands near the frame's foot, where the
// text bars dock: when they show it moves up off them, hiding none of them,
// and when the edit ends and they go it comes back down where it was.
TEST_F(FormatBarTest, TheMotionControllerHidesNoTextBar) {
    frame->resize(1000, 700);
    CMotionBar* motion = nullptr;
    QPoint home;
    ASSERT_NO_FATAL_FAILURE(showMotionController(&motion, &home));
    ASSERT_NO_FATAL_FAILURE(beginEditingTheCaption());
    bar->commandAction(format_bar_id::Notation)->trigger();
    CMfsEditBar* notation = app->notationBar();
    ASSERT_TRUE(bar->isVisible() && notation->isVisible());
    // The text bars are docked inside the frame while the Motion Controller floats, so their
    // rectangles are turned into screen coordinates before they are compared with its frame.
    const auto screenRect = [](QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
    // Used as a polling condition: it handles pending events on each call, so the window gets the
    // chance to move between two looks.
    const auto clear = [&] {
        QApplication::processEvents();
        return !motion->frameGeometry().intersects(screenRect(bar)) &&
               !motion->frameGeometry().intersects(screenRect(notation));
    };
    EXPECT_TRUE(QTest::qWaitFor(clear, 2000))
        << "Motion Controller at y " << motion->frameGeometry().top() << ".." << motion->frameGeometry().bottom()
        << ", Text Palette at y " << screenRect(bar).top() << ".." << screenRect(bar).bottom();
    EXPECT_TRUE(motion->isVisible());
    EXPECT_LT(motion->pos().y(), home.y()) << "pushed up";
    expectBackDownAfterTheEdit(motion, home);
}

// Beside a maximised document window the bar at the foot narrows the
// window, whose scroll bar strip rises with it: once the edit ends and the
// window takes its height back, the Motion Controller comes back down too.
TEST_F(FormatBarTest, TheMotionControllerComesBackDownBesideAMaximisedWindow) {
    frame->resize(1000, 700);
    placed.window->showMaximized();
    QApplication::processEvents();
    CMotionBar* motion = nullptr;
    QPoint home;
    ASSERT_NO_FATAL_FAILURE(showMotionController(&motion, &home));
    ASSERT_NO_FATAL_FAILURE(beginEditingTheCaption());
    // The push upwards is waited for and required. Without it, the later check that the window is
    // back at home would also pass if it had never moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && motion->pos().y() < home.y(); }, 2000))
        << "pushed up by the Text Palette";
    expectBackDownAfterTheEdit(motion, home);
}

// Saving while a caption is edited keeps the two text bars together: both
// go when the edit ends, and the next edit brings both back whole.
TEST_F(FormatBarTest, SavingKeepsTheTextBarsTogether) {
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    bar->commandAction(format_bar_id::Notation)->trigger();
    CMfsEditBar* notation = app->notationBar();
    ASSERT_TRUE(bar->isVisible() && notation->isVisible());
    // The bar's full width is noted before saving, to be compared with its width in the next edit:
    // a narrower bar would have pushed some of its controls into the overflow.
    const QSize whole = bar->sizeHint();
    // The answer for the file dialog is prepared before Save is triggered, since the dialog opens
    // during the trigger.
    testing::answerFileDialog(dir.filePath(QStringLiteral("saved.vqd")));
    QAction* save = testing::menuItemStartingWith(frame, QStringLiteral("&Save"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    QApplication::processEvents();
    flushCommandStates();
    // The test accepts a save that ends the edit as well as one that leaves it open. What it
    // requires is that both bars agree with each other and with the edit.
    EXPECT_EQ(bar->isVisible(), notation->isVisible()) << "editing " << isTextEditActive();
    EXPECT_EQ(bar->isVisible(), isTextEditActive());
    {
        CurrentSketchScope scope(placed.sketch);
        // A new edit is begun only if the save ended the old one, so that both cases go on from an
        // open caption.
        if (!isTextEditActive()) {
            ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
        }
    }
    flushCommandStates();
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(notation->isVisible());
    EXPECT_TRUE(bar->fontCombo()->isVisible() && bar->sizeCombo()->isVisible());
    EXPECT_GE(bar->width(), whole.width()) << "the bar is whole";
    // A tool bar hides the widgets that do not fit its width, so a visible button shows that it
    // did not end up in the overflow.
    for (int command : {format_bar_id::Bold, format_bar_id::Italic, format_bar_id::Underline})
        EXPECT_TRUE(bar->widgetForAction(bar->commandAction(command))->isVisible()) << command;
    CurrentSketchScope scope(placed.sketch);
    commitInPlaceEdit();
}

// A parameter's value is a number and takes no notation: its edit shows the
// notation bar no more than it shows the Text Palette, even when the bar was
// left on at the last caption edit, and a notation command leaves it alone.
TEST_F(FormatBarTest, AParameterValueEditShowsNoNotationBar) {
    CMfsEditBar* notation = app->notationBar();
    QAction* show = bar->commandAction(format_bar_id::Notation);
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    // The notation bar is switched on during a caption edit first. Since that is remembered for
    // the next caption edit, the parameter's edit could wrongly bring it back.
    show->trigger();
    ASSERT_TRUE(bar->isVisible() && notation->isVisible());
    GObj* parameter = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        commitInPlaceEdit();
        // Shown with its value in an edit box, as a new parameter is.
        parameter = newParameterFromValue(1.5);
        ASSERT_NE(parameter, nullptr);
        // The parameter is prepared in order: the flag is set, its caption is built, and it is
        // then recomputed. Only after that and a repaint is an edit opened on it.
        expressionData(parameter).calculationFlag = 1;
        ASSERT_TRUE(buildMeasureCaption(parameter));
        recomputeGObj(parameter, nullptr, false);
    }
    flushCommandStates();
    placed.view->viewport()->repaint();
    QApplication::processEvents();
    ASSERT_FALSE(notation->isVisible());
    {
        CurrentSketchScope scope(placed.sketch);
        // The third argument is true here and false in the caption edits: it opens the edit on the
        // parameter's value.
        ASSERT_EQ(beginCaptionEdit(parameter, false, true, 0), 0);
    }
    flushCommandStates();
    QApplication::processEvents();
    ASSERT_TRUE(isTextEditActive());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(notation->isVisible()) << "no notation row on its own";
    EXPECT_FALSE(show->isEnabled());
    EXPECT_FALSE(notation->button(32804)->isEnabled());
    const auto markup = [] { return writeMfsMarkup(inPlaceEdit().editor->tree, nullptr, nullptr); };
    const std::size_t before = markup();
    // Both commands are called directly, past the disabled buttons, so this checks that the
    // commands themselves leave a value alone. The markup's length must stay the same.
    runNotationCommand(32804, false);
    runNotationSymbol(0x70, false);
    EXPECT_EQ(markup(), before) << "no fraction or symbol in the value";
    {
        CurrentSketchScope scope(placed.sketch);
        commitInPlaceEdit();
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    EXPECT_TRUE(bar->isVisible() && notation->isVisible()) << "the next caption edit has both again";
    CurrentSketchScope scope(placed.sketch);
    commitInPlaceEdit();
}

// The notation bar docks beside the Text Palette where both fit, else one
// row down: neither is ever squeezed into its overflow.
TEST_F(FormatBarTest, TheNotationBarGoesOneRowDownWhenItDoesNotFitBeside) {
    CMfsEditBar* notation = app->notationBar();
    for (const int width : {1600, 640}) {
        SCOPED_TRACE(width);
        frame->resize(width, 700);
        QApplication::processEvents();
        {
            CurrentSketchScope scope(placed.sketch);
            ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
        }
        flushCommandStates();
        // The first round switches the notation bar on. By the second it is remembered and comes
        // up with the edit, and a trigger would then hide it.
        if (!notation->isVisible()) bar->commandAction(format_bar_id::Notation)->trigger();
        ASSERT_TRUE(bar->isVisible() && notation->isVisible());
        // A bar narrower than its size hint has moved buttons into its overflow, so both bars must
        // be at least that wide. The layout settles through events, hence the polling.
        const auto whole = [&] {
            QApplication::processEvents();
            return bar->width() >= bar->sizeHint().width() && notation->width() >= notation->sizeHint().width();
        };
        EXPECT_TRUE(QTest::qWaitFor(whole, 2000))
            << "Text Palette " << bar->width() << " of " << bar->sizeHint().width() << ", notation "
            << notation->width() << " of " << notation->sizeHint().width();
        EXPECT_TRUE(bar->fontCombo()->isVisible() && bar->sizeCombo()->isVisible());
        // Bars in the same row share the same top edge, so equal tops mean beside. At 1600 they
        // must be equal, and at 640 they must differ.
        const bool beside = bar->geometry().top() == notation->geometry().top();
        EXPECT_EQ(beside, width == 1600) << "beside where both fit";
        // This scope lasts until the end of the loop's body. The edit is closed there, so the next
        // width starts with a new edit.
        CurrentSketchScope scope(placed.sketch);
        commitInPlaceEdit();
    }
}

// The window made narrower while both text bars show beside each other
// moves the notation bar one row down, and wider again back beside: neither
// bar ends in its overflow.
TEST_F(FormatBarTest, TheNotationBarFollowsTheWindowsWidthDuringAnEdit) {
    CMfsEditBar* notation = app->notationBar();
    frame->resize(1600, 700);
    QApplication::processEvents();
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    if (!notation->isVisible()) bar->commandAction(format_bar_id::Notation)->trigger();
    ASSERT_TRUE(bar->isVisible() && notation->isVisible());
    const auto whole = [&] {
        QApplication::processEvents();
        return bar->width() >= bar->sizeHint().width() && notation->width() >= notation->sizeHint().width();
    };
    // The first 1600 checks the starting layout, as the frame already has that width. The next two
    // go narrow and wide again within one open edit, so the bars must be laid out again on a
    // resize and not only when an edit begins.
    for (const int width : {1600, 640, 1600}) {
        SCOPED_TRACE(width);
        frame->resize(width, 700);
        EXPECT_TRUE(QTest::qWaitFor(whole, 2000))
            << "Text Palette " << bar->width() << " of " << bar->sizeHint().width() << ", notation "
            << notation->width() << " of " << notation->sizeHint().width();
        EXPECT_EQ(bar->geometry().top() == notation->geometry().top(), width == 1600) << "beside where both fit";
    }
    CurrentSketchScope scope(placed.sketch);
    commitInPlaceEdit();
}

// A text box drawn with the Text tool keeps the width it was drawn with,
// however short its text.
TEST_F(FormatBarTest, ATextBoxDrawnWithTheTextToolKeepsItsWidth) {
    ToolboxButton* textTool = nullptr;
    // The button is looked for by its tool, so the test does not depend on which of the 16 slots
    // holds the Text tool. Slots without a button return null and are passed over.
    for (int slot = 1; slot <= 16 && textTool == nullptr; ++slot) {
        ToolboxButton* button = app->toolbox()->buttonOfSlot(slot);
        if (button != nullptr && button->tool() == tool::Text) textTool = button;
    }
    ASSERT_NE(textTool, nullptr);
    QTest::mouseClick(textTool, Qt::LeftButton);
    QWidget* viewport = placed.view->viewport();
    const QPoint from(60, 220);
    const QPoint to(360, 280);
    QTest::mouseMove(viewport, from);
    QApplication::processEvents();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint at : {QPoint(120, 240), QPoint(250, 260), to}) {
        // A drag is followed by timed tasks on the test's own clock, so each mouse move is paired
        // with an advance of the clock and a run of the tasks that are due. Moves alone could
        // leave the box at an earlier size.
        QTest::mouseMove(viewport, at);
        clock.advance(33);
        runDueTasks();
        QApplication::processEvents();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    ASSERT_TRUE(isTextEditActive()) << "the drawn box opened for typing";
    // The new caption is taken from the open edit, as it was made by the tool and no pointer to it
    // was returned. It must be read before the edit is committed.
    GObj* made = inPlaceEdit().object;
    ASSERT_NE(made, nullptr);
    QTest::keyClicks(viewport, QStringLiteral("Hi"));
    {
        CurrentSketchScope scope(placed.sketch);
        commitInPlaceEdit();
    }
    // The box was drawn 360 - 60 = 300 wide, so the wrap width must be at least 225. The two
    // letters typed are far narrower, which shows that the width does not come from the text.
    EXPECT_GE(textWrapWidth(made), (to.x() - from.x()) * 3 / 4) << "the lines still wrap at the drawn width";
}

// For instance, in "left back into the numerator" 1, Tab and 2 fill both boxes of a fraction. The
// first Left passes the 2, the second goes back to the end of the numerator, and the 0 typed there
// makes it 10: "(10/2)".
TEST_F(FormatBarTest, FormattedTextTypesAsInAnyEditor) {
    struct Case {
        const char* name;
        // The steps are played in order on a new, empty caption. Right is needed to leave a script
        // or slot; without it the next text would go on inside, as the y of "x squared plus y
        // squared" would land in the exponent.
        std::vector<TypingStep> steps;
        const char* editing;  // the editor's text before the edit ends ("?" an empty box)
        const char* ended;    // the caption's text after it
    } cases[] = {
        {"x squared", {typed("x"), pressed(kExponentButton), typed("2")}, "(x^2)", "(x^2)"},
        {"a sub 1", {typed("a"), pressed(kSubscriptButton), typed("1")}, "a[1]", "a[1]"},
        {"a selection squared",
         {typed("x"), key(Qt::Key_Left, Qt::ShiftModifier), pressed(kExponentButton), typed("2")},
         "(x^2)",
         "(x^2)"},
        {"half b h",
         {pressed(kFractionButton), typed("1"), key(Qt::Key_Tab), typed("2"), key(Qt::Key_Right), typed("bh")},
         "(1/2)bh",
         "(1/2)bh"},
        {"down into the denominator, right out of it",
         {pressed(kFractionButton), typed("1"), key(Qt::Key_Down), typed("2"), key(Qt::Key_Right), typed("x")},
         "(1/2)x",
         "(1/2)x"},
        {"left back into the numerator",
         {pressed(kFractionButton), typed("1"), key(Qt::Key_Tab), typed("2"), key(Qt::Key_Left), key(Qt::Key_Left),
          typed("0")},
         "(10/2)",
         "(10/2)"},
        {"root of a sum of squares",
         {pressed(kRootButton), typed("x"), pressed(kExponentButton), typed("2"), key(Qt::Key_Right), typed(" + y"),
          pressed(kExponentButton), typed("2")},
         "\u221A((x^2) + (y^2))",
         "\u221A((x^2) + (y^2))"},
        {"parentheses around a selection",
         {typed("ab"), key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Left, Qt::ShiftModifier),
          pressed(kParenthesesButton)},
         "(ab)",
         "(ab)"},
        {"an empty denominator", {pressed(kFractionButton), typed("1")}, "(1/?)", "(1/)"},
        {"an empty exponent", {typed("x"), pressed(kExponentButton)}, "(x^?)", "(x^)"},
        // Each template wrapping a selection.
        {"a selection subscripted",
         {typed("a"), key(Qt::Key_Left, Qt::ShiftModifier), pressed(kSubscriptButton), typed("1"), key(Qt::Key_Right),
          typed("b")},
         "a[1]b",
         "a[1]b"},
        // A selection after a character goes up (or down) over it, and
        // typing goes on after the script.
        {"a selected 2 raised over its x",
         {typed("x2"), key(Qt::Key_Left, Qt::ShiftModifier), pressed(kExponentButton), typed("y")},
         "(x^2)y",
         "(x^2)y"},
        {"a selected 1 lowered under its a",
         {typed("a1b"), key(Qt::Key_Left), key(Qt::Key_Left, Qt::ShiftModifier), pressed(kSubscriptButton)},
         "a[1]b",
         "a[1]b"},
        {"a selection over a denominator",
         {typed("1"), key(Qt::Key_Left, Qt::ShiftModifier), pressed(kFractionButton), typed("2"), key(Qt::Key_Right),
          typed("bh")},
         "(1/2)bh",
         "(1/2)bh"},
        {"a sum of squares selected under a root",
         {typed("x"), pressed(kExponentButton), typed("2"), key(Qt::Key_Right), typed(" + y"), pressed(kExponentButton),
          typed("2"), key(Qt::Key_Home, Qt::ShiftModifier), pressed(kRootButton)},
         "\u221A((x^2) + (y^2))",
         "\u221A((x^2) + (y^2))"},
        // Arrows out of each slot and back into it.
        {"right out of an exponent, left back into it",
         {typed("x"), pressed(kExponentButton), typed("2"), key(Qt::Key_Right), typed("y"), key(Qt::Key_Left),
          key(Qt::Key_Left), typed("3")},
         "(x^23)y",
         "(x^23)y"},
        {"right out of a subscript, left back into it",
         {typed("a"), pressed(kSubscriptButton), typed("1"), key(Qt::Key_Right), typed("b"), key(Qt::Key_Left),
          key(Qt::Key_Left), typed("2")},
         "a[12]b",
         "a[12]b"},
        {"up from the denominator into the numerator",
         {pressed(kFractionButton), typed("1"), key(Qt::Key_Down), typed("2"), key(Qt::Key_Up), typed("0")},
         "(10/2)",
         "(10/2)"},
        {"left from after a fraction into its denominator",
         {pressed(kFractionButton), typed("1"), key(Qt::Key_Tab), typed("2"), key(Qt::Key_Right), typed("x"),
          key(Qt::Key_Left), key(Qt::Key_Left), typed("0")},
         "(1/20)x",
         "(1/20)x"},
        {"right out of a root, left back into it",
         {pressed(kRootButton), typed("2"), key(Qt::Key_Right), typed("x"), key(Qt::Key_Left), key(Qt::Key_Left),
          typed("3")},
         "\u221A(23)x",
         "\u221A(23)x"},
        {"right out of parentheses, left back into them",
         {pressed(kParenthesesButton), typed("a"), key(Qt::Key_Right), typed("b"), key(Qt::Key_Left),
          key(Qt::Key_Left), typed("c")},
         "(ac)b",
         "(ac)b"},
        // A face chosen while typing carries on into the scripts and slots.
        {"x squared in a chosen face",
         {face("Symbol"), typed("x"), pressed(kExponentButton), typed("2")},
         "(x^2)",
         "(x^2)"},
        {"a selected 2 raised in a chosen face",
         {face("Symbol"), typed("cm2"), key(Qt::Key_Left, Qt::ShiftModifier), pressed(kExponentButton)},
         "c(m^2)",
         "c(m^2)"},
        {"a 2 in a face chosen for the typed text, raised",
         {typed("cm2"), key(Qt::Key_Home, Qt::ShiftModifier), face("Symbol"), key(Qt::Key_End),
          key(Qt::Key_Left, Qt::ShiftModifier), pressed(kExponentButton)},
         "c(m^2)",
         "c(m^2)"},
        {"half b h in a chosen face",
         {face("Symbol"), typed("1"), key(Qt::Key_Left, Qt::ShiftModifier), pressed(kFractionButton), typed("2"),
          key(Qt::Key_Right), typed("bh")},
         "(1/2)bh",
         "(1/2)bh"},
    };
    CMfsEditBar* notation = app->notationBar();
    ASSERT_NE(notation, nullptr);
    QWidget* viewport = placed.view->viewport();
    int row = 0;
    GObj* last = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GObj* made = nullptr;
        {
            CurrentSketchScope scope(placed.sketch);
            deselectAll();
            // Each case gets its own caption, 40 lower than the one before: 140, 180, 220 and so
            // on. Cases therefore cannot affect each other's text.
            ASSERT_EQ(createCaption(0, 60, 140 + 40 * row++, true, &made), 0);
        }
        flushCommandStates();
        if (!notation->isVisible()) bar->commandAction(format_bar_id::Notation)->trigger();
        ASSERT_TRUE(notation->isVisible());
        // Stays 0 in a case that chooses no face, and the check after the steps then expects the
        // caption's own face.
        int chosenFont = 0;
        for (const TypingStep& step : c.steps) {
            if (step.face != nullptr) {
                typeInto(bar->fontCombo(), QString::fromUtf8(step.face));
                QTest::keyClick(bar->fontCombo()->lineEdit(), Qt::Key_Return);
                // One is added to the list index to get the number a style stores. For a name that
                // is not in the list this could not match the face the bar falls back to by name,
                // so the cases use a font the other tests rely on too.
                chosenFont = findFontInList(QString::fromUtf8(step.face).toStdU16String()) + 1;
            }
            if (step.keys != nullptr) QTest::keyClicks(viewport, QString::fromUtf8(step.keys));
            if (step.button != 0) QTest::mouseClick(notation->button(step.button), Qt::LeftButton);
            if (step.key != Qt::Key_unknown) QTest::keyClick(viewport, step.key, step.modifiers);
            QApplication::processEvents();
        }
        MfsEditSession* editor = inPlaceEdit().editor;
        ASSERT_NE(editor, nullptr);
        // Compared while the edit is open, when an empty box is written as "?". The committed text
        // is compared separately below, because there the same box is written as nothing: "(1/?)"
        // becomes "(1/)".
        EXPECT_EQ(plainTextOf(editor->tree), c.editing);
        // Every character, scripts and slots included, is in one face: the
        // one chosen, else the caption's.
        MfsTextStyle common{};
        // The range runs from caret position 0 to the last one, so it takes in the whole tree and
        // not just the text around the caret.
        getMfsRangeStyle(&common, editor->tree, editor->context, 0, mfsCaretCount(editor->tree));
        EXPECT_EQ(common.font, chosenFont != 0 ? chosenFont : editor->context.style.font);
        {
            CurrentSketchScope scope(placed.sketch);
            commitInPlaceEdit();
        }
        flushCommandStates();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(plainTextOf(textData(made).tree), c.ended);
        // This caption is kept for the edit after the loop. It is found by the case's name, so
        // renaming that case means changing the name here too, or last stays null.
        if (std::string_view(c.name) == "an empty exponent") last = made;
    }
    // Edited again, the empty box shows "?" to be typed into.
    CurrentSketchScope scope(placed.sketch);
    ASSERT_EQ(beginCaptionEdit(last, false, false, 0), 0);
    ASSERT_NE(inPlaceEdit().editor, nullptr);
    EXPECT_EQ(plainTextOf(inPlaceEdit().editor->tree), "(x^?)");
    commitInPlaceEdit();
}

// Colours of an icon's opaque pixels.
std::set<QRgb> opaqueColours(const QIcon& icon) {
    // Only fully opaque pixels are collected, because soft edges have partial alpha and would add
    // colours that depend on the scaling. Images drawn in one colour therefore give a set with a
    // single entry.
    const QImage image = icon.pixmap(40, 40).toImage().convertToFormat(QImage::Format_ARGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y) | 0xFF000000u);
    return colours;
}

TEST_F(FormatBarTest, EveryButtonOfBothBarsHasItsImage) {
    // Thin strokes are drawn soft, so any clearly visible pixel counts.
    const auto drawn = [](const QIcon& icon) {
        // Counts the pixels with alpha above 64 out of 24 × 24. The checks ask for more than 4,
        // which an empty or missing image cannot reach, while a thin drawing still does.
        const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
        return count;
    };
    CMfsEditBar* notation = app->notationBar();
    ASSERT_NE(notation, nullptr);
    for (int command : kNotationSlots) {
        if (command == 0) continue;
        QToolButton* button = notation->button(command);
        ASSERT_NE(button, nullptr) << command;
        EXPECT_GT(drawn(button->icon()), 4) << command;
    }
    for (int command : {format_bar_id::Bold, format_bar_id::Italic, format_bar_id::Underline, format_bar_id::Notation}) {
        QAction* action = bar->commandAction(command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_GT(drawn(action->icon()), 4) << command;
    }
}

// The system's colours tell high contrast: a palette of pure black and pure
// white, either way round, switches the Toolbox to its one-colour images as
// the palette arrives, and any other palette switches it back.
TEST_F(FormatBarTest, ABlackAndWhiteSystemPaletteSwitchesTheToolboxToHighContrast) {
    VQDToolBar* toolbox = app->toolbox();
    ASSERT_NE(toolbox, nullptr);
    ToolboxButton* first = toolbox->buttonOfSlot(1);
    ASSERT_NE(first, nullptr);
    // The palette belongs to the whole application, so it is kept here and set again after the
    // loop. The normal colours are read before any change, as the reference for each switch back.
    const QPalette system = QGuiApplication::palette();
    ASSERT_FALSE(highContrastPalette(system)) << "the test's own desktop is not in high contrast";
    const std::set<QRgb> normal = opaqueColours(first->icon());
    struct Case {
        QRgb window;
        QRgb text;
        bool high;
    };
    // The cases that must stay normal are near misses: a light grey window, dark grey text, yellow
    // on black, and white on white. Both colours have to be pure black or white, and they have to
    // differ.
    const Case cases[] = {
        {0xFFFFFF, 0x000000, true},  {0x000000, 0xFFFFFF, true},  {0xEFEFEF, 0x000000, false},
        {0xFFFFFF, 0x202020, false}, {0x000000, 0xFFFF00, false}, {0xFFFFFF, 0xFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("window %1, text %2").arg(c.window, 6, 16, QChar(u'0')).arg(c.text, 6, 16, QChar(u'0')).toStdString());
        // Each case starts from the system's palette and changes two colours, so the result
        // depends on those alone and nothing is carried over from the case before.
        QPalette palette = system;
        palette.setColor(QPalette::Window, QColor::fromRgb(c.window));
        palette.setColor(QPalette::WindowText, QColor::fromRgb(c.text));
        EXPECT_EQ(highContrastPalette(palette), c.high);
        QApplication::setPalette(palette);
        // The Toolbox changes its images when the palette change reaches it as an event, so events
        // are handled before the flag and the icon are read. No call to applyImageLists is made
        // here, which shows that the switch happens by itself.
        QCoreApplication::processEvents();
        EXPECT_EQ(highContrastImages(), c.high);
        const std::set<QRgb> shown = opaqueColours(first->icon());
        if (c.high) {
            // The images are drawn in the palette's text colour, so white on black must give white
            // pixels and black on white must give black ones.
            EXPECT_EQ(shown, std::set<QRgb>{c.text | 0xFF000000u});
        } else {
            EXPECT_EQ(shown, normal);
        }
    }
    QApplication::setPalette(system);
    QCoreApplication::processEvents();
    EXPECT_FALSE(highContrastImages());
    EXPECT_EQ(opaqueColours(first->icon()), normal);
}

TEST_F(FormatBarTest, HighContrastDrawsTheToolboxInTheTextColourAndLeavesTheTextBars) {
    VQDToolBar* toolbox = app->toolbox();
    ASSERT_NE(toolbox, nullptr);
    ToolboxButton* first = toolbox->buttonOfSlot(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(highContrastImages()) << "off as the program starts";
    const std::set<QRgb> normal = opaqueColours(first->icon());
    const QIcon bold = bar->commandAction(format_bar_id::Bold)->icon();
    // The normal image must have more than one colour, otherwise finding a single colour after the
    // switch would prove little.
    ASSERT_GT(normal.size(), 1u);
    setHighContrastImages(true);
    // Setting the flag alone does not redraw the buttons: the Toolbox has to build its image lists
    // again after each change of the flag, both here and when it is switched back.
    toolbox->applyImageLists();
    const QRgb text = QPalette().color(QPalette::WindowText).rgb() | 0xFF000000u;
    EXPECT_EQ(opaqueColours(first->icon()), std::set<QRgb>{text});
    // Equal cache keys mean that the Bold action still has the very same icon, so the switch did
    // not replace the text bar's images even with ones that look alike.
    EXPECT_EQ(bar->commandAction(format_bar_id::Bold)->icon().cacheKey(), bold.cacheKey());
    // The flag is not held by the Toolbox or the fixture, so it is put back before the test ends,
    // and the Toolbox must return to the colours it had at the start.
    setHighContrastImages(false);
    toolbox->applyImageLists();
    EXPECT_EQ(opaqueColours(first->icon()), normal);
}

}  // namespace
}  // namespace trellion
