// The Text Style dialog opened by its menu item on a selected caption in the
// program (OK applies, Cancel does not), and both text style dialogs on their
// own: the size list, a typed size, the three-state boxes, the colour swatch,
// the text types and the Apply To boxes, and a position for each class.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "commands/rows/command_entries.h"
#include "../dialog_fixture.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/controls/mfs_menu.h"
#include "dialogs/controls/symbol_menu.h"
#include "dialogs/text_styles/text_style_dialog.h"
#include "../dialogs_program_test.h"
#include "draw/text/font_list.h"
#include "draw/text/recent_fonts.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/markup/mfs_markup.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell/bars/text/notation_bar.h"
#include "shell/app/string_group_text.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/recording_alert_presenter.h"

namespace trellion {
namespace {

// Answers the next Text Style dialog: `act` runs on it once it is shown.
void answerFontDialog(const std::function<void(CVqdFontDialog*)>& act) {
    // The timer lives on the heap because this function returns before the dialog exists: callers
    // arm it first and then trigger the menu item, whose modal loop delivers the ticks.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* dialog = dynamic_cast<CVqdFontDialog*>(QApplication::activeModalWidget());
        // Only ticks without a dialog are counted. At 10 ms a tick, the 300th comes after about 3
        // seconds; it falls through, stops the timer and ends the wait without calling `act`.
        if (dialog == nullptr && ++*tries < 300) return;
        // Stopped before `act` runs, since `act` may open a menu with its own event loop, and a
        // live timer would tick there and run `act` a second time.
        timer->stop();
        timer->deleteLater();
        if (dialog != nullptr) act(dialog);
    });
    timer->start(10);
}

class TextStyleWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        // The caption calls below take no sketch argument, so the scope names the one they work
        // on.
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(createCaption(0, 60, 80, true, &caption), 0);
        typeIntoTextEdit(u"Words", 5);
        // The typed text is committed before the selection is made, so the tests start with a
        // finished caption that is not being edited.
        commitInPlaceEdit();
        deselectAll();
        // With everything else deselected the caption is the whole selection, which is what the
        // Text Style item acts on.
        selectGObj(caption);
    }
    PlacedDocument placed;
    GObj* caption = nullptr;
};

