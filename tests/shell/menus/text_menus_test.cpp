// Display > Text in the program's window: the style items and the Font menu
// acting on a selected caption, their check marks as the menus open, and
// both disabled with nothing selected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "commands/rows/command_entries.h"
#include "commands/command_services.h"
#include "draw/text/font_list.h"
#include "draw/text/recent_fonts.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "../selected_caption_fixture.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/text_style_commands.h"
#include "shell/app/vqd_app.h"
#include "../shell_test_support.h"
#include "support/saved_page.h"

namespace trellion {
namespace {

// Adds menu lookups and an undo step to the selected caption. Menus and items are found by their
// exact text, mnemonic marks included, so a renamed item gives null.
class TextMenusTest : public testing::SelectedCaptionTest {
  protected:
    void SetUp() override {
        SelectedCaptionTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked for here.
        if (HasFatalFailure())
            return;
        flushCommandStates();
    }

    static QMenu* submenu(QMenu* menu, const QString& title) {
        for (QAction* action : menu->actions())
            if (action->menu() != nullptr && action->text() == title) return action->menu();
        return nullptr;
    }
    QMenu* textMenu() const {
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr && top->text() == QStringLiteral("&Display"))
                return submenu(top->menu(), QStringLiteral("Te&xt"));
        return nullptr;
    }
    QMenu* fontMenu() const {
        QMenu* text = textMenu();
        return text != nullptr ? submenu(text, QStringLiteral("&Font")) : nullptr;
    }
    // Gives the first match. Once a font is recent its name stands twice in the Font menu, and
    // this finds the upper, recent one.
    static QAction* item(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // Opens the menu as the user would and closes it again.
    static void openAndClose(QMenu* menu) {
        // popup returns at once, where exec would wait for a choice. The check marks are brought
        // up to date by opening, so the tests call this before they read them.
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        menu->hide();
        QApplication::processEvents();
    }
    // Insists on a Change step, so undoing some other command fails here. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void undo() {
        QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        ASSERT_NE(undo, nullptr);
        ASSERT_TRUE(undo->text().startsWith(QStringLiteral("&Undo Change"))) << undo->text().toStdString();
        // A step without a noun names no gap for one.
        EXPECT_FALSE(undo->text().section('\t', 0, 0).endsWith(' ')) << '"' << undo->text().toStdString() << '"';
        undo->trigger();
        QApplication::processEvents();
    }
    // The sketch in its written form, compared as text to show that undo restores more than the
    // caption's style.
    std::string page() const { return testing::writtenPage(placed.sketch); }
};

TEST_F(TextMenusTest, StyleItemsToggleTheCaptionAsOneUndoStepAndShowTheirMarks) {
    QMenu* text = textMenu();
    ASSERT_NE(text, nullptr);
    runTextStyleCommand(32890, false);  // 18 points: a step up is 24, down 16
    ASSERT_EQ(caption->labelStyle.size, 18);
    const struct {
        const char* item;
        // A pointer to member lets one loop check three different style fields.
        std::int16_t MfsTextStyle::*field;  // null: a size step
        int sizeStep;
    } cases[] = {
        {"&Bold", &MfsTextStyle::bold, 0},        {"&Italic", &MfsTextStyle::italic, 0},
        {"&Underline", &MfsTextStyle::underline, 0}, {"In&crease Size", nullptr, 1},
        {"&Decrease Size", nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        openAndClose(text);
        QAction* action = item(text, QString::fromUtf8(c.item));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isChecked());
        const MfsTextStyle before = caption->labelStyle;
        const std::string pageBefore = page();
        action->trigger();
        QApplication::processEvents();
        if (c.field != nullptr) {
            // A style that is on is stored as 2, not 1.
            EXPECT_EQ(caption->labelStyle.*c.field, 2);
            openAndClose(text);
            EXPECT_TRUE(action->isChecked()) << "the menu shows the style on";
        } else {
            EXPECT_EQ(caption->labelStyle.size, c.sizeStep > 0 ? 24 : 16);
        }
        undo();
        EXPECT_EQ(caption->labelStyle, before);
        EXPECT_EQ(page(), pageBefore);
        openAndClose(text);
        EXPECT_FALSE(action->isCheckable()) << "a style turned off again shows no empty box";
    }

    // Nothing selected: no current style, nothing to apply a font to.
    {
        // deselectAll works on the current sketch, so the caption's sketch is made current for
        // just this block.
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
    }
    flushCommandStates();
    openAndClose(text);
    for (const auto& c : cases) EXPECT_FALSE(item(text, QString::fromUtf8(c.item))->isEnabled()) << c.item;
    ASSERT_NE(fontMenu(), nullptr);
    // A submenu's row in its parent is its menuAction, so this is what greys Font.
    EXPECT_FALSE(fontMenu()->menuAction()->isEnabled());
}

TEST_F(TextMenusTest, AFontFromTheFontMenuAppliesBecomesRecentAndIsUndone) {
    QMenu* fonts = fontMenu();
    ASSERT_NE(fonts, nullptr);
    openAndClose(textMenu());
    EXPECT_TRUE(fonts->menuAction()->isEnabled());
    openAndClose(fonts);
    // The face at index 0 gets no item, so a list of 5 faces would give 4.
    ASSERT_EQ(fonts->actions().size(), fontListCount() - 1) << "one item per face after the first, no recent fonts";
    EXPECT_EQ(recentFontCount(), 0);

    const int symbol = findFontInList(u"Symbol");
    ASSERT_GE(symbol, 1);
    // The style stores the list index plus one: a face at index 3 is stored as 4. The face must
    // differ from the caption's own, or choosing it would change nothing.
    ASSERT_NE(caption->labelStyle.font, symbol + 1);
    const MfsTextStyle before = caption->labelStyle;
    QAction* chosen = item(fonts, QStringLiteral("Symbol"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_FALSE(chosen->isChecked());
    chosen->trigger();
    QApplication::processEvents();
    EXPECT_EQ(caption->labelStyle.font, symbol + 1);

    // Next time the menu opens: the title, the recent font, a separator,
    // then the list; the caption's font checked in both places.
    openAndClose(fonts);
    const QList<QAction*> items = fonts->actions();
    // The list's count less one, plus the title, the recent font and the separator: 5 faces would
    // give 4 + 3 = 7 items.
    ASSERT_EQ(items.size(), fontListCount() + 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Recent Fonts"));
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->text(), QStringLiteral("Symbol"));
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_TRUE(items[2]->isSeparator());
    for (int i = 3; i < items.size(); ++i)
        EXPECT_EQ(items[i]->isChecked(), items[i]->text() == QStringLiteral("Symbol")) << i;

    // Undo restores the caption's style but leaves the recent fonts alone, so Symbol still stands
    // in both places and the loop below checks both rows.
    undo();
    EXPECT_EQ(caption->labelStyle, before);
    openAndClose(fonts);
    // The caption's own face is checked again where the list has it.
    for (QAction* action : fonts->actions()) {
        if (action->text() == QStringLiteral("Symbol")) {
            EXPECT_FALSE(action->isChecked());
        }
    }

    // The recent item is a font command too.
    fonts->actions()[1]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(caption->labelStyle.font, symbol + 1);
    // Choosing a font that is already recent adds no second entry.
    EXPECT_EQ(recentFontCount(), 1);
}

}  // namespace
}  // namespace trellion