TEST_F(TextStyleWindowTest, OkAppliesTheDialogsStyleAndCancelLeavesTheCaption) {
    // Read before any dialog opens: Cancel must leave these values, and Undo must come back to
    // them.
    const std::int16_t size = caption->labelStyle.size;
    const std::int16_t bold = caption->labelStyle.bold;
    // Cancel goes first, while the caption still has its original style. After OK the size would
    // be 30 and the comparison with `size` could not hold.
    for (const bool ok : {false, true}) {
        QAction* item = menuBarItem(QStringLiteral("Te&xt Style…"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // Armed before trigger(), which returns only when the dialog has closed. Both passes make
        // the same edits and differ only in the button pressed, 1 for OK or 2 for Cancel.
        answerFontDialog([ok](CVqdFontDialog* dialog) {
            dialog->sizeList()->setEditText(QStringLiteral("30"));
            dialog->styleBox(2)->setCheckState(Qt::Checked);
            QTest::mouseClick(static_cast<QWidget*>(dialogControl(dialog, ok ? 1 : 2)), Qt::LeftButton);
        });
        item->trigger();
        QApplication::processEvents();
        EXPECT_EQ(caption->labelStyle.size, ok ? 30 : size) << ok;
        // A ticked box is stored as 2 in the style, not as 1 or true.
        EXPECT_EQ(caption->labelStyle.bold, ok ? 2 : bold) << ok;
    }
    // OK was one step; Cancel made none.
    for (const bool undo : {true, false}) {
        // The item is looked up by the start of its text, and a disabled action ignores trigger(),
        // so the command states are brought up to date before each lookup.
        flushCommandStates();
        QAction* item = testing::menuItemStartingWith(frame, undo ? QStringLiteral("&Undo Change")
                                                                  : QStringLiteral("&Redo Change"));
        ASSERT_NE(item, nullptr) << undo;
        item->trigger();
        QApplication::processEvents();
        EXPECT_EQ(caption->labelStyle.size, undo ? size : 30) << undo;
        EXPECT_EQ(caption->labelStyle.bold, undo ? bold : 2) << undo;
    }
}

TEST_F(TextStyleWindowTest, TheColourButtonOpensTheProgramsColourMenu) {
    QAction* item = menuBarItem(QStringLiteral("Te&xt Style…"));
    ASSERT_NE(item, nullptr);
    bool opened = false;
    // Two waits are nested here: the outer one answers the dialog, the inner one the menu opened
    // from it. Capturing `opened` by reference works because trigger() does not return until the
    // dialog is closed.
    answerFontDialog([this, &opened](CVqdFontDialog* dialog) {
        ASSERT_FALSE(dialog->trackColourMenu) << "the program's own menu";
        // Set up before the click on the colour button, because the popup holds that click until a
        // colour is chosen.
        testing::closeWhen(frame, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                           [&opened] {
                               auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                               if (popup == nullptr) return;
                               opened = true;
                               // The second item is made active and chosen with Return, so the
                               // choice takes the same path as a user's keyboard.
                               popup->setActiveAction(popup->actions().at(1));
                               QTest::keyClick(popup, Qt::Key_Return);
                           });
        QTest::mouseClick(static_cast<QWidget*>(dialogControl(dialog, 1248)), Qt::LeftButton);
        // OK is pressed after the menu has closed; the caption takes the chosen colour only
        // through this step.
        QTest::mouseClick(static_cast<QWidget*>(dialogControl(dialog, 1)), Qt::LeftButton);
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    // Each colour component is stored one higher than its value, so pure red (255, 0, 0) becomes
    // 256, 1, 1.
    EXPECT_EQ(caption->labelStyle.red, 256);
    EXPECT_EQ(caption->labelStyle.green, 1);
    EXPECT_EQ(caption->labelStyle.blue, 1);
}

TEST_F(TextStyleWindowTest, TheSymbolMenuPutsItsSymbolIntoTheOpenCaption) {
    CMfsEditBar* bar = app->notationBar();
    ASSERT_NE(bar, nullptr);
    bar->show();
    QToolButton* symbol = bar->button(kNotationSymbolCommand);
    // The button's enabled state is refreshed by the command update, so it is flushed both before
    // and after the caption is opened.
    flushCommandStates();
    EXPECT_FALSE(symbol->isEnabled()) << "no caption is being edited";
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
    }
    flushCommandStates();
    ASSERT_TRUE(symbol->isEnabled());
    int items = 0;
    int taller = 0;
    // The runner takes the place of showing the menu: it counts the items, counts those that carry
    // a formatted tree, and answers with the fourth item's command as if it had been picked.
    setSymbolMenuRunner([&](QMenu* menu, QPoint) {
        items = static_cast<int>(menu->actions().size());
        for (QAction* action : menu->actions()) taller += CMfsMenu::treeOf(action) != nullptr ? 1 : 0;
        return menu->actions()[3]->data().toInt();
    });
    // Both output arguments are null, so only the returned size counts; it must grow when a symbol
    // enters the edited tree.
    const auto markup = [] { return writeMfsMarkup(inPlaceEdit().editor->tree, nullptr, nullptr); };
    const std::size_t before = markup();
    QTest::mousePress(symbol, Qt::LeftButton);
    QTest::mouseRelease(symbol, Qt::LeftButton);
    EXPECT_EQ(items, 32);
    EXPECT_EQ(taller, 32) << "every item shows its symbol as formatted text";
    EXPECT_GT(markup(), before) << "the symbol went into the caption";
    // Committing needs the sketch to be current again, as the scope used for opening the caption
    // has already ended.
    CurrentSketchScope scope(placed.sketch);
    commitInPlaceEdit();
}

// Dialogs are built here directly on a style, with no menu item or caption. They keep a pointer to
// `style`, and as a fixture member it outlives every dialog local to a test.
class TextStyleDialogTest : public testing::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // These values include size 13, a mixed bold and a set underline, which the first test
        // sees as list index 3, a partly checked box and a checked one.
        style = MfsTextStyle{1, 13, 0, 1, 2, 1, 1, 0, 0, 0, 0};
    }
    MfsTextStyle style{};
};

TEST_F(TextStyleDialogTest, SizesBoxesAndColourShowTheStyle) {
    CVqdFontDialog dialog(&style, QStringLiteral("Label Style"));
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus belongs to the active window, so the focus check at the end of this test
    // depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Label Style"));
    // With false the values go from the style into the controls.
    dialog.updateData(false);
    QComboBox* sizes = dialog.sizeList();
    ASSERT_EQ(sizes->count(), 12);
    EXPECT_EQ(sizes->itemText(3), QStringLiteral("13"));
    EXPECT_EQ(sizes->itemText(2), QStringLiteral("12"));
    EXPECT_EQ(sizes->itemText(4), QStringLiteral("14"));
    EXPECT_EQ(sizes->currentIndex(), 3);
    QStringList listed;
    for (int i = 0; i < sizes->count(); ++i) listed << sizes->itemText(i);
    EXPECT_EQ(listed.join(u' '), QStringLiteral("9 10 12 13 14 16 18 24 36 48 64 72"));
    // Only leading digits survive typing.
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("12a"));
    EXPECT_EQ(sizes->currentText(), QStringLiteral("12"));

    // Bold was mixed: unticked, ticked, indeterminate in turn; Underline was
    // definite: it only toggles.
    QCheckBox* bold = dialog.styleBox(2);
    EXPECT_EQ(bold->checkState(), Qt::PartiallyChecked);
    // The fourth state repeats the first, which shows that the cycle closes instead of stopping at
    // the mixed state.
    const Qt::CheckState cycle[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked};
    for (Qt::CheckState expected : cycle) {
        // A check box reacts only on its mark and label, so the click lands 5 pixels from the left
        // edge; the centre of a wide control could miss both.
        QTest::mouseClick(bold, Qt::LeftButton, {}, QPoint(5, bold->height() / 2));
        EXPECT_EQ(bold->checkState(), expected);
    }
    QCheckBox* underline = dialog.styleBox(4);
    EXPECT_EQ(underline->checkState(), Qt::Checked);
    for (Qt::CheckState expected : {Qt::Unchecked, Qt::Checked}) {
        QTest::mouseClick(underline, Qt::LeftButton, {}, QPoint(5, underline->height() / 2));
        EXPECT_EQ(underline->checkState(), expected);
    }

    // Without a colour the swatch shows (0, 0, 1); a menu colour sets it.
    const QImage before = dialog.swatch()->grab().toImage();
    // The sample is taken near the middle, away from the swatch's edges.
    EXPECT_EQ(before.pixelColor(before.width() / 2 - 2, before.height() / 2), QColor(0, 0, 1));
    // The colour command writes into the style at once, without waiting for OK.
    dialog.applyColourCommand(32860);
    EXPECT_EQ(style.red, 256);
    EXPECT_EQ(style.green, 1);
    // Stands in for the colour picker; returning true means that a colour was chosen. Its blue of
    // 30 is stored as 31.
    dialog.chooseColour = [](ColorRef* colour) {
        *colour = makeColorRef(10, 20, 30);
        return true;
    };
    dialog.applyColourCommand(33000);
    EXPECT_EQ(style.blue, 31);

    // A size that is no number (typing lets none through; the signals are
    // held back here) keeps the dialog open on the size field.
    {
        const QSignalBlocker quiet(sizes);
        sizes->setEditText(QStringLiteral("abc"));
    }
    // Called directly: accept() reads the size, fails on "abc", reports it and returns with the
    // dialog still open.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(alerts->questions.size(), 1u);
    EXPECT_EQ(alerts->questions[0].message, u"You must enter a valid number.");
    // In an editable combo box the focus may be reported by the combo or by its line edit, so
    // either will do.
    EXPECT_TRUE(sizes->hasFocus() || sizes->lineEdit()->hasFocus());
    dialog.reject();
}

// The preview writes "Example" on white in the style as the controls show it.
TEST_F(TextStyleDialogTest, ThePreviewFollowsTheControls) {
    EXPECT_EQ(groupText(3, 28), QStringLiteral("Example"));
    CVqdFontDialog dialog(&style, QString());
    dialog.show();
    dialog.updateData(false);
    // The box around the preview's ink, and whether any of it is red.
    const auto ink = [&dialog](bool* red) {
        // Grabbing the widget makes it paint, so each call of `ink` shows the controls as they are
        // at that moment.
        const QImage shot = dialog.preview()->grab().toImage();
        QRect box;
        *red = false;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c == QColor(Qt::white)) continue;
                // Uniting with an empty rectangle gives the other one, so the first pixel that is
                // not white starts the box, and an all-white preview leaves it empty.
                box |= QRect(x, y, 1, 1);
                *red = *red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
            }
        }
        return box;
    };
    bool red = true;
    const QRect small = ink(&red);
    ASSERT_FALSE(small.isEmpty());
    EXPECT_FALSE(red);
    EXPECT_LT(small.left(), 4) << "drawn from the top-left";
    dialog.applyColourCommand(32860);
    // Only the control is changed, from 13 to 20. No updateData call follows, so the style can get
    // the 20 only from the painting that the next `ink` causes.
    dialog.sizeList()->setEditText(QStringLiteral("20"));
    const QRect large = ink(&red);
    EXPECT_TRUE(red);
    EXPECT_GT(large.height(), small.height());
    EXPECT_GT(large.width(), small.width());
    EXPECT_EQ(style.size, 20) << "the paint read the controls into the style";
    dialog.reject();
}

TEST_F(TextStyleDialogTest, TheSeparatorBringsBackTheFaceChosenBefore) {
    const int symbol = findFontInList(u"Symbol");
    ASSERT_GT(symbol, 0);
    // Touching the font puts it at the top of the dialog's list, with an empty separator item
    // below it at index 1.
    touchRecentFont(static_cast<std::uint32_t>(symbol), static_cast<std::uint32_t>(symbol), u"Symbol");
    // The style's font number is one more than the index in the font list.
    style.font = static_cast<std::int16_t>(symbol + 1);
    CVqdFontDialog dialog(&style, QString());
    dialog.show();
    dialog.updateData(false);
    QComboBox* fonts = dialog.fontList();
    ASSERT_EQ(fonts->itemText(0), QStringLiteral("Symbol"));
    ASSERT_TRUE(fonts->itemText(1).isEmpty());
    EXPECT_EQ(fonts->currentText(), QStringLiteral("Symbol"));
    fonts->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
    // signal is sent by hand to make the dialog react to the separator.
    Q_EMIT fonts->activated(1);
    EXPECT_EQ(fonts->currentText(), QStringLiteral("Symbol"));
    dialog.reject();
}

TEST_F(TextStyleDialogTest, TextTypesKeepTheirEditsAndApplyToMirrorsThePage) {
    TextStylesRequest request;
    // Type i gets size 10 + i, so the size field tells which type is shown: 10 for row 0, 11 for
    // row 1.
    for (int i = 0; i < kTextTypeCount; ++i)
        request.styles[static_cast<std::size_t>(i)] = MfsTextStyle{1, static_cast<std::int16_t>(10 + i), 1, 1, 1, 1, 1, 1, 1, 1, 0};
    request.applyMode = 0;
    CVqdTextStyleDialog dialog(&request, main.get());
    dialog.show();
    dialog.updateData(false);
    QListWidget* types = dialog.typeList();
    ASSERT_EQ(types->count(), kTextTypeCount);
    EXPECT_EQ(types->item(0)->text(), QStringLiteral("Labels"));
    EXPECT_EQ(types->item(2)->text(), QStringLiteral("Values & Functions"));
    EXPECT_EQ(types->item(5)->text(), QStringLiteral("Axis Tick Numbers"));
    EXPECT_TRUE(dialog.applyBox(text_style_id::ThisSketch)->isChecked());
    EXPECT_FALSE(dialog.applyBox(text_style_id::NewSketches)->isChecked());

    dialog.sizeList()->setEditText(QStringLiteral("40"));
    // Changing the row first stores the controls into the type being left, so styles[0] gets 40,
    // and then loads the new type's 11.
    types->setCurrentRow(1);
    EXPECT_EQ(request.styles[0].size, 40) << "the first type keeps its edit";
    EXPECT_EQ(dialog.sizeList()->currentText(), QStringLiteral("11"));
    types->setCurrentRow(0);
    EXPECT_EQ(dialog.sizeList()->currentText(), QStringLiteral("40"));

    // One box stays ticked; the mode follows the boxes.
    QCheckBox* thisSketch = dialog.applyBox(text_style_id::ThisSketch);
    // This is the only ticked box, so the click may not clear it, and the mode stays 0.
    QTest::mouseClick(thisSketch, Qt::LeftButton, {}, QPoint(5, thisSketch->height() / 2));
    EXPECT_TRUE(thisSketch->isChecked());
    EXPECT_EQ(request.applyMode, 0);
    QCheckBox* newSketches = dialog.applyBox(text_style_id::NewSketches);
    QTest::mouseClick(newSketches, Qt::LeftButton, {}, QPoint(5, newSketches->height() / 2));
    // The modes seen here are 0 for this sketch alone, 2 for both boxes and 1 for new sketches
    // alone.
    EXPECT_EQ(request.applyMode, 2);
    QTest::mouseClick(thisSketch, Qt::LeftButton, {}, QPoint(5, thisSketch->height() / 2));
    EXPECT_EQ(request.applyMode, 1);
    dialog.reject();
}

TEST_F(TextStyleDialogTest, EachDialogClassKeepsItsOwnPosition) {
    QPoint font(30, 40);
    QPoint styles(300, 200);
    CVqdFontDialog first(&style, QString());
    // True stores the position and false reads it back. The second class stores its own between
    // the first one's store and read, so a shared slot would return (300, 200) instead of (30,
    // 40).
    EXPECT_TRUE(first.rememberedPosition(true, &font));
    TextStylesRequest request;
    CVqdTextStyleDialog second(&request, main.get());
    EXPECT_TRUE(second.rememberedPosition(true, &styles));
    QPoint read;
    EXPECT_TRUE(first.rememberedPosition(false, &read));
    EXPECT_EQ(read, font);
    EXPECT_TRUE(second.rememberedPosition(false, &read));
    EXPECT_EQ(read, styles);
}

}  // namespace
}  // namespace trellion
